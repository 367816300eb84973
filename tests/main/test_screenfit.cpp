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

private slots:
    void init()
    {
        m_fx.prepare();
        m_fx.copyPictures();
        m_fx.fillABusyDay();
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
