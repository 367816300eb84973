/*
 * Wraps the libxlsxwriter C library. The constructor makes the workbook and its one worksheet, and
 * the write calls go straight to that worksheet. close(), or else the destructor, has the library
 * write the file and free the workbook. Each library return code passes through note(), so a cell
 * that fails stays empty while the first reason is kept. newExportPath names a fresh file for such
 * a workbook.
 */
#include "platform/xlsxwriter.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

// The library's own header (angle brackets: not this folder's namesake).
#include <xlsxwriter.h>

namespace platform {

namespace {

// The file format reads "_xHHHH_" in a text as the character HHHH, so a
// text that holds those seven characters itself gets its underscore escaped
// ("_x005F_" is "_"). The library escapes control characters that way but
// leaves such a literal as it is. Every underscore that starts one is
// escaped, also where two share an underscore ("_x0041_x0042_"): once the
// first is escaped, a reader sees the second.
QString escapeLiterals(const QString& text)
{
    static const QRegularExpression literalStart(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    return out.replace(literalStart, QStringLiteral("_x005F_"));
}

} // namespace

struct XlsxWriter::Impl {
    QString path;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    // The workbook owns these formats. The map only lets every cell of one size reuse one format,
    // and close() clears it because the workbook that owns them is gone.
    QHash<double, lxw_format*> fontFormats;
    QString error;

    // Keeps the text of the first failing return code and ignores later ones.
    void note(lxw_error rc)
    {
        if (rc != LXW_NO_ERROR && error.isEmpty())
            error = QString::fromUtf8(lxw_strerror(rc));
    }

    lxw_format* fontFormat(double size)
    {
        if (size <= 0)
            return nullptr;
        if (lxw_format* f = fontFormats.value(size))
            return f;
        // Example: the first cell at size 14 creates a format and stores it under 14.0, and a
        // later cell at 14 gets the same pointer back from the map.
        lxw_format* f = workbook_add_format(workbook);
        if (f)
            format_set_font_size(f, size);
        fontFormats.insert(size, f);
        return f;
    }
};

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->workbook = workbook_new(QFile::encodeName(path).constData());
    const QByteArray name = sheetName.toUtf8();
    if (d->workbook)
        d->sheet = workbook_add_worksheet(d->workbook, name.isEmpty() ? nullptr : name.constData());
    if (!d->sheet)
        d->error = QStringLiteral("cannot start a workbook");
}

XlsxWriter::~XlsxWriter()
{
    // A writer destroyed without close() still writes its file, but the result and any error are
    // lost with it.
    if (d->workbook)
        close();
}

bool XlsxWriter::isOpen() const
{
    return d->workbook && d->sheet;
}

QString XlsxWriter::path() const
{
    return d->path;
}

void XlsxWriter::writeText(int row, int column, const QString& text, double fontSize)
{
    // Negative coordinates are dropped without a note. Positive ones beyond the library's grid
    // reach the library, and its error is noted.
    if (!isOpen() || row < 0 || column < 0)
        return;
    const QByteArray utf8 = escapeLiterals(text).toUtf8();
    d->note(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                   d->fontFormat(fontSize)));
}

void XlsxWriter::writeNumber(int row, int column, double value)
{
    if (!isOpen() || row < 0 || column < 0)
        return;
    d->note(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxWriter::writeValue(int row, int column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        writeNumber(row, column, value.toDouble());
        return;
    case QMetaType::Bool:
        // As the office's data stores a yes: -1.
        writeNumber(row, column, value.toBool() ? -1 : 0);
        return;
    default: {
        // Anything else, dates included, goes in as the text QVariant::toString gives it. An empty
        // text writes nothing.
        const QString text = value.toString();
        if (!text.isEmpty())
            writeText(row, column, text);
    }
    }
}

void XlsxWriter::setColumnWidth(int column, double width)
{
    if (!isOpen() || column < 0)
        return;
    d->note(worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

bool XlsxWriter::close()
{
    if (!d->workbook)
        return false;
    // workbook_close writes the file and frees the workbook whatever its result, so both pointers
    // are cleared at once and a second close() returns false.
    const lxw_error rc = workbook_close(d->workbook);
    d->workbook = nullptr;
    d->sheet = nullptr;
    d->fontFormats.clear();
    if (rc != LXW_NO_ERROR) {
        d->error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // The file's presence is checked even after a clean close. When it is absent, false comes back
    // with errorText() holding only what earlier calls noted.
    return QFileInfo::exists(d->path);
}

QString XlsxWriter::errorText() const
{
    return d->error;
}

QString XlsxWriter::failureCause() const
{
    // The writer's own words say little about a folder.
    const QFileInfo folder(QFileInfo(d->path).absolutePath());
    const QString shown = QDir::toNativeSeparators(folder.filePath());
    // Checked from the folder inward. For a path in a folder that does not exist, the message
    // names that folder and the later checks are not reached.
    if (!folder.exists())
        return QStringLiteral("文件夹 %1 不存在").arg(shown);
    if (!folder.isDir())
        return QStringLiteral("%1 不是文件夹").arg(shown);
    if (!folder.isWritable())
        return QStringLiteral("没有在文件夹 %1 中写文件的权限").arg(shown);
    if (QFileInfo(d->path).isDir())
        return QStringLiteral("%1 是一个文件夹").arg(QDir::toNativeSeparators(d->path));
    return d->error;
}

QString newExportPath(const QString& hint)
{
    QString stem;
    // Unicode letters and digits stay, so Chinese titles survive. Example: " 其它费用 (2) " becomes
    // "其它费用2".
    for (QChar c : hint.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            stem += c;
    }
    if (stem.isEmpty())
        stem = QStringLiteral("Keln");
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("keln-export"));
    QDir().mkpath(folder);
    const QString base = stem + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".xlsx"));
    // Only existence is checked and nothing is created. A name already taken in the same second
    // gets -1, -2 and so on.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".xlsx"));
    return path;
}

} // namespace platform
