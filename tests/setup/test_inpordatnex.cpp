// The field-mapping window of the database import: the file's tables and
// columns, the floating field list, the "数据库对导" fill, refusals of files
// that are no database, and the run with its message.
#include "../app/apptest.h"
#include "app/forms.h"
#include "app/login.h"
#include "app/module1.h"
#include "db/schema.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "setup/dbimport.h"
#include "setup/importsource.h"
#include "setup/inpordat.h"
#include "setup/inpordatnex.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using platform::MsgBoxHook::last;

QString accessFixture(const QString& name)
{
    // With KELN_SOURCE_DIR unset the result begins at /tests/fixtures/access, so the fixtures are
    // only found when the variable names the source tree.
    return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/access/") + name;
}

// The path box of the file-choice window, which stays loaded behind this one.
QLineEdit* pathBox()
{
    // The chooser is loaded, not shown. A Text1 box is created under it when none exists, so the
    // helper always returns a box owned by the chooser and the path set here reaches the mapping
    // window through it.
    auto* chooser = app::forms::load<inpordat>();
    auto* box = chooser->findChild<QLineEdit*>(QStringLiteral("Text1"));
    if (!box) {
        box = new QLineEdit(chooser);
        box->setObjectName(QStringLiteral("Text1"));
    }
    return box;
}

QStringList items(const QComboBox* combo)
{
    // Lists the entries in index order, so a comparison also checks the order the window filled
    // them in.
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

QStringList boxTexts(const inpordatnex* w)
{
    // Reads the ten mapping boxes in the order of w->Text; the expected lists below give one entry
    // per box.
    QStringList out;
    for (const QLineEdit* box : w->Text)
        out.append(box->text());
    return out;
}

void pick(QComboBox* combo, const QString& text)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. The
    // helper emits it itself so the window's handlers run as if the entry had been clicked.
    // QVERIFY2 fails the test when the text is not listed.
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

qint64 count(db::Database& d, const QString& sql)
{
    // qFatal ends the whole run on a failing query, so a broken statement is not mistaken for a
    // wrong count.
    db::Result<QVariant> r = d.scalar(sql);
    if (!r)
        qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().message));
    return r->toLongLong();
}

void settle()
{
    // Delivers pending deleteLater deletions, so a window that closed itself is destroyed before
    // the test asks whether it is still loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class InpordatnexTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each case gets a fresh program folder and connects to it. Admin rights keep a rights
        // check from blocking the window.
        m_home = apptest::startProgram();
        app::shared().ConnStr = m_home->connStr();
        app::shared().UserRights = apptest::kAdminRights;
    }
    void cleanup() { apptest::endProgram(m_home); }

    void opensWithTablesAndDefaults();
    void pickedTableListsColumns();
    void fieldListFloatsOverFocusedBox();
    void dataSetMappingFilled();
    void foreignFilesRefusedAndWindowStays_data();
    void foreignFilesRefusedAndWindowStays();
    void runImportsAndCloses();
    void runWithUnlistedTableStopsAndStays();
    void failedOperatorCheckToldWithItsCause();
    void backAndClose();

private:
    // A data set of this system with a customer and its order.
    QString sourceDataSet(const char* name)
    {
        // Builds a WorkSet-kind file with the test password, then adds customer S1 and its order
        // D9. Any failing step ends the run, so an import case never starts on a half-built
        // source.
        const QString path = m_home->file(QString::fromUtf8(name));
        const QString key = QString::fromUtf8(testenv::kTestPassword);
        db::Database d;
        if (!db::createDataSet(path, key, db::DataFile::WorkSet) || !d.open(path, key)
            || !d.exec("INSERT INTO company (KH_NO, KH_KH) VALUES ('S1', '钱七')")
            || !d.exec("INSERT INTO Sales (Sal_NO, KH_NO) VALUES ('D9', 'S1')"))
            qFatal("cannot write the source data set");
        return path;
    }

    inpordatnex* openOn(const QString& path)
    {
        // The blanks around the path make each case depend on the window trimming what the chooser
        // holds. backAndClose trims before comparing for the same reason.
        pathBox()->setText(QStringLiteral("  ") + path + QStringLiteral(" "));
        return app::forms::show<inpordatnex>();
    }

    std::unique_ptr<testenv::ProgramFolder> m_home;
};

void InpordatnexTest::opensWithTablesAndDefaults()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    QCOMPARE(w->windowTitle(), QStringLiteral("字段映射"));
    // The fixture's four tables are listed in order, but none is chosen. The floating field list
    // stays hidden until a box takes focus.
    QCOMPARE(items(w->Combo2), QStringList({"Table1", "Table2", "Table3", "Table4"}));
    QVERIFY(w->Combo2->currentText().isEmpty());
    QVERIFY(!w->Combo1->isVisible());
    QVERIFY(!w->Check2->isChecked());
    // "导入销售记录" starts ticked; runImportsAndCloses unticks it to import customers alone.
    QVERIFY(w->Check1->isChecked());
    QVERIFY(w->Label13->text().isEmpty());
    QVERIFY(!w->ProgressBar1->isVisible());
    // A readable file opens without any message.
    QCOMPARE(platform::MsgBoxHook::count(), 0);
}

void InpordatnexTest::pickedTableListsColumns()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    pick(w->Combo2, "Table1");
    QCOMPARE(items(w->Combo1), QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    w->Text[0]->setText("A");
    pick(w->Combo2, "Table2");
    // Table2 has 89 columns, and picking it rebuilds the list rather than appending to it.
    QCOMPARE(w->Combo1->count(), 89);  // Table2's columns replace Table1's
    QVERIFY(!items(w->Combo1).contains("I"));
    QCOMPARE(w->Text[0]->text(), QStringLiteral("A"));  // kept, though Table2 may lack it
    // A typed name lists nothing.
    const QStringList listed = items(w->Combo1);
    // setEditText fires no activated signal, so typing a table name leaves the column list as it
    // was.
    w->Combo2->setEditText("Table1");
    QCOMPARE(items(w->Combo1), listed);
}

void InpordatnexTest::fieldListFloatsOverFocusedBox()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    pick(w->Combo2, "Table1");
    for (int i = 0; i < 10; ++i) {
        w->Text[i]->setFocus();
        QTRY_VERIFY(w->Text[i]->hasFocus());
        QVERIFY(w->Combo1->isVisible());
        // Each box gets the list at its own position and width. For the tenth box only, the list
        // is shifted right by 300 twips, converted to pixels.
        const int offset = i == 9 ? platform::twipsToPixels(300) : 0;
        QCOMPARE(w->Combo1->pos(), w->Text[i]->pos() + QPoint(offset, 0));
        QCOMPARE(w->Combo1->width(), w->Text[i]->width());
    }
    // The column picked over the fax box lands in that box alone.
    w->Text[5]->setFocus();
    QTRY_VERIFY(w->Text[5]->hasFocus());
    pick(w->Combo1, "D");
    QCOMPARE(boxTexts(w), QStringList({"", "", "", "", "", "D", "", "", "", ""}));
}

void InpordatnexTest::dataSetMappingFilled()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    pick(w->Combo2, "Table1");
    const QStringList columns = items(w->Combo1);
    // The fax and mobile boxes are filled first to show that the fill clears them: both come back
    // empty below.
    w->Text[5]->setText("fax");
    w->Text[6]->setText("mobile");
    // The click at x=8 lands on the check indicator rather than the label text.
    QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(8, w->Check2->height() / 2));
    QVERIFY(w->Check2->isChecked());
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("company"));
    QCOMPARE(boxTexts(w),
             QStringList({"KH_KH", "KH_DZ", "KH_LXR", "KH_NO", "KH_DH", "", "", "KH_SKFS", "KH_PP1", "KH_BZ"}));
    // The fill switches the table to company but leaves the column list holding Table1's columns.
    QCOMPARE(items(w->Combo1), columns);
    QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(8, w->Check2->height() / 2));
    QVERIFY(!w->Check2->isChecked());
    // Unticking empties all ten boxes but leaves the table name at company.
    QCOMPARE(boxTexts(w), QStringList(10, QString()));
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("company"));
}

void InpordatnexTest::foreignFilesRefusedAndWindowStays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    QFile jet(accessFixture("jet4-empty.mdb"));
    QVERIFY(jet.open(QIODevice::ReadOnly));
    const QByteArray jetBytes = jet.readAll();
    // The three rows are 8192 copies of one byte, the first 5000 bytes of an empty Jet file, and
    // no file at all. Each maps to its own refusal.
    QTest::newRow("random") << QByteArray(8192, '\x5a') << int(setup::ImportSource::Problem::NotADatabase);
    QTest::newRow("truncated") << jetBytes.left(5000) << int(setup::ImportSource::Problem::Damaged);
    QTest::newRow("missing") << QByteArray() << int(setup::ImportSource::Problem::Unreadable);
}

void InpordatnexTest::foreignFilesRefusedAndWindowStays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    const QString path = m_home->file("bad.mdb");
    // The missing row writes nothing, so bad.mdb does not exist when the window opens.
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    inpordatnex* w = openOn(path);
    const QString text = setup::ImportSource::problemText(setup::ImportSource::Problem(problem));
    QCOMPARE(last().prompt, text);
    // A refused file lists no tables to pick from.
    QCOMPARE(w->Combo2->count(), 0);

    // The run says the same and writes nothing; the window stays for going back.
    platform::MsgBoxHook::clear();
    w->Combo2->setEditText("company");
    QTest::mouseClick(w->command1, Qt::LeftButton);
    QCOMPARE(last().prompt, text);
    QVERIFY(app::forms::isLoaded<inpordatnex>());
    QVERIFY(w->command1->isEnabled());
    // The count stays at the one company row the work set holds before the run, so the refused run
    // wrote nothing.
    QCOMPARE(count(*m_home->open(), "SELECT count(*) FROM company"), 1);
}

void InpordatnexTest::runImportsAndCloses()
{
    // A data set of this system copied whole into the work set.
    const QString source = sourceDataSet("other.mdb");
    inpordatnex* w = openOn(source);
    QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(8, w->Check2->height() / 2));
    // The spy records every progress step. The last value must be 100, proving the bar ran to its
    // end.
    QSignalSpy bar(w->ProgressBar1, &QProgressBar::valueChanged);
    QTest::mouseClick(w->command1, Qt::LeftButton);
    QVERIFY(!bar.isEmpty());
    QCOMPARE(bar.last().at(0).toInt(), 100);
    // The first run reports three rows imported and one not, and names the operator skipped
    // because its name already exists.
    QCOMPARE(last().prompt, QStringLiteral("数据已成功导入!\n共导入 3 行，未能导入 1 行。\n（其中 1 个操作员因同名已存在而未导入）"));
    QCOMPARE(last().title, QString::fromUtf8(platform::kProgramTitle));
    // The window closes itself after a successful run.
    settle();
    QVERIFY(!app::forms::isLoaded<inpordatnex>());
    std::unique_ptr<db::Database> target = m_home->open();
    QCOMPARE(count(*target, "SELECT count(*) FROM company WHERE KH_NO = 'S1'"), 1);
    QCOMPARE(count(*target, "SELECT count(*) FROM Sales WHERE Sal_NO = 'D9'"), 1);

    // Unticked "导入销售记录": the customers only.
    w = openOn(source);
    QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(8, w->Check2->height() / 2));
    QTest::mouseClick(w->Check1, Qt::LeftButton, {}, QPoint(8, w->Check1->height() / 2));
    QTest::mouseClick(w->command1, Qt::LeftButton);
    QCOMPARE(last().prompt, QStringLiteral("数据已成功导入!\n共导入 2 行，未能导入 0 行。"));
    QCOMPARE(count(*target, "SELECT count(*) FROM company WHERE KH_NO = 'S1'"), 2);
    QCOMPARE(count(*target, "SELECT count(*) FROM Sales WHERE Sal_NO = 'D9'"), 1);
}

void InpordatnexTest::runWithUnlistedTableStopsAndStays()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    // A typed table name that the file lacks stops the run before any write. The window stays
    // usable and the progress bar stays hidden.
    w->Combo2->setEditText("company");
    w->Text[0]->setText("A");
    QTest::mouseClick(w->command1, Qt::LeftButton);
    QCOMPARE(last().prompt, QStringLiteral("数据库文件中没有数据表“company”，没有导入任何数据。"));
    QVERIFY(app::forms::isLoaded<inpordatnex>());
    QVERIFY(w->command1->isEnabled());
    QVERIFY(!w->ProgressBar1->isVisible());
    QCOMPARE(count(*m_home->open(), "SELECT count(*) FROM company"), 1);
}

void InpordatnexTest::failedOperatorCheckToldWithItsCause()
{
    const QString source = sourceDataSet("keln.kld");
    // The work set cannot answer whether an operator of the file is already
    // there: the run stops, says why, and leaves the work set as it was.
    QVERIFY(m_home->open()->exec("ALTER TABLE sys_user RENAME TO sys_user_kept"));
    inpordatnex* w = openOn(source);
    QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(8, w->Check2->height() / 2));
    QTest::mouseClick(w->command1, Qt::LeftButton);
    QCOMPARE(platform::MsgBoxHook::count(), 1);
    QVERIFY2(last().prompt.contains(QStringLiteral("no such table: sys_user")), qPrintable(last().prompt));
    QVERIFY(app::forms::isLoaded<inpordatnex>());
    // The company count is unchanged, so nothing from the file was written before the failure
    // stopped the run.
    QCOMPARE(count(*m_home->open(), "SELECT count(*) FROM company"), 1);
}

void InpordatnexTest::backAndClose()
{
    inpordatnex* w = openOn(accessFixture("jet4-types.mdb"));
    // The chooser is hidden first, so its reappearance can only come from the back button.
    app::forms::existing<inpordat>()->hide();
    QTest::mouseClick(w->command2, Qt::LeftButton);
    settle();
    QVERIFY(app::forms::existing<inpordat>()->isVisible());
    QVERIFY(!app::forms::isLoaded<inpordatnex>());
    // The path is kept for the next step.
    QCOMPARE(pathBox()->text().trimmed(), accessFixture("jet4-types.mdb"));

    w = openOn(accessFixture("jet4-types.mdb"));
    app::forms::existing<inpordat>()->hide();
    // command3 closes this window without bringing the chooser back.
    QTest::mouseClick(w->command3, Qt::LeftButton);
    settle();
    QVERIFY(!app::forms::isLoaded<inpordatnex>());
    QVERIFY(!app::forms::existing<inpordat>()->isVisible());
}

QTEST_MAIN(InpordatnexTest)
#include "test_inpordatnex.moc"
