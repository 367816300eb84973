// The safety-inspection window: its customer and list, adding an inspection
// with the customer's last inspection date and a picture, deleting one, and
// corrections made in the list with the picture they show.
#include "app/tablemodel.h"
#include "cardfixture.h"
#include "customers/addajpic.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Each test gets a fresh fixture from init, with customer K001 whose last inspection is 2024-01-01
// and customer K002 with none; the refusal cases compare against that starting date.
class InspectionsTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // The ajpic folder inside the fixture folder, where stored pictures are looked up by bare
    // name; cleanup deletes it, so a test that needs it must create it first.
    QString pictureFolder() { return f.folder->file(QStringLiteral("ajpic")); }

    QString writePicture(const QString& path, Qt::GlobalColor color = Qt::red)
    {
        // The picture is filled with one color, so any pixel, such as (0, 0) in the corrected-cell
        // test, tells which file the window loaded.
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(color);
        // qFatal stops the whole run, because every later check on the picture would mean nothing
        // without the file.
        if (!image.save(path, "PNG"))
            qFatal("cannot write the test picture");
        return path;
    }

    void addInspection(const QString& customerNo, const QString& date, const QString& form,
                       const QString& picture = QString())
    {
        // Rows go straight into the anjian table, behind the window's back, so the window must
        // read them from the database when it opens; a picture left at its default lists as an
        // empty text.
        f.insert(QStringLiteral("anjian"), {{QStringLiteral("KH_NO"), customerNo},
                                            {QStringLiteral("ajDate"), date},
                                            {QStringLiteral("ajNO"), form},
                                            {QStringLiteral("ajpic"), picture}});
    }

    addajpic* open(const QString& customerNo)
    {
        // The window takes its customer from this shared value when it is first shown; a later
        // show returns the same window and keeps its customer, as
        // theWindowKeepsTheCustomerItOpenedFor checks.
        app::shared().CurrentCustomerNo = customerNo;
        return app::forms::show<addajpic>();
    }

    QStringList listed(const addajpic* w, int column)
    {
        // Collects one column's texts in the list's row order, so comparisons also check the
        // sorting.
        QStringList texts;
        for (int r = 0; r < w->list()->rowCount(); ++r)
            texts.append(w->list()->text(r, column));
        return texts;
    }

    QString lastInspection(const QString& customerNo)
    {
        // An SQL null comes back as an empty string through toString, which is what a customer
        // without any inspection compares against.
        return f.scalar(QStringLiteral("select KH_ajDate from company where KH_NO = ?"), {customerNo}).toString();
    }

    // Counts rows for every customer, so a refused add must leave the table at zero.
    qint64 inspections() { return f.scalar(QStringLiteral("select count(*) from anjian")).toLongLong(); }

    // Edits a cell as the operator does: the view's model takes the text.
    void edit(addajpic* w, int row, int column, const QString& text)
    {
        // The index comes from list() but is handed to the grid's model, so the edit takes the
        // same route as a cell typed into the view, and any write-back or refusal happens inside
        // setData.
        w->DataGrid1->model()->setData(w->list()->index(row, column), text, Qt::EditRole);
    }

private slots:
    void init()
    {
        // The fixture must be started before customers are added; the dialog hook is cleared so
        // prompts from the previous test cannot show up in this one.
        f.start();
        platform::DialogHook::install();
        platform::DialogHook::clear();
        f.addCustomer(QStringLiteral("K001"), {{"KH_ajDate", "2024-01-01"}});
        f.addCustomer(QStringLiteral("K002"));
    }
    void cleanup()
    {
        // The picture folder is removed on every cleanup, so the failed-copy test can rely on it
        // being absent.
        f.stop();
        platform::DialogHook::uninstall();
        QDir(pictureFolder()).removeRecursively();
    }
    // finish runs once after the last test, while start and stop run around each one.
    void cleanupTestCase() { f.finish(); }

    void theWindowKeepsTheCustomerItOpenedFor()
    {
        addInspection(QStringLiteral("K001"), QStringLiteral("2024-02-01"), QStringLiteral("A1"));
        addInspection(QStringLiteral("K001"), QStringLiteral("2024-05-01"), QStringLiteral("A2"), QStringLiteral("p.png"));
        addInspection(QStringLiteral("K002"), QStringLiteral("2024-06-01"), QStringLiteral("B1"));
        addajpic* w = open(QStringLiteral("K001"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w->product->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->list()->captions(), (QStringList{"id", "安检日期", "安检单号", "图片名"}));
        // A2 (2024-05-01) comes before A1 (2024-02-01), so the list is newest first; K002's B1 is
        // left out.
        QCOMPARE(listed(w, 2), (QStringList{"A2", "A1"}));
        // The picture column shows the stored name, and empty text for a row without one.
        QCOMPARE(listed(w, 3), (QStringList{"p.png", ""}));
        QVERIFY(w->DataGrid1->isColumnHidden(0));

        // Another card handing over its customer meanwhile changes nothing.
        app::shared().CurrentCustomerNo = QStringLiteral("K002");
        // Opening for K002 while the window is up hands back the same window, and the add below
        // still goes to K001.
        QCOMPARE(open(QStringLiteral("K002")), w);
        w->ajNO->setText(QStringLiteral("A3"));
        w->product->setText(QStringLiteral("2024-07-01"));
        w->command3_Click();
        QCOMPARE(listed(w, 2), (QStringList{"A3", "A2", "A1"}));
        QCOMPARE(lastInspection(QStringLiteral("K001")), QStringLiteral("2024-07-01"));
        // K002's last date stays null because the add wrote only to the window's own customer.
        QCOMPARE(lastInspection(QStringLiteral("K002")), QString());
    }

    void anInspectionAndTheLastDateAreWrittenTogether_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");  // the date stored; empty: nothing stored
        // The date is trimmed before it is stored, but the form number keeps its blanks, as the
        // row check further down shows.
        QTest::newRow("trimmed date, form as typed") << " 2024-05-01 " << " AJ-1 " << "安检记录添加成功" << "2024-05-01";
        // An earlier date still replaces the customer's last date: 2023-12-01 overwrites
        // 2024-01-01.
        QTest::newRow("an earlier date still counts") << "2023-12-01" << "" << "安检记录添加成功" << "2023-12-01";
        QTest::newRow("any text is a date here") << "五月一日" << "AJ-2" << "安检记录添加成功" << "五月一日";
        QTest::newRow("blank date") << "   " << "AJ-3" << "安检日期" << "";
        // 51 characters, one more than the 50 the message allows, so the add is refused as a
        // whole.
        QTest::newRow("too long for its column") << "2024-05-01" << QString(51, QLatin1Char('9'))
                                                 << "安检日期和安检单号最多50个字，安检记录没有添加" << "";
    }
    void anInspectionAndTheLastDateAreWrittenTogether()
    {
        QFETCH(QString, date);
        QFETCH(QString, form);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        addajpic* w = open(QStringLiteral("K001"));
        w->product->setText(date);
        w->ajNO->setText(form);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        // Every click gives exactly one prompt, either the success message or the reason for the
        // refusal.
        QCOMPARE(f.prompts(), QStringList{message});
        // An empty expected date marks a refusal: no row is written, the last date stays
        // 2024-01-01 and the list stays empty.
        if (stored.isEmpty()) {
            QCOMPARE(inspections(), 0);
            QCOMPARE(lastInspection(QStringLiteral("K001")), QStringLiteral("2024-01-01"));
            QCOMPARE(w->list()->rowCount(), 0);
            return;
        }
        const auto row = f.db->queryOne(QStringLiteral("select * from anjian"));
        // Both the query result and the row inside it must be present before the row can be read.
        QVERIFY(row && *row);
        QCOMPARE((*row)->text(u"ajDate"), stored);
        QCOMPARE((*row)->text(u"ajNO"), form);
        QCOMPARE((*row)->text(u"KH_NO"), QStringLiteral("K001"));
        QCOMPARE(lastInspection(QStringLiteral("K001")), stored);
        // The new row appears in the list at once, under its stored, trimmed date.
        QCOMPARE(listed(w, 1), QStringList{stored});
        // The boxes stay for the next inspection.
        QCOMPARE(w->product->text(), date);
        QCOMPARE(w->ajNO->text(), form);
    }

    void aPictureIsCopiedIntoItsFolder()
    {
        // The folder has to exist for the copy to succeed, since cleanup removed it after the last
        // test.
        QVERIFY(QDir().mkpath(pictureFolder()));
        const QString source = writePicture(f.folder->file(QStringLiteral("check.png")));
        addajpic* w = open(QStringLiteral("K001"));
        // The queued name answers the file dialog that the Image5 click opens, so no dialog is
        // shown.
        platform::DialogHook::queueFileName(source);
        QTest::mouseClick(w->Image5, Qt::LeftButton);
        QCOMPARE(w->picpath->text(), source);
        w->command3_Click();
        const QString name = f.scalar(QStringLiteral("select ajpic from anjian")).toString();
        // Only a bare file name with the .png suffix is stored, never a path; the file itself goes
        // into the picture folder.
        QVERIFY2(name.endsWith(QStringLiteral(".png")) && !name.contains(QLatin1Char('/')), qPrintable(name));
        QVERIFY(QFileInfo(QDir(pictureFolder()).filePath(name)).isFile());
        // After a successful add the picture box is cleared, so the next inspection does not copy
        // the same file again.
        QCOMPARE(w->picpath->text(), QString());
        QCOMPARE(listed(w, 3), QStringList{name});
    }

    void anInspectionWhosePictureCannotBeCopiedIsNotAdded()
    {
        // The picture folder is not created here, so the copy fails.
        addajpic* w = open(QStringLiteral("K001"));
        const QString source = writePicture(f.folder->file(QStringLiteral("check.png")));
        w->picpath->setText(source);
        w->command3_Click();
        QCOMPARE(f.prompts().size(), 1);
        QVERIFY(f.prompts().first().startsWith(QStringLiteral("安检图片没有保存，安检记录没有添加。")));
        QCOMPARE(inspections(), 0);
        QCOMPARE(lastInspection(QStringLiteral("K001")), QStringLiteral("2024-01-01"));
        // The chosen path is kept so the operator can try again, and the add does not create the
        // missing folder.
        QCOMPARE(w->picpath->text(), source);
        QVERIFY(!QFileInfo::exists(pictureFolder()));
    }

    void deletingTakesTheCurrentRowOnly()
    {
        QVERIFY(QDir().mkpath(pictureFolder()));
        writePicture(QDir(pictureFolder()).filePath(QStringLiteral("p.png")));
        addInspection(QStringLiteral("K001"), QStringLiteral("2024-02-01"), QStringLiteral("A1"));
        addInspection(QStringLiteral("K001"), QStringLiteral("2024-05-01"), QStringLiteral("A2"), QStringLiteral("p.png"));
        addajpic* w = open(QStringLiteral("K001"));

        // Without a current row there is nothing to delete.
        w->DataGrid1->setCurrentIndex(QModelIndex());
        w->command1_Click();
        QCOMPARE(f.prompts(), QStringList{"记录不存在，可能已经被删除"});

        // Prompts are cleared so the next check sees only what the real delete says.
        platform::MsgBoxHook::clear();
        // Row 0 is A2, the newest, which carries the picture p.png.
        w->DataGrid1->setCurrentIndex(w->list()->index(0, 1));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QVERIFY(f.prompts().isEmpty());
        QCOMPARE(listed(w, 2), QStringList{"A1"});
        // Deleting a row leaves its picture file on disk and does not change the customer's last
        // date.
        QVERIFY(QFileInfo::exists(QDir(pictureFolder()).filePath(QStringLiteral("p.png"))));
        QCOMPARE(lastInspection(QStringLiteral("K001")), QStringLiteral("2024-01-01"));

        // Deleted from another station meanwhile.
        QVERIFY(f.db->exec(QStringLiteral("delete from anjian")));
        w->DataGrid1->setCurrentIndex(w->list()->index(0, 1));
        w->command1_Click();
        QCOMPARE(f.prompts(), QStringList{"记录不存在，可能已经被删除"});
        // After the not-found prompt the list is reloaded and shows the empty table.
        QCOMPARE(w->list()->rowCount(), 0);
    }

    void aCorrectedCellIsWrittenBackAndShowsItsPicture()
    {
        QVERIFY(QDir().mkpath(pictureFolder()));
        // Blue lies inside the picture folder and green in its parent, the fixture folder, which a
        // name starting with ../ would reach.
        writePicture(QDir(pictureFolder()).filePath(QStringLiteral("blue.png")), Qt::blue);
        writePicture(f.folder->file(QStringLiteral("outside.png")), Qt::green);
        addInspection(QStringLiteral("K001"), QStringLiteral("2024-02-01"), QStringLiteral("A1"));
        addajpic* w = open(QStringLiteral("K001"));
        QVERIFY(w->list()->flags(w->list()->index(0, 2)) & Qt::ItemIsEditable);
        // The hidden id column cannot be edited; the other columns can.
        QVERIFY(!(w->list()->flags(w->list()->index(0, 0)) & Qt::ItemIsEditable));

        edit(w, 0, 2, QStringLiteral("A9"));
        // A cell edit is written to the database at once, without any separate save.
        QCOMPARE(f.scalar(QStringLiteral("select ajNO from anjian")).toString(), QStringLiteral("A9"));
        QCOMPARE(w->list()->text(0, 2), QStringLiteral("A9"));
        // The date is trimmed on its way to the database, as it is when a row is added.
        edit(w, 0, 1, QStringLiteral(" 2024-02-03 "));
        QCOMPARE(f.scalar(QStringLiteral("select ajDate from anjian")).toString(), QStringLiteral("2024-02-03"));
        QVERIFY(w->Picture1->pixmap().isNull());

        // A name outside the folder is never read.
        edit(w, 0, 3, QStringLiteral("../outside.png"));
        QVERIFY(w->Picture1->pixmap().isNull());
        edit(w, 0, 3, QStringLiteral("blue.png"));
        // A name inside the folder loads that picture into Picture1.
        QCOMPARE(w->Picture1->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));

        // A text too long for the column is refused and the cell keeps its value.
        edit(w, 0, 2, QString(51, QLatin1Char('9')));
        QCOMPARE(f.prompts(), QStringList{"最多50个字，没有修改"});
        QCOMPARE(f.scalar(QStringLiteral("select ajNO from anjian")).toString(), QStringLiteral("A9"));
        // Both the database and the cell keep the earlier A9.
        QCOMPARE(w->list()->text(0, 2), QStringLiteral("A9"));

        // Deleted from another station meanwhile.
        platform::MsgBoxHook::clear();
        // The row is deleted behind the window, so the next edit targets a missing record.
        QVERIFY(f.db->exec(QStringLiteral("delete from anjian")));
        edit(w, 0, 2, QStringLiteral("A10"));
        QCOMPARE(f.prompts(), QStringList{"记录不存在，可能已经被删除"});
        // A refused edit leaves the cell showing its old value.
        QCOMPARE(w->list()->text(0, 2), QStringLiteral("A9"));
    }
};

// QTEST_MAIN builds the application and runs every private slot in order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(InspectionsTest)
#include "test_inspections.moc"
