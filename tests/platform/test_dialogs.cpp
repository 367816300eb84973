// The common dialog service: filters in Qt's form, and the test hook that
// answers open, save and colour dialogs and records what was asked.
#include "platform/dialogs.h"

#include <QtTest>

using namespace platform;

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { DialogHook::install(); }
    void cleanup() { DialogHook::uninstall(); }

    // Rows pair a filter in "description|patterns|description|patterns" form with the Qt name
    // filters expected from it; semicolons between patterns become spaces inside the parentheses,
    // and a trailing description with no patterns is dropped.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        // The description already ends in "(*.kld)", yet the patterns are still appended, so the
        // result shows the pattern list twice.
        QTest::newRow("one pair") << "Access Files(*.kld)|*.kld" << QStringList{"Access Files(*.kld) (*.kld)"};
        QTest::newRow("several patterns") << "图片|*.jpg;*.bmp|所有文件|*.*"
                                          << QStringList{"图片 (*.jpg *.bmp)", "所有文件 (*.*)"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("description without patterns") << "Excel|*.xls|dangling" << QStringList{"Excel (*.xls)"};
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(qtNameFilters(filter), qt);
    }

    // Two answers are queued and taken in order: the first dialog shown gets the file name, the
    // second gets the cancel.
    void fileDialogsAnswerAndRecord()
    {
        CommonDialog d;
        d.Filter = QStringLiteral("Access Files(*.kld)|*.kld");
        d.Flags = cdlOFNFileMustExist;
        d.InitDir = QStringLiteral("/srv/backup");
        d.FileName = QStringLiteral("keln.kld");
        DialogHook::queueFileName(QStringLiteral("/srv/backup/monday.kld"));
        DialogHook::queueCancel();

        // Save succeeds and copies the queued name into FileName, while the record keeps the
        // values set before the call; DialogTitle is still unset here, and the title expected is
        // the save dialog's own.
        QVERIFY(d.ShowSave());
        QCOMPARE(d.FileName, QStringLiteral("/srv/backup/monday.kld"));
        const DialogHook::Asked save = DialogHook::last();
        QCOMPARE(int(save.kind), int(DialogHook::Kind::Save));
        QCOMPARE(save.title, QStringLiteral("另存为"));
        QCOMPARE(save.filter, d.Filter);
        QCOMPARE(save.initialDir, QStringLiteral("/srv/backup"));
        QCOMPARE(save.fileName, QStringLiteral("keln.kld"));
        QCOMPARE(save.flags, int(cdlOFNFileMustExist));

        // A cancel leaves the name as it was.
        d.DialogTitle = QStringLiteral("数据恢复");
        // Once DialogTitle is set, the recorded title is that title instead of the dialog's own.
        QVERIFY(!d.ShowOpen());
        QCOMPARE(d.FileName, QStringLiteral("/srv/backup/monday.kld"));
        QCOMPARE(DialogHook::last().title, QStringLiteral("数据恢复"));
        QCOMPARE(int(DialogHook::last().kind), int(DialogHook::Kind::Open));

        // Nothing queued: cancelled, never a guess.
        QVERIFY(!d.ShowOpen());
        // Three dialogs were asked for, and both cancels count.
        QCOMPARE(DialogHook::count(), 3);
    }

    void colourDialogAnswersAColourNumber()
    {
        CommonDialog d;
        // 16445950 is the starting colour, which the record must show; the answer 255 is what ends
        // up in Color.
        d.Color = 16445950;
        d.Flags = cdlCCRGBInit;
        DialogHook::queueColor(255);
        QVERIFY(d.ShowColor());
        QCOMPARE(d.Color, qint64(255));
        QCOMPARE(DialogHook::last().color, qint64(16445950));
        QCOMPARE(DialogHook::last().title, QStringLiteral("颜色"));

        // Answers of the wrong kind cancel: a colour does not name a file.
        DialogHook::queueColor(0);
        // The queue holds a colour, then a file name: ShowOpen takes the colour and cancels, then
        // ShowColor takes the file name and cancels, so each wrong answer is used up and neither
        // FileName nor Color changes.
        DialogHook::queueFileName(QStringLiteral("/tmp/x"));
        d.FileName = QStringLiteral("kept");
        QVERIFY(!d.ShowOpen());
        QVERIFY(!d.ShowColor());
        QCOMPARE(d.FileName, QStringLiteral("kept"));
        QCOMPARE(d.Color, qint64(255));
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
