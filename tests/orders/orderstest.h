/*
 * Sets up a clean work set for each order test and gives helpers to write rows into it and read
 * them back. Program is used in a fixed order. Call create once per test program to make the
 * folder and open its data set. Call start before each case to reset shared settings, install and
 * clear the message-box, dialog and printer hooks, pin the goods clock and empty the order tables.
 * Call finish after each case to unload forms, close the connection and remove hooks and clock,
 * and destroy at the very end. Writing helpers fail the running case on a database error, while
 * the reading helpers only warn and return an empty value.
 */
#pragma once
// What the order tests start from: a program folder with its own work set,
// message boxes, dialogs and the printer answered by the hooks, the clock
// fixed, and helpers that write customers, staff, products and earlier
// orders and read back what a save wrote.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "goods/productmgr.h"
#include "goods/stamp.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "testenv.h"

#include <QPushButton>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVariantList>
#include <QtTest>
#include <memory>

namespace orderstest {

// 5 March 2024 08:07:09.
inline QDateTime fixedMoment()
{
    return QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9));
}

// The fields are bound in this order to the placeholders of addCustomer. Each null string among
// them is turned into a null QVariant there, so a case can leave a column unset by not naming it.
struct Customer {
    QString number;
    QString name;
    QString address;
    QString paymentMethod;  // KH_SKFS; a null QString stores no value
    QString brand;          // KH_PP1
    QVariant brandPrice;    // KH_PP1DJ
    QString deliveryPerson;  // KH_YWY
};

// One program folder for all the cases of a test program (writing keyed
// data sets takes a while); each case starts from empty order tables.
struct Program {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;

    void create()
    {
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
        // SQLite then no longer waits for each write to reach the disk, which speeds up the many
        // inserts every case makes.
        QVERIFY(db->execScript(QStringLiteral("PRAGMA synchronous = OFF")).ok());
    }

    void start()
    {
        // Shared settings are reset first, so nothing set by the previous case remains when the
        // fields are filled in again further down.
        app::resetShared();
        // Each hook is installed and then cleared, so the recorded boxes, dialogs and print jobs
        // always count from zero in a new case.
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::DialogHook::install();
        platform::DialogHook::clear();
        platform::PrinterHook::install();
        platform::PrinterHook::clear();
        // Every stamp the code under test takes during the case is fixedMoment. The 30-day limit
        // of the delete cases is counted from it.
        goods::setClock(fixedMoment);
        // The whole reset runs in one transaction. The company row with KH_ID 1 is kept. JSQ and
        // DriveInfo get the same settings every time. The trigger named refuse, which the
        // failing-step case creates on company, is dropped so that it cannot block the writes of
        // the next case.
        QVERIFY(db->execScript(QStringLiteral(
                                   "BEGIN; DELETE FROM Sales; DELETE FROM SalesMX; DELETE FROM company WHERE KH_ID <> 1; "
                                   "DELETE FROM KH_DZ; DELETE FROM YWY; DELETE FROM product; DELETE FROM LDKH; "
                                   "UPDATE JSQ SET Today = '2024-03-05', LSH = 2, PrintOpt = '窄行打印'; "
                                   "UPDATE DriveInfo SET kh_name = '顺达液化气站', kh_tel = '0571-12345', "
                                   "kh_add = '建设路8号', des1 = '空瓶请当面点清', des2 = '  ', des3 = '谢谢惠顾', "
                                   "serno = '9', leftmargin = '-288', topmargin = '-300'; "
                                   "DROP TRIGGER IF EXISTS refuse; COMMIT;"))
                    .ok());
        // Points the program's shared connection string at this folder's data set, for code that
        // reaches the data through the app layer.
        app::shared().ConnStr = folder->connStr();
        app::shared().UserName = QStringLiteral("小李");
        app::shared().PointsRate = 1;
        app::shared().UserRights = QStringLiteral(
            "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");
    }

    void finish()
    {
        // Every form is unloaded. The deferred deletes they leave are flushed before the
        // connection is closed, so no form outlives the data set it showed.
        app::forms::unloadAllExcept(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::CloseConn();
        // An empty function gives goods back its own clock.
        goods::setClock({});
        // The hooks come off in the reverse order of start.
        platform::PrinterHook::uninstall();
        platform::DialogHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
    }

    void destroy()
    {
        // The connection is released before the folder it was opened from.
        db.reset();
        folder.reset();
    }

    // QVERIFY2 inside this void helper returns only from the helper. The failure is still recorded
    // against the running case, but the caller carries on to its next line.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Result<int> r = db->exec(sql, params);
        QVERIFY2(r.ok(), qPrintable(r.error().message));
    }

    // On a failed query this warns and returns an invalid QVariant. A comparison against it then
    // shows the mismatch instead of stopping at this point.
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        db::Result<QVariant> r = db->scalar(sql, params);
        if (!r)
            qWarning("%s", qPrintable(r.error().message));
        return r ? *r : QVariant();
    }

    // Both a failed query and a query with no row give an empty Row, with a warning naming the
    // SQL.
    db::Row row(const QString& sql, const QVariantList& params = {})
    {
        db::Result<std::optional<db::Row>> r = db->queryOne(sql, params);
        if (!r || !r->has_value()) {
            qWarning("no row: %s", qPrintable(sql));
            return db::Row();
        }
        return **r;
    }

    // The office of the modify-order window's tests: two delivery persons,
    // the 15 kg and 5 kg cylinders, and the cash customer 00012.
    void addModifyOffice()
    {
        addStaff({QStringLiteral("李四"), QStringLiteral("张三")});
        addProduct(QStringLiteral("15KG液化气"), QStringLiteral("YSP-35.5"), 120);
        addProduct(QStringLiteral("5KG液化气"), QStringLiteral("YSP-12"), 50);
        addCustomer({QStringLiteral("00012"), QStringLiteral("王先生"), QStringLiteral("幸福路12号"),
                     QStringLiteral("现金"), QString(), QVariant(), QString()});
    }

    // A customer with the balances a card shows after some business.
    void addCustomer(const Customer& c)
    {
        // The literal values give every customer the same contact details and the same starting
        // figures: 3 in KH_WSSP, 1 in KH_QP, 100 in KH_ZJE and 10 in KH_ZSL. Cases therefore
        // compare differences, not absolute values.
        exec(QStringLiteral("INSERT INTO company (KH_NO, KH_KH, KH_LXR, KH_DH, KH_lastel, KH_DZ, KH_SKFS, KH_PP1, "
                            "KH_PP1DJ, KH_YWY, KH_WSSP, KH_QP, KH_ZJE, KH_ZSL, KH_BZ) "
                            "VALUES (?, ?, '王先生', '0571-88880000', '13900001111', ?, ?, ?, ?, ?, 3, 1, 100, 10, "
                            "'老客户')"),
             {c.number, c.name, c.address, c.paymentMethod.isNull() ? QVariant() : QVariant(c.paymentMethod),
              c.brand.isNull() ? QVariant() : QVariant(c.brand), c.brandPrice,
              c.deliveryPerson.isNull() ? QVariant() : QVariant(c.deliveryPerson)});
    }

    void addStaff(const QStringList& names)
    {
        // Each name becomes one staff row with the same YW and SS values.
        for (const QString& name : names)
            exec(QStringLiteral("INSERT INTO YWY (XM, YW, SS) VALUES (?, 0, -1)"), {name});
    }

    void addProduct(const QString& name, const QString& size, double price)
    {
        // The purchase price is the sale price less 20, so a price of 120 stores 100. Each product
        // starts with 10 in kcl and 10 in KPS.
        exec(QStringLiteral("INSERT INTO product (product, description, inprice, price, dw, kcl, KPS, isHP) "
                            "VALUES (?, ?, ?, ?, '瓶', 10, 10, '1')"),
             {name, size, price - 20, price});
    }

    // A line of an earlier order of the customer.
    void addEarlierLine(const QString& customer, const QString& when, const QString& productName, double price,
                        double quantity, double amount, const QString& flag = QStringLiteral("old"))
    {
        // The quantity is stored in num and the amount in unitprice. The description is always
        // 15KG, whatever the product.
        exec(QStringLiteral("INSERT INTO SalesMX (productname, description, KH_NO, price, num, unitprice, Sal_DATE, "
                            "indexflag) VALUES (?, '15KG', ?, ?, ?, ?, ?, ?)"),
             {productName, customer, price, quantity, amount, when, flag});
    }

    // A query that fails reads as 0, through scalar's invalid QVariant.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

    // A saved order and its lines, as the order windows and the closing
    // leave them; returns its Sal_ID.
    struct Order {
        QString customer;
        QString date;
        double total = 0;
        double received = 0;
        double quantity = 0;  // TotalNum
        QVariant returned;    // HT
        QVariant tickets;     // SP
        int state = 1;        // Odstate
        QString flag;
        QString number = QStringLiteral("SH240301-0001");
        QString deliveryPerson = QStringLiteral("张三");
        QVariant printTime;
        QString remark = QStringLiteral("下午送");
        QString method = QStringLiteral("现金");  // Sal_SKFS
    };
    struct Line {
        QString product;
        double price = 0;
        double num = 0;
        QVariant Hpnum;
        QString description = QStringLiteral("15KG");
        QVariant SalTc;
        QVariant Tc;
        QVariant Hpname;
        QVariant SMX_BZ;
    };
    qint64 addOrder(const Order& o, const QList<Line>& lines)
    {
        // Sal_XJ and SYJ are always 0 and the operator is always the same. The header is written
        // before its lines.
        exec(QStringLiteral("INSERT INTO Sales (Sal_NO, KH_NO, Sal_YWY, Sal_DATE, totlemoney, receivemoney, indexflag, "
                            "HT, SP, TotalNum, Odstate, PrintTime, description, Sal_XJ, SYJ, Sal_SKFS, operater) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, '小李')"),
             {o.number, o.customer, o.deliveryPerson, o.date, o.total, o.received, o.flag, o.returned, o.tickets,
              o.quantity, o.state, o.printTime, o.remark, o.method});
        // The id is read right after the header insert, before the line inserts can change the
        // last inserted id.
        const qint64 id = db->lastInsertId();
        for (const Line& l : lines) {
            // Each line gets price times quantity as its amount, for example 50 × 2 = 100. Lines
            // take the order's customer, date and flag, and lineRows finds an order's lines by
            // that flag.
            exec(QStringLiteral("INSERT INTO SalesMX (productname, description, KH_NO, price, num, unitprice, Hpnum, "
                                "SalTc, Tc, Hpname, SMX_BZ, Sal_DATE, indexflag) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {l.product, l.description, o.customer, l.price, l.num, l.price * l.num, l.Hpnum, l.SalTc, l.Tc,
                  l.Hpname, l.SMX_BZ, o.date, o.flag});
        }
        return id;
    }
};

// The prompts of the message boxes shown since the last clear.
inline QStringList prompts()
{
    QStringList out;
    // Only the prompts recorded by MsgBoxHook since its last clear are listed, oldest first.
    for (const auto& shown : platform::MsgBoxHook::shown())
        out.append(shown.prompt);
    return out;
}

inline void settle()
{
    // Forms closed with deleteLater are only gone after this flush, so an isLoaded check that
    // follows sees them unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses the product of this name in the product picker that a line's
// button opens.
inline void pickProduct(QAbstractButton* lineButton, const QString& name)
{
    // The click must open the picker. The check below fails the case if it is not visible.
    QTest::mouseClick(lineButton, Qt::LeftButton);
    productmgr* picker = app::forms::existing<productmgr>();
    QVERIFY(picker && picker->isVisible());
    QTableWidget* grid = picker->DataGrid1;
    // When several rows carry the name, the last of them stays current.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1)->text() == name)
            grid->setCurrentCell(r, 1);
    }
    // The picker's current row must show the name before the choice is confirmed with command2.
    QCOMPARE(grid->item(grid->currentRow(), 1)->text(), name);
    QTest::mouseClick(picker->command2, Qt::LeftButton);
    settle();
}

} // namespace orderstest
