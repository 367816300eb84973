// The main window's surface: the three panes and their two splitters, the
// status row, the banner picture, and the window's own painting.
#include "main/frmMain.h"

#include "platform/settings.h"
#include "platform/colors.h"
#include "platform/units.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>
#include <QToolBar>
#include <functional>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

// &HF8F4DC: the splitter bars, the banner picture's background and the
// window's own background.
constexpr qint64 kBarColor = 0xF8F4DC;
constexpr qint64 kCaptionTextColor = 0x80000009;
constexpr qint64 kHighlightTextColor = 0x8000000E;

const QString kSmallBanner = QStringLiteral("bmp/adimagesml_yhq.gif");
const QString kLargeBanner = QStringLiteral("bmp/adimagebig_yhq.jpg");
const QString kBandPicture = QStringLiteral("bmp/bottom.bmp");
const QString kSearchButtonPicture = QStringLiteral("bmp/searchbutton.bmp");

// Where the window's own drawing of the banner picture goes, in twips.
constexpr int kBannerLeft = 11900;
constexpr int kBannerTop = 50;
constexpr int kBannerWidth = 2400;
constexpr int kBannerHeight = 800;

// The row of search and date controls between the toolbar and the panes.
constexpr int kSearchRowTop = 800;
constexpr int kPaneTop = 1200;

// Hands the events of a control to a function; true from it swallows the
// event.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> handler) : QObject(target), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(event); }

private:
    std::function<bool(QEvent*)> m_handler;
};

// The client area; its painting is the main window's paint handler.
class ClientSurface : public QWidget {
public:
    ClientSurface(frmMain* owner, std::function<void(const QRegion&)> painted)
        : QWidget(owner), m_painted(std::move(painted))
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_painted(event->region()); }

private:
    std::function<void(const QRegion&)> m_painted;
};

// What the banner switch draws straight onto the window: it stays until the
// window next paints that place.
class SurfaceDrawing : public QWidget {
public:
    explicit SurfaceDrawing(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), platform::colorFromNumber(kBarColor));
        if (!m_picture.isNull())
            painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

QWidget* makePane(QWidget* parent, const char* name, qint64 colour)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, platform::colorFromNumber(colour));
    pane->setPalette(palette);
    return pane;
}

QLabel* makePicture(QWidget* parent, const char* name)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Positions and sizes in twips. A negative width or height is no size: the
// control keeps the one it has.
int leftOf(const QWidget* w)
{
    return pixelsToTwips(w->x());
}
int topOf(const QWidget* w)
{
    return pixelsToTwips(w->y());
}
int widthOf(const QWidget* w)
{
    return pixelsToTwips(w->width());
}
int heightOf(const QWidget* w)
{
    return pixelsToTwips(w->height());
}
void setLeft(QWidget* w, int twips)
{
    w->move(twipsToPixels(twips), w->y());
}
void setTop(QWidget* w, int twips)
{
    w->move(w->x(), twipsToPixels(twips));
}
void setWidth(QWidget* w, int twips)
{
    if (twips >= 0)
        w->resize(twipsToPixels(twips), w->height());
}
void setHeight(QWidget* w, int twips)
{
    if (twips >= 0)
        w->resize(w->width(), twipsToPixels(twips));
}

// A picture from the program folder into a holder; a file that does not
// load leaves the holder's picture as it was. The holder is repainted only
// when the picture differs, so that loading from the window's painting
// does not make it paint again.
// The file is read anew each time: no picture cache stands between a
// replaced file and the window.
QPixmap readPicture(const QString& file)
{
    QImage image;
    if (!image.load(platform::programPath(file)))
        return {};
    return QPixmap::fromImage(image);
}

bool loadInto(QLabel* holder, const QString& file, const QSize& fitInto = QSize())
{
    QPixmap picture = readPicture(file);
    if (picture.isNull())
        return false;
    if (fitInto.isValid() && (picture.width() > fitInto.width() || picture.height() > fitInto.height()))
        picture = picture.scaled(fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap shown = holder->pixmap();
    if (shown.isNull() || shown.size() != picture.size() || shown.toImage() != picture.toImage())
        holder->setPixmap(picture);
    return true;
}

} // namespace

// ---- Building the surface ---------------------------------------------------

void frmMain::buildSurface()
{
    auto* surface = new ClientSurface(this, [this](const QRegion& region) {
        // The banner switch's drawing goes when the window paints over it.
        if (m_bannerCanvas->isVisible() && region.intersects(m_bannerCanvas->geometry()))
            m_bannerCanvas->hide();
        Form_Paint();
    });
    surface->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(surface);

    auto* drawing = new SurfaceDrawing(surface);
    drawing->setObjectName(QStringLiteral("surfaceDrawing"));
    drawing->setGeometry(twipsRect(kBannerLeft, kBannerTop, kBannerWidth, kBannerHeight));
    drawing->hide();
    m_bannerCanvas = drawing;

    // Band holders: loaded on every paint, never seen.
    Image1 = makePicture(surface, "Image1");
    Image1->hide();
    Image6 = makePicture(surface, "Image6");
    Image6->move(twipsToPixels(840), twipsToPixels(7320));

    fraLeft = makePane(surface, "fraLeft", kCaptionTextColor);
    fraLeft->move(0, twipsToPixels(kPaneTop));
    fraRight = makePane(surface, "fraRight", kCaptionTextColor);
    fraRight->move(0, twipsToPixels(kPaneTop));
    fraBottom = makePane(surface, "fraBottom", kHighlightTextColor);

    pctVerticalSlider = makePane(surface, "pctVerticalSlider", kBarColor);
    pctVerticalSlider->move(0, twipsToPixels(kPaneTop));
    pctVerticalSlider->setCursor(Qt::SizeHorCursor);
    pctHorizontalSlider = makePane(surface, "pctHorizontalSlider", kBarColor);
    pctHorizontalSlider->setCursor(Qt::SizeVerCursor);
    pctVerticalShadow = makePane(surface, "pctVerticalShadow", kBarColor);
    pctVerticalShadow->move(0, twipsToPixels(kPaneTop));
    pctVerticalShadow->hide();
    pctHorizontalShadow = makePane(surface, "pctHorizontalShadow", kBarColor);
    pctHorizontalShadow->resize(pctHorizontalShadow->width(), twipsToPixels(60));
    pctHorizontalShadow->hide();

    searchRow = new QWidget(surface);
    searchRow->setObjectName(QStringLiteral("searchRow"));

    // The status row: icons, and the labels the list loaders write.
    Image2 = makePicture(surface, "Image2");
    Image2->setGeometry(twipsRect(300, 0, 495, 375));
    Image3 = makePicture(surface, "Image3");
    Image3->setGeometry(twipsRect(2000, 0, 360, 360));
    Image4 = makePicture(surface, "Image4");
    Image4->setGeometry(twipsRect(5400, 0, 495, 375));
    Image5 = makePicture(surface, "Image5");
    Image5->setGeometry(twipsRect(9300, 0, 495, 375));

    Picture1 = makePicture(surface, "Picture1");
    Picture1->setGeometry(twipsRect(8880, 30, 3570, 800));
    Picture1->setAutoFillBackground(true);
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::Window, platform::colorFromNumber(kBarColor));
    Picture1->setPalette(palette);
    Picture1->setCursor(Qt::PointingHandCursor);
}

// The toolbar lies across the top of the surface, under the banner picture.
void frmMain::placeToolbar()
{
    auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    if (!toolbar)
        return;
    if (toolBarArea(toolbar) != Qt::NoToolBarArea)
        removeToolBar(toolbar);
    toolbar->setParent(centralWidget());
    toolbar->setMovable(false);
    const int height = std::min(toolbar->sizeHint().height(), twipsToPixels(kSearchRowTop));
    toolbar->setGeometry(0, 0, centralWidget()->width(), height);
    toolbar->show();
}

void frmMain::arrangeSearchRow()
{
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    auto add = [row](QWidget* control) {
        if (control)
            row->addWidget(control);
    };
    auto caption = [this](const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), searchRow);
        return label;
    };
    add(findChild<QComboBox*>(QStringLiteral("strField")));
    add(findChild<QLineEdit*>(QStringLiteral("strKey")));
    add(findChild<QAbstractButton*>(QStringLiteral("command5")));
    row->addSpacing(twipsToPixels(300));
    add(caption("日期："));
    add(Stardate);
    add(caption("至"));
    add(Enddate);
    add(caption("操作员："));
    add(czz);
    add(findChild<QAbstractButton*>(QStringLiteral("Command8")));
    row->addStretch(1);
    add(findChild<QLabel*>(QStringLiteral("Label2")));
    searchRow->setGeometry(0, twipsToPixels(kSearchRowTop), centralWidget()->width(),
                           twipsToPixels(kPaneTop - kSearchRowTop));
}

// The bars take the mouse; a click on the banner picture switches it; the
// left pane's grid follows the pane; the toolbar and the search row follow
// the window's width.
void frmMain::bindSurfaceEvents()
{
    auto splitter = [this](QWidget* bar, void (frmMain::*down)(), void (frmMain::*move)(int, int),
                           void (frmMain::*up)()) {
        new EventHook(bar, [this, down, move, up](QEvent* event) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                (this->*down)();
                return true;
            case QEvent::MouseMove: {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                (this->*move)(pixelsToTwips(at.x()), pixelsToTwips(at.y()));
                return true;
            }
            case QEvent::MouseButtonRelease:
                (this->*up)();
                return true;
            default:
                return false;
            }
        });
    };
    splitter(pctVerticalSlider, &frmMain::pctVerticalSlider_MouseDown, &frmMain::pctVerticalSlider_MouseMove,
             &frmMain::pctVerticalSlider_MouseUp);
    splitter(pctHorizontalSlider, &frmMain::pctHorizontalSlider_MouseDown, &frmMain::pctHorizontalSlider_MouseMove,
             &frmMain::pctHorizontalSlider_MouseUp);

    new EventHook(Picture1, [this](QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && Picture1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Picture1_Click();
        return false;
    });
    new EventHook(fraLeft, [this](QEvent* event) {
        if (event->type() == QEvent::Resize)
            fraLeft_Resize();
        return false;
    });
    new EventHook(centralWidget(), [this](QEvent* event) {
        if (event->type() == QEvent::Resize) {
            const int width = centralWidget()->width();
            if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1")); toolbar && toolbar->parent() == centralWidget())
                toolbar->resize(width, toolbar->height());
            searchRow->resize(width, searchRow->height());
        }
        return false;
    });

    // Bars and shadows lie above the panes; the toolbar and the banner
    // picture above everything.
    for (QWidget* w : {pctVerticalSlider, pctHorizontalSlider, pctVerticalShadow, pctHorizontalShadow, searchRow})
        w->raise();
    if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1")))
        toolbar->raise();
    Picture1->raise();
}

// ---- Layout pass ------------------------------------------------------------

void frmMain::LayoutPanes()
{
    const QWidget* surface = centralWidget();
    const int innerWidth = pixelsToTwips(surface->width());
    const int innerHeight = pixelsToTwips(surface->height());
    const int outerWidth = pixelsToTwips(frameGeometry().width());
    const int outerHeight = pixelsToTwips(frameGeometry().height());

    int top = topOf(pctHorizontalShadow);
    if (top + 300 > innerHeight)
        top = innerHeight - 300;
    if (top - 300 < 0)
        top = 300;
    setTop(pctHorizontalShadow, top);
    int left = leftOf(pctVerticalShadow);
    if (left + 300 > innerWidth)
        left = innerWidth - 300;
    if (left - 300 < 0)
        left = 300;
    setLeft(pctVerticalShadow, left);

    setLeft(pctVerticalSlider, leftOf(pctVerticalShadow));
    setTop(pctHorizontalSlider, topOf(pctHorizontalShadow));

    setHeight(fraLeft, outerHeight - topOf(fraLeft) - 1100);
    setHeight(DataGrid1, heightOf(fraLeft) - 40);
    setWidth(fraLeft, leftOf(pctVerticalSlider) - leftOf(fraLeft));

    setLeft(fraRight, leftOf(pctVerticalSlider) + widthOf(pctVerticalSlider));
    setWidth(fraRight, outerWidth - leftOf(pctVerticalSlider));
    setHeight(fraRight, topOf(pctHorizontalSlider) - topOf(fraRight));

    setLeft(fraBottom, leftOf(fraRight));
    setWidth(fraBottom, widthOf(fraRight));

    setWidth(DataGrid2, widthOf(fraRight) - 200);
    setWidth(datagrid3, widthOf(fraRight) - 200);

    setTop(fraBottom, topOf(pctHorizontalSlider) + heightOf(pctHorizontalSlider) - 50);
    setHeight(fraBottom, heightOf(fraLeft) - heightOf(fraRight));

    setHeight(datagrid3, heightOf(fraBottom));
    setHeight(DataGrid2, heightOf(fraRight));

    SizeSplitters();

    for (const char* name : {"command5", "Command8"}) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        const QPixmap picture = readPicture(kSearchButtonPicture);
        if (button && !picture.isNull()) {
            button->setIcon(QIcon(picture));
            button->setIconSize(picture.size());
        }
    }

    // The status row along the bottom: each icon, then the labels that
    // follow it.
    // An icon larger than its place (in twips) is shown whole within the row.
    auto loadIcon = [](QLabel* icon, const QString& file, int width, int height) {
        loadInto(icon, file, QSize(twipsToPixels(width), twipsToPixels(std::min(height, 250))));
    };
    loadIcon(Image2, QStringLiteral("bmp/IMSmallToolbarGroup.ico"), 495, 375);
    loadIcon(Image3, QStringLiteral("bmp/IMSmallToolbarCalculate.ico"), 360, 360);
    loadIcon(Image4, QStringLiteral("bmp/payment.ico"), 495, 375);
    loadIcon(Image5, QStringLiteral("bmp/MsgManagerButton.ico"), 495, 375);
    placeStatusRow();
}

// Each icon and label at its place (in twips: Image2 300, custnum 600,
// Image3 2000 and SalesNun 300 after it, Image4 5400 and SalesRec 300 after
// it, Image5 9300, SalesHP 300 after it and RepXJCR 2300 after SalesHP), the
// row's top 250 above the bottom. A text longer than its place moves what
// follows to the right, and a row that would still run past the window's
// edge gets a smaller type; a type taller than the row lifts the row. So
// the whole row shows on the smallest screen, with the sums of a busy day.
void frmMain::placeStatusRow()
{
    struct Place {
        QLabel* control;
        QLabel* after;  // placed relative to this one, else from the left
        int left;       // twips
    };
    const Place places[] = {
        {Image2, nullptr, 300}, {custnum, nullptr, 600}, {Image3, nullptr, 2000}, {SalesNun, Image3, 300},
        {Image4, nullptr, 5400}, {SalesRec, Image4, 300}, {Image5, nullptr, 9300}, {SalesHP, Image5, 300},
        {RepXJCR, SalesHP, 2300},
    };
    const QList<QLabel*> texts = {custnum, SalesNun, SalesRec, SalesHP, RepXJCR};
    const QWidget* surface = centralWidget();
    const int gap = twipsToPixels(30);
    const QFont standard = font();
    const qreal smallest = std::max<qreal>(6, standard.pointSizeF() - 2);

    QFont type = standard;
    for (;;) {
        for (QLabel* label : texts)
            label->setFont(type);
        const int rowHeight = std::max(twipsToPixels(250), QFontMetrics(type).height() + 2);
        const int top = surface->height() - rowHeight;
        int right = 0;
        for (const Place& p : places) {
            const int wanted = p.after ? p.after->x() + twipsToPixels(p.left) : twipsToPixels(p.left);
            const int left = p.control == Image2 ? wanted : std::max(wanted, right + gap);
            const bool isText = texts.contains(p.control);
            const int width = isText ? p.control->fontMetrics().horizontalAdvance(p.control->text()) + 2
                                     : p.control->pixmap().width();
            p.control->setGeometry(left, top, width, rowHeight);
            right = left + width;
        }
        if (right <= surface->width() || type.pointSizeF() <= smallest || type.pointSizeF() <= 0)
            break;
        type.setPointSizeF(std::max(smallest, type.pointSizeF() - 0.5));
    }
}

void frmMain::SizeSplitters()
{
    setHeight(pctVerticalSlider, heightOf(fraLeft));
    setHeight(pctVerticalShadow, heightOf(pctVerticalSlider));
    setLeft(pctHorizontalShadow, leftOf(fraBottom));
    setLeft(pctHorizontalSlider, leftOf(fraBottom));
    setWidth(pctHorizontalShadow, widthOf(fraBottom));
    setWidth(pctHorizontalSlider, widthOf(fraBottom));
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    const QRect outer = frameGeometry();
    if (pixelsToTwips(outer.height()) < 1200 || pixelsToTwips(outer.width()) < 1200)
        return;
    LayoutPanes();
    SizeSplitters();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A window restored from the task bar keeps its size but is laid out
    // again, as a resize would.
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
        Form_Resize();
}

void frmMain::fraLeft_Resize()
{
    setWidth(DataGrid1, widthOf(fraLeft) - 10);
}

// ---- Splitter drag ------------------------------------------------------------

void frmMain::pctVerticalSlider_MouseDown()
{
    SplitterDragging = true;
}

void frmMain::pctVerticalSlider_MouseMove(int X, int)
{
    if (!SplitterDragging)
        return;
    pctVerticalShadow->show();
    setLeft(pctVerticalShadow, leftOf(pctVerticalSlider) + X);
}

void frmMain::pctVerticalSlider_MouseUp()
{
    SplitterDragging = false;
    pctVerticalShadow->hide();
    LayoutPanes();
}

void frmMain::pctHorizontalSlider_MouseDown()
{
    SplitterDragging = true;
}

void frmMain::pctHorizontalSlider_MouseMove(int, int Y)
{
    if (!SplitterDragging)
        return;
    pctHorizontalShadow->show();
    setTop(pctHorizontalShadow, topOf(pctHorizontalSlider) + Y);
}

void frmMain::pctHorizontalSlider_MouseUp()
{
    SplitterDragging = false;
    pctHorizontalShadow->hide();
    LayoutPanes();
}

// ---- Banner picture --------------------------------------------------------------

bool frmMain::loadPicture1(const QString& file)
{
    if (!loadInto(Picture1, file))
        return false;
    if (Picture1AutoSize)
        Picture1->resize(Picture1->pixmap().size());
    return true;
}

void frmMain::drawOnSurface(const QPixmap& picture)
{
    static_cast<SurfaceDrawing*>(m_bannerCanvas)->setPicture(picture);
    m_bannerCanvas->show();
}

void frmMain::Picture1_Click()
{
    if (loadPicture1(kLargeBanner))
        drawOnSurface(Picture1->pixmap());
    if (Picture1AutoRedraw) {
        Picture1AutoRedraw = false;
    } else {
        Picture1AutoRedraw = true;
        if (loadPicture1(kSmallBanner))
            drawOnSurface(Picture1->pixmap());
    }
    Picture1AutoSize = !Picture1AutoSize;
    if (Picture1AutoSize && !Picture1->pixmap().isNull())
        Picture1->resize(Picture1->pixmap().size());
    Picture1->update();
}

// ---- Painting ----------------------------------------------------------------------

void frmMain::Form_Paint()
{
    QWidget* surface = centralWidget();
    QPainter painter(surface);
    painter.fillRect(surface->rect(), platform::colorFromNumber(kBarColor));

    // Read from disk on every paint, so a replaced picture shows at once; a
    // picture that does not load leaves its band out.
    const bool band = loadInto(Image1, kBandPicture);
    const bool lowerBand = loadInto(Image6, kBandPicture);
    Image6->resize(Image6->pixmap().size());
    if (loadPicture1(kSmallBanner))
        painter.drawPixmap(twipsRect(kBannerLeft, kBannerTop, kBannerWidth, kBannerHeight), Picture1->pixmap());

    const int width = surface->width();
    if (band) {
        const QPixmap picture = Image1->pixmap();
        const int height = twipsToPixels(pixelsToTwips(picture.height()) + 200);
        painter.drawPixmap(QRect(0, twipsToPixels(800), width, height), picture);
    }
    if (lowerBand) {
        const QPixmap picture = Image6->pixmap();
        const int top = pixelsToTwips(frameGeometry().height()) - pixelsToTwips(picture.height()) - 520;
        painter.drawPixmap(QRect(0, twipsToPixels(top), width, twipsToPixels(660)), picture);
    }
}
