#pragma once
// The program's one printer, through which every receipt, sheet and list
// prints, used the way the office's print-outs are written: a font, a size,
// bold or not, a scale origin (the coordinates of the page's top left edge,
// in twips), a current position, text printed line by line from there, a
// new page, and the end of the document that sends it to the printer.
//
// Font, size, weight and origin stay as the last print-out left them while
// the program runs. Lines that run past the page's bottom continue on a new
// page. The document goes to the chosen printer, the default one when none
// is chosen, or, on a station without any printer, into a PDF file in the
// program folder's "print" folder, and whoever listens is told which file.
//
// Tests install the hook: every line printed is recorded with its font and
// position, nothing reaches a printer, a refusal can be arranged, and a
// document can be written as a PDF.
#include "platform/windowservice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

struct PrintJobResult {
    bool accepted = false;
    QString printer;   // the printer's name, or the PDF file written
    QString problem;   // why the job was refused, for the operator
    bool toFile = false;  // no printer: the document went into the PDF file
};

class Printer {
public:
    // The one printer of the program.
    static Printer& instance();

    // The installed printers and the default one ("" when there is none).
    static QStringList installedPrinters();
    static QString defaultPrinter();
    // The printer the next documents go to; empty for the default printer.
    void setPrinterName(const QString& name);
    QString printerName() const { return m_printerName; }

    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double points);
    bool fontBold() const { return m_bold; }
    void setFontBold(bool bold);

    // The coordinates of the page's left and top edges: -1550 puts x = 0
    // 1550 twips to the right of the edge.
    int scaleLeft() const { return m_scaleLeft; }
    void setScaleLeft(int twips) { m_scaleLeft = twips; }
    int scaleTop() const { return m_scaleTop; }
    void setScaleTop(int twips) { m_scaleTop = twips; }

    // The position the next text is printed at, in the scale's twips.
    int currentX() const { return m_currentX; }
    int currentY() const { return m_currentY; }
    void setCurrentX(int twips) { m_currentX = twips; }
    void setCurrentY(int twips) { m_currentY = twips; }

    // Prints `text` at the current position; a line feed (10) starts a new
    // line at x = 0. With `newLine` the piece ends with a line end too, else
    // the position stays after the text.
    void print(const QString& text, bool newLine = true);
    // A ruling line between two points of the scale, in twips.
    void line(int x1, int y1, int x2, int y2);
    // Ends the page; the next text starts at the top of a new one.
    void newPage();
    // The printable height of a page, in twips. Opens the document when
    // nothing is printed yet, so it is asked once the output is certain.
    int pageHeight();
    // Sends the document to the printer. A document with nothing printed
    // sends nothing and is accepted.
    PrintJobResult endDoc();
    // Drops the document without printing it.
    void killDoc();

    // Told the PDF file's path whenever a document has gone into a file
    // for want of a printer, so that the operator learns where it is.
    using FileNotice = std::function<void(const QString& pdf)>;
    void setFileNotice(FileNotice notice) { m_fileNotice = std::move(notice); }

    // The height of a line of the current font, in twips.
    int lineHeight() const;
    // The width of a text in the current font, in twips.
    int textWidth(const QString& text) const;

    struct Impl;

private:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    Impl* m_impl;
    FileNotice m_fileNotice;
    QString m_printerName;
    QString m_fontName;
    double m_fontSize = 10;
    bool m_bold = false;
    int m_scaleLeft = 0;
    int m_scaleTop = 0;
    int m_currentX = 0;
    int m_currentY = 0;
};

namespace PrinterHook {

struct Line {
    QString text;
    int x = 0;  // in the scale's twips
    int y = 0;
    int page = 1;
    QString font;
    double size = 0;
    bool bold = false;
    int scaleLeft = 0;
    int scaleTop = 0;
};

// A ruling line, in the scale's twips.
struct Rule {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int page = 1;
};

struct Document {
    QList<Line> lines;
    QList<Rule> rules;
    int pages = 0;
    QString printer;
    bool accepted = false;
    // The lines' texts in order (pieces printed on one line joined).
    QStringList texts() const;
};

void install();  // from now on documents are recorded, not printed
void uninstall();
bool installed();
// The printers the station seems to have while the hook is installed: one,
// "test printer", until told otherwise. With none, documents go into PDF
// files in the program folder as on a station without a printer (and are
// recorded too).
void setPrinters(const QStringList& names);
// The next document is refused with this reason.
void refuseNext(const QString& problem = QStringLiteral("打印机拒绝了打印任务"));
// The next document is also drawn into a PDF at `path`.
void writeNextPdf(const QString& path);
// Documents ended since install or clear, the first first.
QList<Document> documents();
Document last();
int count();
void clear();

} // namespace PrinterHook

} // namespace platform
