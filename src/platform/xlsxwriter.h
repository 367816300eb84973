#pragma once
// A new workbook with one worksheet, built cell by cell and written as an
// .xlsx file, then handed to the desktop's program for spreadsheets: what
// the office's lists used to send to a visible Excel window.
#include <QString>
#include <QVariant>
#include <memory>

namespace platform {

class XlsxWriter {
public:
    // Starts a workbook that close() writes to `path`. Its worksheet is
    // named `sheetName`, or "Sheet1" when that is empty.
    explicit XlsxWriter(const QString& path, const QString& sheetName = QString());
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool isOpen() const;
    QString path() const;

    // Rows and columns count from 0 (A1 is 0, 0). A cell that cannot be
    // written stays empty; the workbook goes on. A font size of 0 keeps the
    // workbook's default font.
    void writeText(int row, int column, const QString& text, double fontSize = 0);
    void writeNumber(int row, int column, double value);
    // Numbers and yes/no as numbers, anything else as its text; an empty or
    // NULL value leaves the cell empty.
    void writeValue(int row, int column, const QVariant& value);
    // Width in the spreadsheet's character units.
    void setColumnWidth(int column, double width);

    // Writes the file. False when it could not be written; errorText() says why.
    bool close();
    QString errorText() const;
    // Why the file could not be written, for the operator: what is wrong
    // with its folder where that can be seen, else the writer's own words.
    QString failureCause() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A new file name for an export in the temporary folder, from a hint such
// as the list's title ("销售订单导出表-20240105-143000-1.xlsx"). The file does
// not exist yet.
QString newExportPath(const QString& hint);

} // namespace platform
