/*
 * Writes a complete practice office into an empty data set within one transaction, after refusing
 * any data set that already holds customers or orders. Fixed tables of products, categories,
 * staff, districts and customers supply the data. writeSampleOffice first plans 36 orders in
 * memory, then writes categories, products, staff and districts. It then writes each customer,
 * with totals and a last-order note summed from those planned orders, then the second address,
 * then each order and its line through writeOrder. Last it moves the order-number counter on. The
 * planned orders must exist before the customers are written, because the customer totals are read
 * from them.
 */
#include "dbtool/sampleoffice.h"

#include "db/database.h"
#include "db/dates.h"
#include "db/writer.h"
#include "platform/dateformats.h"

#include <QDateTime>
#include <QStringList>

namespace sample {

namespace {

struct Product {
    const char* name;
    const char* description;
    double inprice;
    double price;
    const char* unit;
    int stock;
    int empties;
    bool returnable;
    const char* category;
};

// The first entry is also what productNamed returns for a name it does not find, so its position
// matters; each category here must be one of kCategories.
const Product kProducts[] = {
    {"15KG液化气", "15公斤钢瓶", 95, 120, "瓶", 180, 45, true, "液化气"},
    {"5KG液化气", "5公斤钢瓶", 32, 45, "瓶", 60, 12, true, "液化气"},
    {"50KG液化气", "50公斤钢瓶(商用)", 310, 390, "瓶", 24, 8, true, "液化气"},
    {"液化气灶", "双眼嵌入式灶具", 190, 280, "台", 10, 0, false, "燃气具"},
    {"减压阀", "中压减压阀", 18, 35, "个", 40, 0, false, "配件"},
    {"燃气软管", "1.5米防爆软管", 6, 15, "根", 80, 0, false, "配件"},
};

const char* const kCategories[] = {"液化气", "燃气具", "配件"};

struct Staff {
    const char* name;
    bool salesperson;
    bool delivers;
    const char* mobile;
};

// The two flags are written to YWY.YW and YWY.SS as -1 for true and 0 for false.
const Staff kStaff[] = {
    {"小李", true, true, "13905710101"},
    {"小王", false, true, "13905710102"},
    {"老张", false, true, "13905710103"},
    {"周会计", true, false, "13905710104"},
};

const char* const kDistricts[] = {"东城", "西城", "南湖", "北山"};

// Orders and customers take their deliverer by rotating through these three names (serial % 3 and
// index % 3).
const char* const kDeliverers[] = {"小李", "小王", "老张"};

struct Customer {
    const char* name;
    const char* contact;
    const char* street;
    const char* payment;
    const char* product;  // what the customer usually takes
};

// 0001 and 0002 share a telephone (a household and its shop); 0003 has a
// second delivery address.
const Customer kCustomers[] = {
    {"王建国", "王建国", "东门路8号3单元502", "现金", "15KG液化气"},
    {"建国小吃店", "王建国", "东门路10号", "月结", "50KG液化气"},
    {"李秀英", "李秀英", "西湖路21号1单元301", "微信", "15KG液化气"},
    {"张伟", "张伟", "南湖新村5幢201", "现金", "15KG液化气"},
    {"刘芳", "刘芳", "北山街道12号", "现金", "5KG液化气"},
    {"陈明", "陈明", "东城花园3幢1102", "支付宝", "15KG液化气"},
    {"杨丽", "杨丽", "西城家园7幢602", "现金", "15KG液化气"},
    {"赵强", "赵强", "南湖路66号", "现金", "15KG液化气"},
    {"黄敏", "黄敏", "北山路9号2单元101", "微信", "5KG液化气"},
    {"周杰", "周杰", "东门路31号", "现金", "15KG液化气"},
    {"吴静", "吴静", "西湖路88号4单元402", "现金", "15KG液化气"},
    {"徐磊", "徐磊", "南湖新村12幢502", "现金", "15KG液化气"},
    {"孙燕", "孙燕", "北山街道40号", "现金", "5KG液化气"},
    {"马超", "马超", "东城花园9幢301", "微信", "15KG液化气"},
    {"朱红", "朱红", "西城家园2幢1501", "现金", "15KG液化气"},
    {"胡军", "胡军", "南湖路102号", "现金", "15KG液化气"},
    {"郭玲", "郭玲", "北山路27号", "支付宝", "15KG液化气"},
    {"何平", "何平", "东门路55号2单元202", "现金", "15KG液化气"},
    {"高峰", "高峰", "西湖路130号", "现金", "5KG液化气"},
    {"林霞", "林霞", "南湖新村20幢101", "现金", "15KG液化气"},
    {"湖滨饭店", "罗经理", "南湖路200号", "月结", "50KG液化气"},
    {"东城中学食堂", "郑师傅", "东城路1号", "月结", "50KG液化气"},
    {"西城快餐", "梁老板", "西城家园商铺18号", "月结", "50KG液化气"},
    {"北山面馆", "宋老板", "北山街道3号", "现金", "15KG液化气"},
    {"谢娟", "谢娟", "东门路77号", "现金", "15KG液化气"},
    {"韩冰", "韩冰", "西湖路9号1单元601", "微信", "15KG液化气"},
    {"唐涛", "唐涛", "南湖新村30幢402", "现金", "15KG液化气"},
    {"冯雪", "冯雪", "北山路51号", "现金", "5KG液化气"},
    {"于洋", "于洋", "东城花园15幢702", "现金", "15KG液化气"},
    {"董梅", "董梅", "西城家园11幢302", "现金", "15KG液化气"},
};

// Written to the KH_DZ table under kCustomerWithTwoAddresses, and put on some of that customer's
// orders in place of the street.
constexpr const char* kSecondAddress = "西湖路23号(女儿家)";

QString customerNo(int index)
{
    // Zero-padded to four digits from 1: index 0 gives "0001", index 29 gives "0030".
    return QStringLiteral("%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

// Indexes 0 and 1 get kSharedPhone; any other index builds its number from index + 1 padded to two
// digits, so index 2 gives "13905710003".
QString phoneOf(int index)
{
    // The household and its shop answer on the same number.
    if (index <= 1)
        return QString::fromLatin1(kSharedPhone);
    return QStringLiteral("139057100%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// A linear search by exact byte comparison; an unknown name falls back to kProducts[0] rather than
// failing.
const Product& productNamed(const char* name)
{
    for (const Product& p : kProducts) {
        if (qstrcmp(p.name, name) == 0)
            return p;
    }
    return kProducts[0];
}

// Turns both failure kinds of insertRow into one Status: an error from the call itself, or a
// Refused error naming the fields the writer refused, joined with commas.
db::Status insert(db::Database& conn, const QString& table, const db::FieldValues& fields)
{
    auto r = db::insertRow(conn, table, fields);
    if (!r)
        return r.error();
    if (!r->refused.isEmpty())
        return db::Error{db::Error::Refused, 0,
                         QStringLiteral("%1: %2 refused").arg(table, r->refused.join(QStringLiteral(", ")))};
    return {};
}

// An order as the new-order window saves it, with its one line, in the
// state it has reached: 0 taken, 1 printed and dispatched, 2 closed.
struct Order {
    int customer;
    int quantity;
    int state;
    QDateTime when;
    int sequence;  // the day's order number
};

// Writes one Sales row and one SalesMX row sharing the same indexflag key; serial is the order's
// position in the planned list and chooses both the key and the deliverer.
db::Status writeOrder(db::Database& conn, const Order& o, int serial)
{
    const Customer& c = kCustomers[o.customer];
    const Product& p = productNamed(c.product);
    const QString no = customerNo(o.customer);
    const double total = p.price * o.quantity;
    const QString when = db::dateTimeText(o.when);
    // The key joining the order and its lines: the moment of saving and a
    // five-digit number, unique within the sample.
    const QString key = o.when.toString(QStringLiteral("yyyyMdHms")) + QString::number(10000 + serial);
    const QString deliverer = QString::fromUtf8(kDeliverers[serial % 3]);
    const bool closed = o.state == 2;
    // Only orders of customer kCustomerWithTwoAddresses whose serial is odd take the second
    // address.
    const bool address2 = no == QLatin1String(kCustomerWithTwoAddresses) && serial % 2 == 1;

    // Sal_NO joins the day as yyMMdd and the day's sequence padded to four digits; sequence 3
    // gives "0003" after the dash.
    db::FieldValues order = {
        {QStringLiteral("Sal_NO"), QStringLiteral("SH%1-%2").arg(o.when.toString(QStringLiteral("yyMMdd"))).arg(o.sequence, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("KH_NO"), no},
        {QStringLiteral("Sal_DATE"), when},
        {QStringLiteral("totlemoney"), total},
        {QStringLiteral("receivemoney"), closed ? total : 0.0},
        {QStringLiteral("indexflag"), key},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("Sal_YWY"), o.state > 0 ? deliverer : QString()},
        {QStringLiteral("Sal_XJ"), 0},
        {QStringLiteral("Sal_SKFS"), QString::fromUtf8(c.payment)},
        {QStringLiteral("KH_DZ"), address2 ? QString::fromUtf8(kSecondAddress) : QString::fromUtf8(c.street)},
        {QStringLiteral("operater"), QStringLiteral("system")},
        {QStringLiteral("Odstate"), o.state},
        {QStringLiteral("TotalNum"), o.quantity},
    };
    // PrintTime, and a deliverer in Sal_YWY above, are set only once an order has reached state 1
    // or 2.
    if (o.state > 0)
        order.append({QStringLiteral("PrintTime"), when});
    if (closed) {
        // HT and the line's Hpnum count the quantity only for returnable products, otherwise 0.
        order.append({QStringLiteral("HT"), p.returnable ? o.quantity : 0});
        order.append({QStringLiteral("SP"), 0});
    }
    if (db::Status s = insert(conn, QStringLiteral("Sales"), order); !s)
        return s;
    // The line's unitprice holds the same price × quantity total as the order's totlemoney.
    db::FieldValues line = {
        {QStringLiteral("productname"), QString::fromUtf8(p.name)},
        {QStringLiteral("description"), QString::fromUtf8(p.description)},
        {QStringLiteral("KH_NO"), no},
        {QStringLiteral("price"), p.price},
        {QStringLiteral("num"), o.quantity},
        {QStringLiteral("unitprice"), total},
        {QStringLiteral("Sal_DATE"), when},
        {QStringLiteral("indexflag"), key},
    };
    if (closed)
        line.append({QStringLiteral("Hpnum"), p.returnable ? o.quantity : 0});
    return insert(conn, QStringLiteral("SalesMX"), line);
}

} // namespace

db::Result<Office> writeSampleOffice(db::Database& conn, const QDate& today)
{
    // The company row with KH_ID 1 is left out of the count; any other customer row or any order
    // makes the sum positive and the run is refused.
    auto own = conn.scalar(QStringLiteral("SELECT (SELECT count(*) FROM company WHERE KH_ID <> 1) + "
                                          "(SELECT count(*) FROM Sales)"));
    if (!own)
        return own.error();
    if (own->toLongLong() > 0)
        return db::Error{db::Error::Refused, 0, QStringLiteral("the data set already holds customers or orders")};

    // Every early return below leaves the transaction uncommitted, which is what makes the write
    // all or nothing.
    db::Transaction tx(conn);
    if (!tx.ok())
        return tx.status().error();
    Office office;

    for (const char* category : kCategories) {
        if (db::Status s = insert(conn, QStringLiteral("category"), {{QStringLiteral("category"), QString::fromUtf8(category)}}); !s)
            return s.error();
    }
    for (const Product& p : kProducts) {
        db::FieldValues fields = {
            {QStringLiteral("product"), QString::fromUtf8(p.name)},
            {QStringLiteral("description"), QString::fromUtf8(p.description)},
            {QStringLiteral("inprice"), p.inprice},
            {QStringLiteral("price"), p.price},
            {QStringLiteral("dw"), QString::fromUtf8(p.unit)},
            {QStringLiteral("kcl"), p.stock},
            {QStringLiteral("KPS"), p.empties},
            {QStringLiteral("category"), QString::fromUtf8(p.category)},
        };
        if (p.returnable)
            fields.append({QStringLiteral("isHP"), QStringLiteral("1")});
        if (db::Status s = insert(conn, QStringLiteral("product"), fields); !s)
            return s.error();
        ++office.products;
    }
    for (const Staff& st : kStaff) {
        if (db::Status s = insert(conn, QStringLiteral("YWY"),
                                  {{QStringLiteral("XM"), QString::fromUtf8(st.name)},
                                   {QStringLiteral("YW"), st.salesperson ? -1 : 0},
                                   {QStringLiteral("SS"), st.delivers ? -1 : 0},
                                   {QStringLiteral("MobilNO"), QString::fromLatin1(st.mobile)}});
            !s)
            return s.error();
        ++office.staff;
    }
    for (const char* district : kDistricts) {
        if (db::Status s = insert(conn, QStringLiteral("PQ"), {{QStringLiteral("pq"), QString::fromUtf8(district)}}); !s)
            return s.error();
        ++office.districts;
    }

    // The orders: every customer in turn over the last three days, the
    // older ones closed, yesterday's partly dispatched, today's mostly
    // just taken.
    QList<Order> orders;
    // One order counter per day, indexed by 2 - daysAgo: slot 0 is two days ago and slot 2 is
    // today.
    int sequence[3] = {0, 0, 0};
    constexpr int kCustomerCount = int(std::size(kCustomers));
    for (int i = 0; i < 36; ++i) {
        // Integer division splits the 36 orders into three runs of twelve: i 0–11 fall two days
        // ago, 12–23 yesterday and 24–35 today.
        const int daysAgo = 2 - i * 3 / 36;
        const QDate day = today.addDays(-daysAgo);
        // The hour runs from 8 to 16: with i % 12 = 11 it is 8 + 33 / 4 = 16. Minutes and seconds
        // are spread by multiples of 17 and 31.
        const QTime time(8 + (i % 12) * 3 / 4, (i * 17) % 60, (i * 31) % 60);
        int state = 2;
        // Two days ago every order is closed. Yesterday every third order (i % 3 == 0) is only
        // dispatched. Today i % 3 cycles through taken, dispatched and closed.
        if (daysAgo == 1)
            state = i % 3 == 0 ? 1 : 2;
        else if (daysAgo == 0)
            state = i % 3;
        // The customer cycles through all 30, so customers 0–5 get a second order (i and i + 30);
        // quantity alternates 1 and 2.
        orders.append({i % kCustomerCount, 1 + i % 2, state, QDateTime(day, time), ++sequence[2 - daysAgo]});
    }

    // Customer totals are summed from the planned orders, so they agree with the order rows
    // written later.
    for (int i = 0; i < kCustomerCount; ++i) {
        const Customer& c = kCustomers[i];
        const Product& p = productNamed(c.product);
        double spent = 0;
        int taken = 0;
        const Order* last = nullptr;
        // Customer 0 has orders i = 0 and i = 30, each of quantity 1, at 120, so KH_ZJE is 240,
        // KH_ZSL is 2 and last is today's order.
        for (const Order& o : orders) {
            if (o.customer != i)
                continue;
            spent += p.price * o.quantity;
            taken += o.quantity;
            if (!last || o.when > last->when)
                last = &o;
        }
        db::FieldValues fields = {
            {QStringLiteral("KH_NO"), customerNo(i)},
            {QStringLiteral("KH_KH"), QString::fromUtf8(c.name)},
            {QStringLiteral("KH_LXR"), QString::fromUtf8(c.contact)},
            {QStringLiteral("KH_DH"), phoneOf(i)},
            {QStringLiteral("KH_DZ"), QString::fromUtf8(c.street)},
            {QStringLiteral("KH_SKFS"), QString::fromUtf8(c.payment)},
            {QStringLiteral("KH_PQ"), QString::fromUtf8(kDistricts[i % 4])},
            {QStringLiteral("KH_YWY"), QString::fromUtf8(kDeliverers[i % 3])},
            {QStringLiteral("KH_PP1"), QString::fromUtf8(p.name)},
            {QStringLiteral("KH_PP1DJ"), p.price},
            {QStringLiteral("KH_YT"), QString::fromUtf8(p.name)},
            {QStringLiteral("KH_YTSL"), p.returnable ? 2 : 0},
            {QStringLiteral("KH_YJ"), p.returnable ? 200 : 0},
            {QStringLiteral("KH_type"), QString::fromUtf8(c.payment) == QStringLiteral("月结") ? QStringLiteral("商户")
                                                                                                 : QStringLiteral("居民")},
            {QStringLiteral("KH_ZJE"), spent},
            {QStringLiteral("KH_ZSL"), taken},
        };
        // The day of the last order and what it brought, as the order
        // window notes it: 2024-03-0515KG液化气(2).
        if (last)
            fields.append({QStringLiteral("KH_Last"), last->when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                          + QString::fromUtf8(p.name)
                                                          + QStringLiteral("(%1)").arg(last->quantity)});
        if (db::Status s = insert(conn, QStringLiteral("company"), fields); !s)
            return s.error();
        ++office.customers;
    }
    if (db::Status s = insert(conn, QStringLiteral("KH_DZ"),
                              {{QStringLiteral("KH_DZ"), QString::fromUtf8(kSecondAddress)},
                               {QStringLiteral("KH_NO"), QString::fromLatin1(kCustomerWithTwoAddresses)}});
        !s)
        return s.error();

    // Serials are counted in list order, the same order the customers' totals and the key suffixes
    // assume.
    int serial = 0;
    for (const Order& o : orders) {
        if (db::Status s = writeOrder(conn, o, serial++); !s)
            return s.error();
        ++office.orders;
    }
    // Today's order numbers go on from the sample's last one.
    if (auto r = conn.exec(QStringLiteral("UPDATE JSQ SET Today = ?, LSH = ?"),
                           {platform::shortDateText(today), sequence[2]});
        !r)
        return r.error();

    // Nothing written above persists unless this commit succeeds.
    if (db::Status s = tx.commit(); !s)
        return s.error();
    return office;
}

} // namespace sample
