// The main window's side of the seam: its grids filled from the list rules,
// its date range, operator box, ticks and current rows read for the other
// windows.
#include "main/frmMain.h"
#include "platform/numtext.h"
#include "app/connection.h"

#include "app/lists.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>

namespace {

const QString kTick = QStringLiteral("√");

int screenWidthTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? platform::pixelsToTwips(screen->geometry().width()) : 0;
}

// A share of the screen's width, rounded as the grid rounds twips.
int screenShare(double share)
{
    return int(platform::roundHalfEven(screenWidthTwips() * share));
}

// A width of 0 hides the column; a negative width leaves the grid's default.
void showColumnTwips(QTableView* grid, int column, int twips)
{
    if (twips < 0) {
        grid->setColumnHidden(column, false);
        grid->setColumnWidth(column, grid->horizontalHeader()->defaultSectionSize());
        return;
    }
    grid->setColumnHidden(column, twips == 0);
    grid->setColumnWidth(column, platform::twipsToPixels(twips));
}

// Lays the columns out anew after a load: every column at the grid's
// default, then the given widths by position.
void layoutColumns(QTableView* grid, std::initializer_list<std::pair<int, int>> widths)
{
    const int columns = grid->model()->columnCount();
    for (int c = 0; c < columns; ++c)
        showColumnTwips(grid, c, -1);
    for (const auto& [column, twips] : widths) {
        if (column < columns)
            showColumnTwips(grid, column, twips);
    }
}

void layoutOrderColumns(QTableView* grid)
{
    int c = 0;
    for (const app::OrderColumn& col : app::orderColumns())
        showColumnTwips(grid, c++, col.share > 0 ? screenShare(col.share) : col.twips);
}

// Opens the shared connection anew and reads one select's rows.
db::Result<db::GridRows> readGrid(const QString& sql, const QVariantList& params)
{
    if (!app::OpenConnChecked())
        return db::Error{db::Error::NotOpen, 0, QStringLiteral("database not open")};
    db::Result<db::GridRows> rows = db::GridRows::fromSelect(*app::shared().Conn, sql, params);
    app::CloseConn();
    return rows;
}

std::optional<qint64> keyIn(const app::TableModel* model, const QTableView* grid, int column)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 key = model->text(current.row(), column).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

} // namespace

void frmMain::loadCustomerGrid(const QString& sql, const QVariantList& params)
{
    db::Result<db::GridRows> rows = readGrid(sql, params);
    if (!rows)
        return;
    customerModel()->assign(std::move(*rows));
    custnum->setText(app::customerCountText(customerModel()->rowCount()));
    placeStatusRow();
    layoutColumns(DataGrid1, {{0, 0}, {1, 1000}, {2, 2000}});
    customerModel()->setColumnAlignment(1, Qt::AlignCenter);
}

void frmMain::loadCallGrid()
{
    db::Result<db::GridRows> rows = readGrid(app::callSelect(), app::dateRangeParams(startDate(), endDate()));
    if (!rows) {
        // The grid keeps what it showed; the next load finds the formats fixed.
        app::SetDateFormats();
        return;
    }
    callModel()->assign(std::move(*rows));
    const app::UserLayoutVars& layout = app::shared().UserLayout;
    layoutColumns(DataGrid2, {{0, 0},
                              {1, screenShare(0.02)},
                              {2, layout.DG2ColSJwith},
                              {3, layout.DG2ColTelwith},
                              {4, screenShare(0.04)},
                              {5, layout.DG2ColKHwith},
                              {6, layout.DG2ColDzwith},
                              {7, screenShare(0.03)},
                              {8, screenShare(0.08)},
                              {9, screenShare(0.04)},
                              {10, screenShare(0.14)},
                              {11, 0},
                              {12, 0}});
    callModel()->setColumnAlignment(1, Qt::AlignCenter);
    callModel()->setColumnFormat(1, &app::handledMark);
}

void frmMain::loadOrderGrid(const QString& sql, const QVariantList& params)
{
    // A work set that cannot be opened leaves the list as it was (the
    // operator has been told why); a select that fails shows its message and
    // the header row alone.
    if (!app::OpenConnChecked())
        return;
    db::Result<app::OrderList> list = app::readOrderList(*app::shared().Conn, sql, params,
                                                         app::minuteStamp(app::listsNow()),
                                                         app::shared().OrderTimeLimit);  // left open for the caller
    app::OrderTotals totals;
    if (!list) {
        platform::MsgBox(list.error().message, platform::vbOKOnly);
        // The count keeps its text, the sums read 0.
        orderModel()->clear(app::orderCaptions());
    } else {
        totals = list->totals;
        orderModel()->assign(std::move(list->rows));
        SalesNun->setText(app::salesNunText(totals));
    }
    layoutOrderColumns(datagrid3);
    SalesRec->setText(app::salesRecText(totals));
    SalesHP->setText(app::salesHPText(totals));
    placeStatusRow();
}

void frmMain::loadCashSummary()
{
    if (!app::OpenConnChecked())
        return;
    const db::Result<app::CashTotals> totals =
        app::readCashTotals(*app::shared().Conn, app::dateRangeParams(startDate(), endDate()), operatorFilter());
    app::CloseConn();
    if (totals) {
        RepXJCR->setText(app::cashSummaryText(*totals));
        placeStatusRow();
    }
}

QDate frmMain::startDate() const
{
    return Stardate->date();
}

QDate frmMain::endDate() const
{
    return Enddate->date();
}

QString frmMain::operatorFilter() const
{
    return czz->currentText().trimmed();
}

QList<app::TickedOrder> frmMain::tickedOrders() const
{
    QList<app::TickedOrder> ticked;
    const app::TableModel* orders = orderModel();
    for (int r = 0; r < orders->rowCount(); ++r) {
        if (orders->text(r, 0) != kTick)
            continue;
        app::TickedOrder order;
        order.id = orders->text(r, 1).trimmed().toLongLong();
        order.number = orders->text(r, 2);
        order.customerNo = orders->text(r, 4);
        order.deliveryPerson = orders->text(r, 7);
        ticked.append(order);
    }
    return ticked;
}

std::optional<qint64> frmMain::currentOrderId() const
{
    return keyIn(orderModel(), datagrid3, 1);
}

std::optional<qint64> frmMain::currentCallId() const
{
    return keyIn(callModel(), DataGrid2, 0);
}

std::optional<qint64> frmMain::currentCustomerId() const
{
    return keyIn(customerModel(), DataGrid1, 0);
}

QString frmMain::callerIdText() const
{
    // The box writes the number followed by NUL characters.
    const qsizetype end = CallerIdText.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? CallerIdText : CallerIdText.left(end));
}
