/*
 * Customer cash journal window. Form_Load remembers the current customer number, fills the product
 * list and checks that the customer exists before showing today's date and the journal.
 * command1_Click gathers the boxes into a CashEntry and saves it through saveCashEntry. On success
 * it unloads the large customer card, closes this window, reloads the cash summary and clears the
 * shared current customer. The grid is read-only and is reloaded from journalSelect by
 * DataGridFresh.
 */
#include "tickets/frmTuiTong.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "customers/KHedit_big.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "tickets/cashjournal.h"
#include "tickets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

frmTuiTong::frmTuiTong(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTuiTong"));
    setWindowTitle(QStringLiteral("客户现金出入明细"));

    Frame1 = new QGroupBox(QStringLiteral("录入现金出入明细"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto box = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, Frame1);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    FSDate = box("FSDate", QString());
    XJitemName = new QComboBox(Frame1);
    XJitemName->setObjectName(QStringLiteral("XJitemName"));
    XJitemName->addItems(tickets::cashItems());
    // No item is chosen at first, so currentText is empty and a save moves no balance until the
    // user picks one.
    XJitemName->setCurrentIndex(-1);
    KH_YJ = box("KH_YJ", QStringLiteral("0"));
    KH_YT = new QComboBox(Frame1);
    KH_YT->setObjectName(QStringLiteral("KH_YT"));
    KH_YTSL = box("KH_YTSL", QStringLiteral("0"));
    XJBZ = box("XJBZ", QString());
    Check1 = new QCheckBox(QStringLiteral("销户"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    command1 = new QPushButton(QStringLiteral("保 存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    connect(command1, &QPushButton::clicked, this, &frmTuiTong::command1_Click);

    m_journal = new app::TableModel(this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setModel(m_journal);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->verticalHeader()->setVisible(false);
    app::bindGridWheel(DataGrid1);

    auto* grid = new QGridLayout(Frame1);
    auto label = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), Frame1); };
    grid->addWidget(label("发生时间"), 0, 0);
    grid->addWidget(FSDate, 0, 1);
    grid->addWidget(XJitemName, 0, 2);
    grid->addWidget(KH_YJ, 0, 3);
    grid->addWidget(label("元"), 0, 4);
    grid->addWidget(label("收    瓶"), 1, 0);
    grid->addWidget(KH_YT, 1, 1);
    grid->addWidget(KH_YTSL, 1, 3);
    grid->addWidget(label("个"), 1, 4);
    grid->addWidget(label("备    注"), 2, 0);
    grid->addWidget(XJBZ, 2, 1, 1, 3);
    grid->addWidget(Check1, 2, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    main->addWidget(DataGrid1);
    app::useFrameBanner(this, main);

    // Called last, after every widget it fills exists.
    Form_Load();
}

void frmTuiTong::Form_Load()
{
    // Set before the window is shown, so it opens on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The number is copied now, so later changes to the shared current customer do not reach this
    // window's saves or journal.
    m_customerNo = app::shared().CurrentCustomerNo;
    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *app::shared().Conn;
    KH_YT->clear();
    // The leading empty item lets a save go through with no product; a failed product query leaves
    // only that item.
    KH_YT->addItem(QString());
    if (const auto products = tickets::productNames(conn))
        KH_YT->addItems(*products);
    KH_YT->setCurrentIndex(-1);
    const auto customer = tickets::customerKeyOf(conn, m_customerNo);
    app::CloseConn();
    // A failed lookup and a missing customer give the same message; the date box and the journal
    // then stay empty.
    if (!customer || !*customer) {
        platform::MsgBox(QStringLiteral("客户不存在，请刷新关闭"), platform::vbOKOnly);
        return;
    }
    FSDate->setText(platform::shortDateText(QDate::currentDate()));
    DataGridFresh();
}

void frmTuiTong::DataGridFresh()
{
    if (!app::OpenConnChecked())
        return;
    // The customer number binds the query's only placeholder.
    const db::Status loaded = m_journal->load(*app::shared().Conn, tickets::journalSelect(), {m_customerNo});
    app::CloseConn();
    // Column widths are set only after a successful load, each one 1000 twips converted to pixels.
    if (!loaded)
        return;
    for (int c = 0; c < m_journal->columnCount(); ++c)
        DataGrid1->setColumnWidth(c, platform::twipsToPixels(1000));
}

void frmTuiTong::command1_Click()
{
    tickets::CashEntry entry;
    entry.customerNo = m_customerNo;
    entry.date = FSDate->text();
    entry.item = XJitemName->currentText();
    entry.amount = KH_YJ->text();
    entry.product = KH_YT->currentText();
    entry.count = KH_YTSL->text();
    entry.remark = XJBZ->text();
    entry.closeAccount = Check1->isChecked();
    entry.operatorName = app::shared().UserName;
    // All boxes are read before the connection opens; a false return below leaves the window open
    // with what was typed.
    if (!app::OpenConnChecked())
        return;
    const tickets::Outcome saved = tickets::saveCashEntry(*app::shared().Conn, entry, QDate::currentDate());
    app::CloseConn();
    if (!tickets::tellIfNotDone(this, saved))
        return;
    platform::MsgBox(QStringLiteral("操作完成，数据已更新"), platform::vbOKOnly);
    // The large card shows balances read when it loaded: closed now, it
    // shows the new ones when opened again. A compact card stays open with
    // the figures it loaded.
    app::forms::unload(app::forms::existing<KHedit_big>());
    // After success the order is: the card is unloaded, this window closes, the cash summary
    // reloads, and only then is the shared current customer cleared.
    close();
    app::LoadCashSummary();
    app::shared().CurrentCustomerNo.clear();
}
