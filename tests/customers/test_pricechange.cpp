// The batch price change: which brand slots of which customers move, by how
// much, and the refusals that change nothing.
#include "cardfixture.h"
#include "customers/SetAddress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// kAdministrator and kClerk differ only in per; in these tests only kAdministrator may open the
// window or change prices.
const QString kAdministrator = QStringLiteral(
    "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");
const QString kClerk = QStringLiteral(
    "per=0;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");

} // namespace

class PriceChangeTest : public QObject {
    Q_OBJECT

    CardFixture f;
    qint64 house = 0;     // 15KG in slots 1 and 3 (an empty text price), 5KG in slot 2
    qint64 lettered = 0;  // 15kg in slot 1, 15KG with no price in slot 2
    qint64 closed = 0;    // closed account: 15KG in slot 3, a price that is no number
    qint64 twice = 0;     // 15KG in slots 1 and 2
    qint64 shop = 0;      // a business customer with 15KG

    // Every brand price of a customer as stored: "<null>" for no value.
    QStringList prices(qint64 id)
    {
        // The id always comes from addCustomer in init, so the row exists. The three price columns
        // are read in slot order.
        const std::optional<db::Row> row = f.customer(id);
        QStringList out;
        for (const char* column : {"KH_PP1DJ", "KH_PP2DJ", "KH_PP3DJ"}) {
            const QVariant v = row->value(QString::fromLatin1(column));
            out.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out;
    }

    SetAddress* open()
    {
        return app::forms::show<SetAddress>();
    }

    void change(SetAddress* w, const QString& type, const QString& product, const QString& amount)
    {
        // Edit text is set directly, so padded or unlisted type and product names reach the window
        // exactly as typed; command2 applies the change.
        w->KH_type->setEditText(type);
        w->product->setEditText(product);
        w->jgfd->setText(amount);
        QTest::mouseClick(w->command2, Qt::LeftButton);
    }

private slots:
    void init()
    {
        f.start();
        // The product table holds 液化气15KG twice, and the product box shows it twice.
        for (const char* product : {"液化气15KG", "液化气5KG", "液化气15KG"})
            f.insert(QStringLiteral("product"), {{QStringLiteral("product"), QString::fromUtf8(product)}});
        // Each customer covers one rule. house has a padded product name in slot 3 with an empty
        // text price. lettered spells kg in lower case. closed is a closed account with a price
        // that is not a number. twice carries the product in two slots. shop is of another type.
        house = f.addCustomer(QStringLiteral("H1"), {{"KH_type", "居民用户"}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", 100},
                                                     {"KH_PP2", "液化气5KG"}, {"KH_PP2DJ", 40},
                                                     {"KH_PP3", " 液化气15KG "}, {"KH_PP3DJ", ""}});
        lettered = f.addCustomer(QStringLiteral("H2"), {{"KH_type", "居民用户"}, {"KH_PP1", "液化气15kg"},
                                                        {"KH_PP1DJ", 100}, {"KH_PP2", "液化气15KG"}});
        closed = f.addCustomer(QStringLiteral("H3"), {{"KH_type", "居民用户"}, {"KH_XH", true},
                                                      {"KH_PP3", "液化气15KG"}, {"KH_PP3DJ", "面议"}});
        twice = f.addCustomer(QStringLiteral("H4"), {{"KH_type", "居民用户"}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", 10},
                                                     {"KH_PP2", "液化气15KG"}, {"KH_PP2DJ", 20.25}});
        shop = f.addCustomer(QStringLiteral("B1"), {{"KH_type", "商业用户"}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", 100}});
    }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void theWindowOffersTheTypesAndEveryProduct()
    {
        SetAddress* w = open();
        QVERIFY(w->isVisible());
        // Three customer types, with residential preselected, and every product row in table
        // order, duplicate included. No product is chosen and the change starts at 0.
        QCOMPARE(w->KH_type->currentText(), QStringLiteral("居民用户"));
        QCOMPARE(w->KH_type->count(), 3);
        QStringList products;
        for (int i = 0; i < w->product->count(); ++i)
            products.append(w->product->itemText(i));
        QCOMPARE(products, (QStringList{"液化气15KG", "液化气5KG", "液化气15KG"}));
        QCOMPARE(w->product->currentText(), QString());
        QCOMPARE(w->jgfd->text(), QStringLiteral("0"));
    }

    void onlyMatchingSlotsOfTheTypeMove_data()
    {
        // Rows give the change and the expected prices of house and twice. Raising by 2 moves
        // house from 100 to 102 and its empty slot 3 to 2, as if it held 0; the 40 in the 5KG slot
        // stays. twice moves from 10 to 12 and from 20.25 to 22.25. Lowering by 10.5 may go below
        // zero: 10 becomes -0.5. The padded 0.0001 still counts and keeps four decimals: 20.25
        // becomes 20.2501.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("house");
        QTest::addColumn<QStringList>("twice");
        QTest::newRow("raise") << "2" << QStringList{"102", "40", "2"} << QStringList{"12", "22.25", "<null>"};
        QTest::newRow("lower below zero") << "-10.5" << QStringList{"89.5", "40", "-10.5"}
                                          << QStringList{"-0.5", "9.75", "<null>"};
        QTest::newRow("ten-thousandths") << " 0.0001 " << QStringList{"100.0001", "40", "0.0001"}
                                         << QStringList{"10.0001", "20.2501", "<null>"};
    }
    void onlyMatchingSlotsOfTheTypeMove()
    {
        QFETCH(QString, amount);
        QFETCH(QStringList, house);
        QFETCH(QStringList, twice);
        // The product is passed with a leading blank and still matches, as does house's padded
        // slot 3.
        change(open(), QStringLiteral("居民用户"), QStringLiteral(" 液化气15KG"), amount);
        QCOMPARE(f.prompts(), QStringList{"价格更新成功"});
        QCOMPARE(prices(this->house), house);
        QCOMPARE(prices(this->twice), twice);
        // Letter case counts; no price stays no price; a price that is no
        // number stays; other types are left alone.
        QCOMPARE(prices(lettered), (QStringList{"100", "<null>", "<null>"}));
        QCOMPARE(prices(closed), (QStringList{"<null>", "<null>", "面议"}));
        QCOMPARE(prices(shop), (QStringList{"100", "<null>", "<null>"}));
    }

    void aClosedAccountMovesLikeAnyOther()
    {
        // Gives the closed account a numeric price so that its move can show: 7 plus 1 is stored
        // as 8.
        QVERIFY(f.db->exec(QStringLiteral("update company set KH_PP3DJ = '7' where KH_ID = ?"), {closed}));
        change(open(), QStringLiteral("居民用户"), QStringLiteral("液化气15KG"), QStringLiteral("1"));
        QCOMPARE(prices(closed), (QStringList{"<null>", "<null>", "8"}));
    }

    void aTypeWithoutCustomersChangesNothingAndSaysSo()
    {
        // A type with no customers still reports success; shop, of another type, keeps its 100.
        change(open(), QStringLiteral("批发客户"), QStringLiteral("液化气15KG"), QStringLiteral("5"));
        QCOMPARE(f.prompts(), QStringList{"价格更新成功"});
        QCOMPARE(prices(shop), (QStringList{"100", "<null>", "<null>"}));
    }

    void refusalsChangeNothing_data()
    {
        // Each row is a refusal with its single prompt: a blank product, a change that is not a
        // number or is empty, and rights without per=1.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank product") << kAdministrator << "   " << "2" << "请选择商品";
        QTest::newRow("letters for the amount") << kAdministrator << "液化气15KG" << "两元" << "价格浮动必须是数字，价格没有更新";
        QTest::newRow("no amount") << kAdministrator << "液化气15KG" << "" << "价格浮动必须是数字，价格没有更新";
        QTest::newRow("not an administrator") << kClerk << "液化气15KG" << "2" << "您无权批量调价";
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, rights);
        QFETCH(QString, product);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        SetAddress* w = open();
        // Rights change only after the window is open, so this refusal comes from the click
        // itself.
        app::shared().UserRights = rights;
        change(w, QStringLiteral("居民用户"), product, amount);
        QCOMPARE(f.prompts(), QStringList{message});
        // Nothing moved: house keeps its empty text price and twice keeps its 20.25.
        QCOMPARE(prices(house), (QStringList{"100", "40", ""}));
        QCOMPARE(prices(twice), (QStringList{"10", "20.25", "<null>"}));
    }

    void onlyAnAdministratorOpensTheWindow()
    {
        app::shared().UserRights = kClerk;
        // The QPointer turns null if the window was deleted. Flushing deferred deletes lets a
        // deleteLater take effect first, and either deletion or hiding counts as not opened.
        QPointer<SetAddress> w = open();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(f.prompts(), QStringList{"您无权批量调价"});
    }
};

QTEST_MAIN(PriceChangeTest)
#include "test_pricechange.moc"
