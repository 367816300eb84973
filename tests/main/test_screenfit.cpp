// The main window on the office's screens, 1024 x 768 the smallest: every
// top menu in the menu bar and the whole status row in sight. With
// KELN_SCREENSHOT_DIR set, the window is saved there as a picture at each
// size; the pictures in docs/ were taken so, each on a screen of its size:
//   QT_QPA_PLATFORM=offscreen:configfile=screen.json (a "screens" entry of
//   1024 x 768, or 1280 x 1024) build/tests/main_test_screenfit.
#include "startup_fixture.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>

class TestScreenFit : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

    // A day's lists with large sums, so that the status row carries its
    // longest texts.
    void insert(db::Database& conn, const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(conn, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
    }

    // A day's lists with large sums, so that the status row carries its
    // longest texts.
    void fillADay()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        auto conn = m_fx.open();
        const db::FieldValues customer = {{QStringLiteral("KH_NO"), QStringLiteral("0001")},
                                          {QStringLiteral("KH_KH"), QStringLiteral("东门液化气用户")},
                                          {QStringLiteral("KH_DH"), QStringLiteral("13800138000")},
                                          {QStringLiteral("KH_DZ"), QStringLiteral("东门路8号3单元502")}};
        insert(*conn, QStringLiteral("company"), customer);
        for (int i = 0; i < 12; ++i) {
            insert(*conn, QStringLiteral("Sales"),
                   {{QStringLiteral("Sal_NO"), QStringLiteral("2024%1").arg(i, 4, 10, QLatin1Char('0'))},
                    {QStringLiteral("KH_NO"), QStringLiteral("0001")},
                    {QStringLiteral("KH_DZ"), QStringLiteral("东门路8号3单元502")},
                    {QStringLiteral("Sal_DATE"), today + QStringLiteral(" 09:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("totlemoney"), 98765.5},
                    {QStringLiteral("receivemoney"), 87654.5},
                    {QStringLiteral("TotalNum"), 1234},
                    {QStringLiteral("HT"), 321},
                    {QStringLiteral("SP"), 45},
                    {QStringLiteral("Odstate"), i % 3},
                    {QStringLiteral("Sal_YWY"), QStringLiteral("小李")},
                    {QStringLiteral("operater"), QStringLiteral("system")},
                    {QStringLiteral("Sal_SKFS"), QStringLiteral("月结")}});
            insert(*conn, QStringLiteral("LDKH"),
                   {{QStringLiteral("RQ"), today + QStringLiteral(" 08:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("KH_ID"), 2},
                    {QStringLiteral("DH"), QStringLiteral("13800138000")},
                    {QStringLiteral("CL"), 0}});
        }
        insert(*conn, QStringLiteral("XJMX"),
               {{QStringLiteral("KH_NO"), QStringLiteral("0001")},
                {QStringLiteral("FSDate"), today + QStringLiteral(" 10:00:00")},
                {QStringLiteral("XJitemName"), QStringLiteral("收押金")},
                {QStringLiteral("XJJE"), 12345},
                {QStringLiteral("XJTTSL"), 67},
                {QStringLiteral("XJCZZ"), QStringLiteral("system")}});
    }

private slots:
    void init()
    {
        m_fx.prepare();
        m_fx.copyPictures();
        fillADay();
        m_fx.logIn();
    }
    void cleanup() { m_fx.finish(); }

    void everythingFits_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    }

    void everythingFits()
    {
        QFETCH(QSize, screen);
        frmMain* frm = m_fx.load();
        m_fx.show(screen.width(), screen.height());
        QCoreApplication::processEvents();
        QCOMPARE(frm->size(), screen);
        const QString pictures = qEnvironmentVariable("KELN_SCREENSHOT_DIR");
        if (!pictures.isEmpty()) {
            const QString file = QDir(pictures).filePath(
                QStringLiteral("main-window-%1x%2.png").arg(screen.width()).arg(screen.height()));
            QVERIFY(frm->grab().save(file));
        }

        // Every top menu has its place in the bar; none is folded away.
        QMenuBar* bar = frm->menuBar();
        const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(!overflow || !overflow->isVisible());
        for (QAction* top : bar->actions()) {
            const QRect place = bar->actionGeometry(top);
            QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(top->text()));
        }

        // The status row: each label shows its whole text, inside the
        // window, below the panes and clear of its neighbours.
        const QRect surface = frm->centralWidget()->rect();
        const int panesBottom =
            std::max({frm->fraLeft->geometry().bottom(), frm->fraBottom->geometry().bottom()});
        const QList<QLabel*> texts = {frm->custnum, frm->SalesNun, frm->SalesRec, frm->SalesHP, frm->RepXJCR};
        QList<QRect> taken;
        for (QLabel* item : {frm->Image2, frm->custnum, frm->Image3, frm->SalesNun, frm->Image4, frm->SalesRec,
                             frm->Image5, frm->SalesHP, frm->RepXJCR}) {
            const QRect at = item->geometry();
            QVERIFY2(surface.contains(at), qPrintable(item->objectName()));
            QVERIFY2(at.top() > panesBottom, qPrintable(item->objectName()));
            if (QLabel* label = item; texts.contains(label)) {
                QVERIFY2(!label->text().isEmpty(), qPrintable(item->objectName()));
                const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, label->text());
                QVERIFY2(needed.width() <= at.width() && needed.height() <= at.height(),
                         qPrintable(QStringLiteral("%1: %2 needs %3 x %4, has %5 x %6")
                                        .arg(item->objectName(), label->text())
                                        .arg(needed.width())
                                        .arg(needed.height())
                                        .arg(at.width())
                                        .arg(at.height())));
            }
            for (const QRect& other : taken)
                QVERIFY2(!other.intersects(at), qPrintable(item->objectName()));
            taken << at;
        }
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screenfit.moc"
