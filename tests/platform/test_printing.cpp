// The printer every print-out goes through: text, fonts and positions as
// recorded by the hook, pages, refusals and the PDF.
#include "platform/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

// Printer is one shared instance, so init resets font, size, bold and both scale offsets that an
// earlier test may have changed, and clears the hook's record.
class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        PrinterHook::install();
        PrinterHook::clear();
        Printer& p = Printer::instance();
        p.setFontName(QString());
        p.setFontSize(10);
        p.setFontBold(false);
        p.setScaleLeft(0);
        p.setScaleTop(0);
    }
    void cleanup() { PrinterHook::uninstall(); }

    void linesKeepTheirTextFontAndPosition()
    {
        Printer& p = Printer::instance();
        p.setFontName(QStringLiteral("黑体"));
        p.setFontBold(true);
        p.setFontSize(16);
        p.setScaleLeft(-1550);
        // The leading and trailing newlines produce empty lines around the title.
        p.print(QStringLiteral("\n           城东站押金单\n"));
        p.setFontSize(11);
        p.setFontBold(false);
        p.print(QStringLiteral("客户名称:"), false);
        p.print(QStringLiteral("张三"));
        p.print(QString());
        QVERIFY(p.endDoc().accepted);

        const PrinterHook::Document doc = PrinterHook::last();
        // texts() joins pieces that share a line, so the two name pieces give one entry, while
        // lines keeps them apart at indexes 3 and 4.
        QCOMPARE(doc.texts(), (QStringList{QString(), QStringLiteral("           城东站押金单"), QString(),
                                           QStringLiteral("客户名称:张三"), QString()}));
        const PrinterHook::Line title = doc.lines.at(1);
        QCOMPARE(title.font, QStringLiteral("黑体"));
        QCOMPARE(title.size, 16.0);
        QVERIFY(title.bold);
        // The scale offset is recorded as set while x stays 0, so the offset is kept apart from
        // the position.
        QCOMPARE(title.scaleLeft, -1550);
        QCOMPARE(title.x, 0);
        QVERIFY(title.y > 0);
        // A piece printed without its line end leaves the position after it.
        const PrinterHook::Line name = doc.lines.at(4);
        QCOMPARE(name.text, QStringLiteral("张三"));
        QCOMPARE(name.y, doc.lines.at(3).y);
        // The second piece starts at the width of the first one.
        QCOMPARE(name.x, p.textWidth(QStringLiteral("客户名称:")));
        QCOMPARE(name.size, 11.0);
        QVERIFY(!name.bold);
    }

    void theSettingsOutliveADocument()
    {
        Printer& p = Printer::instance();
        p.setFontSize(9);
        p.setScaleLeft(-300);
        p.print(QStringLiteral("一"));
        QVERIFY(p.endDoc().accepted);
        // Font size and scale stay set after endDoc, but the vertical position goes back to 0 for
        // the next document.
        QCOMPARE(p.currentY(), 0);
        p.print(QStringLiteral("二"));
        QVERIFY(p.endDoc().accepted);
        const PrinterHook::Line second = PrinterHook::last().lines.first();
        QCOMPARE(second.size, 9.0);
        QCOMPARE(second.scaleLeft, -300);
        QCOMPARE(second.y, 0);
        QCOMPARE(PrinterHook::count(), 2);
    }

    void aChineseCharacterIsTwoLatinOnesWide()
    {
        // Receipts pad their columns by display width.
        Printer& p = Printer::instance();
        // textWidth counts a CJK character as two Latin ones, and each box-drawing character as
        // one CJK character, so three of them match three CJK ones.
        QCOMPARE(p.textWidth(QStringLiteral("中")), 2 * p.textWidth(QStringLiteral("a")));
        QCOMPARE(p.textWidth(QStringLiteral("┌─┐")), 3 * p.textWidth(QStringLiteral("中")));
    }

    void longTextRunsOntoNewPages()
    {
        Printer& p = Printer::instance();
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << QString::number(i);
        // 200 lines overflow a page, and newPage forces one more, so at least three pages are
        // expected.
        p.print(many.join(QLatin1Char('\n')));
        p.newPage();
        p.print(QStringLiteral("last"));
        QVERIFY(p.endDoc().accepted);
        const PrinterHook::Document doc = PrinterHook::last();
        QVERIFY(doc.pages >= 3);
        // Every line is there once, in order, and each page starts at the top.
        QStringList texts;
        for (const PrinterHook::Line& l : doc.lines)
            texts << l.text;
        QCOMPARE(texts.mid(0, 200), many);
        // At each page change, the first line on the new page sits at y 0.
        for (int i = 1; i < doc.lines.size(); ++i) {
            if (doc.lines.at(i).page != doc.lines.at(i - 1).page)
                QCOMPARE(doc.lines.at(i).y, 0);
        }
        // The last line lies on the final page, so the page count covers all of them.
        QCOMPARE(doc.lines.last().page, doc.pages);
    }

    void aRefusedJobIsReported()
    {
        Printer& p = Printer::instance();
        // The refusal holds for one job only: the refused document is still recorded, marked not
        // accepted, and the next endDoc is accepted again.
        PrinterHook::refuseNext(QStringLiteral("缺纸"));
        p.print(QStringLiteral("x"));
        const PrintJobResult refused = p.endDoc();
        QVERIFY(!refused.accepted);
        QCOMPARE(refused.problem, QStringLiteral("缺纸"));
        QVERIFY(!PrinterHook::last().accepted);
        p.print(QStringLiteral("y"));
        QVERIFY(p.endDoc().accepted);
    }

    void nothingPrintedSendsNothing()
    {
        // endDoc with nothing printed sends no job yet reports it accepted; killDoc discards
        // pending text, so the endDoc after it sends nothing either.
        QVERIFY(Printer::instance().endDoc().accepted);
        QCOMPARE(PrinterHook::count(), 0);
        Printer::instance().print(QStringLiteral("dropped"));
        Printer::instance().killDoc();
        QVERIFY(Printer::instance().endDoc().accepted);
        QCOMPARE(PrinterHook::count(), 0);
    }

    void aDocumentCanBeWrittenAsPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        // writeNextPdf sends the next job to that file; result.printer then holds the file path,
        // and toFile stays false because the file was asked for.
        PrinterHook::writeNextPdf(pdf);
        Printer& p = Printer::instance();
        p.print(QStringLiteral("押金单 ┌──┐"));
        const PrintJobResult result = p.endDoc();
        QVERIFY(result.accepted);
        QCOMPARE(result.printer, pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 1000);
        QVERIFY(!result.toFile);  // asked for, not for want of a printer
    }

    // A station without a printer keeps each print-out as a PDF file in the
    // program folder, and whoever listens learns where; with a printer the
    // job goes to it and nothing is said.
    void withoutAPrinterAJobGoesToAFileAndIsTold_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::newRow("no printer") << QStringList();
        QTest::newRow("a printer") << QStringList{QStringLiteral("办公室")};
    }

    void withoutAPrinterAJobGoesToAFileAndIsTold()
    {
        QFETCH(QStringList, printers);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("KELN_HOME");
        // KELN_HOME points at a temporary folder so the print files land there, and is reset after
        // the loop.
        qputenv("KELN_HOME", QFile::encodeName(home.path()));
        PrinterHook::setPrinters(printers);
        QStringList told;
        Printer& p = Printer::instance();
        p.setFileNotice([&told](const QString& pdf) { told.append(pdf); });
        QList<PrintJobResult> results;
        for (const char* text : {"收据一", "收据二"}) {
            p.print(QString::fromUtf8(text));
            results.append(p.endDoc());
        }
        // The notice is cleared before the local list it captures by reference goes out of scope,
        // and before later tests print.
        p.setFileNotice({});
        qputenv("KELN_HOME", oldHome);

        QCOMPARE(PrinterHook::count(), 2);
        for (const PrintJobResult& r : results) {
            QVERIFY(r.accepted);
            QCOMPARE(r.toFile, printers.isEmpty());
        }
        // With a printer, result.printer names it, no one is told, and no print folder is made.
        if (!printers.isEmpty()) {
            QVERIFY(told.isEmpty());
            QCOMPARE(results.first().printer, printers.first());
            QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("print"))));
            return;
        }
        // Each job in a file of its own, each told once.
        QCOMPARE(told, (QStringList{results[0].printer, results[1].printer}));
        QVERIFY(told[0] != told[1]);
        for (const QString& pdf : told) {
            QCOMPARE(QFileInfo(pdf).absolutePath(), QDir(home.path()).filePath(QStringLiteral("print")));
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(5) == "%PDF-");
        }
        // The last document holds only the second receipt, so no text carries over from the first.
        QCOMPARE(PrinterHook::last().texts(), QStringList{QStringLiteral("收据二")});
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
