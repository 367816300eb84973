// The main window's panes and splitters, its status row, the banner switch
// and its own painting.
#include "platform/units.h"
#include "startup_fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

// Checks the main window's layout from the outside: where panes, splitters and the status row sit,
// in twips converted to pixels, how a splitter's shadow moves and is clamped, how the banner
// picture toggles, and what the window paints under its panes. Each test first builds a shown,
// logged-in window through the fixture, changes its size or sends it mouse input, and then
// compares geometry or sampled pixel colours. Resizes go through resizeTo, which waits until the
// central widget fills the window again, so the positions read afterwards come from a finished
// layout. kBackground is the colour the painting tests expect wherever nothing is drawn over the
// window's own surface.
const QColor kBackground(220, 244, 248);  // &HF8F4DC

int innerWidth(const frmMain* frm)
{
    // Sizes are read in twips so that tests can repeat the window's own arithmetic, such as "inner
    // height minus 250", before converting back to pixels.
    return pixelsToTwips(frm->centralWidget()->width());
}
int innerHeight(const frmMain* frm)
{
    return pixelsToTwips(frm->centralWidget()->height());
}
int outerHeight(const frmMain* frm)
{
    // Uses the frame geometry, so the window's title bar and borders are counted, unlike
    // innerHeight.
    return pixelsToTwips(frm->frameGeometry().height());
}

void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The local point is also mapped to global coordinates, so a handler that reads either
    // position sees a consistent press. The event is delivered synchronously, so its effects can
    // be checked on the next line.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A resize reaches the window through the window system's events: waits
// until the window has taken its new size and laid out its client area.
bool settled(const frmMain* frm)
{
    const QRect client = frm->centralWidget()->geometry();
    // A rectangle's bottom is its top plus its height minus 1, so the client area reaches the
    // window's lower edge when its bottom equals height - 1.
    return client.width() == frm->width() && client.bottom() == frm->height() - 1;
}

void resizeTo(frmMain* frm, int width, int height)
{
    frm->resize(width, height);
    // Polls while processing events, and fails the test if the window never settles.
    QTRY_VERIFY(settled(frm));
}

// Resizes the window so that its outer height (frame included) is `pixels`.
void setOuterHeight(frmMain* frm, int pixels)
{
    // The frame's share is the outer height minus the client height. For example, with a 30-pixel
    // frame, asking for 80 pixels outside resizes the client to 50.
    const int frame = frm->frameGeometry().height() - frm->height();
    resizeTo(frm, frm->width(), pixels - frame);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

    frmMain* shown()
    {
        // The steps run in the fixture's required order: prepare, copy the pictures the window
        // paints, log in, and only then load and show the main window.
        m_fx.prepare();
        m_fx.copyPictures();
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        m_fx.show();
        return frm;
    }

    // A plain picture for the bands, so that what is drawn can be told.
    void writeBandPicture(const QColor& colour, const QSize& size = QSize(100, 20))
    {
        QImage band(size, QImage::Format_RGB32);
        // A single solid colour makes any sampled pixel inside a band equal that colour, whatever
        // part of the picture is stretched over it.
        band.fill(colour);
        // Overwrites the band picture in the program folder. The window reads this file when it
        // paints.
        QVERIFY(band.save(m_fx.programFile(QStringLiteral("bmp/bottom.bmp")), "BMP"));
    }

private slots:
    // Runs after every test function, so each test starts from a new window.
    void cleanup() { m_fx.finish(); }

    void thePanesFollowTheSplitters()
    {
        frmMain* frm = shown();
        QCOMPARE(frm->pctVerticalSlider->x(), frm->pctVerticalShadow->x());
        QCOMPARE(frm->pctHorizontalSlider->y(), frm->pctHorizontalShadow->y());
        // The panes start 1200 twips below the client area's top.
        QCOMPARE(frm->fraLeft->geometry().topLeft(), QPoint(0, twipsToPixels(1200)));
        QCOMPARE(frm->fraLeft->width(), frm->pctVerticalSlider->x());
        QCOMPARE(frm->fraRight->x(), frm->pctVerticalSlider->x() + frm->pctVerticalSlider->width());
        QCOMPARE(frm->fraRight->y(), frm->fraLeft->y());
        QCOMPARE(frm->fraBottom->x(), frm->fraRight->x());
        QCOMPARE(frm->fraBottom->width(), frm->fraRight->width());
        // With bars 50 thick the order pane starts at the horizontal bar,
        // and it ends where the customer pane ends.
        QCOMPARE(frm->fraBottom->y(), frm->pctHorizontalSlider->y());
        QVERIFY(qAbs(frm->fraBottom->geometry().bottom() - frm->fraLeft->geometry().bottom()) <= 1);
        // The left pane's height is the outer height less 1200 twips above and 1100 below. Because
        // outerHeight includes the frame, the frame's height is part of this sum.
        QCOMPARE(frm->fraLeft->height(), twipsToPixels(outerHeight(frm) - 1200 - 1100));
        QCOMPARE(frm->pctVerticalSlider->height(), frm->fraLeft->height());
        QCOMPARE(frm->pctHorizontalSlider->geometry(), QRect(frm->fraBottom->x(), frm->pctHorizontalSlider->y(),
                                                             frm->fraBottom->width(), twipsToPixels(50)));
        // Each grid at the corner of its pane.
        for (QTableView* grid : {frm->DataGrid1, frm->DataGrid2, frm->datagrid3})
            QCOMPARE(grid->pos(), QPoint(0, 0));
        // The customer grid is 40 twips shorter than its pane, while the other two grids fill
        // theirs.
        QCOMPARE(frm->DataGrid1->height(), twipsToPixels(pixelsToTwips(frm->fraLeft->height()) - 40));
        QCOMPARE(frm->DataGrid2->height(), frm->fraRight->height());
        QCOMPARE(frm->datagrid3->height(), frm->fraBottom->height());
    }

    void theStatusRowLiesAlongTheBottom()
    {
        frmMain* frm = shown();
        // The status row's top is 250 twips above the inner bottom. For example, an inner height
        // of 6000 twips puts it at 5750 twips.
        const int top = twipsToPixels(innerHeight(frm) - 250);
        QCOMPARE(frm->Image2->pos(), QPoint(twipsToPixels(300), top));
        QCOMPARE(frm->custnum->pos(), QPoint(twipsToPixels(600), top));
        // Each text label sits 300 twips to the right of its icon, and RepXJCR sits 2300 twips to
        // the right of SalesHP.
        QCOMPARE(frm->SalesNun->x(), twipsToPixels(pixelsToTwips(frm->Image3->x()) + 300));
        QCOMPARE(frm->SalesRec->x(), twipsToPixels(pixelsToTwips(frm->Image4->x()) + 300));
        QCOMPARE(frm->RepXJCR->x(), twipsToPixels(pixelsToTwips(frm->SalesHP->x()) + 2300));
        for (QLabel* icon : {frm->Image2, frm->Image3, frm->Image4, frm->Image5}) {
            QCOMPARE(icon->y(), top);
            // Every status icon must have received a picture. The object name in the failure
            // message tells which one did not.
            QVERIFY2(!icon->pixmap().isNull(), qPrintable(icon->objectName()));
        }
        for (const char* name : {"command5", "Command8"}) {
            // The buttons are looked up by object name, so a renamed button fails here rather than
            // in a crash.
            auto* button = frm->findChild<QAbstractButton*>(QString::fromLatin1(name));
            QVERIFY(button);
            QVERIFY(!button->icon().isNull());
        }
    }

    void aReleasedShadowIsClamped_data()
    {
        QTest::addColumn<bool>("vertical");
        // The move is given in twips, and 100000 lies past any window edge, so each row tests a
        // clamp.
        QTest::addColumn<int>("by");  // twips
        QTest::addColumn<QString>("ends");
        // "far" means the bar ends 300 twips before the inner width or height, and "near" means it
        // ends 300 twips from the start.
        QTest::newRow("past the right edge") << true << 100000 << QStringLiteral("far");
        QTest::newRow("past the left edge") << true << -100000 << QStringLiteral("near");
        QTest::newRow("past the bottom") << false << 100000 << QStringLiteral("far");
        QTest::newRow("above the top") << false << -100000 << QStringLiteral("near");
    }

    void aReleasedShadowIsClamped()
    {
        QFETCH(bool, vertical);
        QFETCH(int, by);
        QFETCH(QString, ends);
        frmMain* frm = shown();
        if (vertical) {
            frm->pctVerticalSlider_MouseDown();
            frm->pctVerticalSlider_MouseMove(by, 0);
            // No clamping while the shadow moves.
            QCOMPARE(frm->pctVerticalShadow->x(), twipsToPixels(pixelsToTwips(frm->pctVerticalSlider->x()) + by));
            // Releasing the mouse both clamps the shadow and moves the bar to it.
            frm->pctVerticalSlider_MouseUp();
        } else {
            frm->pctHorizontalSlider_MouseDown();
            frm->pctHorizontalSlider_MouseMove(0, by);
            frm->pctHorizontalSlider_MouseUp();
        }
        const int inner = vertical ? innerWidth(frm) : innerHeight(frm);
        // For example, with an inner width of 12000 twips, "far" expects 11700 twips and "near"
        // expects 300 twips, each converted to pixels.
        const int expected = twipsToPixels(ends == QLatin1String("far") ? inner - 300 : 300);
        QWidget* shadow = vertical ? frm->pctVerticalShadow : frm->pctHorizontalShadow;
        QWidget* bar = vertical ? frm->pctVerticalSlider : frm->pctHorizontalSlider;
        QCOMPARE(vertical ? shadow->x() : shadow->y(), expected);
        QCOMPARE(vertical ? bar->x() : bar->y(), expected);
        // After a release, the shadow is hidden and the dragging flag is cleared.
        QVERIFY(!shadow->isVisible());
        QVERIFY(!frm->SplitterDragging);
    }

    // Too small an inner area: the second clamp wins and the splitter ends
    // at 300.
    void aTinyWindowPutsTheSplittersAt300()
    {
        frmMain* frm = shown();
        // 30 by 50 pixels is small enough that both inner sizes stay under 600 twips, so inner -
        // 300 falls below 300. The bound near the far edge then lies below the bound near the
        // start.
        resizeTo(frm, 30, 50);
        QVERIFY2(innerHeight(frm) < 600 && innerWidth(frm) < 600,
                 qPrintable(QStringLiteral("%1 x %2").arg(innerWidth(frm)).arg(innerHeight(frm))));
        // Called directly, so the clamps run on the tiny size without depending on a resize
        // handler.
        frm->LayoutPanes();
        QCOMPARE(frm->pctHorizontalShadow->y(), twipsToPixels(300));
        QCOMPARE(frm->pctVerticalShadow->x(), twipsToPixels(300));
    }

    void aDragWithTheMouse()
    {
        frmMain* frm = shown();
        QWidget* bar = frm->pctVerticalSlider;
        const int start = bar->x();
        // The press and move are sent as real mouse events to the bar, so this goes through the
        // window's event handling rather than its handlers called directly.
        send(bar, QEvent::MouseButtonPress, QPoint(1, 50), Qt::LeftButton);
        send(bar, QEvent::MouseMove, QPoint(61, 50), Qt::LeftButton);
        QVERIFY(frm->pctVerticalShadow->isVisible());
        // The shadow lands at the bar's position plus the pointer's x inside the bar (61), not
        // plus the 60 pixels the pointer moved.
        QCOMPARE(frm->pctVerticalShadow->x(), start + 61);
        QCOMPARE(bar->x(), start);  // the bar waits for the release
        send(bar, QEvent::MouseButtonRelease, QPoint(61, 50), Qt::NoButton);
        QVERIFY(!frm->pctVerticalShadow->isVisible());
        // On release, the bar takes the shadow's position and the left pane is resized to end at
        // the bar.
        QCOMPARE(bar->x(), start + 61);
        QCOMPARE(frm->fraLeft->width(), start + 61);
    }

    void pressAndReleaseWithoutMovingKeepsTheSplitter()
    {
        frmMain* frm = shown();
        QWidget* bar = frm->pctHorizontalSlider;
        const int start = bar->y();
        // A press followed at once by a release, with no move in between, must leave the bar and
        // its shadow where they were.
        send(bar, QEvent::MouseButtonPress, QPoint(50, 1), Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, QPoint(50, 1), Qt::NoButton);
        QCOMPARE(bar->y(), start);
        QCOMPARE(frm->pctHorizontalShadow->y(), start);
    }

    void aMoveWithoutAPressMovesNothing()
    {
        frmMain* frm = shown();
        const int start = frm->pctVerticalShadow->x();
        // Handlers called without a preceding MouseDown must change nothing and must not show
        // either shadow.
        frm->pctVerticalSlider_MouseMove(900, 0);
        frm->pctHorizontalSlider_MouseMove(0, 900);
        QCOMPARE(frm->pctVerticalShadow->x(), start);
        QVERIFY(!frm->pctVerticalShadow->isVisible());
        QVERIFY(!frm->pctHorizontalShadow->isVisible());
    }

    // 1199 twips high keeps the layout, 1200 lays out again: at 15 twips to
    // the pixel, 79 and 80 pixels.
    void aWindowUnder1200TwipsKeepsItsLayout()
    {
        frmMain* frm = shown();
        const QPoint before = frm->custnum->pos();
        setOuterHeight(frm, 79);
        // 79 pixels times 15 twips is 1185, which is below the 1200-twip threshold, so custnum
        // keeps its old position.
        QCOMPARE(outerHeight(frm), 1185);
        QCOMPARE(frm->custnum->pos(), before);
        setOuterHeight(frm, 80);
        QCOMPARE(outerHeight(frm), 1200);
        // At 80 pixels, or 1200 twips, the status row is placed again 250 twips above the new
        // inner bottom.
        QCOMPARE(frm->custnum->y(), twipsToPixels(innerHeight(frm) - 250));
    }

    void aRestoredWindowIsLaidOutAtItsSize()
    {
        frmMain* frm = shown();
        const QPoint before = frm->custnum->pos();
        frm->showMinimized();
        QVERIFY(frm->isMinimized());
        // A resize while the window is minimized must not lay out the window, so custnum stays
        // where it was.
        resizeTo(frm, 1000, 600);
        QCOMPARE(frm->custnum->pos(), before);
        frm->showNormal();
        QTRY_VERIFY(!frm->isMinimized());
        // Restoring lays the window out at the size set while it was minimized.
        QCOMPARE(frm->custnum->y(), twipsToPixels(innerHeight(frm) - 250));
        QVERIFY(frm->custnum->pos() != before);
    }

    void theCustomerGridFollowsItsPane()
    {
        frmMain* frm = shown();
        frm->fraLeft->resize(300, frm->fraLeft->height());
        // A pane 300 pixels wide is 4500 twips, and the grid is 10 twips narrower, 4490 twips.
        QCOMPARE(frm->DataGrid1->width(), twipsToPixels(300 * 15 - 10));
    }

    // ---- banner

    void theBannerSwitchesOnEverySecondClick()
    {
        frmMain* frm = shown();
        // The expected sizes come from the picture files themselves, so the test does not depend
        // on their dimensions. It only requires the two sizes to differ.
        const QSize small = QImage(m_fx.programFile(QStringLiteral("bmp/adimagesml_yhq.gif"))).size();
        const QSize large = QImage(m_fx.programFile(QStringLiteral("bmp/adimagebig_yhq.jpg"))).size();
        QVERIFY(small.isValid() && large.isValid() && small != large);
        QCOMPARE(frm->Picture1->pixmap().size(), small);
        QVERIFY(frm->Picture1AutoSize);
        QVERIFY(!frm->Picture1AutoRedraw);

        // The first click keeps the small picture but fixes the label to its size and swaps the
        // two flags.
        QTest::mouseClick(frm->Picture1, Qt::LeftButton);
        QCOMPARE(frm->Picture1->pixmap().size(), small);
        QCOMPARE(frm->Picture1->size(), small);
        QVERIFY(frm->Picture1AutoRedraw);
        QVERIFY(!frm->Picture1AutoSize);

        // The second click loads the large picture and swaps the flags back, so the picture
        // changes on every second click.
        QTest::mouseClick(frm->Picture1, Qt::LeftButton);
        QCOMPARE(frm->Picture1->pixmap().size(), large);
        QCOMPARE(frm->Picture1->size(), large);
        QVERIFY(!frm->Picture1AutoRedraw);
        QVERIFY(frm->Picture1AutoSize);

        // The next painting of the window loads the small picture again.
        frm->centralWidget()->grab();
        QCOMPARE(frm->Picture1->pixmap().size(), small);

        // After the paint, the cycle starts over: a click keeps the small picture and turns
        // auto-redraw on again.
        QTest::mouseClick(frm->Picture1, Qt::LeftButton);
        QCOMPARE(frm->Picture1->pixmap().size(), small);
        QVERIFY(frm->Picture1AutoRedraw);
    }

    // ---- painting

    void theBandsStretchAcrossTheWindow()
    {
        frmMain* frm = shown();
        writeBandPicture(Qt::red);
        // Two widths are tried, so a band drawn at a fixed width would fail the sample near the
        // right edge at one of them.
        for (int width : {1100, 1400}) {
            resizeTo(frm, width, 800);
            const QImage surface = frm->centralWidget()->grab().toImage();
            // Samples 2 pixels inside the right edge, and 2 pixels below each band's top, to avoid
            // edge pixels.
            const int right = surface.width() - 2;
            // Upper band: from 800, as high as its picture and 200 more.
            const int upper = twipsToPixels(800);
            QCOMPARE(surface.pixelColor(right, upper + 2), QColor(Qt::red));
            QCOMPARE(surface.pixelColor(1, upper + 2), QColor(Qt::red));
            // Lower band: 520 plus its picture's height above the outer
            // bottom edge.
            const int lower = twipsToPixels(outerHeight(frm) - 20 * 15 - 520);
            QCOMPARE(surface.pixelColor(right, lower + 2), QColor(Qt::red));
            // Between the panes and the lower band: the window's own colour.
            QCOMPARE(surface.pixelColor(right, twipsToPixels(outerHeight(frm) - 1000)), kBackground);
        }
    }

    void aMissingBandPictureLeavesTheBackground()
    {
        frmMain* frm = shown();
        // Below the panes, where the lower band lies.
        const int y = twipsToPixels(outerHeight(frm) - 1000);
        QImage surface = frm->centralWidget()->grab().toImage();
        // Before the removal, the band picture copied by the fixture is painted at this point.
        QVERIFY(surface.pixelColor(surface.width() - 2, y) != kBackground);
        QVERIFY(QFile::remove(m_fx.programFile(QStringLiteral("bmp/bottom.bmp"))));
        surface = frm->centralWidget()->grab().toImage();
        // With the file gone, the paint leaves the background there, and the window stays open.
        QCOMPARE(surface.pixelColor(surface.width() - 2, y), kBackground);
        QVERIFY(frm->isVisible());
    }

    void aReplacedPictureShowsAtTheNextPaint()
    {
        frmMain* frm = shown();
        writeBandPicture(Qt::red);
        // This first paint shows red. The second paint must show blue, so the picture is read
        // again at each paint rather than kept from the first.
        frm->centralWidget()->grab();
        writeBandPicture(Qt::blue);
        const QImage surface = frm->centralWidget()->grab().toImage();
        QCOMPARE(surface.pixelColor(surface.width() - 2, twipsToPixels(800) + 2), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
