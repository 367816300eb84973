/*
 * Reads a workbook into Worksheet objects of cells, font sizes, column widths and merged ranges,
 * choosing between the .xls and .xlsx paths by the file's first eight bytes. The .xls path runs
 * freexl in a child through readInChild and decodes its tagged stream; the .xlsx path opens the
 * zip with ZipArchive, parses workbook.xml and its relationships, then shared strings and styles,
 * then each sheet part the relationships name. Both paths count cells against kMaxCells and check
 * rows and columns against kMaxRows and kMaxColumns, and every failure goes through fail, which
 * empties the sheets and sets the problem with its Chinese message.
 */
#include "platform/xlsxreader.h"

#include "platform/numtext.h"
#include "platform/xlscells.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cmath>
#include <cstring>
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
// Reading the largest .xls workbook (65,536 rows of 256 columns) takes
// seconds; a reader still busy after this is caught in a loop.
constexpr int kXlsTimeoutMs = 60'000;

// Wraps one minizip handle and counts the bytes unpacked over every part read, so kMaxTotalBytes
// bounds the whole workbook and not only each part.
class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    // Not copyable, because the destructor closes the single handle.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Set once a part would unpack beyond the limits: the archive is then
    // refused whole, whatever its headers claim about the sizes.
    bool tooBig() const { return m_tooBig; }

    // The part's bytes; none when the archive has no such part, it cannot
    // be unpacked, or it is too big.
    std::optional<QByteArray> read(const QString& name)
    {
        // The 1 passed to unzLocateFile makes part names match case-sensitively; once tooBig is
        // set, every later read is refused.
        if (!m_zip || m_tooBig || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buffer[16384];
        int n = 0;
        // Sizes are counted from the bytes actually unpacked, so a header that understates a
        // part's size does not get past the limits.
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (data.size() + n > WorkbookReader::kMaxPartBytes || m_unpacked + n > WorkbookReader::kMaxTotalBytes) {
                m_tooBig = true;
                break;
            }
            data.append(buffer, n);
            m_unpacked += n;
        }
        // A negative code from the last read is a failure even when no limit was hit; n is 0 only
        // at the part's clean end.
        const bool ok = n == 0 && !m_tooBig;
        // Closing checks the part's checksum once it was read to the end.
        const bool intact = unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (!ok || !intact)
            return std::nullopt;
        return data;
    }

private:
    unzFile m_zip;
    qint64 m_unpacked = 0;
    bool m_tooBig = false;
};

// Element names without a namespace prefix ("x:row" is "row").
bool isNamed(const pugi::xml_node& node, const char* local)
{
    // Only the text after the first colon is compared, so any prefix, or none, matches.
    const char* name = node.name();
    if (const char* colon = std::strchr(name, ':'))
        name = colon + 1;
    return std::strcmp(name, local) == 0;
}

// Returns the first matching child, or a null node; pugixml lets callers query a null node
// further, giving empty text and default values.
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
    // For <si><r><t>ab</t></r><r><t>c</t></r></si> the result is "abc"; children that are neither
    // t nor r add nothing.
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
    // An escape takes seven characters from at, so at + 6 must lie inside the string; "_x0041_" at
    // 0 gives 0x41.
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
    // Text without "_x" cannot hold an escape and is returned as it is.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int code = escapedCode(s, i);
        if (code >= 0) {
            out += QChar(char16_t(code));
            // Skips the rest of the seven-character escape, the loop's ++i covering the last;
            // "_x005F_x0041_" becomes "_x0041_", because the text after the decoded underscore is
            // copied as plain characters.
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
    // A part that could not be read fails the same way as malformed XML.
    return data &&
           doc.load_buffer(data->constData(), size_t(data->size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
}

// Relationship targets are relative to xl/: "worksheets/sheet1.xml" becomes
// "xl/worksheets/sheet1.xml", a leading slash is dropped ("/xl/a.xml" becomes "xl/a.xml"), and
// each leading "../" removes the xl/ base.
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

// Zero-based row and column to A1 form, counting letters in base 26 with no zero digit: column 27
// counts as 28 and gives "AB", and row 0 gives "1".
QString cellName(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// Gives x as the zero-based column and y as the zero-based row, so "B3" is (1, 2); letters must be
// A to Z in either case with a column of at most 16384, the rest a whole number of at least 1, and
// a name without letters is refused.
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
    // A cell that was never stored comes back as a default SheetCell.
    return m_cells.value(key(row, column));
}

// Numbers are formatted through numText and booleans as TRUE or FALSE; text, error and empty cells
// give their stored text.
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

// No width set for the column gives nullopt. A stored 10 is 70 pixels, shown as (70 - 5) / 7 =
// 9.29 characters; widths of 12 pixels or less are scaled down instead, so a stored 1 is 7 pixels,
// 7 / 12 = 0.58. Results are rounded to hundredths.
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

// Empties the sheets before recording the problem, so a failed load never leaves part of a
// workbook; returns true only for Problem::None, letting callers return fail(...) directly.
bool WorkbookReader::fail(Problem problem)
{
    m_sheets.clear();
    m_problem = problem;
    switch (problem) {
    case Problem::None:
        m_error.clear();
        break;
    case Problem::Missing:
        m_error = QStringLiteral("文件不存在或无法读取");
        break;
    case Problem::NotAWorkbook:
        m_error = QStringLiteral("文件不是Excel工作簿");
        break;
    case Problem::Damaged:
        m_error = QStringLiteral("工作簿已损坏，无法读取");
        break;
    case Problem::TooBig:
        // The byte limit shifted right by 20 shows it in whole megabytes.
        m_error = QStringLiteral("工作簿太大（超过%1个单元格或%2MB），无法读取")
                      .arg(kMaxCells)
                      .arg(kMaxTotalBytes >> 20);
        break;
    }
    return problem == Problem::None;
}

bool WorkbookReader::load(const QString& path)
{
    // State is reset first so that the same reader can load again without traces of an earlier
    // file.
    m_sheets.clear();
    m_problem = Problem::None;
    m_error.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(Problem::Missing);
    // Excel 97-2003 workbooks are compound documents; .xlsx ones are zip archives.
    static const QByteArray compoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // A file shorter than eight bytes fails the compare and takes the .xlsx path, where opening it
    // as a zip refuses it.
    const bool xls = file.read(8) == compoundDocument;
    file.close();
    return xls ? loadXls(path) : loadXlsx(path);
}

bool WorkbookReader::loadXls(const QString& path)
{
    // kMaxTotalBytes also bounds the child's stream, so a workbook whose cells would take more is
    // TooBig before any decoding.
    const xls::ChildResult child = xls::readInChild(path, kMaxTotalBytes, kXlsTimeoutMs);
    switch (child.outcome) {
    case xls::ChildResult::Finished:
        break;
    case xls::ChildResult::TooMuch:
        return fail(Problem::TooBig);
    // No pipe or no fork is a lack of system resources, not a fault of the file; the message is
    // set directly because fail would replace it with Missing's own.
    case xls::ChildResult::NoChild:
        m_problem = Problem::Missing;
        m_error = QStringLiteral("系统资源不足，无法读取工作簿");
        return false;
    case xls::ChildResult::Crashed:
    case xls::ChildResult::TimedOut:
        return fail(Problem::Damaged);
    }

    // The stream comes from our own child, but read it as carefully as any
    // file: a child cut short leaves it unfinished.
    const QByteArray& s = child.stream;
    qsizetype at = 0;
    // Copies size bytes at the read position and advances, or returns false when fewer remain;
    // every record field goes through it, so a cut-off stream fails instead of being read past its
    // end.
    auto take = [&](void* out, qsizetype size) {
        if (size < 0 || at + size > s.size())
            return false;
        std::memcpy(out, s.constData() + at, size_t(size));
        at += size;
        return true;
    };
    qint64 cells = 0;
    Worksheet* sheet = nullptr;
    for (;;) {
        char tag = 0;
        if (!take(&tag, 1))
            return fail(Problem::Damaged);
        if (tag == 'E')
            return true;
        if (tag == 'F') {
            unsigned char failure = 0;
            // A missing failure byte leaves 0, which maps to NotAWorkbook like any code it does
            // not know.
            take(&failure, 1);
            return fail(failure == xls::TooBig ? Problem::TooBig
                        : failure == xls::Damaged ? Problem::Damaged
                                                   : Problem::NotAWorkbook);
        }
        if (tag == 'S') {
            quint32 length = 0;
            // The length is checked against what remains before at moves, so a length too large
            // cannot run past the stream.
            if (!take(&length, 4) || qint64(length) > s.size() - at)
                return fail(Problem::Damaged);
            Worksheet next;
            next.m_defaultFontSize = kXlsDefaultFontSize;
            next.m_name = QString::fromUtf8(s.constData() + at, qsizetype(length));
            at += length;
            m_sheets.append(next);
            // Cell records that follow go to this sheet until the next 'S' record points sheet at
            // its own new entry.
            sheet = &m_sheets.last();
            continue;
        }
        quint32 row = 0;
        quint16 column = 0;
        // An unknown tag, or a cell before any 'S' record, makes the stream Damaged.
        if ((tag != 'N' && tag != 'T') || !sheet || !take(&row, 4) || !take(&column, 2))
            return fail(Problem::Damaged);
        // Rows at or past kMaxRows and columns at or past kMaxColumns refuse the workbook rather
        // than being dropped.
        if (row >= quint32(kMaxRows) || column >= kMaxColumns)
            return fail(Problem::Damaged);
        SheetCell cell;
        if (tag == 'N') {
            cell.type = SheetCell::Type::Number;
            if (!take(&cell.number, 8))
                return fail(Problem::Damaged);
        } else {
            quint32 length = 0;
            if (!take(&length, 4) || qint64(length) > s.size() - at)
                return fail(Problem::Damaged);
            cell.type = SheetCell::Type::Text;
            cell.text = QString::fromUtf8(s.constData() + at, qsizetype(length));
            at += length;
        }
        // Counted over all sheets, so kMaxCells bounds the whole workbook.
        if (++cells > kMaxCells)
            return fail(Problem::TooBig);
        sheet->m_cells.insert(Worksheet::key(int(row), column), cell);
        // A sheet's rows and columns are one past the highest stored index.
        sheet->m_rows = std::max(sheet->m_rows, int(row) + 1);
        sheet->m_columns = std::max(sheet->m_columns, int(column) + 1);
    }
}

bool WorkbookReader::loadXlsx(const QString& path)
{
    ZipArchive zip(path);
    if (!zip.isOpen())
        return fail(Problem::NotAWorkbook);
    pugi::xml_document workbookDoc;
    pugi::xml_document relsDoc;
    // workbook.xml and its relationships are both required; without either the file is not a
    // workbook, unless reading stopped on the size limits.
    if (!parse(workbookDoc, zip.read(QStringLiteral("xl/workbook.xml"))) ||
        !parse(relsDoc, zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"))))
        return fail(zip.tooBig() ? Problem::TooBig : Problem::NotAWorkbook);
    QMap<QString, QString> targets;
    // Maps each relationship Id to the part path it targets, so that a sheet's r:id finds its
    // part.
    eachChild(relsDoc.document_element(), "Relationship", [&](const pugi::xml_node& r) {
        targets.insert(text(r.attribute("Id").value()), resolveTarget(text(r.attribute("Target").value())));
    });

    QStringList shared;
    pugi::xml_document sharedDoc;
    if (parse(sharedDoc, zip.read(QStringLiteral("xl/sharedStrings.xml")))) {
        eachChild(sharedDoc.document_element(), "si", [&](const pugi::xml_node& si) {
            // Appending stops at kMaxCells + 1 items, so the size check below can see that the
            // part was too long without storing any more of it.
            if (shared.size() <= kMaxCells)
                shared.append(unescape(itemText(si)));
        });
    }

    QList<double> fontSizes;
    QList<double> styleFontSizes;
    pugi::xml_document stylesDoc;
    if (parse(stylesDoc, zip.read(QStringLiteral("xl/styles.xml")))) {
        const pugi::xml_node styles = stylesDoc.document_element();
        eachChild(child(styles, "fonts"), "font", [&](const pugi::xml_node& f) {
            if (fontSizes.size() <= kMaxCells)
                fontSizes.append(attribute(child(f, "sz"), "val").as_double(11));
        });
        eachChild(child(styles, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
            if (styleFontSizes.size() > kMaxCells)
                return;
            const int font = attribute(xf, "fontId").as_int(0);
            // A style naming a font that is not there takes the first font's size, or 11 when
            // there are no fonts; this list is indexed by a cell's s attribute.
            styleFontSizes.append(fontSizes.value(font, fontSizes.value(0, 11)));
        });
    }
    // The first font is the workbook's default, used for cells whose style lies outside the list.
    const double defaultFontSize = fontSizes.value(0, 11);

    // Parts that are missing are read as empty; one that is there but too big
    // refuses the workbook, the same as a worksheet would.
    if (zip.tooBig() || shared.size() > kMaxCells || fontSizes.size() > kMaxCells ||
        styleFontSizes.size() > kMaxCells)
        return fail(Problem::TooBig);

    qint64 cells = 0;
    bool outside = false;
    // Sheets come in workbook order; each is read fully and appended only after its widths, cells
    // and merges have passed the checks.
    const pugi::xml_node sheets = child(workbookDoc.document_element(), "sheets");
    for (pugi::xml_node s : sheets.children()) {
        if (!isNamed(s, "sheet"))
            continue;
        Worksheet sheet;
        sheet.m_name = text(s.attribute("name").value());
        sheet.m_styleFontSizes = styleFontSizes;
        sheet.m_defaultFontSize = defaultFontSize;
        pugi::xml_document sheetDoc;
        // A sheet whose r:id has no relationship, or whose part is missing or malformed, refuses
        // the whole workbook.
        const QString part = targets.value(text(attribute(s, "id").value()));
        if (part.isEmpty() || !parse(sheetDoc, zip.read(part)))
            return fail(zip.tooBig() ? Problem::TooBig : Problem::Damaged);
        const pugi::xml_node root = sheetDoc.document_element();
        eachChild(child(root, "cols"), "col", [&](const pugi::xml_node& col) {
            const int first = attribute(col, "min").as_int(0);
            const int last = attribute(col, "max").as_int(0);
            const pugi::xml_attribute width = attribute(col, "width");
            if (!width || first < 1 || last < first)
                return;
            // Every column that a width covers counts as a cell: a sheet of
            // many wide ranges would otherwise fill the memory just the same.
            for (int c = first; c <= std::min(last, kMaxColumns) && cells <= kMaxCells; ++c, ++cells)
                sheet.m_widths.insert(c - 1, width.as_double());
        });
        // rowIndex carries from row to row, so a row without r follows the last one: after r="5",
        // a bare row is index 5, row 6.
        int rowIndex = -1;
        eachChild(child(root, "sheetData"), "row", [&](const pugi::xml_node& row) {
            // Once outside is set, every later row and cell is skipped, and the sheet is refused
            // after the walk.
            if (outside || cells > kMaxCells)
                return;
            // Row numbers beyond the grid would run every later loop over
            // them; such a sheet is damaged or made to hurt.
            if (attribute(row, "r")) {
                const long long number = attribute(row, "r").as_llong(0);
                if (number < 1 || number > kMaxRows) {
                    outside = true;
                    return;
                }
                rowIndex = int(number - 1);
            } else if (++rowIndex >= kMaxRows) {
                outside = true;
                return;
            }
            int columnIndex = -1;
            eachChild(row, "c", [&](const pugi::xml_node& c) {
                if (outside || cells > kMaxCells)
                    return;
                const auto at = parseCellName(text(attribute(c, "r").value()));
                // A cell without a readable r takes the column after the previous cell in its row
                // and the row of the enclosing element; a cell with one uses its own row, whatever
                // the row element says.
                columnIndex = at ? at->x() : columnIndex + 1;
                const int r = at ? at->y() : rowIndex;
                if (r >= kMaxRows || columnIndex >= kMaxColumns) {
                    outside = true;
                    return;
                }
                SheetCell cell;
                cell.style = attribute(c, "s").as_int(0);
                const QString type = text(attribute(c, "t").value());
                const pugi::xml_node v = child(c, "v");
                if (type == QLatin1String("s")) {
                    // A shared string index out of range leaves the cell Empty.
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
                // An empty cell is kept only when it has a style, so its font size can still be
                // looked up; it does not widen the sheet's extent.
                if (cell.type == SheetCell::Type::Empty && cell.style == 0)
                    return;
                if (++cells > kMaxCells)
                    return;
                sheet.m_cells.insert(Worksheet::key(r, columnIndex), cell);
                if (cell.type != SheetCell::Type::Empty) {
                    sheet.m_rows = std::max(sheet.m_rows, r + 1);
                    sheet.m_columns = std::max(sheet.m_columns, columnIndex + 1);
                }
            });
        });
        // Rows or cells beyond the grid refuse the workbook as Damaged, too many cells as TooBig.
        if (outside)
            return fail(Problem::Damaged);
        if (cells > kMaxCells)
            return fail(Problem::TooBig);
        eachChild(child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& m) {
            // A ref of "A1:C2" gives the rectangle from (0,0) to (2,1); a single name makes a
            // one-cell range, and an end that does not parse drops the merge.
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
    // Pointers into m_sheets stay valid only until the next load, which clears the list.
    return index >= 0 && index < m_sheets.size() ? &m_sheets.at(index) : nullptr;
}

const Worksheet* WorkbookReader::sheet(const QString& name) const
{
    for (const Worksheet& s : m_sheets) {
        // Names match case-insensitively; of two sheets that differ only in case, the first is
        // returned.
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace platform
