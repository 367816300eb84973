#pragma once
// Reads a workbook back: an .xlsx workbook with every worksheet's cells,
// merged ranges, column widths and the font size of each cell's style, or an
// older .xls workbook (Excel 97-2003) with its cells only. Used to import
// customer lists and to check what the exports wrote.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct SheetCell {
    enum class Type { Empty, Text, Number, Boolean, Error };
    Type type = Type::Empty;
    QString text;       // the text of a text, boolean or error cell
    double number = 0;  // the value of a number or boolean cell
    int style = 0;      // index into the workbook's cell formats
};

class Worksheet {
public:
    QString name() const { return m_name; }
    // One past the last row and column that hold a cell (0 for an empty sheet).
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // Rows and columns count from 0 (A1 is 0, 0).
    SheetCell cell(int row, int column) const;
    // A cell's value as text: numbers in their plain form ("12.5", "3"),
    // booleans as "TRUE"/"FALSE", empty cells as "".
    QString text(int row, int column) const;
    // The font size of the cell's style; the workbook's default font size
    // for a cell without one (and for every cell of an .xls workbook).
    double fontSize(int row, int column) const;
    // The width set for the column, in the spreadsheet's character units as
    // its own column-width setting shows it; none when the column keeps the
    // sheet's standard width (and always none in an .xls workbook).
    std::optional<double> columnWidth(int column) const;
    // Merged ranges: x is the first column, y the first row.
    QList<QRect> mergedRanges() const { return m_merged; }

private:
    friend class WorkbookReader;
    QString m_name;
    int m_rows = 0;
    int m_columns = 0;
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    QHash<quint64, SheetCell> m_cells;
    QHash<int, double> m_widths;
    QList<QRect> m_merged;
    QList<double> m_styleFontSizes;  // per cell format
    double m_defaultFontSize = 11;
};

class WorkbookReader {
public:
    enum class Problem {
        None,
        Missing,       // no such file, or it cannot be read
        NotAWorkbook,  // neither an .xlsx nor an .xls workbook
        Damaged,       // a workbook whose parts or worksheets cannot be read
        TooBig,        // beyond what the reader takes on (see below)
    };

    // Reads the whole workbook, .xlsx or .xls as its content shows; false
    // (with problem() and errorText()) when the file is missing or is no
    // readable workbook. A workbook from outside may be damaged or made to
    // hurt: a part of an .xlsx workbook that unpacks to more than
    // kMaxPartBytes, more than kMaxTotalBytes in all, more than kMaxCells
    // cells or a cell outside the spreadsheet's grid is refused whole.
    bool load(const QString& path);
    Problem problem() const { return m_problem; }
    // Why the last load failed, in words for the operator.
    QString errorText() const { return m_error; }

    static constexpr qint64 kMaxPartBytes = 128LL << 20;
    static constexpr qint64 kMaxTotalBytes = 256LL << 20;
    static constexpr qint64 kMaxCells = 4'000'000;
    // The grid of the spreadsheet program.
    static constexpr int kMaxRows = 1'048'576;
    static constexpr int kMaxColumns = 16'384;

    QStringList sheetNames() const;
    int sheetCount() const { return int(m_sheets.size()); }
    const Worksheet* sheet(int index) const;
    // By name, without letter case ("sheet1" finds "Sheet1").
    const Worksheet* sheet(const QString& name) const;

private:
    bool loadXlsx(const QString& path);
    bool loadXls(const QString& path);
    bool fail(Problem problem);

    QList<Worksheet> m_sheets;
    Problem m_problem = Problem::None;
    QString m_error;
};

// "A1" style cell names and back, rows and columns from 0.
QString cellName(int row, int column);
std::optional<QPoint> parseCellName(const QString& name);  // x column, y row

} // namespace platform
