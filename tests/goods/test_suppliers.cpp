// The supplier list with its totals, the new-supplier and the edit windows,
// deleting, and the rights each needs.
#include "app/module1.h"
#include "app/tablemodel.h"
#include "goods/frmGYS.h"
#include "goods/frmGysAdd.h"
#include "goods/frmGysEdit.h"
#include "goodstest.h"
#include "platform/units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;

class TestSuppliers : public QObject {
    Q_OBJECT

    goodstest::Program m_p;

    // Shows the supplier list through the app's form registry and hands back the window, so its
    // widgets and handlers can be reached directly.
    frmGYS* openList() { return app::forms::show<frmGYS>(); }

    // The four total labels, Label2 to Label5 in order; as the checks below show, each is the sum
    // of one numeric column, 欠瓶, 未付金额, 累计进货 and 总数量 in turn.
    QStringList totals(const frmGYS* w)
    {
        return {w->Label2->text(), w->Label3->text(), w->Label4->text(), w->Label5->text()};
    }

    // Display text of one model cell; column 1 holds the name, and columns 4 to 7 hold the four
    // figures that totals() sums.
    QString cell(const frmGYS* w, int row, int column)
    {
        return w->DataGrid1->model()->index(row, column).data().toString();
    }

    // Selects through column 1 because column 0, GYS_ID, is hidden.
    void chooseRow(frmGYS* w, int row) { w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(row, 1)); }

    // Counts the rows in GYS itself, so adds and deletes are checked against the database rather
    // than against the grid.
    int supplierCount() { return m_p.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toInt(); }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // Every test begins with m_p.start() and an empty GYS table, and the prompt checks assume no
    // earlier prompts are still recorded.
    void init() { m_p.start(); }
    void cleanup() { m_p.finish(); }

    void theListShowsEverySupplierAndTheirTotals()
    {
        frmGYS* w = openList();
        QCOMPARE(w->windowTitle(), QStringLiteral("供应商管理"));
        // An empty table still shows "0" in each total, never a blank.
        QCOMPARE(totals(w), (QStringList{"0", "0", "0", "0"}));

        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 3, 12.5, 100.25, 40);
        // All four figures are null; the totals below add nothing for them.
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("月结"), QVariant(), QVariant(), QVariant(), QVariant());
        m_p.addSupplier(QStringLiteral("配件厂"), QStringLiteral("月结"), 40000, 0.1, 0.2, 2);
        // Rows added behind the window's back appear only after DataGridFresh reloads the grid.
        w->DataGridFresh();
        QCOMPARE(w->DataGrid1->model()->rowCount(), 3);
        QStringList captions;
        for (int c = 0; c < w->DataGrid1->model()->columnCount(); ++c)
            captions.append(w->DataGrid1->model()->headerData(c, Qt::Horizontal).toString());
        // Ten columns; GYS_ID is loaded but hidden, and it carries the id that the edit window
        // later shows.
        QCOMPARE(captions, (QStringList{"GYS_ID", "供应商", "电话", "付款方式", "欠瓶", "未付金额", "累计进货", "总数量",
                                        "地址", "经营范围"}));
        QVERIFY(w->DataGrid1->isColumnHidden(0));
        // The width is set in twips, so 1500 twips is compared after conversion through
        // platform::twipsToPixels.
        QCOMPARE(w->DataGrid1->columnWidth(1), platform::twipsToPixels(1500));
        QCOMPARE(cell(w, 0, 1), QStringLiteral("气源公司"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("气源公司"));
        // Rows keep the order they were added: row 0 is the first 气源公司, with 12.5 in column 5.
        QCOMPARE(cell(w, 0, 5), QStringLiteral("12.5"));
        QCOMPARE(w->Label1->text(), QStringLiteral("总计："));
        // Worked sums: 3+0+40000=40003, 12.5+0.1=12.6, 100.25+0.2=100.45, 40+2=42, with the null
        // row adding nothing.
        QCOMPARE(totals(w), (QStringList{"40003", "12.6", "100.45", "42"}));
    }

    void rightsToChangeAndDelete_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("mayChange");
        QTest::addColumn<bool>("mayDelete");
        // UserRights is a list of key=value pairs separated by semicolons: e_conn grants changing
        // and d_conn grants deleting. A flag given as 0 grants nothing, and per=1 on its own
        // grants neither.
        QTest::newRow("both") << "e_conn=1;d_conn=1;" << true << true;
        QTest::newRow("change only") << "e_conn=1;" << true << false;
        QTest::newRow("delete only") << "d_conn=1;" << false << true;
        QTest::newRow("a flag of 0") << "per=1;e_conn=0;d_conn=0;" << false << false;
    }
    void rightsToChangeAndDelete()
    {
        QFETCH(QString, rights);
        QFETCH(bool, mayChange);
        QFETCH(bool, mayDelete);
        // Set before the list opens, because the buttons' enabled state is checked straight after
        // opening.
        app::shared().UserRights = rights;
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 0, 0, 0, 0);
        frmGYS* w = openList();
        QCOMPARE(w->command2->isEnabled(), mayChange);
        QCOMPARE(w->command3->isEnabled(), mayDelete);
        chooseRow(w, 0);

        // A double-click opens the edit window only when changing is allowed, and it shows no
        // message box in either case.
        w->DataGrid1_DblClick();
        goodstest::settle();
        QCOMPARE(app::forms::isLoaded<frmGysEdit>(), mayChange);
        QCOMPARE(MsgBoxHook::count(), 0);
        // The edit window checks for itself however it is reached.
        app::forms::show<frmGysEdit>();
        goodstest::settle();
        QCOMPARE(app::forms::isLoaded<frmGysEdit>(), mayChange);
        // When refused, the edit window reports it in a critical box titled 供应商资料 and does not
        // stay loaded.
        if (!mayChange) {
            QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("您无权修改供应商资料")});
            QCOMPARE(MsgBoxHook::last().title, QStringLiteral("供应商资料"));
            QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        }

        // Cleared so the prompts below hold only what the delete produces; the queued Yes answers
        // a confirmation if one is asked. When deleting is refused, the single no-rights prompt
        // shows that no confirmation was asked.
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        w->command3_Click();
        QCOMPARE(supplierCount(), mayDelete ? 0 : 1);
        if (!mayDelete) {
            QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("您无权删除供应商资料")});
            QCOMPARE(MsgBoxHook::last().title, QStringLiteral("供应商资料"));
            QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        }
    }

    void aNewSupplierIsSavedAndListed()
    {
        frmGYS* list = openList();
        // command1 opens frmGysAdd, and its four figure boxes start at "0".
        QTest::mouseClick(list->command1, Qt::LeftButton);
        frmGysAdd* w = app::forms::existing<frmGysAdd>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("增加供应商"));
        for (QLineEdit* figure : {w->GYS_QT, w->GYS_WFJE, w->gys_ZJE, w->Gys_ZSL})
            QCOMPARE(figure->text(), QStringLiteral("0"));

        // A name of only spaces counts as empty, so nothing is saved and the window stays.
        w->GYS_MC->setText(QStringLiteral("   "));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("供应商名称不能为空")});
        QCOMPARE(supplierCount(), 0);

        MsgBoxHook::clear();
        // The name is trimmed before saving and is listed as 气源公司. GYS_FKFS index 1 is stored as
        // 月结, and "三" in GYS_QT is no number, so it adds 0 to the first total while the 250 goes
        // to the second.
        w->GYS_MC->setText(QStringLiteral(" 气源公司 "));
        w->GYS_DH->setText(QStringLiteral("0571-1234"));
        w->GYS_FKFS->setCurrentIndex(1);
        w->GYS_QT->setText(QStringLiteral("三"));
        w->GYS_WFJE->setText(QStringLiteral("250"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("供应商资料已保存")});
        goodstest::settle();
        // After saving, the add window closes and the list shows the new row without a
        // DataGridFresh call.
        QVERIFY(!app::forms::isLoaded<frmGysAdd>());
        QCOMPARE(list->DataGrid1->model()->rowCount(), 1);
        QCOMPARE(cell(list, 0, 1), QStringLiteral("气源公司"));
        QCOMPARE(cell(list, 0, 3), QStringLiteral("月结"));
        QCOMPARE(totals(list), (QStringList{"0", "250", "0", "0"}));
    }

    void anEditShowsTheSupplierAndSavesIt()
    {
        m_p.addSupplier(QStringLiteral("配件厂"), QStringLiteral("月结"), 1, 2, 3, 4);
        // The returned id must match the hidden GYS_ID box in the edit window.
        const qint64 id = m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 5, QVariant(), 1000.5, 50);
        frmGYS* list = openList();
        // Row 1 is 气源公司 because rows follow the order added.
        chooseRow(list, 1);
        QTest::mouseClick(list->command2, Qt::LeftButton);
        frmGysEdit* w = app::forms::existing<frmGysEdit>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("修改供应商资料"));
        QCOMPARE(w->GYS_ID->text(), QString::number(id));
        QVERIFY(!w->GYS_ID->isVisible());
        QCOMPARE(w->GYS_MC->text(), QStringLiteral("气源公司"));
        QCOMPARE(w->GYS_FKFS->currentText(), QStringLiteral("现金"));
        QCOMPARE(w->GYS_QT->text(), QStringLiteral("5"));
        QCOMPARE(w->GYS_WFJE->text(), QStringLiteral("0"));  // empty: the box's 0
        QCOMPARE(w->gys_ZJE->text(), QStringLiteral("1000.5"));

        // The trailing space is trimmed, so the list shows 新气源.
        w->GYS_MC->setText(QStringLiteral("新气源 "));
        w->GYS_QT->setText(QStringLiteral("八"));  // no number: the stored 5 stays
        w->Gys_ZSL->setText(QStringLiteral("60"));
        w->command1_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("供应商资料已保存")});
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<frmGysEdit>());
        QCOMPARE(cell(list, 1, 1), QStringLiteral("新气源"));
        QCOMPARE(cell(list, 1, 4), QStringLiteral("5"));
        QCOMPARE(cell(list, 1, 7), QStringLiteral("60"));
        QCOMPARE(cell(list, 0, 1), QStringLiteral("配件厂"));
        // Worked totals: 1+5=6, 2+0=2 (the null), 3+1000.5=1003.5, 4+60=64.
        QCOMPARE(totals(list), (QStringList{"6", "2", "1003.5", "64"}));
    }

    void aSupplierGoneMeanwhileIsSaidSo()
    {
        // The row is deleted after the edit window has opened; saving then reports it missing,
        // keeps the window and the typed text, and does not create the row again.
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 0, 0, 0, 0);
        frmGYS* list = openList();
        chooseRow(list, 0);
        list->command2_Click();
        frmGysEdit* w = app::forms::existing<frmGysEdit>();
        QVERIFY(w);
        m_p.exec(QStringLiteral("DELETE FROM GYS"));
        w->GYS_BZ->setText(QStringLiteral("液化气批发"));
        w->command1_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("记录不存在，可能已经被删除")});
        goodstest::settle();
        QVERIFY(app::forms::isLoaded<frmGysEdit>());
        QCOMPARE(w->GYS_BZ->text(), QStringLiteral("液化气批发"));
        QCOMPARE(supplierCount(), 0);
    }

    void anEmptyListHasNothingToEditOrDelete()
    {
        // With no rows, command2 asks for a refresh and opens nothing. command3 still asks for
        // confirmation first and only then reports the record missing.
        frmGYS* list = openList();
        list->command2_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("记录不存在，请刷新列表")});
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<frmGysEdit>());

        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        list->command3_Click();
        QCOMPARE(goodstest::prompts(),
                 (QStringList{QStringLiteral("真要删除当前记录吗？"), QStringLiteral("记录不存在，可能已经被删除")}));
    }

    void deletingRefreshesTheTotals()
    {
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 3, 10, 20, 30);
        m_p.addSupplier(QStringLiteral("配件厂"), QStringLiteral("现金"), 1, 1, 1, 1);
        frmGYS* list = openList();
        chooseRow(list, 0);
        // A No answer deletes nothing; the Yes that follows removes the selected row 0, and the
        // totals drop to 配件厂's figures alone.
        MsgBoxHook::queueAnswer(platform::vbNo);
        list->command3_Click();
        QCOMPARE(supplierCount(), 2);
        MsgBoxHook::queueAnswer(platform::vbYes);
        list->command3_Click();
        QCOMPARE(supplierCount(), 1);
        QCOMPARE(cell(list, 0, 1), QStringLiteral("配件厂"));
        QCOMPARE(totals(list), (QStringList{"1", "1", "1", "1"}));
    }
};

QTEST_MAIN(TestSuppliers)
#include "test_suppliers.moc"
