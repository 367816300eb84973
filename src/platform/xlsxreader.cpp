#include "platform/xlsxreader.h"

#include "platform/numtext.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cmath>
#include <cstring>
#include <freexl.h>
#include <pugixml.hpp>
#include <unzip.h>

namespace platform {

namespace {

// The spreadsheet keeps a column's width with the cell margins added, in
// widths of the default font's widest digit (7 pixels for the default font);
// its own column-width setting shows it without them.
constexpr double kDigitWidth = 7;
constexpr double kMarginPixels = 5;
// An .xls workbook's default font (Arial 10); its fonts are not read.
constexpr double kXlsDefaultFontSize = 10;

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // The part's bytes; none when the archive has no such part.
    std::optional<QByteArray> read(const QString& name)
    {
        if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buffer[16384];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        const bool ok = n == 0;
        unzCloseCurrentFile(m_zip);
        if (!ok)
            return std::nullopt;
        return data;
    }

private:
    unzFile m_zip;
};

// Element names without a namespace prefix ("x:row" is "row").
bool isNamed(const pugi::xml_node& node, const char* local)
{
    const char* name = node.name();
    if (const char* colon = std::strchr(name, ':'))
        name = colon + 1;
    return std::strcmp(name, local) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c : node.children()) {
        if (isNamed(c, local))
            return c;
    }
    return {};
}

template <class F>
void eachChild(const pugi::xml_node& node, const char* local, F&& f)
{
    for (pugi::xml_node c : node.children()) {
        if (isNamed(c, local))
            f(c);
    }
}

// The attribute by local name, so that "r:id" is found as "id" too.
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_attribute a : node.attributes()) {
        const char* name = a.name();
        if (const char* colon = std::strchr(name, ':'))
            name = colon + 1;
        if (std::strcmp(name, local) == 0)
            return a;
    }
    return {};
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Text of a string item: plain <t>, or the runs of rich text; phonetic
// hints are not part of the value.
QString itemText(const pugi::xml_node& item)
{
    QString out;
    for (pugi::xml_node c : item.children()) {
        if (isNamed(c, "t"))
            out += text(c.text().get());
        else if (isNamed(c, "r"))
            out += text(child(c, "t").text().get());
    }
    return out;
}

// The four hex digits of an "_xHHHH_" escape at `at`, or -1. Exactly four
// digits: a number parser would also take signs and blanks.
int escapedCode(const QString& s, qsizetype at)
{
    if (at + 6 >= s.size() || s.at(at) != QLatin1Char('_') || s.at(at + 1) != QLatin1Char('x') ||
        s.at(at + 6) != QLatin1Char('_'))
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const char16_t c = s.at(i).unicode();
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// The spreadsheet writes characters XML cannot hold as "_xHHHH_", and a
// literal "_xHHHH_" with its underscore escaped ("_x005F_xHHHH_").
QString unescape(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int code = escapedCode(s, i);
        if (code >= 0) {
            out += QChar(char16_t(code));
            i += 6;
            continue;
        }
        out += s.at(i);
    }
    return out;
}

// Text of blanks only is a value too ("   " in a cell), so it is kept when
// it is an element's only content; blanks between elements are not.
bool parse(pugi::xml_document& doc, const std::optional<QByteArray>& data)
{
    return data &&
           doc.load_buffer(data->constData(), size_t(data->size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
}

QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    QString base = QStringLiteral("xl/");
    while (t.startsWith(QLatin1String("../"))) {
        t = t.mid(3);
        base.clear();
    }
    return base + t;
}

} // namespace

QString cellName(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

std::optional<QPoint> parseCellName(const QString& name)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < name.size() && name.at(i).isLetter(); ++i) {
        const char16_t c = name.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        column = column * 26 + (c - u'A' + 1);
        if (column > 16384)
            return std::nullopt;
    }
    bool ok = false;
    const int row = name.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1)
        return std::nullopt;
    return QPoint(column - 1, row - 1);
}

SheetCell Worksheet::cell(int row, int column) const
{
    return m_cells.value(key(row, column));
}

QString Worksheet::text(int row, int column) const
{
    const SheetCell c = cell(row, column);
    switch (c.type) {
    case SheetCell::Type::Number:
        return numText(c.number);
    case SheetCell::Type::Boolean:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return c.text;
    }
}

double Worksheet::fontSize(int row, int column) const
{
    const int style = cell(row, column).style;
    return style >= 0 && style < m_styleFontSizes.size() ? m_styleFontSizes.at(style) : m_defaultFontSize;
}

std::optional<double> Worksheet::columnWidth(int column) const
{
    const auto it = m_widths.constFind(column);
    if (it == m_widths.constEnd())
        return std::nullopt;
    const double pixels = *it * kDigitWidth;
    const double chars = pixels <= kDigitWidth + kMarginPixels ? pixels / (kDigitWidth + kMarginPixels)
                                                                : (pixels - kMarginPixels) / kDigitWidth;
    return std::round(chars * 100) / 100;
}

bool WorkbookReader::load(const QString& path)
{
    m_sheets.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no such file");
        return false;
    }
    // Excel 97-2003 workbooks are compound documents; .xlsx ones are zip archives.
    static const QByteArray compoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const bool xls = file.read(8) == compoundDocument;
    file.close();
    return xls ? loadXls(path) : loadXlsx(path);
}

bool WorkbookReader::loadXls(const QString& path)
{
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        m_error = QStringLiteral("not a workbook");
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short i = 0; i < count; ++i) {
        Worksheet sheet;
        sheet.m_defaultFontSize = kXlsDefaultFontSize;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) == FREEXL_OK && name)
            sheet.m_name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            freexl_close(handle);
            m_sheets.clear();
            m_error = QStringLiteral("a worksheet cannot be read");
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                SheetCell cell;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.type = SheetCell::Type::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.type = SheetCell::Type::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.type = SheetCell::Type::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    continue;
                }
                sheet.m_cells.insert(Worksheet::key(int(r), c), cell);
                sheet.m_rows = std::max(sheet.m_rows, int(r) + 1);
                sheet.m_columns = std::max(sheet.m_columns, int(c) + 1);
            }
        }
        m_sheets.append(sheet);
    }
    freexl_close(handle);
    return true;
}

bool WorkbookReader::loadXlsx(const QString& path)
{
    ZipArchive zip(path);
    if (!zip.isOpen()) {
        m_error = QStringLiteral("not a workbook");
        return false;
    }
    pugi::xml_document workbookDoc;
    pugi::xml_document relsDoc;
    if (!parse(workbookDoc, zip.read(QStringLiteral("xl/workbook.xml"))) ||
        !parse(relsDoc, zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")))) {
        m_error = QStringLiteral("not a workbook");
        return false;
    }
    QMap<QString, QString> targets;
    eachChild(relsDoc.document_element(), "Relationship", [&](const pugi::xml_node& r) {
        targets.insert(text(r.attribute("Id").value()), resolveTarget(text(r.attribute("Target").value())));
    });

    QStringList shared;
    pugi::xml_document sharedDoc;
    if (parse(sharedDoc, zip.read(QStringLiteral("xl/sharedStrings.xml")))) {
        eachChild(sharedDoc.document_element(), "si",
                  [&](const pugi::xml_node& si) { shared.append(unescape(itemText(si))); });
    }

    QList<double> fontSizes;
    QList<double> styleFontSizes;
    pugi::xml_document stylesDoc;
    if (parse(stylesDoc, zip.read(QStringLiteral("xl/styles.xml")))) {
        const pugi::xml_node styles = stylesDoc.document_element();
        eachChild(child(styles, "fonts"), "font", [&](const pugi::xml_node& f) {
            fontSizes.append(attribute(child(f, "sz"), "val").as_double(11));
        });
        eachChild(child(styles, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
            const int font = attribute(xf, "fontId").as_int(0);
            styleFontSizes.append(fontSizes.value(font, fontSizes.value(0, 11)));
        });
    }
    const double defaultFontSize = fontSizes.value(0, 11);

    const pugi::xml_node sheets = child(workbookDoc.document_element(), "sheets");
    for (pugi::xml_node s : sheets.children()) {
        if (!isNamed(s, "sheet"))
            continue;
        Worksheet sheet;
        sheet.m_name = text(s.attribute("name").value());
        sheet.m_styleFontSizes = styleFontSizes;
        sheet.m_defaultFontSize = defaultFontSize;
        pugi::xml_document sheetDoc;
        const QString part = targets.value(text(attribute(s, "id").value()));
        if (part.isEmpty() || !parse(sheetDoc, zip.read(part))) {
            m_error = QStringLiteral("a worksheet cannot be read");
            m_sheets.clear();
            return false;
        }
        const pugi::xml_node root = sheetDoc.document_element();
        eachChild(child(root, "cols"), "col", [&](const pugi::xml_node& col) {
            const int first = attribute(col, "min").as_int(0);
            const int last = attribute(col, "max").as_int(0);
            const pugi::xml_attribute width = attribute(col, "width");
            if (!width || first < 1 || last < first)
                return;
            for (int c = first; c <= std::min(last, 16384); ++c)
                sheet.m_widths.insert(c - 1, width.as_double());
        });
        int rowIndex = -1;
        eachChild(child(root, "sheetData"), "row", [&](const pugi::xml_node& row) {
            rowIndex = attribute(row, "r") ? attribute(row, "r").as_int() - 1 : rowIndex + 1;
            int columnIndex = -1;
            eachChild(row, "c", [&](const pugi::xml_node& c) {
                const auto at = parseCellName(text(attribute(c, "r").value()));
                columnIndex = at ? at->x() : columnIndex + 1;
                const int r = at ? at->y() : rowIndex;
                SheetCell cell;
                cell.style = attribute(c, "s").as_int(0);
                const QString type = text(attribute(c, "t").value());
                const pugi::xml_node v = child(c, "v");
                if (type == QLatin1String("s")) {
                    const int i = v.text().as_int(-1);
                    if (i >= 0 && i < shared.size()) {
                        cell.type = SheetCell::Type::Text;
                        cell.text = shared.at(i);
                    }
                } else if (type == QLatin1String("inlineStr")) {
                    cell.type = SheetCell::Type::Text;
                    cell.text = unescape(itemText(child(c, "is")));
                } else if (type == QLatin1String("str")) {
                    cell.type = SheetCell::Type::Text;
                    cell.text = unescape(text(v.text().get()));
                } else if (type == QLatin1String("b")) {
                    cell.type = SheetCell::Type::Boolean;
                    cell.number = v.text().as_int() ? 1 : 0;
                } else if (type == QLatin1String("e")) {
                    cell.type = SheetCell::Type::Error;
                    cell.text = text(v.text().get());
                } else if (v) {
                    cell.type = SheetCell::Type::Number;
                    cell.number = v.text().as_double();
                }
                if (r < 0 || columnIndex < 0)
                    return;
                if (cell.type == SheetCell::Type::Empty && cell.style == 0)
                    return;
                sheet.m_cells.insert(Worksheet::key(r, columnIndex), cell);
                if (cell.type != SheetCell::Type::Empty) {
                    sheet.m_rows = std::max(sheet.m_rows, r + 1);
                    sheet.m_columns = std::max(sheet.m_columns, columnIndex + 1);
                }
            });
        });
        eachChild(child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& m) {
            const QStringList ends = text(attribute(m, "ref").value()).split(QLatin1Char(':'));
            const auto a = parseCellName(ends.value(0));
            const auto b = parseCellName(ends.value(1, ends.value(0)));
            if (a && b)
                sheet.m_merged.append(QRect(*a, *b).normalized());
        });
        m_sheets.append(sheet);
    }
    return true;
}

QStringList WorkbookReader::sheetNames() const
{
    QStringList names;
    for (const Worksheet& s : m_sheets)
        names.append(s.name());
    return names;
}

const Worksheet* WorkbookReader::sheet(int index) const
{
    return index >= 0 && index < m_sheets.size() ? &m_sheets.at(index) : nullptr;
}

const Worksheet* WorkbookReader::sheet(const QString& name) const
{
    for (const Worksheet& s : m_sheets) {
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace platform
