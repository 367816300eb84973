/*
 * Connects the main window's search row, grids, menus and toolbar to command handlers, and runs
 * those commands against the shared application state. buildCommandControls creates the search
 * field, key box, query buttons and link beside the existing date edits, and routes key presses,
 * clicks and mouse presses through small event filters, so it must run before any handler that
 * reads strField, strKey or those buttons. Customer commands reload lists through the app loaders
 * and pass a chosen customer to the card opener through SelectedRecordId. Orders are marked by a
 * tick in column 0 of the order model: a left press on a row toggles it, a header press re-sorts
 * the model's rows in place, and the delivery commands act on the first ticked order or on all of
 * them.
 */
#include "main/frmMain.h"
#include "app/connection.h"

#include "app/excelexport.h"
#include "app/forms.h"
#include "app/lists.h"
#include "app/module1.h"
#include "calls/frmCL.h"
#include "customers/cardopener.h"
#include "app/tablemodel.h"
#include "delivery/Paidan.h"
#include "delivery/Repwxpay.h"
#include "delivery/backstore.h"
#include "delivery/batchclosing.h"
#include "delivery/frmSK.h"
#include "goods/frmJHd.h"
#include "main/commands.h"
#include "orders/SalesDetail.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/units.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// Rows whose column 0 equals this marker count as ticked; no other test of a tick is made in this
// file.
const QString kTick = QStringLiteral("√");

// Hands the events of a control to a function of the main window; true
// from the function swallows the event.
class EventHook : public QObject {
public:
    // The hook is parented to the control it watches, so it is deleted with that control and
    // callers never delete it.
    EventHook(QObject* target, std::function<bool(QEvent*)> handler)
        : QObject(target), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    // The watched object is ignored; the handler sees every event of the target, and a true result
    // stops the event from reaching it.
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(event); }

private:
    std::function<bool(QEvent*)> m_handler;
};

// Enter in a box runs its command, as key code 13.
void onEnter(QWidget* box, std::function<void(int)> keyPress)
{
    new EventHook(box, [keyPress = std::move(keyPress)](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Both the main Return key and the keypad Enter count. The press is consumed so the box
        // does not handle it too, while every other key passes through.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // 13 is the carriage-return code that the KeyPress handlers compare with.
            keyPress(13);
            return true;
        }
        return false;
    });
}

bool mayBrowseCustomers()
{
    // The result is passed to the customer search and sort selects.
    return app::HasRight(app::shared().UserRights, QStringLiteral("b_cust"));
}

int currentRow(const QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    // -1 means no current row; each caller checks for row >= 0 before reading cells.
    return current.isValid() ? current.row() : -1;
}

// A cell as a whole number; text that is no number counts as 0.
qint64 wholeNumber(const QString& text)
{
    // For example, " 42 " gives 42, while "A1" or an empty cell gives 0, which callers treat as no
    // key.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The customer card of the operator's pop-up size, for `SelectedRecordId`.
void openCustomerCard()
{
    // Reads SelectedRecordId, so each caller sets it first.
    customers::openCustomerCard(app::shared().SelectedRecordId);
}

// The order key of the first ticked order row; empty when no row is ticked
// or the ticked row holds no key.
QString firstTickedOrder(const app::TableModel* orders)
{
    // Rows are scanned top to bottom in their current grid order, so after a sort a different
    // ticked order can come first.
    for (int r = 0; r < orders->rowCount(); ++r) {
        if (orders->text(r, 0) == kTick)
            return orders->text(r, 1).trimmed();
    }
    return {};
}

} // namespace

void frmMain::buildCommandControls()
{
    // The new controls are owned by the row that holds the start date.
    QWidget* row = Stardate->parentWidget();

    strField = new QComboBox(row);
    strField->setObjectName(QStringLiteral("strField"));
    strField->addItems(mainwin::searchFieldItems());
    // Index -1 leaves no field chosen, so command5 then searches with an empty field.
    strField->setCurrentIndex(-1);

    strKey = new QLineEdit(row);
    strKey->setObjectName(QStringLiteral("strKey"));
    onEnter(strKey, [this](int key) { strKey_KeyPress(key); });

    command5 = new QToolButton(row);
    command5->setObjectName(QStringLiteral("command5"));
    connect(command5, &QToolButton::clicked, this, [this] { command5_Click(); });

    Command8 = new QToolButton(row);
    Command8->setObjectName(QStringLiteral("Command8"));
    connect(Command8, &QToolButton::clicked, this, [this] { Command8_Click(); });
    onEnter(Stardate, [this](int key) { Stardate_KeyPress(key); });
    onEnter(Enddate, [this](int key) { Enddate_KeyPress(key); });

    Label2 = new QLabel(QStringLiteral("访问Talvo网站"), row);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);
    // A left release on the label follows the link. The filter returns false, so the label still
    // gets the event.
    new EventHook(Label2, [this](QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Label2_Click();
        return false;
    });

    // The search field, key and button lead the row; the query button
    // follows the date range and the operator; the link ends it.
    if (auto* box = qobject_cast<QHBoxLayout*>(row->layout())) {
        // If the row has no horizontal box layout, the new controls remain children of the row but
        // are not placed in any layout.
        box->insertWidget(0, strField);
        box->insertWidget(1, strKey);
        box->insertWidget(2, command5);
        box->addWidget(Command8);
        box->addWidget(Label2);
    }

    DataGrid1->setToolTip(QStringLiteral("双击打开客户的详细资料，单击在订单区显历史购买记录"));
    // Any change of the current customer row, by key or by click, reloads the order grid with that
    // customer's orders.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { DataGrid1_RowColChange(); });
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { DataGrid1_HeadClick(column); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { DataGrid1_DblClick(); });

    DataGrid2->setToolTip(QStringLiteral("双击听来电录音，快速做定购记录"));
    connect(DataGrid2, &QTableView::doubleClicked, this, [this] { DataGrid2_DblClick(); });

    // Presses on the order grid go to its own mouse-down handler: right
    // opens the pop-up menu, the header sorts, left ticks.
    auto pressHandler = [this](QWidget* area) {
        // Each filter keeps the widget it watches, so a press is mapped into datagrid3's
        // coordinates whichever viewport received it.
        return [this, area](QEvent* event) {
            if (event->type() != QEvent::MouseButtonPress)
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt buttons map to 1, 2 and 4 for left, right and middle; any other button gives 0
            // and passes through untouched.
            const int button = mouse->button() == Qt::LeftButton    ? 1
                               : mouse->button() == Qt::RightButton ? 2
                               : mouse->button() == Qt::MiddleButton ? 4
                                                                     : 0;
            if (button == 0)
                return false;
            const QPoint at = area->mapTo(datagrid3, mouse->position().toPoint());
            // Positions are sent in twips, and datagrid3_MouseDown converts them back to pixels.
            datagrid3_MouseDown(button, 0, platform::pixelsToTwips(at.x()), platform::pixelsToTwips(at.y()));
            // The header's own press handling and a right press's change of
            // the current row are left out; a left press on a row goes on to
            // the grid, which keeps the row current.
            return button != 1 || area == datagrid3->horizontalHeader()->viewport();
        };
    };
    // Presses are received by the viewports rather than by the table, so the header viewport and
    // the rows viewport each get a hook.
    QWidget* headerArea = datagrid3->horizontalHeader()->viewport();
    new EventHook(headerArea, pressHandler(headerArea));
    new EventHook(datagrid3->viewport(), pressHandler(datagrid3->viewport()));
    connect(datagrid3, &QTableView::doubleClicked, this, [this] { datagrid3_DblClick(); });
}

// ---- Customer list commands -------------------------------------------

void frmMain::command1_Click()
{
    customers::openNewCustomerWindow();
}

void frmMain::command3_Click()
{
    using namespace platform;
    // The right is checked before the confirmation, so an operator without it is never asked.
    if (!app::HasRight(app::shared().UserRights, QStringLiteral("d_cust"))) {
        MsgBox(QStringLiteral("您无权删除客户资料"), vbCritical | vbOKOnly, QStringLiteral("客户资料"));
        return;
    }
    if (MsgBox(QStringLiteral("真要删除当前记录吗？"), vbYesNo) != vbYes)
        return;
    const int row = currentRow(DataGrid1);
    // With no current row the key is 0.
    const qint64 key = row >= 0 ? wholeNumber(customerModel()->text(row, 0)) : 0;
    // Customer key 1 is protected and refused before any connection is opened.
    if (key == 1) {
        MsgBox(QStringLiteral("陌生客户是内置保护记录，不可以删除。"), vbCritical);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const db::DatabasePtr conn = app::shared().Conn;
    const mainwin::DeleteResult result = mainwin::deleteCustomer(*conn, key);
    // The connection is closed before the result is checked, so no return leaves it open.
    app::CloseConn();
    if (result == mainwin::DeleteResult::NotFound) {
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        return;
    }
    // Only Deleted reloads the list; any result other than NotFound or Deleted leaves the grid as
    // it is and shows no message.
    if (result == mainwin::DeleteResult::Deleted)
        app::LoadCustomerGrid(app::standardCustomerSelect());
}

void frmMain::command4_Click()
{
    // Reloads customers, then calls, then orders for the date range, then the cash summary.
    app::LoadCustomerGrid(app::standardCustomerSelect());
    app::LoadCallGrid();
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    app::LoadCashSummary();
}

void frmMain::command5_Click()
{
    const QString field = strField->currentText().trimmed();
    const mainwin::Select search =
        mainwin::customerSearchSelect(field, strKey->text().trimmed(), mayBrowseCustomers());
    // Emptied first, so that a select that fails lists nobody rather than
    // the previous rows as if they were its hits.
    customerModel()->clear(customerModel()->captions());
    app::LoadCustomerGrid(search.sql, search.params);
    // A field with no search column left-aligns column 1 of the results.
    if (mainwin::searchColumn(field).isEmpty())
        customerModel()->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    // Exactly one hit opens that customer's card at once. Zero hits, or several, only list the
    // results.
    if (customerModel()->rowCount() != 1)
        return;
    app::shared().SelectedRecordId = 0;
    app::shared().SelectedRecordId = qint32(wholeNumber(customerModel()->text(0, 0)));
    if (app::shared().SelectedRecordId != 0)
        openCustomerCard();
}

void frmMain::strKey_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        command5_Click();
}

void frmMain::DataGrid1_RowColChange()
{
    const int row = currentRow(DataGrid1);
    if (row < 0)
        return;
    bool numeric = false;
    // The ok flag of toLongLong is used rather than wholeNumber, so a row without a numeric key
    // leaves the order grid as it is instead of loading key 0.
    const qint64 key = customerModel()->text(row, 0).trimmed().toLongLong(&numeric);
    if (!numeric)
        return;
    app::LoadOrderGrid(mainwin::customerOrderSelect(), {key});
}

void frmMain::DataGrid1_HeadClick(int ColIndex)
{
    app::LoadCustomerGrid(mainwin::customerSortSelect(customerModel()->caption(ColIndex), mayBrowseCustomers()));
}

void frmMain::DataGrid1_DblClick()
{
    // Reset first, so that with no current row or a non-numeric key the previous customer's card
    // does not open.
    app::shared().SelectedRecordId = 0;
    const int row = currentRow(DataGrid1);
    if (row >= 0)
        app::shared().SelectedRecordId = qint32(wholeNumber(customerModel()->text(row, 0)));
    if (app::shared().SelectedRecordId != 0)
        openCustomerCard();
}

// ---- Date range, order query, double-clicks ----------------------------

void frmMain::Command8_Click()
{
    app::LoadCallGrid();
    const QString operatorName = czz->currentText().trimmed();
    QVariantList params = app::dateRangeParams();
    // The operator name is added as an extra parameter only when one is chosen, and
    // orderQuerySelect is told the same, so the select and the parameter list agree.
    if (!operatorName.isEmpty())
        params.append(operatorName);
    app::LoadOrderGrid(mainwin::orderQuerySelect(!operatorName.isEmpty()), params);
    app::LoadCashSummary();
}

void frmMain::Stardate_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        Command8_Click();
}

void frmMain::Enddate_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        Command8_Click();
}

void frmMain::DataGrid2_DblClick()
{
    const int row = currentRow(DataGrid2);
    // The call window opens only for a row whose column 0 holds a nonzero number.
    if (row >= 0 && wholeNumber(callModel()->text(row, 0)) != 0)
        app::forms::show<frmCL>();
}

void frmMain::datagrid3_DblClick()
{
    const int row = currentRow(datagrid3);
    // The order key is read from column 1, because column 0 holds the tick.
    if (row >= 0 && wholeNumber(orderModel()->text(row, 1)) != 0)
        app::forms::show<SalesDetail>();
}

void frmMain::mnuAddKH_Click()
{
    command1_Click();
}

void frmMain::mnuLDKH_Click()
{
    // The menu command runs the same check as a double-click on the call grid.
    DataGrid2_DblClick();
}

// ---- Order grid: pop-up menu, sorting, ticks ---------------------------

void frmMain::datagrid3_MouseDown(int Button, int /*Shift*/, int X, int Y)
{
    // The twips are converted back to pixels in datagrid3's coordinates.
    const QPoint at(platform::twipsToPixels(X), platform::twipsToPixels(Y));
    // After a right press opens the menu, the code still falls through, so a right press on the
    // header also sorts.
    if (Button == 2)
        sssssright->popup(datagrid3->mapToGlobal(at));

    QHeaderView* header = datagrid3->horizontalHeader();
    // A press counts as a header press when its y is above the header's bottom edge. The header's
    // x offset inside the table is subtracted before looking up the column.
    if (at.y() < header->geometry().bottom() + 1) {
        // A press on the header sorts, whatever the button, and leaves the
        // ticks alone.
        const int column = header->logicalIndexAt(at.x() - header->x());
        if (column >= 0)
            sortOrderGrid(column);
        return;
    }
    if (Button != 1)
        return;
    QWidget* rows = datagrid3->viewport();
    const int row = datagrid3->rowAt(at.y() - rows->y());
    if (row < 0)
        return;
    // A press to the right of the last column gives -1 from columnAt, which is clamped to column
    // 0.
    const int column = std::max(datagrid3->columnAt(at.x() - rows->x()), 0);
    datagrid3->setCurrentIndex(orderModel()->index(row, column));
    tickCurrentOrderRow();
}

void frmMain::tickCurrentOrderRow()
{
    app::TableModel* orders = orderModel();
    const QModelIndex current = datagrid3->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // A ticked row is always unticked. An unticked row is ticked only when mayTickOrder accepts
    // its columns 10, 11 and 12.
    if (orders->text(row, 0) == kTick)
        orders->setData(orders->index(row, 0), QString());
    else if (mainwin::mayTickOrder(orders->text(row, 10), orders->text(row, 11), orders->text(row, 12)))
        orders->setData(orders->index(row, 0), kTick);
    datagrid3->setCurrentIndex(current);
}

void frmMain::sortOrderGrid(int column)
{
    app::TableModel* orders = orderModel();
    const int columns = orders->columnCount();
    if (column < 0 || column >= columns)
        return;
    // A column whose caption already carries the ascending mark sorts descending, and any other
    // column sorts ascending. So the first click sorts ascending, the second descending, the third
    // ascending again.
    const bool ascending = !orders->caption(column).startsWith(mainwin::kAscendingMark);

    QStringList captions;
    // The marks are stripped from every caption, so only the sorted column shows one.
    for (const QString& caption : orders->captions())
        captions.append(mainwin::withoutSortMark(caption));
    captions[column].prepend(ascending ? mainwin::kAscendingMark : mainwin::kDescendingMark);

    // An index permutation is sorted against keys copied once. stable_sort keeps rows with equal
    // keys in their present order, so sorting by one column and then another keeps the first order
    // within ties.
    std::vector<int> order(size_t(orders->rowCount()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<QString> keys(order.size());
    for (int r : order)
        keys[size_t(r)] = orders->text(r, column);
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
        const int c = mainwin::compareOrderCells(keys[size_t(a)], keys[size_t(b)]);
        // Descending uses c > 0 rather than negating the ascending test, so equal keys never
        // compare as less in either direction.
        return ascending ? c < 0 : c > 0;
    });

    // Whole rows move, ticks and colours with them; the widths stay.
    db::GridRows builder(captions);
    builder.reserve(qsizetype(order.size()));
    for (int r : order) {
        for (int c = 0; c < columns; ++c) {
            // Null cells are rebuilt as nulls, kept apart from empty text.
            if (orders->isNull(r, c))
                builder.addNull();
            else
                builder.addText(orders->text(r, c));
        }
        builder.setRowColor(orders->rowColorNumber(r));
    }
    QHeaderView* header = datagrid3->horizontalHeader();
    // Width and hidden state are read before assign and written back column by column afterwards.
    std::vector<std::pair<int, bool>> widths;
    for (int c = 0; c < columns; ++c)
        widths.emplace_back(header->sectionSize(c), header->isSectionHidden(c));
    // The current row's position is kept, not its order: after the sort, that position shows
    // whichever order moved there, and the current column becomes the sorted one. With no current
    // row, row 0 is used.
    const int row = currentRow(datagrid3);
    orders->assign(std::move(builder));
    for (int c = 0; c < columns; ++c) {
        datagrid3->setColumnWidth(c, widths[size_t(c)].first);
        datagrid3->setColumnHidden(c, widths[size_t(c)].second);
    }
    if (orders->rowCount() > 0)
        datagrid3->setCurrentIndex(orders->index(std::max(row, 0), column));
}

void frmMain::mnusk_Click()
{
    using namespace platform;
    // The close-order window closes the first ticked order, so that is the
    // order whose state is checked.
    const QString ticked = firstTickedOrder(orderModel());
    if (ticked.isEmpty()) {
        MsgBox(QStringLiteral("未选中订单，请重新勾选订单后，再按回单按钮"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    // The state is looked up by the ticked key; a key that is no number is looked up as 0.
    const std::optional<qint64> state = mainwin::orderState(*app::shared().Conn, wholeNumber(ticked));
    app::CloseConn();
    if (!state) {
        MsgBox(QStringLiteral("此订单已不存在，可能已经被删除，请刷新订单列表"), vbInformation);
        return;
    }
    // An order that is already closed is refused before the close-order window opens.
    if (*state == mainwin::kClosedOrder) {
        MsgBox(QStringLiteral("此单已回，请不要多次回单，如果订单有错误，请直接修改"), vbInformation);
        return;
    }
    app::forms::show<frmSK>();
}

void frmMain::mnuJH_Click()
{
    app::forms::show<frmJHd>();
}

void frmMain::exportsaleeee_Click()
{
    // The export takes the order model, the date range and the texts of four summary labels.
    app::ExportListToExcel(app::orderListExport(orderModel(), Stardate->date(), Enddate->date(),
                                                {SalesNun->text(), SalesRec->text(), SalesHP->text(), RepXJCR->text()}));
}

// ---- Toolbar -----------------------------------------------------------

void frmMain::Toolbar1_ButtonClick(QAction* Button)
{
    using namespace platform;
    // The action's data string chooses the command; an unknown key does nothing.
    if (!Button)
        return;
    const QString key = Button->data().toString();
    if (key == QLatin1String("export")) {
        Exporttoexcel();
    } else if (key == QLatin1String("bumAddCust")) {
        command1_Click();
    } else if (key == QLatin1String("del")) {
        // The right is checked here and again inside command3_Click.
        if (!app::HasRight(app::shared().UserRights, QStringLiteral("d_cust")))
            MsgBox(QStringLiteral("您无权删除客户资料"), vbCritical | vbOKOnly, QStringLiteral("客户资料"));
        else
            command3_Click();
    } else if (key == QLatin1String("refresh")) {
        command4_Click();
    } else if (key == QLatin1String("edit")) {
        if (firstTickedOrder(orderModel()).isEmpty())
            MsgBox(QStringLiteral("未选中订单，请重新勾选订单后，再按派单按钮"), vbOKOnly);
        else
            app::forms::show<Paidan>();
    } else if (key == QLatin1String("sk")) {
        // mnusk_Click repeats this tick check and then also checks the order's state.
        if (firstTickedOrder(orderModel()).isEmpty())
            MsgBox(QStringLiteral("未选中订单，请重新勾选订单后，再按回单按钮"), vbOKOnly);
        else
            mnusk_Click();
    } else if (key == QLatin1String("jh")) {
        if (!app::HasRight(app::shared().UserRights, QStringLiteral("a_chan")))
            MsgBox(QStringLiteral("您无权开进货单"), vbCritical | vbOKOnly, QStringLiteral("增加资料"));
        else
            mnuJH_Click();
    } else if (key == QLatin1String("gys")) {
        app::forms::show<backstore>();
    }
}

// ---- Customer export, payment list, help and web pages -----------------

void frmMain::Exporttoexcel()
{
    using namespace platform;
    // Only an administrator may export customers.
    if (!app::IsAdministrator(app::shared().UserRights)) {
        MsgBox(QStringLiteral("您无权导出客户资料"), vbCritical | vbOKOnly, QStringLiteral("导出资料"));
        return;
    }
    const QString workSet = app::workSetFile(programFolder());
    // The backup warning is shown each time, before the path is asked for, so it appears even if
    // the operator then cancels.
    MsgBox(QStringLiteral("请不要使用此功能来备份数据，备份数据请直接复制'") + QDir::toNativeSeparators(workSet)
               + QStringLiteral("'这个数据库文件,导出继续执行..."),
           vbCritical | vbOKOnly, QStringLiteral("导出资料"));

    const QString path = app::askWorkbookPath(this, QStringLiteral("Custmor"));
    // An empty path means the operator cancelled, and nothing is exported.
    if (path.isEmpty())
        return;
    // The local work set, whichever data set this run works on.
    db::Status opened;
    const db::DatabasePtr source = app::openConnection(app::connStrFor(workSet), &opened);
    if (!source) {
        MsgBox(app::connectionProblemText(opened.error(), workSet), vbCritical | vbOKOnly, QStringLiteral("导出资料"));
        return;
    }
    // A workbook that could not be written is said so; a written one is
    // where the operator chose, and nothing more is shown.
    if (const db::Status written = mainwin::writeCustomerExport(*source, path); !written)
        MsgBox(written.message(), vbCritical | vbOKOnly, QStringLiteral("导出资料"));
}

void frmMain::gzhpay_Click()
{
    using namespace platform;
    // The payment window opens only when the payment file exists.
    if (!QFileInfo::exists(mainwin::wechatPaymentFile())) {
        MsgBox(QStringLiteral("你没开通微信公众号下单在线支付功能，或没查询权限。"), vbCritical | vbOKOnly,
               QStringLiteral("微信在经支付检测"));
        return;
    }
    app::forms::show<Repwxpay>();
}

void frmMain::mnuhelponline_Click()
{
    const QString help = mainwin::helpFile();
    // A missing help file is reported with its path, and nothing is opened.
    if (!QFileInfo::exists(help)) {
        platform::MsgBox(QStringLiteral("找不到帮助文件 %1，无法打开操作说明。").arg(QDir::toNativeSeparators(help)),
                         platform::vbExclamation, QStringLiteral("操作说明"));
        return;
    }
    platform::openUrl(QUrl::fromLocalFile(help));
}

namespace {

void openWebPage(const char* settingKey)
{
    // An address that is not valid opens nothing and shows no message.
    const QUrl url = mainwin::webAddress(QString::fromLatin1(settingKey));
    if (url.isValid())
        platform::openUrl(url);
}

} // namespace

void frmMain::mnuComHom_Click()
{
    openWebPage("Web/HomePage");
}

void frmMain::mnuTechSup_Click()
{
    openWebPage("Web/Faq");
}

void frmMain::Label2_Click()
{
    openWebPage("Web/Site");
}

// Closes every ticked order at once; once the run went ahead, every list
// is rebuilt as the refresh button does.
void frmMain::munplhd_Click()
{
    // When closeTickedOrders returns false, the lists are left as they are.
    if (delivery::closeTickedOrders(app::TickedOrders()))
        command4_Click();
}
