/*
 * Administrator window that lists the categories in an editable one-column grid, with a name box
 * and buttons to add, delete and close. Each action checks allowed(), opens the shared connection,
 * calls the goods category functions, takes lastError, closes the connection and then reports the
 * outcome. Each grid item carries its row's rowid under kRowidRole, so an edit in the grid renames
 * exactly that row. Deleting goes by the shown name instead.
 */
#include "goods/category.h"

#include "app/connection.h"
#include "app/module1.h"
#include "goods/categories.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The row of `category` behind a list row: the table has no key.
constexpr int kRowidRole = Qt::UserRole + 1;

} // namespace

category::category(QWidget* parent)
    : AdministratorWindow(QStringLiteral("您无权设置商品分类"), QStringLiteral("商品分类设置"), parent)
{
    setObjectName(QStringLiteral("category"));
    setWindowTitle(QStringLiteral("商品分类设置"));

    DataGrid1 = new QTableWidget(0, 1, this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("分类名")});
    DataGrid1->setColumnWidth(0, platform::twipsToPixels(1000));
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DataGrid1->verticalHeader()->setVisible(false);
    // itemChanged also fires for the items DataGridFresh puts in the grid, which is why the refill
    // blocks the grid's signals.
    connect(DataGrid1, &QTableWidget::itemChanged, this, &category::DataGrid1_AfterColUpdate);

    categoryBox = new QLineEdit(this);
    categoryBox->setObjectName(QStringLiteral("category"));
    auto button = [this](const char* name, const char* caption, void (category::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    command3 = button("command3", "新建", &category::command3_Click);
    command1 = button("command1", "删除", &category::command1_Click);
    command2 = button("command2", "关闭", &category::command2_Click);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("分类名："), this));
    nameRow->addWidget(categoryBox, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command3, command1, command2})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("双击直接修改"), this));
    main->addWidget(DataGrid1, 1);
    main->addLayout(nameRow);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // Loading here fills the grid as soon as the window is built, but only when opening is
    // allowed.
    Form_Load();
}

void category::Form_Load()
{
    // The menu is offered to administrators only, but the window does not
    // rely on how it was reached.
    if (!allowOpening())
        return;
    DataGridFresh();
}

void category::DataGridFresh()
{
    // When the connection cannot be opened, or the list cannot be read, the grid keeps its
    // previous rows.
    if (!app::OpenConnChecked())
        return;
    db::Result<QList<goods::CategoryRow>> rows = goods::listCategories(*app::shared().Conn);
    app::CloseConn();
    if (!rows)
        return;
    // Without the blocker, every setItem would emit itemChanged and write each name back to its
    // row.
    const QSignalBlocker blocker(DataGrid1);
    // Setting the count to 0 first drops every old item, so no row keeps a stale rowid.
    DataGrid1->setRowCount(0);
    DataGrid1->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        auto* item = new QTableWidgetItem(rows->at(r).name);
        item->setData(kRowidRole, rows->at(r).rowid);
        DataGrid1->setItem(r, 0, item);
    }
}

void category::command3_Click()
{
    using namespace platform;
    if (!allowed())
        return;
    // Checked before the database is opened, so a blank name gets its own message instead of the
    // general failure text.
    if (categoryBox->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("分类名不能为空"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const goods::CategoryOutcome outcome = goods::addCategory(*app::shared().Conn, categoryBox->text());
    // The error is taken while the connection is still open, before CloseConn.
    const db::Error error = app::shared().Conn->lastError();
    app::CloseConn();
    if (outcome != goods::CategoryOutcome::Done) {
        goods::tellFailure(QStringLiteral("分类未能添加。"), error);
        return;
    }
    MsgBox(QStringLiteral("分类添加成功"), vbOKOnly);
    categoryBox->clear();
    DataGridFresh();
}

void category::command1_Click()
{
    using namespace platform;
    if (!allowed())
        return;
    if (MsgBox(QStringLiteral("真要删除当前记录吗？"), vbYesNo) != vbYes)
        return;
    // The selected row is read only after the confirmation. Without a current item, nothing is
    // sent to the database.
    const QModelIndex current = DataGrid1->currentIndex();
    const QTableWidgetItem* item = current.isValid() ? DataGrid1->item(current.row(), 0) : nullptr;
    if (!item) {
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    // The delete goes by the shown text. When several rows share that name, the first stored row
    // is removed, which may not be the selected one.
    const goods::CategoryOutcome outcome = goods::deleteCategory(*app::shared().Conn, item->text());
    const db::Error error = app::shared().Conn->lastError();
    app::CloseConn();
    switch (outcome) {
    case goods::CategoryOutcome::Done:
        DataGridFresh();
        break;
    case goods::CategoryOutcome::NotFound:
    // deleteCategory never returns EmptyName; it shares the NotFound message so that every outcome
    // is handled.
    case goods::CategoryOutcome::EmptyName:
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case goods::CategoryOutcome::Failed:
        goods::tellFailure(QStringLiteral("分类未能删除。"), error);
        break;
    }
}

void category::command2_Click()
{
    close();
}

void category::DataGrid1_AfterColUpdate(QTableWidgetItem* item)
{
    using namespace platform;
    // Without the right or a connection nothing is written, and the typed text stays in the grid
    // until the next refresh.
    if (!item || !allowed() || !app::OpenConnChecked())
        return;
    const goods::CategoryOutcome outcome =
        goods::renameCategory(*app::shared().Conn, item->data(kRowidRole).toLongLong(), item->text());
    const db::Error error = app::shared().Conn->lastError();
    app::CloseConn();
    // Done needs neither a message nor a reload, because the grid already shows the new name.
    if (outcome == goods::CategoryOutcome::NotFound)
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
    else if (outcome == goods::CategoryOutcome::Failed)
        goods::tellFailure(QStringLiteral("分类未能修改。"), error);
}
