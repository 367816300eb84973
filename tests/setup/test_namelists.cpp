// The staff and district windows: the grid as stored, adding, deleting
// and editing in place, with their messages.
#include "../app/apptest.h"
#include "app/forms.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "setup/frmPQ.h"
#include "setup/frmYWY.h"
#include "setup/listgrid.h"
#include "testenv.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

using platform::MsgBoxHook::last;

// What the two windows have in common, so a case runs on both lists.
struct ListWindow {
    // Fields shared by both windows, so one test body drives either list.
    QWidget* window = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QTableWidget* grid = nullptr;
    // The table and name column the window stores its rows in, read back by stored().
    QString table;
    QString column;
    QString added;      // the add's message
    QString emptyName;  // the empty name's message
};

// "staff" opens frmYWY on YWY.XM. Any other text opens the district window on PQ.pq.
ListWindow openList(const QString& which)
{
    if (which == QLatin1String("staff")) {
        auto* w = app::forms::show<frmYWY>();
        return {w, w->XM, w->command3, w->command1, w->DataGrid1, "YWY", "XM", "员工添加成功", "姓名不能为空"};
    }
    auto* w = app::forms::show<frmPQ>();
    return {w, w->XM, w->command3, w->command1, w->DataGrid1, "PQ", "pq", "片区添加成功", "片区名不能为空"};
}

QStringList column(const QTableWidget* grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells.append(grid->item(r, c) ? grid->item(r, c)->text() : QStringLiteral("<none>"));
    return cells;
}

QStringList headers(const QTableWidget* grid)
{
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c)
        captions.append(grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    return captions;
}

// Whether the grid shows a cell editor.
bool editing(const QTableWidget* grid)
{
    // A visible QLineEdit inside the viewport is the cell editor that the default delegate opens
    // for text.
    const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
    return std::any_of(editors.begin(), editors.end(), [](const QLineEdit* e) { return e->isVisible(); });
}

void doubleClickCell(QTableWidget* grid, int row, int column)
{
    // visualRect needs the grid laid out on screen, which is why the double-click case waits for
    // exposure first.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // A double-click counts on the cell the first press chose.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class NameListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    void exec(const QString& sql, const QVariantList& params = {})
    {
        // Every call opens its own connection to the program folder's data set.
        QVERIFY2(home->open()->exec(sql, params), qPrintable(sql));
    }

    QStringList stored(const QString& table, const QString& column)
    {
        QStringList names;
        // Ordering by rowid lists the rows in the order compared against the grid. A NULL name
        // reads as "<null>", so it differs from an empty one.
        auto rows = home->open()->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
        for (const db::Row& r : *rows)
            names.append(r.isNull(column) ? QStringLiteral("<null>") : r.text(column));
        return names;
    }

    static void bothLists()
    {
        // Data rows that run one case on the staff window and then on the district window.
        QTest::addColumn<QString>("which");
        QTest::newRow("staff") << QStringLiteral("staff");
        QTest::newRow("districts") << QStringLiteral("districts");
    }

private slots:
    void init()
    {
        // A fresh program folder for each case, with admin rights so no rights check stops a
        // window.
        home = apptest::startProgram();
        app::shared().ConnStr = home->connStr();
        app::shared().UserRights = apptest::kAdminRights;
    }

    void cleanup() { apptest::endProgram(home); }

    void staffGridShowsTheTableInItsOrder()
    {
        // The flags cover -1, 0 and NULL. The grid shows -1 as √, 0 as --, and NULL or a missing
        // mobile as an empty cell.
        exec(QStringLiteral("INSERT INTO YWY (XM, YW, SS, MobilNO) VALUES ('王五', -1, 0, '139'), ('李四', 0, -1, NULL)"));
        exec(QStringLiteral("INSERT INTO YWY (XM, YW, SS) VALUES ('赵六', NULL, NULL)"));
        auto* w = app::forms::show<frmYWY>();
        QCOMPARE(w->windowTitle(), QStringLiteral("业务员管理"));
        // The fifth column has no caption.
        QCOMPARE(headers(w->DataGrid1), (QStringList{"姓  名", "业务", "送气", "手机", ""}));
        QCOMPARE(w->DataGrid1->toolTip(), QStringLiteral("双击直接修改"));
        QCOMPARE(column(w->DataGrid1, 0), (QStringList{"王五", "李四", "赵六"}));
        QCOMPARE(column(w->DataGrid1, 1), (QStringList{"√", "--", ""}));
        QCOMPARE(column(w->DataGrid1, 2), (QStringList{"--", "√", ""}));
        QCOMPARE(column(w->DataGrid1, 3), (QStringList{"139", "", ""}));
        QCOMPARE(w->DataGrid1->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
        QVERIFY(w->XM->text().isEmpty());
        QVERIFY(!w->ywy->isChecked() && !w->SS->isChecked());
    }

    void districtGridShowsTheTable()
    {
        exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('城东'), ('城西')"));
        auto* w = app::forms::show<frmPQ>();
        QCOMPARE(w->windowTitle(), QStringLiteral("片区设定"));
        QCOMPARE(headers(w->DataGrid1), (QStringList{"片  区", ""}));
        QCOMPARE(column(w->DataGrid1, 0), (QStringList{"城东", "城西"}));
    }

    // Name and mobile are stored trimmed. Unticked YW is stored as 0 and ticked SS as -1.
    // Afterwards the name box and flags reset, while the mobile box keeps its untrimmed text.
    void addStaffStoresTrimmedValuesAndKeepsTheMobile()
    {
        auto* w = app::forms::show<frmYWY>();
        w->XM->setText(QStringLiteral("  张三 "));
        w->MobilNO->setText(QStringLiteral(" 13800000000 "));
        w->SS->setChecked(true);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(last().prompt, QStringLiteral("员工添加成功"));

        auto row = home->open()->queryOne(QStringLiteral("SELECT * FROM YWY"));
        QVERIFY(row && row->has_value());
        QCOMPARE((*row)->text(u"XM"), QStringLiteral("张三"));
        QCOMPARE((*row)->toInt(u"YW"), 0);
        QCOMPARE((*row)->toInt(u"SS"), -1);
        QCOMPARE((*row)->text(u"MobilNO"), QStringLiteral("13800000000"));

        QVERIFY(w->XM->text().isEmpty());
        QVERIFY(!w->ywy->isChecked() && !w->SS->isChecked());
        QCOMPARE(w->MobilNO->text(), QStringLiteral(" 13800000000 "));
        QCOMPARE(column(w->DataGrid1, 0), QStringList{"张三"});
        QCOMPARE(column(w->DataGrid1, 2), QStringList{"√"});
    }

    // An empty box is refused; blanks pass the test and are stored as an
    // empty name; a name already there makes a second row.
    void addNames_data() { bothLists(); }
    void addNames()
    {
        QFETCH(QString, which);
        ListWindow w = openList(which);
        // An empty box is refused, and nothing reaches the table.
        w.add->click();
        QCOMPARE(last().prompt, w.emptyName);
        QCOMPARE(stored(w.table, w.column), QStringList());

        // Three blanks trim to an empty name, which is still stored, and " 甲 " and "甲" both store
        // as 甲.
        for (const QString& typed : {QStringLiteral("   "), QStringLiteral(" 甲 "), QStringLiteral("甲")}) {
            w.name->setText(typed);
            w.add->click();
            QCOMPARE(last().prompt, w.added);
            QVERIFY(w.name->text().isEmpty());
        }
        QCOMPARE(stored(w.table, w.column), (QStringList{"", "甲", "甲"}));
        QCOMPARE(column(w.grid, 0), (QStringList{"", "甲", "甲"}));
    }

    // A failed add says so and keeps what was typed.
    void aFailedAddIsReported_data() { bothLists(); }
    void aFailedAddIsReported()
    {
        QFETCH(QString, which);
        ListWindow w = openList(which);
        // Dropping the table makes the insert fail.
        exec(QStringLiteral("DROP TABLE %1").arg(w.table));
        w.name->setText(QStringLiteral("甲"));
        w.add->click();
        QVERIFY2(last().prompt.contains(QStringLiteral("添加失败")), qPrintable(last().prompt));
        QCOMPARE(w.name->text(), QStringLiteral("甲"));
    }

    // Of two rows with one name, the chosen one goes; a second delete takes
    // the other; with the list empty the delete asks, then says the record
    // is gone.
    void deleteTakesTheChosenRow_data() { bothLists(); }
    void deleteTakesTheChosenRow()
    {
        QFETCH(QString, which);
        const bool staff = which == QLatin1String("staff");
        // Two rows share the name 甲 but differ in their flags, so the staff case can tell which
        // one the delete removed.
        if (staff)
            exec(QStringLiteral("INSERT INTO YWY (XM, YW, SS) VALUES ('甲', -1, 0), ('乙', 0, 0), ('甲', 0, -1)"));
        else
            exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('甲'), ('乙'), ('甲')"));
        ListWindow w = openList(which);

        // Row 2 is the second 甲. The confirmation asks Yes/No, and with no answer queued the test
        // expects the delete to go ahead.
        w.grid->setCurrentCell(2, 0);
        w.remove->click();
        QCOMPARE(platform::MsgBoxHook::shown().first().prompt, QStringLiteral("真要删除当前记录吗？"));
        QCOMPARE(platform::MsgBoxHook::shown().first().style, int(platform::vbYesNo));
        QCOMPARE(stored(w.table, w.column), (QStringList{"甲", "乙"}));
        QCOMPARE(column(w.grid, 0), (QStringList{"甲", "乙"}));
        // YW values -1 and 0 remain, so the row with YW 0 and SS -1 is the one removed.
        if (staff)  // the salesperson stays, the delivery person went
            QCOMPARE(stored(w.table, QStringLiteral("YW")), (QStringList{"-1", "0"}));

        // A queued No leaves both rows.
        platform::MsgBoxHook::queueAnswer(platform::vbNo);
        w.grid->setCurrentCell(0, 0);
        w.remove->click();
        QCOMPARE(stored(w.table, w.column), (QStringList{"甲", "乙"}));

        // Two more deletes empty the table. A fifth delete still asks, then reports the record
        // gone: two messages in all.
        w.remove->click();
        w.remove->click();
        QCOMPARE(stored(w.table, w.column), QStringList());
        platform::MsgBoxHook::clear();
        w.remove->click();
        QCOMPARE(platform::MsgBoxHook::count(), 2);
        QCOMPARE(last().prompt, QStringLiteral("记录不存在，可能已经被删除"));
    }

    // A row deleted by another station since the list was read.
    void deletingARowAlreadyGone_data() { bothLists(); }
    void deletingARowAlreadyGone()
    {
        QFETCH(QString, which);
        ListWindow w = openList(which);
        w.name->setText(QStringLiteral("甲"));
        w.add->click();
        // The table is emptied and refilled behind the grid, which still shows 甲. Deleting that
        // row must find no match and leave 乙 untouched.
        exec(QStringLiteral("DELETE FROM %1").arg(w.table));
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('乙')").arg(w.table, w.column));
        w.grid->setCurrentCell(0, 0);
        w.remove->click();
        QCOMPARE(last().prompt, QStringLiteral("记录不存在，可能已经被删除"));
        QCOMPARE(stored(w.table, w.column), QStringList{"乙"});
    }

    // A name edited in the grid goes back to its own row only; customers
    // keep the name they stored.
    void editingANameInPlace_data() { bothLists(); }
    void editingANameInPlace()
    {
        QFETCH(QString, which);
        ListWindow w = openList(which);
        // Two rows named 甲, so an edit that matched by name would hit both.
        for (const char* name : {"甲", "甲"}) {
            w.name->setText(QString::fromUtf8(name));
            w.add->click();
        }
        // A customer that refers to 甲 in both its salesperson and district columns.
        exec(QStringLiteral("INSERT INTO company (KH_NO, KH_YWY, KH_PQ) VALUES ('C1', '甲', '甲')"));
        platform::MsgBoxHook::clear();

        // Changing the item's text is enough to run the window's edit handling, with no dialog
        // involved.
        w.grid->item(1, 0)->setText(QStringLiteral("丙"));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QCOMPARE(stored(w.table, w.column), (QStringList{"甲", "丙"}));
        auto customer = home->open()->queryOne(QStringLiteral("SELECT KH_YWY, KH_PQ FROM company WHERE KH_NO = 'C1'"));
        QCOMPARE((*customer)->text(u"KH_YWY"), QStringLiteral("甲"));
        QCOMPARE((*customer)->text(u"KH_PQ"), QStringLiteral("甲"));

        // The grid knows the new name: deleting it now finds it.
        w.grid->setCurrentCell(1, 0);
        w.remove->click();
        QCOMPARE(stored(w.table, w.column), QStringList{"甲"});
    }

    // An edit of a row another station changed or deleted meanwhile stores
    // nothing and puts the cell back.
    void anEditNeverOverwritesAnotherStation_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("meanwhile");
        // A change to a name, a change to a flag only, and a delete each count as another
        // station's edit.
        QTest::newRow("staff renamed") << "staff" << "UPDATE YWY SET XM = '乙'";
        QTest::newRow("staff flag changed") << "staff" << "UPDATE YWY SET SS = -1";
        QTest::newRow("district deleted") << "districts" << "DELETE FROM PQ";
    }
    void anEditNeverOverwritesAnotherStation()
    {
        QFETCH(QString, which);
        QFETCH(QString, meanwhile);
        ListWindow w = openList(which);
        w.name->setText(QStringLiteral("甲"));
        w.add->click();
        exec(meanwhile);
        // A snapshot of the table after the outside change, so the refused edit is shown to store
        // nothing.
        const QStringList before = stored(w.table, w.column);

        w.grid->item(0, 0)->setText(QStringLiteral("丁"));
        QCOMPARE(last().prompt, QStringLiteral("此记录已被修改或删除，修改未保存。"));
        QCOMPARE(stored(w.table, w.column), before);
        QCOMPARE(w.grid->item(0, 0)->text(), QStringLiteral("甲"));
    }

    // A double-click on a flag turns it over and stores it; on a name it
    // opens the editor instead.
    void doubleClickTurnsAFlagOver()
    {
        // YW starts at 0 and SS at NULL.
        exec(QStringLiteral("INSERT INTO YWY (XM, YW, SS) VALUES ('甲', 0, NULL)"));
        auto* w = app::forms::show<frmYWY>();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // Each double-click on a flag cell turns the flag over, both on screen and in the table.
        doubleClickCell(w->DataGrid1, 0, 1);
        QCOMPARE(w->DataGrid1->item(0, 1)->text(), QStringLiteral("√"));
        QCOMPARE(stored("YWY", "YW"), QStringList{"-1"});
        doubleClickCell(w->DataGrid1, 0, 1);
        QCOMPARE(w->DataGrid1->item(0, 1)->text(), QStringLiteral("--"));
        QCOMPARE(stored("YWY", "YW"), QStringList{"0"});

        // A NULL flag counts as no, so its first turn stores -1. No cell editor opens on a flag.
        doubleClickCell(w->DataGrid1, 0, 2);  // no value reads as no
        QCOMPARE(stored("YWY", "SS"), QStringList{"-1"});
        QVERIFY(!editing(w->DataGrid1));

        // A double-click on the name cell opens the editor instead of changing a value.
        doubleClickCell(w->DataGrid1, 0, 0);
        QVERIFY(editing(w->DataGrid1));
    }
};

QTEST_MAIN(NameListsTest)
#include "test_namelists.moc"
