// The colours of the toolbar and the menus, and the skin items that change
// them and store them with the operator.
#include "main/frmMain.h"
#include "app/connection.h"

#include "app/module1.h"
#include "db/schema.h"
#include "main/startup.h"
#include "platform/colors.h"
#include "platform/units.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace {

QToolBar* toolbarOf(QWidget* window)
{
    return window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
}

// The number of the restore-defaults item for a layout column.
int layoutDefault(const char* column)
{
    for (const db::LayoutDefault& d : db::operatorLayoutDefaults()) {
        if (qstrcmp(d.column, column) == 0)
            return d.value;
    }
    return 0;
}

// Opens the shared connection anew, writes the fields into the operator's
// row and lets the connection go. Nothing is written when the row is not
// there; the colours on screen stay until the window closes.
void storeForOperator(const db::FieldValues& fields)
{
    if (!app::OpenConnChecked())
        return;
    mainwin::storeOperatorFields(*app::shared().Conn, app::shared().UserName, fields);
    app::CloseConn();
}

} // namespace

// ---- Colour routines -----------------------------------------------------------

qint32 frmMain::GDI_TranslateColor(qint32 OLE_COLOR, qint16)
{
    // No palette is ever given; a value that names no colour gives 65535.
    return platform::translateColor(OLE_COLOR).value_or(0xFFFF);
}

QColor frmMain::GDI_CreateSoildBrush(qint32 OLE_COLOR)
{
    return platform::brushColor(GDI_TranslateColor(OLE_COLOR, 0));
}

void frmMain::SetToolbarBK(QWidget* window, qint32 OLE_COLOR)
{
    if (!window)
        return;
    const QColor colour = GDI_CreateSoildBrush(OLE_COLOR);
    window->setStyleSheet(QStringLiteral("%1 { background-color: %2; }")
                              .arg(QString::fromLatin1(window->metaObject()->className()), colour.name()));
    if (window == toolbarOf(this))
        m_toolbarColor = colour;
    for (QWidget* top : QApplication::topLevelWidgets())
        top->update();
}

// The menu bar and every menu of the window (the pop-up menu of the order
// grid included) take the colour, untranslated.
void frmMain::applyMenuBarColor(qint32 colour)
{
    const QColor brush = platform::brushColor(colour);
    menuBar()->setStyleSheet(QStringLiteral("QMenuBar { background-color: %1; }").arg(brush.name()));
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; }").arg(brush.name()));
    m_menuBarColor = brush;
}

QColor frmMain::toolbarColor() const
{
    return m_toolbarColor;
}

QColor frmMain::menuBarColor() const
{
    return m_menuBarColor;
}

// ---- Skin items ----------------------------------------------------------------------

void frmMain::applySkin(const QString& toolbarColour, const QString& menuBarColour)
{
    app::UserLayoutVars& layout = app::shared().UserLayout;
    if (const std::optional<qint32> n = mainwin::colourNumber(toolbarColour))
        layout.menucolor = *n;
    if (const std::optional<qint32> n = mainwin::colourNumber(menuBarColour))
        layout.toolcolor = *n;
    SetToolbarBK(toolbarOf(this), layout.menucolor);
    applyMenuBarColor(layout.toolcolor);
    storeForOperator({{QStringLiteral("menucolor"), QString::number(layout.menucolor)},
                      {QStringLiteral("toolcolor"), QString::number(layout.toolcolor)}});
}

void frmMain::jdyh_Click()
{
    applySkin(QStringLiteral("15329259"), QStringLiteral("&HFFF7EF"));
}

void frmMain::wxhf_Click()
{
    applySkin(QStringLiteral("16445950"), QStringLiteral("14866937"));
}

void frmMain::bluegw_Click()
{
    applySkin(QStringLiteral("16240548"), QStringLiteral("16375231"));
}

void frmMain::lsbh_Click()
{
    applySkin(QStringLiteral("14090156"), QStringLiteral("15204302"));
}

// Also puts the panes and grids back as a new operator has them and makes
// the next log-in open the compact customer windows. Only the two colours
// change in the shared variables; the layout copies keep what the log-in
// read until the next log-in.
void frmMain::bkdefault_Click()
{
    app::UserLayoutVars& layout = app::shared().UserLayout;
    layout.menucolor = mainwin::colourNumber(QString::fromLatin1(db::kDefaultMenuColor)).value_or(0);
    layout.toolcolor = mainwin::colourNumber(QString::fromLatin1(db::kDefaultToolColor)).value_or(0);

    pctVerticalShadow->move(platform::twipsToPixels(layoutDefault("pctVerWidth")), pctVerticalShadow->y());
    pctHorizontalShadow->move(pctHorizontalShadow->x(), platform::twipsToPixels(layoutDefault("pctHorTop")));
    setRowHeightTwips(DataGrid1, layoutDefault("Dg1heigh"));
    setRowHeightTwips(DataGrid2, layoutDefault("Dg2heigh"));
    setColumnTwips(DataGrid2, 3, layoutDefault("DG2ColTelwith"));
    setColumnTwips(DataGrid2, 6, layoutDefault("DG2ColDzwith"));
    setColumnTwips(DataGrid2, 2, layoutDefault("DG2ColSJwith"));
    setColumnTwips(DataGrid2, 5, layoutDefault("DG2ColKHwith"));
    setColumnTwips(DataGrid1, 2, layoutDefault("DG1ColKHwith"));
    setColumnTwips(DataGrid1, 3, layoutDefault("DG1ColDZwith"));
    DataGrid1->viewport()->update();
    DataGrid2->viewport()->update();
    LayoutPanes();

    SetToolbarBK(toolbarOf(this), layout.menucolor);
    applyMenuBarColor(layout.toolcolor);

    db::FieldValues fields{{QStringLiteral("menucolor"), QString::number(layout.menucolor)},
                           {QStringLiteral("toolcolor"), QString::number(layout.toolcolor)},
                           {QStringLiteral("Winsize"), QString::fromLatin1(db::kDefaultWinsize)}};
    for (const db::LayoutDefault& d : db::operatorLayoutDefaults())
        fields.append({QString::fromLatin1(d.column), d.value});
    storeForOperator(fields);
}
