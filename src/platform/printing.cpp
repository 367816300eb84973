/*
 * Drives one QPainter on a QPrinter from a twip coordinate system: each print or line call
 * subtracts the scale origin and multiplies by the device's dots per twip. Text widths and line
 * heights are measured on a 1440-dpi image, so they come out in twips without a printer. The first
 * print, line, pageHeight or newPage opens the device, and endDoc or killDoc closes it and resets
 * the Impl for the next document. Lines and rules are always recorded; with the hook installed,
 * endDoc copies them into the hook's documents, and the hook's printers, refusal and PDF path
 * steer begin and endDoc.
 */
#include "platform/printing.h"

#include "platform/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <memory>
#include <optional>

namespace platform {

namespace {

// Points convert with 20 twips per point, as 1440 / 72 = 20.
constexpr double kTwipsPerInch = 1440;
// The face receipts are laid out for: a Chinese character is exactly two
// Latin characters wide, so columns padded by display width line up.
const QString kReceiptFace = QStringLiteral("WenQuanYi Zen Hei Mono");

// Process-wide hook state: documents collects each ended document while installed, refusal is used
// up by the next endDoc, and pdfPath is cleared by the next endDoc or killDoc.
struct HookState {
    bool installed = false;
    QList<PrinterHook::Document> documents;
    std::optional<QString> refusal;
    QString pdfPath;
    // Stands for the station's printers while installed; an empty list sends documents into PDF
    // files, as begin does on a station without printers.
    QStringList printers{QStringLiteral("test printer")};
};

HookState& hook()
{
    static HookState h;
    return h;
}

// A device of 1440 dots per inch: one dot is one twip, so fonts measure in
// twips without a printer.
const QImage& twipDevice()
{
    // 1440 / 0.0254 = 56692.9, rounded to 56693 dots per metre, which the image reports as about
    // 1440 dots per inch.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(std::lround(kTwipsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// A4 portrait with 10 mm margins: the printable height is 277 mm, about 785.2 points or 15704
// twips.
QPageLayout hookPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

void substituteFaces()
{
    // Runs the substitutions once per process, however often it is called; each listed face then
    // resolves to the receipt face.
    static const bool done = [] {
        for (const char* name : {"黑体", "宋体", "新宋体", "Courier New"})
            QFont::insertSubstitution(QString::fromUtf8(name), kReceiptFace);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

// Per-document state, cleared by reset after each endDoc or killDoc.
struct Printer::Impl {
    std::unique_ptr<QPrinter> device;
    QPainter painter;
    bool started = false;      // something was printed or a page ended
    // refused and problem carry a failure from begin or endDoc into the PrintJobResult.
    bool refused = false;
    QString problem;
    QString target;
    // Marks a document sent to the print folder's PDF because no printer exists.
    bool toFile = false;
    // One-based page number; endDoc reports it as the document's page count.
    int page = 1;
    // Stays 0 when begin fails, which turns off page breaks in print.
    double pageHeightTwips = 0;
    QList<PrinterHook::Line> lines;
    QList<PrinterHook::Rule> rules;

    // Opens the device at the first print: the hook's PDF, the printer, or
    // a PDF file when the station has no printer.
    void begin(const QString& printerName)
    {
        // Set first, so a failed open is not retried: later calls record lines but draw nothing
        // until endDoc reports the refusal.
        started = true;
        const QStringList printers = hook().installed ? hook().printers : QPrinterInfo::availablePrinterNames();
        QString pdf = hook().installed ? hook().pdfPath : QString();
        if (pdf.isEmpty() && printers.isEmpty()) {
            const QString folder = QDir(programFolder()).filePath(QStringLiteral("print"));
            if (!QDir().mkpath(folder)) {
                refused = true;
                problem = QStringLiteral("没有安装打印机，也无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
                return;
            }
            // The stem is the time to the second; a second document in the same second gets
            // stem-1.pdf, then stem-2.pdf, and so on.
            const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            pdf = QDir(folder).filePath(stem + QStringLiteral(".pdf"));
            for (int n = 1; QFileInfo::exists(pdf); ++n)
                pdf = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
            toFile = true;
        } else if (pdf.isEmpty() && hook().installed) {
            // Hooked with printers and no PDF path: no device is opened, lines are only recorded,
            // and the page height comes from the A4 layout.
            target = printerName.isEmpty() ? printers.first() : printerName;
            pageHeightTwips = hookPageLayout().paintRect(QPageLayout::Point).height() * 20;
            return;
        }
        // Reached for a PDF, either the hook's or the print folder's, or for a real printer.
        device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!pdf.isEmpty()) {
            device->setOutputFormat(QPrinter::PdfFormat);
            device->setOutputFileName(pdf);
            device->setPageLayout(hookPageLayout());
            target = pdf;
        } else {
            // Without a name the QPrinter keeps its own choice, and target takes whatever name it
            // reports.
            if (!printerName.isEmpty())
                device->setPrinterName(printerName);
            target = device->printerName();
        }
        // On failure the device is dropped, so dotsPerTwip falls back to 1.0 and nothing is
        // painted.
        if (!device->isValid() || !painter.begin(device.get())) {
            refused = true;
            problem = QStringLiteral("打印机 %1 无法打印").arg(target);
            device.reset();
            return;
        }
        pageHeightTwips = device->pageLayout().paintRect(QPageLayout::Point).height() * 20;
    }

    // Example: a device of 1200 dots per inch gives 1200 / 1440 = 0.833 dots per twip.
    double dotsPerTwip() const { return device ? device->resolution() / kTwipsPerInch : 1.0; }

    void reset()
    {
        if (painter.isActive())
            painter.end();
        device.reset();
        started = false;
        refused = false;
        toFile = false;
        problem.clear();
        target.clear();
        page = 1;
        lines.clear();
        rules.clear();
    }
};

Printer& Printer::instance()
{
    static Printer printer;
    return printer;
}

Printer::Printer() : m_impl(new Impl)
{
    // Substitution is set up before this printer builds any font.
    substituteFaces();
}

Printer::~Printer()
{
    delete m_impl;
}

QStringList Printer::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString Printer::defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

void Printer::setPrinterName(const QString& name)
{
    m_printerName = name;
}

void Printer::setFontName(const QString& name)
{
    m_fontName = name;
}

void Printer::setFontSize(double points)
{
    // Zero, negative, NaN and infinite sizes are ignored and the previous size stays.
    if (points > 0 && std::isfinite(points))
        m_fontSize = points;
}

void Printer::setFontBold(bool bold)
{
    m_bold = bold;
}

namespace {

QFont fontOf(const QString& name, double size, bool bold)
{
    // An empty name falls back to the receipt face.
    QFont font(name.isEmpty() ? kReceiptFace : name);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

int Printer::lineHeight() const
{
    // Measured on the 1440-dpi image, so the line spacing in its dots is already in twips, with or
    // without an open device.
    return int(std::lround(QFontMetricsF(fontOf(m_fontName, m_fontSize, m_bold), &twipDevice()).lineSpacing()));
}

int Printer::textWidth(const QString& text) const
{
    return int(std::lround(
        QFontMetricsF(fontOf(m_fontName, m_fontSize, m_bold), &twipDevice()).horizontalAdvance(text)));
}

void Printer::print(const QString& text, bool newLine)
{
    Impl& d = *m_impl;
    if (!d.started)
        d.begin(m_printerName);
    const QFont font = fontOf(m_fontName, m_fontSize, m_bold);
    // The painter's font is rebuilt for the printer device so its metrics match the printer's
    // resolution, while positions still advance by twip measurements.
    if (d.painter.isActive())
        d.painter.setFont(QFont(font, d.device.get()));
    const int height = lineHeight();
    const QStringList pieces = text.split(QLatin1Char('\n'));
    // Break test example: with scale top 0, a line height of 240 and a page of 15704 twips, a
    // piece at y = 15500 needs 15740 and moves to a new page; at y = 0 no break happens, so a line
    // taller than the page still prints.
    for (int i = 0; i < pieces.size(); ++i) {
        // A line that no longer fits starts a new page.
        if (d.pageHeightTwips > 0 && (m_currentY - m_scaleTop) + height > d.pageHeightTwips && m_currentY > 0)
            newPage();
        const QString& piece = pieces.at(i);
        // Recorded whether or not anything is drawn, so the hook sees the same lines a printer
        // would get.
        PrinterHook::Line line{piece, m_currentX, m_currentY, d.page,
                               m_fontName, m_fontSize, m_bold, m_scaleLeft, m_scaleTop};
        d.lines.append(line);
        if (d.painter.isActive() && !piece.isEmpty()) {
            const double k = d.dotsPerTwip();
            const QFontMetricsF metrics(d.painter.font(), d.device.get());
            // Text is drawn at its baseline, so the line's top plus the ascent puts the top of the
            // text at the current Y.
            d.painter.drawText(QPointF((m_currentX - m_scaleLeft) * k, (m_currentY - m_scaleTop) * k + metrics.ascent()),
                               piece);
        }
        // X advances by the width in twips even when nothing was drawn; an empty piece adds zero.
        m_currentX += textWidth(piece);
        // Each piece after a line feed starts at x = 0 one line lower; "a\nb" with newLine false
        // leaves X after b on the second line.
        if (i + 1 < pieces.size() || newLine) {
            m_currentX = 0;
            m_currentY += height;
        }
    }
}

void Printer::line(int x1, int y1, int x2, int y2)
{
    Impl& d = *m_impl;
    if (!d.started)
        d.begin(m_printerName);
    d.rules.append({x1, y1, x2, y2, d.page});
    if (d.painter.isActive()) {
        const double k = d.dotsPerTwip();
        QPen pen(Qt::black);
        // 15 twips is 1/96 inch; at 0.833 dots per twip the pen is 12.5 dots wide, and never under
        // one dot.
        pen.setWidthF(qMax(1.0, 15 * k));  // a pixel's width at 96 dots per inch
        // save and restore keep this pen from reaching later drawing.
        d.painter.save();
        d.painter.setPen(pen);
        d.painter.drawLine(QPointF((x1 - m_scaleLeft) * k, (y1 - m_scaleTop) * k),
                           QPointF((x2 - m_scaleLeft) * k, (y2 - m_scaleTop) * k));
        d.painter.restore();
    }
}

int Printer::pageHeight()
{
    Impl& d = *m_impl;
    if (!d.started)
        d.begin(m_printerName);
    // Truncated to whole twips; 0 when the device could not be opened.
    return int(d.pageHeightTwips);
}

void Printer::newPage()
{
    Impl& d = *m_impl;
    if (!d.started)
        d.begin(m_printerName);
    // Only an open device ends its page; the page count rises either way, so hooked documents
    // still count pages.
    if (d.device && d.painter.isActive())
        d.device->newPage();
    ++d.page;
    // The position restarts at 0, not at the scale origin.
    m_currentX = 0;
    m_currentY = 0;
}

PrintJobResult Printer::endDoc()
{
    Impl& d = *m_impl;
    PrintJobResult result;
    m_currentX = 0;
    m_currentY = 0;
    // Nothing printed: accepted with no printer named, and no hook document is recorded.
    if (!d.started) {
        result.accepted = true;
        return result;
    }
    result.printer = d.target;
    // The checks run in order and each overwrites problem, so a pending hook refusal is the reason
    // reported when several apply.
    if (d.painter.isActive() && !d.painter.end()) {
        d.refused = true;
        d.problem = QStringLiteral("打印机 %1 无法完成打印").arg(d.target);
    }
    if (d.device && d.device->printerState() == QPrinter::Error) {
        d.refused = true;
        d.problem = QStringLiteral("打印机 %1 出错，打印未完成").arg(d.target);
    }
    if (hook().installed && hook().refusal) {
        d.refused = true;
        d.problem = *hook().refusal;
        // A refusal applies to one document only.
        hook().refusal.reset();
    }
    result.accepted = !d.refused;
    result.problem = d.problem;
    // A refused document is not reported as written to a file.
    result.toFile = d.toFile && result.accepted;
    if (hook().installed) {
        PrinterHook::Document doc;
        doc.lines = d.lines;
        doc.rules = d.rules;
        doc.pages = d.page;
        doc.printer = d.target;
        doc.accepted = result.accepted;
        hook().documents.append(doc);
        // The PDF path lasts for one document.
        hook().pdfPath.clear();
    }
    // The Impl is reset before the notice runs, while result still holds the PDF path.
    d.reset();
    if (result.toFile && m_fileNotice)
        m_fileNotice(result.printer);
    return result;
}

void Printer::killDoc()
{
    // Nothing is recorded in the hook, and a pending refusal stays for the next ended document.
    m_impl->reset();
    m_currentX = 0;
    m_currentY = 0;
    if (hook().installed)
        hook().pdfPath.clear();
}

namespace PrinterHook {

QStringList Document::texts() const
{
    QStringList out;
    int page = -1;
    int y = 0;
    for (const Line& line : lines) {
        // Consecutive lines with the same page and y are joined: print("A", false) then print("B")
        // gives "AB".
        if (!out.isEmpty() && line.page == page && line.y == y)
            out.last() += line.text;
        else
            out.append(line.text);
        page = line.page;
        y = line.y;
    }
    return out;
}

void install()
{
    hook().installed = true;
}

void uninstall()
{
    // Replaces the whole state, so the printer list returns to its one default entry and recorded
    // documents are dropped.
    hook() = HookState();
}

bool installed()
{
    return hook().installed;
}

void refuseNext(const QString& problem)
{
    hook().refusal = problem;
}

void setPrinters(const QStringList& names)
{
    hook().printers = names;
}

void writeNextPdf(const QString& path)
{
    hook().pdfPath = path;
}

QList<Document> documents()
{
    return hook().documents;
}

Document last()
{
    return hook().documents.isEmpty() ? Document() : hook().documents.last();
}

int count()
{
    return int(hook().documents.size());
}

void clear()
{
    // Keeps installed and the printer list as they are.
    hook().documents.clear();
    hook().refusal.reset();
    hook().pdfPath.clear();
}

} // namespace PrinterHook

} // namespace platform
