#include "app/lists.h"

#include "app/forms.h"
#include "app/module1.h"
#include "db/dates.h"
#include "db/tablemodel.h"
#include "main/frmMain.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "platform/units.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <charconv>

namespace app {

namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> now;
    return now;
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

frmMain* mainWindow()
{
    return forms::existing<frmMain>();
}

db::TableModel* modelOf(QTableView* grid)
{
    return qobject_cast<db::TableModel*>(grid->model());
}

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
void setColumnTwips(QTableView* grid, int column, int twips)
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
        setColumnTwips(grid, c, -1);
    for (const auto& [column, twips] : widths) {
        if (column < columns)
            setColumnTwips(grid, column, twips);
    }
}

// Opens the shared connection anew and fills one grid from a select.
bool loadGrid(QTableView* grid, const QString& sql, const QVariantList& params)
{
    OpenConn();
    const db::DatabasePtr conn = shared().Conn;
    const bool ok = conn && conn->isOpen() && modelOf(grid)->load(*conn, sql, params).ok();
    CloseConn();
    return ok;
}

QString decimal(qint64 n)
{
    return QString::number(n);
}

} // namespace

void setListsClock(std::function<QDateTime()> nowFunction)
{
    clock() = std::move(nowFunction);
}

// ---- Customer and call lists -------------------------------------------

QString customerSelect(bool mayBrowse, bool addressFirst)
{
    const QString nameAndAddress = addressFirst ? QStringLiteral("KH_DZ as 地址,KH_KH as 客户")
                                                : QStringLiteral("KH_KH as 客户,KH_DZ as 地址");
    return QStringLiteral("select kh_id,KH_NO as 编号,") + nameAndAddress
           + QStringLiteral(",KH_LXR as 联系人,KH_DH as 电话,KH_SKFS as 收款方式,KH_BZ as 备注  from Company ")
           + (mayBrowse ? QStringLiteral("where KH_ID<>1 order by KH_ID desc") : QStringLiteral("where 2=3"));
}

QString standardCustomerSelect(bool addressFirst)
{
    return customerSelect(HasRight(shared().UserRights, QStringLiteral("b_cust")), addressFirst);
}

void LoadCustomerGrid(const QString& sql, const QVariantList& params)
{
    frmMain* frm = mainWindow();
    if (!frm)
        return;
    if (!loadGrid(frm->DataGrid1, sql, params))
        return;
    frm->custnum->setText(QStringLiteral("客户数:") + decimal(frm->customerModel()->rowCount()));
    layoutColumns(frm->DataGrid1, {{0, 0}, {1, 1000}, {2, 2000}});
    frm->customerModel()->setColumnAlignment(1, Qt::AlignCenter);
}

QString callSelect()
{
    return QStringLiteral(
        "select a.LD_ID,a.CL as 处理,a.RQ as 时间,a.DH as 电话号码,b.KH_NO as 编号,b.KH_KH as 客户名称,"
        "b.KH_DZ as 客户地址,b.KH_pq as 片区,a.pp as 订购品牌,a.JSR as 接线人,a.DESCRIPT as 事由,a.KH_ID,b.KH_KH "
        "from LDKH a inner join Company b on a.KH_ID=b.KH_ID "
        "where a.RQ>=? and a.RQ<=? order by a.CL desc,a.RQ desc");
}

QString handledMark(const QString& text, bool isNull)
{
    if (isNull)
        return QString();
    bool number = false;
    const double flag = text.toDouble(&number);
    if (!number)
        return text;
    return flag != 0 ? QStringLiteral("√") : QStringLiteral("--");
}

void LoadCallGrid()
{
    frmMain* frm = mainWindow();
    if (!frm)
        return;
    if (!loadGrid(frm->DataGrid2, callSelect(), dateRangeParams())) {
        // The grid keeps what it showed; the next load finds the formats fixed.
        SetDateFormats();
        return;
    }
    const UserLayoutVars& layout = shared().UserLayout;
    layoutColumns(frm->DataGrid2, {{0, 0},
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
    frm->callModel()->setColumnAlignment(1, Qt::AlignCenter);
    frm->callModel()->setColumnFormat(1, &handledMark);
}

// ---- Order list ----------------------------------------------------------

QString orderSelectHead()
{
    return QStringLiteral(
        "select a.Sal_ID,a.Sal_NO,b.KH_PQ,b.KH_NO,b.KH_KH,b.KH_DH,a.Sal_ywy,a.totlemoney,a.receivemoney,a.SYJ,"
        "a.HT,a.SP,a.TotalNum,a.Sal_SKFS,a.operater,a.description,a.Odstate,a.KH_DZ,a.Sal_DATE "
        "from Sales a inner join Company b on b.KH_NO=a.KH_NO");
}

QString standardOrderSelect()
{
    return orderSelectHead()
           + QStringLiteral(" where a.Sal_DATE>=? and a.Sal_DATE<=? order by a.Odstate,a.Sal_DATE desc");
}

QVariantList dateRangeParams()
{
    frmMain* frm = mainWindow();
    if (!frm)
        return {QVariant(), QVariant()};
    const db::DateRange range = db::rangeThroughEndDay(frm->Stardate->date(), frm->Enddate->date());
    return {range.from, range.through};
}

std::optional<qint64> minuteStamp(QByteArrayView s)
{
    // "yyyy-MM-dd HH:mm", seconds and anything after them ignored.
    if (s.size() < 16 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':')
        return std::nullopt;
    auto number = [&s](int from, int length, int& out) {
        const char* begin = s.data() + from;
        const auto r = std::from_chars(begin, begin + length, out);
        return r.ec == std::errc() && r.ptr == begin + length;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi))
        return std::nullopt;
    const QDate day(y, mo, d);
    if (!day.isValid() || h > 23 || mi > 59)
        return std::nullopt;
    return day.toJulianDay() * 1440 + h * 60 + mi;
}

qint64 minuteStamp(const QDateTime& moment)
{
    const QTime t = moment.time();
    return moment.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
}

std::optional<qint64> orderAgeMinutes(QByteArrayView storedDate, qint64 nowMinute)
{
    const std::optional<qint64> stamp = minuteStamp(storedDate);
    if (!stamp)
        return std::nullopt;
    return nowMinute - *stamp;
}

QByteArray orderAgeText(QByteArrayView storedDate, std::optional<qint64> odstate, qint64 nowMinute)
{
    const std::optional<qint64> age = orderAgeMinutes(storedDate, nowMinute);
    if (!age)
        return {};
    QByteArray text(storedDate.data() + 11, 5);  // HH:mm
    if (odstate && *odstate < 2) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, *age);
        text.append('-');
        text.append(buf, r.ptr - buf);
    }
    return text;
}

quint32 orderRowColor(std::optional<qint64> odstate, bool hasDeliveryPerson, std::optional<qint64> ageMinutes,
                      qint64 timeLimit)
{
    quint32 color = kNoRowColor;
    if (odstate) {
        if (*odstate == 0)
            color = hasDeliveryPerson ? kAssignedColor : kUnprintedColor;
        else if (*odstate == 1)
            color = kPrintedColor;
        else if (*odstate == 2)
            color = kClosedColor;
        if (*odstate < 2 && ageMinutes && *ageMinutes > timeLimit)
            color = kLateColor;
    }
    return color;
}

bool countsAsUnpaid(QByteArrayView method)
{
    static const QByteArray methods[] = {QByteArrayLiteral("现金"), QByteArrayLiteral("签单"),
                                         QByteArrayLiteral("支付宝"), QByteArrayLiteral("微信"),
                                         QByteArrayLiteral("月结")};
    for (const QByteArray& m : methods) {
        if (method == m)
            return true;
    }
    return false;
}

void OrderTotals::add(const OrderAmounts& order)
{
    ++count;
    sales += order.total;
    quantity += order.quantity;
    received += order.received + order.deposit;
    if (order.unpaidMethod && order.total > order.received)
        unpaid += order.total - order.received;
    returnedEmpties += order.returnedEmpties;
    tickets += order.tickets;
}

QString salesNunText(const OrderTotals& t)
{
    return decimal(t.count) + QStringLiteral(" 条销售记录  总销售额: ￥") + platform::numText(t.sales);
}

QString salesRecText(const OrderTotals& t)
{
    return QStringLiteral("总收款:￥") + platform::numText(t.received) + QStringLiteral("  总收票 ")
           + platform::numText(t.tickets) + QStringLiteral("  张  未收款:") + platform::numText(t.unpaid);
}

QString salesHPText(const OrderTotals& t)
{
    return QStringLiteral("总数量 ") + platform::numText(t.quantity) + QStringLiteral("     回空桶 ")
           + platform::numText(t.returnedEmpties);
}

namespace {

struct OrderColumn {
    const char* caption;
    const char* field;  // the select's field shown in the column, none for 0 and 17
    double share;       // of the screen width; 0 for a fixed width
    int twips;          // fixed width; -1 for the grid's default
};

const OrderColumn kOrderColumns[] = {
    {"", nullptr, 0, 240},
    {"Sal_id", "Sal_ID", 0, 16},
    {"NO", "Sal_NO", 0.07, 0},
    {"时效", nullptr, 0.04, 0},
    {"编号", "KH_NO", 0.04, 0},
    {"客户名称", "KH_KH", 0.1, 0},
    {"客户电话", "KH_DH", 0.09, 0},
    {"送货员", "Sal_ywy", 0.03, 0},
    {"总金额", "totlemoney", 0.04, 0},
    {"收款金额", "receivemoney", 0.04, 0},
    {"回桶", "HT", 0.03, 0},
    {"收票", "SP", 0.02, 0},
    {"数量", "TotalNum", 0.03, 0},
    {"收款方式", "Sal_SKFS", 0.04, 0},
    {"操作者", "operater", 0.03, 0},
    {"备注", "description", 0.08, 0},
    {"配送地址", "KH_DZ", 0.12, 0},
    {"", nullptr, 0, -1},
};
constexpr int kOrderColumnCount = int(std::size(kOrderColumns));
constexpr int kAgeColumn = 3;
constexpr int kQuantityColumn = 12;

QStringList orderCaptions()
{
    QStringList captions;
    for (const OrderColumn& c : kOrderColumns)
        captions.append(QString::fromUtf8(c.caption));
    return captions;
}

void layoutOrderColumns(QTableView* grid)
{
    for (int c = 0; c < kOrderColumnCount; ++c) {
        const OrderColumn& col = kOrderColumns[c];
        setColumnTwips(grid, c, col.share > 0 ? screenShare(col.share) : col.twips);
    }
}

// Reads the whole select into the grid's rows and the totals. Fails on the
// first error, leaving `builder` and `totals` partly filled.
db::Status readOrders(db::GridQuery& query, db::TableModel::Builder& builder, OrderTotals& totals)
{
    int field[kOrderColumnCount];
    for (int c = 0; c < kOrderColumnCount; ++c)
        field[c] = kOrderColumns[c].field ? query.columnIndex(QString::fromLatin1(kOrderColumns[c].field)) : -1;
    auto at = [&query](const char* name) { return query.columnIndex(QString::fromLatin1(name)); };
    const int odstateAt = at("Odstate"), dateAt = at("Sal_DATE"), ywyAt = at("Sal_ywy"), syjAt = at("syj"),
              skfsAt = at("Sal_SKFS");
    const int totalAt = field[8], receivedAt = field[9], htAt = field[10], spAt = field[11],
              quantityAt = field[kQuantityColumn];

    const qint64 nowMinute = minuteStamp(now());
    const qint64 timeLimit = shared().OrderTimeLimit;
    for (;;) {
        db::Result<bool> more = query.next();
        if (!more)
            return more.status();
        if (!*more)
            return {};
        const std::optional<qint64> odstate =
            query.isNumber(odstateAt) ? std::optional<qint64>(query.toInt(odstateAt)) : std::nullopt;
        const QByteArrayView date = query.utf8(dateAt);

        OrderAmounts amounts;
        amounts.total = query.toDouble(totalAt);
        amounts.received = query.toDouble(receivedAt);
        amounts.deposit = query.toDouble(syjAt);
        amounts.returnedEmpties = query.toDouble(htAt);
        amounts.tickets = query.toDouble(spAt);
        amounts.quantity = query.toDouble(quantityAt);
        amounts.unpaidMethod = countsAsUnpaid(query.utf8(skfsAt));
        totals.add(amounts);

        for (int c = 0; c < kOrderColumnCount; ++c) {
            if (c == kAgeColumn)
                builder.addText(QByteArrayView(orderAgeText(date, odstate, nowMinute)));
            else if (c == kQuantityColumn && query.isNumber(quantityAt) && amounts.quantity == 0)
                builder.addText(QByteArrayView());
            else if (field[c] >= 0)
                builder.addValue(query, field[c]);
            else
                builder.addText(QByteArrayView());
        }
        builder.setRowColor(
            orderRowColor(odstate, !query.utf8(ywyAt).isEmpty(), orderAgeMinutes(date, nowMinute), timeLimit));
    }
}

} // namespace

void LoadOrderGrid(const QString& sql, const QVariantList& params)
{
    frmMain* frm = mainWindow();
    if (!frm)
        return;
    OpenConn();
    const db::DatabasePtr conn = shared().Conn;  // left open for the caller
    db::TableModel::Builder builder(orderCaptions());
    OrderTotals totals;
    db::Status status;
    if (!conn || !conn->isOpen())
        status = conn ? conn->lastError() : db::Error{db::Error::NotOpen, 0, QStringLiteral("database not open")};
    if (status) {
        db::Result<db::GridQuery> query = db::GridQuery::run(*conn, sql, params);
        status = query ? readOrders(*query, builder, totals) : query.status();
    }
    if (!status) {
        platform::MsgBox(status.message(), platform::vbOKOnly);
        // The header row alone; the count keeps its text, the sums read 0.
        frm->orderModel()->clear(orderCaptions());
        totals = OrderTotals();
    } else {
        frm->orderModel()->assign(std::move(builder));
        frm->SalesNun->setText(salesNunText(totals));
    }
    layoutOrderColumns(frm->datagrid3);
    frm->SalesRec->setText(salesRecText(totals));
    frm->SalesHP->setText(salesHPText(totals));
}

// ---- Cash summary --------------------------------------------------------

int cashItemSign(const QString& item)
{
    static const QStringList in = {QStringLiteral("收押金"), QStringLiteral("收月结款"), QStringLiteral("收气票款"),
                                   QStringLiteral("充气票款"), QStringLiteral("收其它款")};
    static const QStringList out = {QStringLiteral("退押金"), QStringLiteral("付其它款")};
    if (in.contains(item))
        return 1;
    if (out.contains(item))
        return -1;
    return 0;
}

void CashTotals::add(const QString& item, double amount, double cylinders)
{
    const int sign = cashItemSign(item);
    if (sign > 0)
        moneyIn += amount;
    else if (sign < 0)
        moneyOut += amount;
    returnedCylinders += cylinders;
}

QString cashSummaryText(const CashTotals& t)
{
    return QStringLiteral("其它收入:￥") + platform::numText(t.moneyIn - t.moneyOut) + QStringLiteral(" 元    其它回瓶:")
           + platform::numText(t.returnedCylinders);
}

QString cashJournalSelect(bool oneOperator)
{
    return QStringLiteral(
               "select b.KH_NO,b.KH_KH,a.FSDate,a.XJitemName,a.XJJE,a.XJTTSL,a.XJBZ,a.XJCZZ "
               "from XJMX a inner join company b on a.KH_NO = b.KH_NO where a.FSDate>=? and a.FSDate<=?")
           + (oneOperator ? QStringLiteral(" and a.XJCZZ=?") : QString()) + QStringLiteral(" order by a.FSDate desc");
}

void LoadCashSummary()
{
    frmMain* frm = mainWindow();
    if (!frm)
        return;
    const QString operatorName = frm->czz->currentText().trimmed();
    QVariantList params = dateRangeParams();
    if (!operatorName.isEmpty())
        params.append(operatorName);

    OpenConn();
    const db::DatabasePtr conn = shared().Conn;
    std::optional<CashTotals> totals;
    if (conn && conn->isOpen()) {
        db::Result<db::GridQuery> query = db::GridQuery::run(*conn, cashJournalSelect(!operatorName.isEmpty()), params);
        if (query) {
            const int item = query->columnIndex(u"XJitemName"), amount = query->columnIndex(u"XJJE"),
                      cylinders = query->columnIndex(u"XJTTSL");
            CashTotals sums;
            for (;;) {
                db::Result<bool> more = query->next();
                if (!more || !*more) {
                    if (more)
                        totals = sums;
                    break;
                }
                sums.add(QString::fromUtf8(query->utf8(item)), query->toDouble(amount), query->toDouble(cylinders));
            }
        }
    }
    CloseConn();
    if (totals)
        frm->RepXJCR->setText(cashSummaryText(*totals));
}

// ---- Product hand-over ---------------------------------------------------

PickedProduct pickedProductOf(const QAbstractItemView* grid)
{
    PickedProduct picked;
    if (!grid || !grid->model() || !grid->currentIndex().isValid())
        return picked;
    const QAbstractItemModel* model = grid->model();
    const int row = grid->currentIndex().row();
    auto cell = [&](int column) -> std::optional<QString> {
        if (column >= model->columnCount())
            return std::nullopt;
        return model->index(row, column).data(Qt::DisplayRole).toString();
    };
    picked.product = cell(1);
    picked.description = cell(2);
    picked.inprice = cell(3);
    picked.price = cell(4);
    return picked;
}

namespace {

// Writes the text of a box, raising its change notification as typing does.
void setBoxText(QWidget* box, const std::optional<QString>& text)
{
    if (!box || !text)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(*text);
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->isEditable() ? combo->setEditText(*text) : combo->setCurrentText(*text);
    else if (auto* label = qobject_cast<QLabel*>(box))
        label->setText(*text);
    else if (auto* button = qobject_cast<QAbstractButton*>(box))
        button->setText(*text);
}

void fillLine(ProductLineWindow& window, bool purchase, int line, const PickedProduct& picked)
{
    const QString one = QStringLiteral("1");
    setBoxText(window.lineControl(QStringLiteral("product"), line), picked.product);
    setBoxText(window.lineControl(QStringLiteral("description"), line), picked.description);
    setBoxText(window.lineControl(QStringLiteral("Price"), line), purchase ? picked.inprice : picked.price);
    setBoxText(window.lineControl(QStringLiteral("num"), line), one);
    setBoxText(window.lineControl(QStringLiteral("Hpnum"), line), one);
}

// A new line under `line`: buttons 100 twips below the button above, boxes
// directly under the box above, every box empty but the commission "0".
void addLineBelow(ProductLineWindow& window, int line)
{
    struct Element {
        const char* array;
        bool button;
        const char* text;
    };
    static const Element elements[] = {
        {"command3", true, nullptr}, {"dels", true, nullptr}, {"product", false, ""}, {"Price", false, ""},
        {"description", false, ""},  {"num", false, ""},      {"TotalSM", false, ""}, {"Hpnum", false, ""},
        {"SalTC", false, "0"},
    };
    for (const Element& e : elements) {
        const QString array = QString::fromLatin1(e.array);
        QWidget* above = window.lineControl(array, line);
        if (!above)
            continue;
        QWidget* added = window.addLineControl(array, line + 1);
        if (!added)
            continue;
        const int gap = e.button ? platform::twipsToPixels(100) : 0;
        added->move(added->x(), above->y() + above->height() + gap);
        if (e.text)
            setBoxText(added, QString::fromUtf8(e.text));
        added->show();
    }
}

} // namespace

void AddPickedProductLine(const PickedProduct& picked, QWidget* picker)
{
    QWidget* target = shared().PickTargetForm.data();
    if (auto* lines = dynamic_cast<ProductLineWindow*>(target)) {
        bool ok = false;
        const int line = lines->selIndexBox() ? lines->selIndexBox()->text().trimmed().toInt(&ok) : 0;
        if (ok) {
            fillLine(*lines, target->objectName() == QLatin1String("frmJHd"), line, picked);
            if (lines->lineControl(QStringLiteral("command3"), line)
                && !lines->lineControl(QStringLiteral("command3"), line + 1))
                addLineBelow(*lines, line);
        }
    } else if (target) {
        QWidget* brand = target->findChild<QWidget*>(QStringLiteral("KH_PP"));
        QWidget* unitPrice = target->findChild<QWidget*>(QStringLiteral("KH_PPDJ1"));
        if (brand && unitPrice) {
            setBoxText(brand, picked.product);
            setBoxText(unitPrice, picked.price);
        }
    }
    if (picker)
        picker->close();
}

} // namespace app
