// On a machine whose locale is plain C (a bare server, a minimal desktop),
// the dates in the program's texts still read as the office writes them.
#include "commands_fixture.h"
#include "platform/xlsxreader.h"

#include <QApplication>
#include <QLocale>

class TestCLocale : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

private slots:
    void init() { m_fx.startWith(QStringLiteral("per=1;b_cust=1;")); }
    void cleanup() { m_fx.finish(); }

    void orderListPeriodReadsAsTheDateBoxes()
    {
        const QDate day(2024, 3, 10);
        // The machine's own short date is something else here.
        QVERIFY(QLocale::system().toString(day, QLocale::ShortFormat) != QStringLiteral("2024-03-10"));

        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")}});
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2024-03-10 09:00:00"));
        m_fx.setRange(QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10"));
        m_fx.frm->Command8_Click();
        QCOMPARE(m_fx.orders()->rowCount(), 1);
        m_fx.frm->exportsaleeee->trigger();

        QCOMPARE(platform::ShellHook::calls().size(), 1);
        platform::WorkbookReader book;
        QVERIFY(book.load(platform::ShellHook::calls().first().url.toLocalFile()));
        QCOMPARE(book.sheet(0)->text(1, 0), QStringLiteral("从 2024-03-10到 2024-03-10为止: "));
    }
};

int main(int argc, char** argv)
{
    // The locale is read from the environment once, when Qt first needs it.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    TestCLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clocale.moc"
