// The WeChat payment list: the newest 50 paid rows of the component's
// [order] table, numbered, as plain text, from a stand-in of the payment
// file; and the Access reader itself on real Jet 4 files.
#include "app/accessfile.h"
#include "app/forms.h"
#include "app/module1.h"
#include "delivery/Repwxpay.h"
#include "delivery/wxpay.h"
#include "platform/settings.h"
#include "testenv.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <random>

class TestWxPay : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> m_folder;
    // Each entry is "path|table" for one call of the reader set by useTable. init empties the
    // list, so a case counts only its own reads.
    QStringList m_asked;  // path and table of each read

    // Fixture files are found under the source tree named by the KELN_SOURCE_DIR environment
    // variable, so the reader cases need that variable set when the tests run.
    static QString fixture(const QString& name)
    {
        return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/access/") + name;
    }

    // Paid rows get IDs 1 to paid, order numbers zero-padded to four digits (id 7 gives WX0007),
    // amounts "id.5", a minute of id % 60 and isover "1". So id 60 shows 10:00 and id 59 shows
    // 10:59. Unpaid rows start at ID 1000 with a later date and an empty openid. Their isover is
    // empty for odd IDs and "0" for even ones.
    static app::AccessTable paymentTable(int paid, int unpaid)
    {
        app::AccessTable t;
        t.columns = {QStringLiteral("ID"), QStringLiteral("orderid"), QStringLiteral("openid"), QStringLiteral("totalmoney"),
                     QStringLiteral("createdate"), QStringLiteral("isover")};
        for (int id = 1; id <= paid; ++id)
            t.rows.append({QString::number(id), QStringLiteral("WX%1").arg(id, 4, 10, QLatin1Char('0')),
                           QStringLiteral("o-abc"), QStringLiteral("%1.5").arg(id),
                           QStringLiteral("2024-03-05 10:%1:00").arg(id % 60, 2, 10, QLatin1Char('0')), QStringLiteral("1")});
        // Newer rows not paid, or with no mark at all.
        for (int id = 1000; id < 1000 + unpaid; ++id)
            t.rows.append({QString::number(id), QStringLiteral("NP%1").arg(id), QVariant(), QStringLiteral("9"),
                           QStringLiteral("2024-03-06 08:00:00"), id % 2 ? QVariant() : QVariant(QStringLiteral("0"))});
        // A fixed seed shuffles the rows the same way on every run, so the window must order the
        // rows itself rather than rely on the stored order.
        std::mt19937 shuffle(7);
        std::shuffle(t.rows.begin(), t.rows.end(), shuffle);
        return t;
    }

    // The lambda holds its own copy of the table, so the caller's value may go away. Each read is
    // logged into m_asked, then the same result is returned whatever path or table was asked for.
    void useTable(const db::Result<app::AccessTable>& table)
    {
        Repwxpay::setPaymentReader([this, table](const QString& path, const QString& name) {
            m_asked.append(path + QLatin1Char('|') + name);
            return table;
        });
    }

    // Gives one string per list row: the first four columns joined with '|', in display order.
    static QStringList shown(const QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out.append(QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|')));
        }
        return out;
    }

    static QStringList heads(const QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->columnCount(); ++i)
            out.append(list->headerItem()->text(i));
        return out;
    }

private slots:
    void initTestCase() { m_folder = std::make_unique<testenv::ProgramFolder>(false); }
    void cleanupTestCase() { m_folder.reset(); }
    void init()
    {
        m_asked.clear();
        app::resetShared();
        // A recognisable connection string, checked later to show that reading the payment file
        // leaves the shared one alone.
        app::shared().ConnStr = QStringLiteral("the work set");
    }
    void cleanup()
    {
        // Windows are unloaded and their deferred deletes delivered, so the next case creates a
        // fresh window. An empty reader is set so that no case sees another case's table.
        app::forms::unloadAllExcept(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Repwxpay::setPaymentReader({});
    }

    void theNewestFiftyPaidRows()
    {
        // 60 paid and 6 unpaid rows. The unpaid rows have the highest IDs and the newest dates,
        // yet none of them may appear.
        useTable(paymentTable(60, 6));
        Repwxpay* w = app::forms::show<Repwxpay>();
        QCOMPARE(w->windowTitle(), QStringLiteral("微信支付列表"));
        QCOMPARE(m_asked, QStringList{platform::programPath(QStringLiteral("Wxweb/Wxpay/data/weixin.mdb")) + "|order"});
        QCOMPARE(heads(w->ListView1), (QStringList{"序号", "单号", "金额", "支付时间"}));
        const QStringList rows = shown(w->ListView1);
        QCOMPARE(rows.size(), 50);
        // Rows come newest first by ID, not by createdate: ID 60 has minute 00, which is older
        // than ID 59's minute 59, yet it comes first. The fifty rows run from ID 60 down to ID 11
        // and are numbered 1 to 50.
        QCOMPARE(rows.first(), QStringLiteral("1|WX0060|60.5|2024-03-05 10:00:00"));
        QCOMPARE(rows.at(1), QStringLiteral("2|WX0059|59.5|2024-03-05 10:59:00"));
        QCOMPARE(rows.last(), QStringLiteral("50|WX0011|11.5|2024-03-05 10:11:00"));
        for (const QString& row : rows)
            QVERIFY(!row.contains(QStringLiteral("NP")));
        // The work set stays the one the program works on.
        QCOMPARE(app::shared().ConnStr, QStringLiteral("the work set"));

        // Open: read once. Closed and opened again: read afresh.
        app::forms::show<Repwxpay>();
        // Showing a window that is already open does not read the file again.
        QCOMPARE(m_asked.size(), 1);
        w->close();
        // Delivering the deferred delete destroys the closed window, so the next show builds a new
        // one that reads the new table.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        useTable(paymentTable(2, 0));
        w = app::forms::show<Repwxpay>();
        QCOMPARE(shown(w->ListView1), (QStringList{"1|WX0002|2.5|2024-03-05 10:02:00", "2|WX0001|1.5|2024-03-05 10:01:00"}));
    }

    void theComponentsValuesArePlainText()
    {
        app::AccessTable t = paymentTable(1, 0);
        // Markup and an HTML entity in the order number and amount must appear exactly as stored,
        // neither rendered nor unescaped.
        t.rows[0][1] = QStringLiteral("<b>1</b><img src=x>");
        t.rows[0][3] = QStringLiteral("&lt;9&gt;");
        useTable(t);
        Repwxpay* w = app::forms::show<Repwxpay>();
        QCOMPARE(shown(w->ListView1), QStringList{"1|<b>1</b><img src=x>|&lt;9&gt;|2024-03-05 10:01:00"});
    }

    void nothingToListShowsTheHeadsOnly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no paid rows") << 0;
        QTest::newRow("a column missing") << 1;
        QTest::newRow("unreadable file") << 2;
    }
    // Kind 0 has only unpaid rows, kind 1 renames isover so the paid mark cannot be found, and
    // kind 2 makes the reader fail. In each case the window must still set the headers and add no
    // row.
    void nothingToListShowsTheHeadsOnly()
    {
        QFETCH(int, kind);
        if (kind == 0) {
            useTable(paymentTable(0, 4));
        } else if (kind == 1) {
            app::AccessTable t = paymentTable(3, 0);
            t.columns[5] = QStringLiteral("state");
            useTable(t);
        } else {
            useTable(db::Error{db::Error::Io, 0, QStringLiteral("not an Access file")});
        }
        Repwxpay* w = app::forms::show<Repwxpay>();
        QCOMPARE(heads(w->ListView1), (QStringList{"序号", "单号", "金额", "支付时间"}));
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
    }

    // ---- The Access reader on real Jet 4 files --------------------------

    void theReaderReadsEveryColumnType()
    {
        const db::Result<app::AccessTable> t = app::readAccessTable(fixture(QStringLiteral("jet4-types.mdb")),
                                                                    QStringLiteral("Table1"));
        // On failure, the reader's error message becomes the failure text.
        QVERIFY2(t.ok(), qPrintable(t.error().message));
        QCOMPARE(t->columns, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
        QCOMPARE(t->rows.size(), 2);
        QStringList first;
        for (const QVariant& v : t->rows.at(0))
            first.append(v.toString());
        QCOMPARE(first.mid(0, 5), (QStringList{"abcdefg", "hijklmnop", "2", "222", "333333333"}));
        // Floating-point columns are compared as numbers, so the way the value is turned into text
        // does not matter.
        QCOMPARE(first.at(5).toDouble(), 444.555);
        QCOMPARE(first.at(6), QStringLiteral("1974-09-21 00:00:00"));
        QCOMPARE(first.at(7).toDouble(), 3.5);
        QCOMPARE(first.at(8), QStringLiteral("1"));
        QCOMPARE(t->rows.at(1).at(8).toString(), QStringLiteral("0"));
        // Column lookup ignores letter case: "g" finds column G at index 6.
        QCOMPARE(t->column(QStringLiteral("g")), 6);
    }

    void theReaderNeedsNoPassword()
    {
        const db::Result<app::AccessTable> t = app::readAccessTable(fixture(QStringLiteral("jet4-password.mdb")),
                                                                    QStringLiteral("Table1"));
        QVERIFY2(t.ok(), qPrintable(t.error().message));
        QStringList data;
        for (const QVariantList& r : t->rows)
            data.append(r.at(t->column(QStringLiteral("ID"))).toString() + QLatin1Char(' ')
                        + r.at(t->column(QStringLiteral("Data"))).toString());
        QCOMPARE(data, (QStringList{"1 One", "2 Two", "3 Three"}));
    }

    void whatTheReaderCannotRead()
    {
        // Two files lack an order table, one does not exist, and the next is 4096 bytes of 'x'.
        // Each of these reads must fail rather than return a table.
        QVERIFY(!app::readAccessTable(fixture(QStringLiteral("jet4-empty.mdb")), QStringLiteral("order")).ok());
        QVERIFY(!app::readAccessTable(fixture(QStringLiteral("jet4-types.mdb")), QStringLiteral("order")).ok());
        QVERIFY(!app::readAccessTable(fixture(QStringLiteral("no-such.mdb")), QStringLiteral("order")).ok());
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("weixin.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY(!app::readAccessTable(junk.fileName(), QStringLiteral("order")).ok());
        // Through the list: no rows, no failure.
        QVERIFY(delivery::readLatestPayments(junk.fileName()).isEmpty());
        // readLatestPayments turns each of these failures into an empty list instead of passing
        // the error on.
        QVERIFY(delivery::readLatestPayments(fixture(QStringLiteral("jet4-types.mdb"))).isEmpty());
    }
};

QTEST_MAIN(TestWxPay)
#include "test_wxpay.moc"
