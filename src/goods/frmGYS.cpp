/*
 * Supplier window: a grid filled from supplierListSelect with its key column hidden, labels
 * showing totals over all suppliers, and buttons to add, edit, delete and close. Adding and
 * editing open frmGysAdd and frmGysEdit; deleting takes the key from the grid's current row. The
 * rights e_conn and d_conn enable the edit and delete buttons at load. The delete handler checks
 * d_conn again, and a double-click checks e_conn.
 */
#include "goods/frmGYS.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/named.h"
#include "app/tablemodel.h"
#include "goods/frmGysAdd.h"
#include "goods/frmGysEdit.h"
#include "goods/goodsui.h"
#include "goods/suppliers.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSupplierTitle = QStringLiteral("供应商资料");
// Widths in twips; -1 keeps the grid's own.
constexpr int kColumnTwips[] = {0, 1500, 1000, 1000, 1000, 800, 1000, 800, -1, -1};

bool hasRight(const char* key)
{
    // The right is looked up in the shared UserRights at every call and is not kept in the window.
    return app::HasRight(app::shared().UserRights, QString::fromLatin1(key));
}

} // namespace

frmGYS::frmGYS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGYS"));
    setWindowTitle(QStringLiteral("供应商管理"));

    m_model = new app::TableModel(this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setModel(m_model);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setVisible(false);
    connect(DataGrid1, &QTableView::doubleClicked, this, &frmGYS::DataGrid1_DblClick);

    auto button = [this](const char* name, const char* caption, void (frmGYS::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    command1 = button("command1", "新建", &frmGYS::command1_Click);
    command2 = button("command2", "修改", &frmGYS::command2_Click);
    command3 = button("command3", "删除", &frmGYS::command3_Click);
    Command4 = button("Command4", "关闭", &frmGYS::Command4_Click);

    auto label = [this](const char* name, const QString& text) { return app::named<QLabel>(this, name, text); };
    Label1 = label("Label1", QStringLiteral("总计："));
    Label2 = label("Label2", QStringLiteral("0"));
    Label3 = label("Label3", QStringLiteral("0"));
    Label4 = label("Label4", QStringLiteral("0"));
    Label5 = label("Label5", QStringLiteral("0"));

    auto* totals = new QHBoxLayout;
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
        totals->addWidget(l);
    totals->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {command1, command2, command3, Command4})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(DataGrid1, 1);
    main->addLayout(totals);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    // 1440 twips make an inch, so the window starts about 7.6 by 4.9 inches.
    resize(platform::twipsToPixels(11000), platform::twipsToPixels(7000));

    Form_Load();
}

void frmGYS::Form_Load()
{
    DataGridFresh();
    // The button states are set once at load; command3_Click checks the right again.
    command2->setEnabled(hasRight("e_conn"));
    command3->setEnabled(hasRight("d_conn"));
}

void frmGYS::DataGridFresh()
{
    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *app::shared().Conn;
    // The list and the totals are both read on one open connection, which is closed before any
    // widget is changed.
    const db::Status loaded = m_model->load(conn, goods::supplierListSelect());
    db::Result<goods::SupplierTotals> totals = goods::readSupplierTotals(conn);
    app::CloseConn();
    // Widths are set only after a successful load, and only for columns the model has. A result
    // with fewer columns leaves the later entries unused.
    if (loaded) {
        DataGrid1->setColumnHidden(0, true);
        for (int c = 1; c < int(std::size(kColumnTwips)) && c < m_model->columnCount(); ++c) {
            if (kColumnTwips[c] >= 0)
                DataGrid1->setColumnWidth(c, platform::twipsToPixels(kColumnTwips[c]));
        }
    }
    // When the totals cannot be read, the labels show a default SupplierTotals instead of keeping
    // the previous figures.
    const goods::SupplierTotals shown = totals ? *totals : goods::SupplierTotals();
    Label2->setText(shown.owedCylindersText());
    Label3->setText(shown.unpaidText());
    Label4->setText(shown.purchasesText());
    Label5->setText(shown.quantityText());
}

std::optional<qint64> frmGYS::currentSupplierId() const
{
    return goods::currentKey(DataGrid1);
}

void frmGYS::command1_Click()
{
    app::forms::show<frmGysAdd>();
}

void frmGYS::command2_Click()
{
    app::forms::show<frmGysEdit>();
}

void frmGYS::command3_Click()
{
    using namespace platform;
    // Checked again here so that the handler refuses even when it is reached without the button's
    // own check.
    if (!hasRight("d_conn")) {
        MsgBox(QStringLiteral("您无权删除供应商资料"), vbCritical, kSupplierTitle);
        return;
    }
    if (MsgBox(QStringLiteral("真要删除当前记录吗？"), vbYesNo) != vbYes)
        return;
    // The key is read after the confirmation; with no current row, nothing is sent to the
    // database.
    const std::optional<qint64> id = currentSupplierId();
    if (!id) {
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const goods::SupplierOutcome outcome = goods::deleteSupplier(*app::shared().Conn, *id);
    // The error is taken while the connection is still open, before CloseConn.
    const db::Error error = app::shared().Conn->lastError();
    app::CloseConn();
    switch (outcome) {
    case goods::SupplierOutcome::Done:
        DataGridFresh();
        break;
    case goods::SupplierOutcome::NotFound:
    // EmptyName shares the not-found message so that every outcome of deleteSupplier is handled.
    case goods::SupplierOutcome::EmptyName:
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case goods::SupplierOutcome::Failed:
        goods::tellFailure(QStringLiteral("供应商资料未能删除。"), error);
        break;
    }
}

void frmGYS::Command4_Click()
{
    close();
}

void frmGYS::DataGrid1_DblClick()
{
    // Without e_conn a double-click does nothing, the same as the disabled edit button.
    if (hasRight("e_conn"))
        command2_Click();
}
