// The banner bands: where they go, what they stretch to, and a window that
// stays usable without its pictures.
#include "app/banner.h"

#include "testenv.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

// Background colour that runs() reports as "back"; a window given the banner shows it wherever no
// band is painted, as missingOrBrokenPicturesLeaveTheirBandsOut expects for a whole column.
const QColor kBack(239, 247, 255);
// The two picture colours differ from each other and from kBack by far more than near()'s
// tolerance, so runs() can tell every band apart.
const QColor kTopColor(200, 30, 30);
const QColor kBottomColor(30, 160, 60);

// Writes a solid picture of the given size for the banner to load; a failed save is recorded by
// QVERIFY but returns only from this helper, so the calling test goes on.
void writePicture(const QString& path, int width, int height, const QColor& color)
{
    // RGB32 has no alpha, so the saved BMP is opaque and the colour read back from a grab is the
    // fill colour.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, "BMP"));
}

// Counts the paints a window gets.
class PaintCounter : public QObject {
public:
    // Reset by the test before the span it measures, so only paints after that point count.
    int paints = 0;

protected:
    // Counts paint events on the watched object without touching them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the window, so counting
        // does not change what is drawn.
        return false;
    }
};

// Each channel may differ by up to 3, so a colour that comes back slightly altered from a grab
// still matches.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// The colours down one column of the rendered window, in runs.
QString runs(const QImage& shot, int x)
{
    // The classified runs, built as "name@row" pairs separated by spaces.
    QString out;
    QString last;
    // Walks the column from the top row down, one pixel per row.
    for (int y = 0; y < shot.height(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        // Order of checks: top colour, bottom colour, background; anything else is reported as
        // "edge".
        QString name = near(c, kTopColor) ? "top" : near(c, kBottomColor) ? "bottom" : near(c, kBack) ? "back" : "edge";
        // A pair is written only when the class changes, so "top@0 back@33" means rows 0 to 32 are
        // top band and the background starts at row 33.
        if (name != last) {
            out += QString("%1@%2 ").arg(name).arg(y);
            last = name;
        }
    }
    // Drops the trailing space left by the last pair.
    return out.trimmed();
}

} // namespace

class TestBanner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bands_data();
    void bands();
    void paintsBandsWhereTheyBelong_data();
    void paintsBandsWhereTheyBelong();
    void replacedPictureShowsAtNextPaint();
    void missingOrBrokenPicturesLeaveTheirBandsOut();
    void windowWithOwnBackgroundKeepsIt();
    void loginIconHolderWithoutRepaintLoop();
    void shippedPicturesAreReadable();

private:
    // Recreated in init() for every test, so pictures a test overwrites or deletes never reach the
    // next one.
    std::unique_ptr<testenv::ProgramFolder> m_folder;
    QString bmp(const QString& name) const { return m_folder->file("bmp/" + name); }
};

void TestBanner::init()
{
    // A fresh program folder per test, dropped again in cleanup().
    m_folder = std::make_unique<testenv::ProgramFolder>(false);
    QVERIFY(QDir().mkpath(m_folder->file("bmp")));
    // Top picture 20 high and bottom picture 30 high; both only 50 wide, while the bands are
    // checked across the whole window width.
    writePicture(bmp("top.bmp"), 50, 20, kTopColor);
    writePicture(bmp("bottom.bmp"), 50, 30, kBottomColor);
}

void TestBanner::cleanup()
{
    m_folder.reset();
}

void TestBanner::bands_data()
{
    // The bottom band starts 300 twips (20 px) plus the bottom picture's height above the outer
    // height and is always 44 high; e.g. 300 - 20 - 30 = 250.
    QTest::addColumn<QSize>("inner");  // width, outer height
    QTest::addColumn<int>("topPicture");
    QTest::addColumn<int>("bottomPicture");
    QTest::addColumn<QRectF>("top");
    QTest::addColumn<QRectF>("bottom");
    // 200 twips = 13 1/3 pixels, 300 = 20, 660 = 44.
    QTest::newRow("ordinary") << QSize(400, 300) << 20 << 30 << QRectF(0, 0, 400, 20 + 40.0 / 3)
                              << QRectF(0, 250, 400, 44);
    // Only the top band grows with the top picture (60 + 13 1/3); the bottom band stays at 250.
    QTest::newRow("taller top picture") << QSize(400, 300) << 60 << 30 << QRectF(0, 0, 400, 60 + 40.0 / 3)
                                        << QRectF(0, 250, 400, 44);
    // A 100-high bottom picture moves the band up to 300 - 20 - 100 = 180, but its height stays
    // 44.
    QTest::newRow("bottom band keeps 660 twips") << QSize(400, 300) << 20 << 100 << QRectF(0, 0, 400, 20 + 40.0 / 3)
                                                 << QRectF(0, 180, 400, 44);
    // 40 - 20 - 30 = -10: the bottom band starts above the window, and nothing clamps it.
    QTest::newRow("low window starts above the top") << QSize(300, 40) << 20 << 30
                                                     << QRectF(0, 0, 300, 20 + 40.0 / 3) << QRectF(0, -10, 300, 44);
}

void TestBanner::bands()
{
    QFETCH(QSize, inner);
    QFETCH(int, topPicture);
    QFETCH(int, bottomPicture);
    QFETCH(QRectF, top);
    QFETCH(QRectF, bottom);
    // bannerBands is pure arithmetic on the sizes, so it is checked without any window.
    const app::BannerBands b = app::bannerBands(inner.width(), inner.height(), topPicture, bottomPicture);
    QCOMPARE(b.top, top);
    QCOMPARE(b.bottom, bottom);
}

void TestBanner::paintsBandsWhereTheyBelong_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("column");
    // Top band 33 1/3 high; the bottom band 44 high, starting 20 plus the
    // picture's 30 above the bottom edge.
    QTest::newRow("as loaded") << QSize(400, 300) << QSize(400, 300) << "top@0 back@33 bottom@250 back@294";
    QTest::newRow("widened and taller") << QSize(300, 200) << QSize(700, 260) << "top@0 back@33 bottom@210 back@254";
}

void TestBanner::paintsBandsWhereTheyBelong()
{
    QFETCH(QSize, first);
    QFETCH(QSize, size);
    QFETCH(QString, column);
    QWidget window;
    window.resize(first);
    app::useBanner(&window);
    // A first paint at the first size, so the later grab shows whether the bands follow the resize
    // instead of the first paint's size.
    window.grab();
    window.resize(size);
    // Widened case: bottom band from 260 - 20 - 30 = 210 to 210 + 44 = 254.
    const QImage shot = window.grab().toImage();
    const int right = size.width() - 1;
    // Middle, left and right columns must all show the same runs, so the bands are stretched over
    // the whole width, not drawn at the 50-pixel picture width.
    QCOMPARE(runs(shot, size.width() / 2), column);
    QCOMPARE(runs(shot, 0), column);
    QCOMPARE(runs(shot, right), column);
}

void TestBanner::replacedPictureShowsAtNextPaint()
{
    QWidget window;
    window.resize(400, 300);
    app::useBanner(&window);
    QVERIFY(near(window.grab().toImage().pixelColor(10, 10), kTopColor));
    const QColor other(20, 40, 200);
    // Same file name, new colour and height 60; useBanner is not called again, so the next paint
    // must read the file anew.
    writePicture(bmp("top.bmp"), 50, 60, other);
    const QImage shot = window.grab().toImage();
    QVERIFY(near(shot.pixelColor(10, 10), other));
    // Row 72 lies inside the new band (60 + 13 1/3 = 73 1/3) but below the old one, which ended at
    // 33.
    QVERIFY(near(shot.pixelColor(10, 72), other));  // 60 + 13 1/3 high now
}

void TestBanner::missingOrBrokenPicturesLeaveTheirBandsOut()
{
    // No top picture at all, and a bottom picture that holds text instead of image data.
    QFile::remove(bmp("top.bmp"));
    QFile broken(bmp("bottom.bmp"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();

    QWidget window;
    window.resize(400, 300);
    app::useBanner(&window);
    // Neither band is drawn and the whole column shows the background; the window still paints.
    QCOMPARE(runs(window.grab().toImage(), 200), QString("back@0"));

    // Put back, the bands come back at the next paint.
    writePicture(bmp("top.bmp"), 50, 20, kTopColor);
    writePicture(bmp("bottom.bmp"), 50, 30, kBottomColor);
    // The same window, with no new useBanner call, draws both bands again once the files are back.
    QCOMPARE(runs(window.grab().toImage(), 200), QString("top@0 back@33 bottom@250 back@294"));
}

void TestBanner::windowWithOwnBackgroundKeepsIt()
{
    QWidget window;
    window.resize(400, 300);
    const QColor own(250, 240, 200);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, own);
    window.setPalette(pal);
    // With these options the window's own palette colour shows below the band at (200, 100), while
    // the top band still paints at (200, 10).
    app::useBanner(&window, app::BannerOptions{false, nullptr});
    const QImage shot = window.grab().toImage();
    QVERIFY(near(shot.pixelColor(200, 100), own));
    QVERIFY(near(shot.pixelColor(200, 10), kTopColor));
}

void TestBanner::loginIconHolderWithoutRepaintLoop()
{
    // The holder picture, 89 by 89, in a colour used by neither band.
    writePicture(bmp("icon.bmp"), 89, 89, QColor(10, 90, 180));
    QWidget window;
    window.resize(400, 300);
    auto* image3 = new QLabel(&window);
    // The label's rectangle covers 232 to 320 across and 24 to 112 down, so (270, 60) below falls
    // inside it.
    image3->setGeometry(232, 24, 89, 89);
    app::useBanner(&window, app::BannerOptions{true, image3});
    PaintCounter counter;
    window.installEventFilter(&counter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The holder gets its picture when the window paints, so this polls until the pixmap arrives.
    QTRY_VERIFY(!image3->pixmap().isNull());
    QCOMPARE(image3->pixmap().size(), QSize(89, 89));
    // The holder's picture shows over the top band, where the top colour would otherwise be.
    QVERIFY(near(window.grab().toImage().pixelColor(270, 60), QColor(10, 90, 180)));
    // Loading the holder in the paint must not ask for another paint.
    QTest::qWait(50);
    // The count starts after a 50 ms settle, so paints from showing the window are left out.
    counter.paints = 0;
    QTest::qWait(200);
    // Had loading the holder during a paint asked for another update, paints would keep coming
    // during these 200 ms.
    QCOMPARE(counter.paints, 0);

    QFile::remove(bmp("icon.bmp"));
    // repaint() paints at once, so the removed file is seen without waiting.
    window.repaint();
    // With its file gone, the holder loses its picture rather than keeping the old one.
    QVERIFY(image3->pixmap().isNull());
}

void TestBanner::shippedPicturesAreReadable()
{
    // The source tree is found only through this variable; an unset value fails at once instead of
    // reading from the wrong folder.
    const QString source = qEnvironmentVariable("KELN_SOURCE_DIR");
    QVERIFY(!source.isEmpty());
    const QDir folder(source + "/assets/bmp");
    for (const char* name : {"top.bmp", "bottom.bmp", "icon.bmp", "adimagesml_yhq.gif", "adimagebig_yhq.jpg",
                             "searchbutton.bmp", "IMSmallToolbarGroup.ico", "IMSmallToolbarCalculate.ico",
                             "payment.ico", "MsgManagerButton.ico"}) {
        // QImage picks the reader by file content and stays null for any file it cannot decode.
        const QImage image(folder.filePath(name));
        QVERIFY2(!image.isNull(), name);
        // Each shipped picture must also stay under 64 KiB.
        QVERIFY2(QFileInfo(folder.filePath(name)).size() < 64 * 1024, name);
    }
}

QTEST_MAIN(TestBanner)
#include "test_banner.moc"
