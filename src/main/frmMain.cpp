#include "main/frmMain.h"
#include "app/connection.h"

#include "app/forms.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/login.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "main/startup.h"
#include "platform/printing.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/units.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

// The program's style, with a cell's text drawn right from the cell's
// edge (the face's own side bearing keeps it off the line) and a heading a
// pixel in from its edges, as the office's grids draw them: the narrow
// columns were made for that.
class GridStyle : public QProxyStyle {
public:
    GridStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_HeaderMargin:
            return 1;
        case PM_FocusFrameHMargin:  // a cell's text stands this and a pixel in
            return -1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

QTableView* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableView(parent);
    auto* style = new GridStyle;
    style->setParent(grid);
    grid->setStyle(style);
    grid->horizontalHeader()->setStyle(style);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(new app::TableModel(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // Widths come from the operator's layout and the screen, down to a
    // practically hidden key column.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    // Every row the same height: a list of every customer stays quick to
    // lay out and scroll. The height is the operator's, however small.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->hide();
    return grid;
}

QDateEdit* makeDatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// A width in twips for a column the grid has; a negative width is no width
// and leaves the column as it is.
void frmMain::setColumnTwips(QTableView* grid, int column, int twips)
{
    if (twips < 0 || column >= grid->model()->columnCount())
        return;
    grid->setColumnWidth(column, platform::twipsToPixels(twips));
}

// An operator added without a layout has 0 here: rows of no height would
// hide the whole list, so the grid keeps its own height.
void frmMain::setRowHeightTwips(QTableView* grid, int twips)
{
    if (twips <= 0)
        return;
    grid->verticalHeader()->setDefaultSectionSize(platform::twipsToPixels(twips));
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(mainwin::mainTitle());
    // The office works in it all day: a screen-sized window where the
    // desktop can maximise it, a 1024 x 768 one where it cannot.
    resize(platform::twipsToPixels(15360), platform::twipsToPixels(11520));

    buildSurface();
    Stardate = makeDatePicker(searchRow, "Stardate");
    Enddate = makeDatePicker(searchRow, "Enddate");
    czz = new QComboBox(searchRow);
    czz->setObjectName(QStringLiteral("czz"));
    czz->setEditable(true);
    DataGrid1 = makeGrid(fraLeft, "DataGrid1");
    DataGrid2 = makeGrid(fraRight, "DataGrid2");
    datagrid3 = makeGrid(fraBottom, "datagrid3");
    orderModel()->setFixedColumnCount(1);  // the tick column
    QWidget* surface = centralWidget();
    custnum = makeLabel(surface, "custnum");
    SalesNun = makeLabel(surface, "SalesNun");
    SalesRec = makeLabel(surface, "SalesRec");
    SalesHP = makeLabel(surface, "SalesHP");
    RepXJCR = makeLabel(surface, "RepXJCR");

    buildMenuBar();
    buildToolbar();
    buildCommandControls();
    placeToolbar();
    arrangeSearchRow();
    bindSurfaceEvents();

    // A second copy that got this far ends before it touches anything.
    if (mainwin::anotherCopyRunning(platform::instanceName(QStringLiteral("Keln"), platform::programFolder()))) {
        m_ended = true;
        mainwin::endProgram();
        return;
    }
    createTimers();
    platform::Printer::instance().setFileNotice([this](const QString& pdf) { showPrintedFile(pdf); });
    // The start-up fills the lists through the shared loaders, which find
    // the main window among the loaded windows: it is entered there now,
    // as the log-in's load would enter it afterwards.
    app::forms::registerWindow(this, typeid(frmMain), true);
    app::registerMainWindow(this);
    Form_Load();
}

frmMain::~frmMain()
{
    platform::Printer::instance().setFileNotice({});
    app::unregisterMainWindow(this);
}

void frmMain::showPrintedFile(const QString& pdf)
{
    // One line that the next print-out replaces, not a box per receipt. The
    // bar is made at the first such print-out, under a window already shown.
    QStatusBar* bar = statusBar();
    bar->showMessage(QStringLiteral("没有安装打印机，打印内容已存为PDF文件：%1").arg(QDir::toNativeSeparators(pdf)));
    bar->show();
}

app::TableModel* frmMain::customerModel() const
{
    return qobject_cast<app::TableModel*>(DataGrid1->model());
}

app::TableModel* frmMain::callModel() const
{
    return qobject_cast<app::TableModel*>(DataGrid2->model());
}

app::TableModel* frmMain::orderModel() const
{
    return qobject_cast<app::TableModel*>(datagrid3->model());
}

// Every step stands on its own: one that fails leaves its part of the window
// as designed and the next step still runs; nothing is shown.
void frmMain::Form_Load()
{
    app::Module1& vars = app::shared();
    const app::UserLayoutVars& layout = vars.UserLayout;

    // The current cell stands out in the customer and call grids.
    DataGrid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);

    if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1")))
        SetToolbarBK(toolbar, layout.menucolor);
    applyMenuBarColor(layout.toolcolor);
    applyRights();
    setWindowTitle(mainwin::mainTitle());

    // A work set another station holds or a damaged one is told once; every
    // list below then stays empty instead of repeating it.
    (void)app::OpenConnChecked();
    fillOperatorList();
    applyStoredLayout();

    const QString customers = app::standardCustomerSelect();
    Stardate->setDate(QDate::currentDate());
    Enddate->setDate(Stardate->date());
    app::LoadCustomerGrid(customers);
    app::LoadCallGrid();
    setColumnTwips(DataGrid1, 2, layout.DG1ColKHwith);
    setColumnTwips(DataGrid1, 3, layout.DG1ColDZwith);
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    app::LoadCashSummary();

    CallerIdBox = platform::loadGxUsb();
    if (CallerIdBox.present())
        CallerIdBox.GX_InitializeSystem();
    setWindowTitle(mainwin::mainCaption(vars.ConnStr));
    setUpCallerIdBox();
    m_loaded = true;
}

void frmMain::applyRights()
{
    const mainwin::RightsLockout lockout = mainwin::lockedOutBy(app::shared().UserRights);
    for (const QString& name : lockout.menuItems) {
        // A top-level menu is closed through its menu action.
        if (auto* item = findChild<QAction*>(name))
            item->setEnabled(false);
        if (auto* menu = findChild<QMenu*>(name))
            menu->menuAction()->setEnabled(false);
    }
    auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    if (!toolbar)
        return;
    QList<QAction*> buttons = toolbar->actions();
    buttons.removeIf([](const QAction* a) { return a->isSeparator(); });
    for (int position : lockout.toolbarButtons) {
        if (position >= 1 && position <= buttons.size())
            buttons[position - 1]->setEnabled(false);
    }
}

void frmMain::fillOperatorList()
{
    czz->clear();
    czz->addItem(QString());
    const db::DatabasePtr conn = app::shared().Conn;
    if (conn && conn->isOpen())
        czz->addItems(app::login::operatorNames(*conn));
    czz->setCurrentIndex(0);
    czz->setEditText(QString());
}

// Where the operator left the splitters and the row heights; the panes
// follow at the first layout pass.
void frmMain::applyStoredLayout()
{
    const app::UserLayoutVars& layout = app::shared().UserLayout;
    const int thickness = platform::twipsToPixels(50);
    pctVerticalShadow->resize(thickness, pctVerticalShadow->height());
    pctVerticalSlider->resize(thickness, pctVerticalSlider->height());
    pctHorizontalSlider->resize(pctHorizontalSlider->width(), thickness);
    pctVerticalShadow->move(platform::twipsToPixels(layout.pctVerWidth), pctVerticalShadow->y());
    pctHorizontalShadow->move(pctHorizontalShadow->x(), platform::twipsToPixels(layout.pctHorTop));
    setRowHeightTwips(DataGrid1, layout.Dg1heigh);
    setRowHeightTwips(DataGrid2, layout.Dg2heigh);
}
