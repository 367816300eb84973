// Cell texts through the workbook writer and reader: blanks kept, "_xHHHH_"
// escapes read and written as the file format has them, and the customer
// workbooks that LibreOffice wrote read alike from .xlsx and .xls.
#include "platform/xlsxreader.h"
#include "platform/xlsxwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unzip.h>
#include <xlsxwriter.h>

using platform::SheetCell;
using platform::WorkbookReader;
using platform::Worksheet;

namespace {

// One part of a zip archive as it is stored, empty when there is none.
QByteArray zipPart(const QString& path, const char* part)
{
    QByteArray data;
    // The path is passed in the local file-name encoding, so names outside ASCII still open.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return data;
    // The third argument asks for a case-sensitive match of the part name. A missing part, or one
    // that cannot be opened, leaves `data` empty.
    if (unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int n = 0;
        // Reads 4096 bytes at a time until the library returns 0 at the end or a negative error;
        // on an error only what was read so far comes back.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        // Only the part opened above is closed here; the archive itself is closed below in every
        // case where it was opened.
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

QString libreOfficeFixture(const QString& name)
{
    // Fixture paths hang off the KELN_SOURCE_DIR environment variable; when it is unset the path
    // starts at "/tests/fixtures/lo/" and the loads that use it fail.
    return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/lo/") + name;
}

// Every cell of `rows` of `a` against the rows `rowsOfB` of `b`, column by
// column: the same kind of cell with the same text.
void compareRows(const Worksheet* a, const QList<int>& rows, const Worksheet* b, const QList<int>& rowsOfB)
{
    // A failed check here returns only from this helper, so callers must test
    // QTest::currentTestFailed() afterwards to stop.
    QVERIFY(a && b);
    QCOMPARE(a->columnCount(), b->columnCount());
    // `rows` and `rowsOfB` are paired by position and must be the same length; row i of `a` is
    // checked against row rowsOfB[i] of `b`.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < a->columnCount(); ++c) {
            // Names both cells, so a failure message tells which pair differed.
            const QString at = platform::cellName(rows.at(i), c) + QStringLiteral(" / ") +
                               platform::cellName(rowsOfB.at(i), c);
            // The kind of cell is checked before its text, so a number and a text that print alike
            // still fail.
            QVERIFY2(a->cell(rows.at(i), c).type == b->cell(rowsOfB.at(i), c).type, qPrintable(at));
            QVERIFY2(a->text(rows.at(i), c) == b->text(rowsOfB.at(i), c),
                     qPrintable(at + QStringLiteral(": ") + a->text(rows.at(i), c) + QStringLiteral(" <> ") +
                                b->text(rowsOfB.at(i), c)));
        }
    }
}

} // namespace

// The temporary directory lives as long as the test object and holds every workbook the tests
// write; it is removed when the object is destroyed.
class TestWorkbooks : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;

private slots:
    // Each row is a text that must survive writing and reading unchanged: blanks that must not be
    // trimmed, texts that look like "_xHHHH_" escapes, and control characters.
    void textsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("one blank") << QStringLiteral(" ");
        QTest::newRow("blanks around") << QStringLiteral(" 0015 ");
        QTest::newRow("literal escape") << QStringLiteral("备注_x0041_结尾");
        QTest::newRow("lower-case digits") << QStringLiteral("_x004a_");
        QTest::newRow("escaped underscore") << QStringLiteral("_x005F_");
        // Two escapes share the middle underscore, so both the writer and the reader must handle
        // the overlap.
        QTest::newRow("two sharing an underscore") << QStringLiteral("_x0041_x0042_");
        QTest::newRow("no escape") << QStringLiteral("_x+041_ _x 41_ _x0041 x0041_");
        QTest::newRow("control character") << QStringLiteral("a\x01" "b");
        QTest::newRow("control character then literal") << QStringLiteral("\x01" "_x0041_");
    }

    void textsComeBackAsWritten()
    {
        QFETCH(QString, text);
        // Each data row writes its own file, named after the row's tag.
        const QString path = m_temp.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        platform::XlsxWriter writer(path);
        writer.writeText(0, 0, text);
        // A second cell after the tested one checks that the first text's reading leaves the next
        // cell intact.
        writer.writeText(0, 1, QStringLiteral("next"));
        QVERIFY2(writer.close(), qPrintable(writer.errorText()));

        WorkbookReader reader;
        QVERIFY2(reader.load(path), qPrintable(reader.errorText()));
        const Worksheet* sheet = reader.sheet(0);
        QVERIFY(sheet);
        // The cell must still be text, so a blanks-only string is not read back as an empty cell.
        QCOMPARE(sheet->cell(0, 0).type, SheetCell::Type::Text);
        QCOMPARE(sheet->text(0, 0), text);
        QCOMPARE(sheet->text(0, 1), QStringLiteral("next"));
    }

    void literalEscapesAreWrittenOnce()
    {
        // What another spreadsheet program reads is what the file holds.
        const QString path = m_temp.filePath(QStringLiteral("stored.xlsx"));
        platform::XlsxWriter writer(path);
        writer.writeText(0, 0, QStringLiteral("备注_x0041_结尾"));
        writer.writeText(1, 0, QStringLiteral("_x0041_x0042_"));
        writer.writeText(2, 0, QStringLiteral("_x12_ _xGGGG_"));
        QVERIFY(writer.close());
        // The shared-strings part is read raw from the archive, bypassing the reader, to see
        // exactly what the writer stored.
        const QString strings = QString::fromUtf8(zipPart(path, "xl/sharedStrings.xml"));
        // A literal "_x0041_" is stored with its leading underscore escaped as "_x005F_", so a
        // program that decodes escapes reads the literal back.
        QVERIFY2(strings.contains(QStringLiteral("<t>备注_x005F_x0041_结尾</t>")), qPrintable(strings));
        // Both overlapping sequences get their leading underscore escaped: "_x0041_x0042_" becomes
        // "_x005F_x0041_x005F_x0042_".
        QVERIFY2(strings.contains(QStringLiteral("<t>_x005F_x0041_x005F_x0042_</t>")), qPrintable(strings));
        // Sequences without exactly four hex digits are not escapes and are stored untouched.
        QVERIFY2(strings.contains(QStringLiteral("<t>_x12_ _xGGGG_</t>")), qPrintable(strings));
    }

    void escapesReadAsTheFileFormatHasThem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("character") << QStringLiteral("a_x0041_b") << QStringLiteral("aAb");
        QTest::newRow("lower-case digits") << QStringLiteral("_x004a_") << QStringLiteral("J");
        QTest::newRow("control character") << QStringLiteral("a_x0009_b") << QStringLiteral("a\tb");
        QTest::newRow("escaped underscore") << QStringLiteral("备注_x005F_x0041_结尾")
                                            << QStringLiteral("备注_x0041_结尾");
        // Fewer than four digits, a sign, a blank or non-hex letters all leave the text as stored.
        QTest::newRow("not four hex digits") << QStringLiteral("_x+041_ _x 41_ _x041_ _xGGGG_")
                                             << QStringLiteral("_x+041_ _x 41_ _x041_ _xGGGG_");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("   ");
    }

    void escapesReadAsTheFileFormatHasThem()
    {
        // The library stores a text as it is given, so the file holds `stored`.
        QFETCH(QString, stored);
        QFETCH(QString, read);
        const QString path = m_temp.filePath(QStringLiteral("raw-%1.xlsx").arg(QTest::currentDataTag()));
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // The string goes in A1 and a formula "=A1" in A2 with the same text as its stored result,
        // so the reader's decoding is checked for formula results too.
        worksheet_write_string(ws, 0, 0, stored.toUtf8().constData(), nullptr);
        worksheet_write_formula_str(ws, 1, 0, "=A1", nullptr, stored.toUtf8().constData());
        // The error enum is compared as an int, so QCOMPARE can print both values.
        QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));

        WorkbookReader reader;
        QVERIFY(reader.load(path));
        QCOMPARE(reader.sheet(0)->text(0, 0), read);
        QCOMPARE(reader.sheet(0)->text(1, 0), read);  // a formula's text
    }

    // One workbook saved in both formats must read alike. The .xlsx is checked cell by cell first,
    // then serves as the reference for the .xls files.
    void libreOfficeCustomerWorkbooks()
    {
        const QString fixture = libreOfficeFixture(QStringLiteral("customers-lo.xlsx"));
        WorkbookReader xlsx;
        QVERIFY2(xlsx.load(fixture), qPrintable(fixture + QStringLiteral(": ") + xlsx.errorText()));
        const Worksheet* sheet = xlsx.sheet(QStringLiteral("sheet1"));
        QVERIFY(sheet);
        // Nine rows of eleven columns, with the header in row 0.
        QCOMPARE(sheet->rowCount(), 9);
        QCOMPARE(sheet->columnCount(), 11);
        QCOMPARE(sheet->text(0, 10), QStringLiteral("剩余票数"));
        QCOMPARE(sheet->cell(6, 0).type, SheetCell::Type::Text);
        // A cell of three blanks stays a text cell with its blanks, not an empty cell.
        QCOMPARE(sheet->text(6, 0), QStringLiteral("   "));
        QCOMPARE(sheet->text(6, 1), QStringLiteral("赵六"));
        QCOMPARE(sheet->text(3, 0), QStringLiteral(" 0015 "));
        // Leading zeros survive because the cell is text, while row 7 holds a real number.
        QCOMPARE(sheet->text(1, 0), QStringLiteral("0012"));
        QCOMPARE(sheet->cell(7, 0).type, SheetCell::Type::Number);
        // A number comes back as text in its shortest decimal form.
        QCOMPARE(sheet->text(8, 9), QStringLiteral("-20.25"));

        const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        WorkbookReader xls;
        QVERIFY2(xls.load(libreOfficeFixture(QStringLiteral("customers-lo.xls"))), qPrintable(xls.errorText()));
        QCOMPARE(xls.sheetNames(), QStringList{QStringLiteral("sheet1")});
        QCOMPARE(xls.sheet(0)->rowCount(), sheet->rowCount());
        compareRows(xls.sheet(0), all, sheet, all);
        // compareRows's own checks return only from the helper, so this stops the test after the
        // first failure.
        if (QTest::currentTestFailed())
            return;

        WorkbookReader other;
        // This workbook's one sheet has another name, so a lookup by "sheet1" finds nothing while
        // index 0 still works.
        QVERIFY(other.load(libreOfficeFixture(QStringLiteral("wrong-sheet-lo.xls"))));
        QCOMPARE(other.sheetNames(), QStringList{QStringLiteral("Customers")});
        QVERIFY(!other.sheet(QStringLiteral("sheet1")));
        QCOMPARE(other.sheet(0)->rowCount(), 3);
        // Its three rows match the reference's rows 0, 1 and 7.
        compareRows(other.sheet(0), {0, 1, 2}, sheet, {0, 1, 7});
        if (QTest::currentTestFailed())
            return;

        // A workbook holding only the header row reads as one row equal to the reference's header.
        WorkbookReader headerOnly;
        QVERIFY(headerOnly.load(libreOfficeFixture(QStringLiteral("header-only-lo.xls"))));
        QVERIFY(headerOnly.sheet(QStringLiteral("sheet1")));
        QCOMPARE(headerOnly.sheet(0)->rowCount(), 1);
        compareRows(headerOnly.sheet(0), {0}, sheet, {0});
    }
};

QTEST_MAIN(TestWorkbooks)
#include "test_workbooks.moc"
