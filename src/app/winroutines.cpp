#include "app/winroutines.h"

#include "platform/numtext.h"
#include "platform/textwidth.h"
#include "platform/units.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

namespace {

constexpr const char* kTagProperty = "Tag";
constexpr const char* kRefWidthProperty = "ResizeScaleWidth";
constexpr const char* kRefHeightProperty = "ResizeScaleHeight";
constexpr const char* kSortOrderProperty = "ListSortOrder";

bool layoutHolds(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && layoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// A control is a named child widget of the window's own making. Qt's inner
// parts of composite widgets carry names starting "qt_" or none at all, and
// a widget placed by a layout would be moved back by it at once.
bool isControl(const QWidget* widget)
{
    if (widget->isWindow())
        return false;
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    const QWidget* parent = widget->parentWidget();
    return !(parent && parent->layout() && layoutHolds(parent->layout(), widget));
}

void collectControls(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (isControl(widget))
            out.append(widget);
        collectControls(widget, out);
    }
}

int innerTwips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

int toPixels(double twips)
{
    return int(std::lround(twips / platform::kTwipsPerPixel));
}

// The four numbers of a Tag: each runs up to the next space; a number with
// no space after it is 0, so an empty Tag reads as 0, 0, 0, 0.
std::array<double, 4> readRect(const QString& tag)
{
    std::array<double, 4> numbers{0, 0, 0, 0};
    qsizetype start = 0;
    for (double& number : numbers) {
        const qsizetype space = tag.indexOf(QLatin1Char(' '), start);
        if (space < 0)
            break;
        number = platform::parseNumber(tag.mid(start, space - start)).value_or(0);
        start = space + 1;
    }
    return numbers;
}

template <class View>
void sortView(View* list, QHeaderView* header, int column)
{
    if (!list || !header)
        return;
    const QVariant stored = list->property(kSortOrderProperty);
    const auto current = stored.isValid() ? Qt::SortOrder(stored.toInt()) : Qt::AscendingOrder;
    const auto next = current == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    list->setProperty(kSortOrderProperty, int(next));
    if (!list->isSortingEnabled()) {
        list->setSortingEnabled(true);
        // The order belongs to the list, not to the header: a header click
        // must not flip it a second time on its own.
        QObject::disconnect(header, &QHeaderView::sortIndicatorChanged, list, nullptr);
        header->setSortIndicatorShown(false);
    }
    list->sortByColumn(column - 1, next);
}

} // namespace

void ResizeInit(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(kRefWidthProperty, innerTwips(window->width()));
    window->setProperty(kRefHeightProperty, innerTwips(window->height()));
    QList<QWidget*> controls;
    collectControls(window, controls);
    for (QWidget* control : controls) {
        const QRect r = control->geometry();
        QString tag;
        for (int v : {r.x(), r.y(), r.width(), r.height()})
            tag += platform::numText(innerTwips(v)) + QLatin1Char(' ');
        control->setProperty(kTagProperty, tag);
    }
}

void ResizeForm(QWidget* window)
{
    if (!window)
        return;
    const int refWidth = window->property(kRefWidthProperty).toInt();
    const int refHeight = window->property(kRefHeightProperty).toInt();
    if (refWidth <= 0 || refHeight <= 0)
        return;  // never initialised, or loaded with no inner area
    const double fx = double(innerTwips(window->width())) / refWidth;
    const double fy = double(innerTwips(window->height())) / refHeight;
    QList<QWidget*> controls;
    collectControls(window, controls);
    for (QWidget* control : controls) {
        const auto r = readRect(control->property(kTagProperty).toString());
        control->setGeometry(toPixels(r[0] * fx), toPixels(r[1] * fy), toPixels(r[2] * fx), toPixels(r[3] * fy));
    }
}

void SortListByColumn(QTreeView* list, int column)
{
    sortView(list, list ? list->header() : nullptr, column);
}

void SortListByColumn(QTableView* list, int column)
{
    sortView(list, list ? list->horizontalHeader() : nullptr, column);
}

namespace {

template <class View>
void bindSort(View* list, QHeaderView* header)
{
    if (!list || !header)
        return;
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, list,
                     [list](int section) { SortListByColumn(list, section + 1); });
}

} // namespace

void bindSortListByColumn(QTreeView* list)
{
    bindSort(list, list ? list->header() : nullptr);
}

void bindSortListByColumn(QTableView* list)
{
    bindSort(list, list ? list->horizontalHeader() : nullptr);
}

int displayWidth(QStringView text)
{
    return platform::displayWidth(text);
}

int CheckStringLength(QString& text)
{
    text = platform::trimBlanks(text);
    return displayWidth(text);
}

namespace {

QMargins frameAround(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The frame the window has, or will have once shown: the window manager
// frames the program's windows alike.
QMargins frameOf(const QWidget* window)
{
    if (window->isVisible()) {
        if (const QMargins own = frameAround(window); !own.isNull())
            return own;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() != window->windowType())
            continue;
        if (const QMargins shown = frameAround(other); !shown.isNull())
            return shown;
    }
    return {};
}

using Placement = std::function<QPoint(const QSize& frame, const QRect& screen)>;

void placeNow(QWidget* window, const Placement& place)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The size the layout gives the window when it shows.
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize frame = window->size().grownBy(frameOf(window));
    QPoint at = place(frame, screen->geometry());
    const QRect free = screen->availableGeometry();
    at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - frame.width())));
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - frame.height())));
    // A window's position is that of its frame.
    window->move(at);
}

// Places the window again as it shows: what its loading put into it since
// may have changed its size.
class PlaceOnShow : public QObject {
public:
    static constexpr const char* kName = "PlaceOnShow";

    PlaceOnShow(QWidget* window, Placement place) : QObject(window), m_place(std::move(place))
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }
    void setPlacement(Placement place) { m_place = std::move(place); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            placeNow(window, m_place);
            deleteLater();
        }
        return false;
    }

private:
    Placement m_place;
};

} // namespace

void placeOnScreen(QWidget* window, const Placement& place)
{
    placeNow(window, place);
    if (window->isVisible())
        return;
    auto* pending = dynamic_cast<PlaceOnShow*>(
        window->findChild<QObject*>(QString::fromLatin1(PlaceOnShow::kName), Qt::FindDirectChildrenOnly));
    if (pending)
        pending->setPlacement(place);
    else
        new PlaceOnShow(window, place);
}

QString getCaption(const QWidget* window)
{
    return window ? window->windowTitle() : QString();
}

QString getCaption(WId handle)
{
    if (handle == 0)
        return QString();
    return getCaption(QWidget::find(handle));
}

} // namespace app
