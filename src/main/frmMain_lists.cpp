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

#include <algorithm>
#include <QComboBox>
#include <QFont>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>

namespace {

const QString kTick = QStringLiteral("√");

// The screen the main window shows on (the only one at an office).
int screenWidthPixels(const QWidget* grid)
{
    const QScreen* screen = grid->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// A share of the screen's width, rounded as the grid rounds twips.
int screenShare(const QWidget* grid, double share)
{
    return int(platform::roundHalfEven(platform::pixelsToTwips(screenWidthPixels(grid)) * share));
}

// The grids' face: the 9-point Song face (12 pixels) of the office's
// machines, or where it is missing a face of its proportions (Latin half
// as wide as Chinese). The widths that are shares of the screen's width
// were made for it on a screen 1280 pixels across; on a narrower screen it
// shrinks with them, so that the same texts show whole.
void fitGridFace(QTableView* grid)
{
    constexpr int kSongPixels = 12;
    constexpr int kDesignedScreen = 1280;
    constexpr int kSmallestPixels = 7;
    QFont face = grid->font();
    face.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Zen Hei Mono")});
    face.setPixelSize(
        std::clamp(kSongPixels * screenWidthPixels(grid) / kDesignedScreen, kSmallestPixels, kSongPixels));
    // The heading row does not always take the grid's face of itself.
    for (QWidget* part : {static_cast<QWidget*>(grid), static_cast<QWidget*>(grid->horizontalHeader())}) {
        if (face != part->font())
            part->setFont(face);
    }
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
    fitGridFace(grid);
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
    fitGridFace(grid);
    int c = 0;
    for (const app::OrderColumn& col : app::orderColumns())
        showColumnTwips(grid, c++, col.share > 0 ? screenShare(grid, col.share) : col.twips);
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
                              {1, screenShare(DataGrid2, 0.02)},
                              {2, layout.DG2ColSJwith},
                              {3, layout.DG2ColTelwith},
                              {4, screenShare(DataGrid2, 0.04)},
                              {5, layout.DG2ColKHwith},
                              {6, layout.DG2ColDzwith},
                              {7, screenShare(DataGrid2, 0.03)},
                              {8, screenShare(DataGrid2, 0.08)},
                              {9, screenShare(DataGrid2, 0.04)},
                              {10, screenShare(DataGrid2, 0.14)},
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
