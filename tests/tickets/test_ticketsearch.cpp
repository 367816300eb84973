// The ticket search: whose top-up covers a ticket number, typed as the
// office types it.
#include "fixture.h"

#include "db/schema.h"
#include "tickets/frmSPquery.h"

#include <QLineEdit>

class TestTicketSearch : public QObject {
    Q_OBJECT

    DeskFixture m_fx;

    // Inserts a company row with only KH_KH set; the returned id becomes the companyid of the runs
    // added below.
    qint64 addCustomer(const QString& name)
    {
        return m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_KH"), name}});
    }
    // star_NUM and end_NUM are stored as text, so runs such as "007", "A300" or an empty run can
    // be stored exactly as typed.
    void addRun(qint64 customer, const QString& first, const QString& last)
    {
        m_fx.insert(QStringLiteral("charge"), {{QStringLiteral("companyid"), customer},
                                               {QStringLiteral("star_NUM"), first},
                                               {QStringLiteral("end_NUM"), last}});
    }

    // Shows the search form, clears earlier message boxes, types and presses Return; any count
    // other than one message returns "N messages", so a silent search or a double answer fails the
    // comparison visibly.
    QString answerTo(const QString& typed)
    {
        frmSPquery* w = app::forms::show<frmSPquery>();
        // Cleared before typing, so prompts from the form's earlier use are not counted.
        platform::MsgBoxHook::clear();
        w->Text1->setText(typed);
        QTest::keyClick(w->Text1, Qt::Key_Return);
        if (platform::MsgBoxHook::count() != 1)
            return QStringLiteral("%1 messages").arg(platform::MsgBoxHook::count());
        return platform::MsgBoxHook::last().prompt;
    }

private slots:
    void initTestCase() { m_fx.open(); }
    void cleanupTestCase() { m_fx.close(); }
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    // A found ticket answers with the typed text, two spaces and the owner; the typed number is
    // rounded half to even before the lookup, so 12.5 becomes 12 in Bo's run 007–012 and 13.5
    // becomes 14 in Anna's run 14–20.
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        const QString none = QStringLiteral("系统找不到此票的记录。");
        // Differs from none only by a trailing space, which tells a search that could not be run
        // apart from one that found nothing.
        const QString unsearched = QStringLiteral("系统找不到此票的记录。 ");
        const QString letters = QStringLiteral("票号必须是数字,请去前面的0或字母。");
        QTest::newRow("first of a run") << "100" << "100  这张票属于安娜";
        QTest::newRow("last of a run") << "199" << "199  这张票属于安娜";
        QTest::newRow("repeated as typed") << " 150" << " 150  这张票属于安娜";
        QTest::newRow("leading zeros") << "007" << "007  这张票属于博";
        QTest::newRow("half down to even") << "12.5" << "12.5  这张票属于博";
        QTest::newRow("half up to even") << "13.5" << "13.5  这张票属于安娜";
        QTest::newRow("the run 0 to 0") << "0" << "0  这张票属于博";
        QTest::newRow("after a run") << "200" << none;
        // 350 lies in A300–399, whose first number does not read as a number, so that run matches
        // nothing.
        QTest::newRow("a run that does not read") << "350" << none;
        // 550 lies in the run of company 4242, which has no company row.
        QTest::newRow("a customer that is gone") << "550" << none;
        QTest::newRow("the largest number") << "2147483647" << "2147483647  这张票属于安娜";
        // One past the largest qint32, so the search is not made at all.
        QTest::newRow("beyond 32 bits") << "2147483648" << unsearched;
        QTest::newRow("letters") << "A100" << letters;
        QTest::newRow("nothing typed") << "" << letters;
    }
    // Every row searches the same runs, which cover two customers, text with leading zeros, a run
    // from 0 to 0, unreadable and empty bounds, a missing customer and the top of the 32-bit
    // range.
    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        const qint64 anna = addCustomer(QStringLiteral("安娜"));
        const qint64 bo = addCustomer(QStringLiteral("博"));
        addRun(anna, QStringLiteral("100"), QStringLiteral("199"));
        addRun(bo, QStringLiteral("007"), QStringLiteral("012"));
        addRun(anna, QStringLiteral("14"), QStringLiteral("20"));
        addRun(bo, QStringLiteral("0"), QStringLiteral("0"));
        addRun(anna, QStringLiteral("A300"), QStringLiteral("399"));
        addRun(anna, QString(), QString());
        addRun(4242, QStringLiteral("500"), QStringLiteral("600"));
        addRun(anna, QStringLiteral("2000000000"), QStringLiteral("2147483647"));
        QCOMPARE(answerTo(typed), answer);
        // Answering leaves the search window open for the next number.
        QVERIFY(app::forms::existing<frmSPquery>()->isVisible());
    }

    // Dropping charge makes the search fail; the table is recreated before QCOMPARE, so a failing
    // comparison, which returns at once, still leaves the schema whole.
    void aSearchThatCannotBeMadeSaysSoWithItsBlank()
    {
        QVERIFY(m_fx.db->exec(QStringLiteral("drop table charge")));
        const QString answer = answerTo(QStringLiteral("100"));
        QVERIFY(m_fx.db->execScript(db::createTableSql(*db::findTable(u"charge"))));
        QCOMPARE(answer, QStringLiteral("系统找不到此票的记录。 "));
    }
};

QTEST_MAIN(TestTicketSearch)
#include "test_ticketsearch.moc"
