/*
 * Reminder window: two radio buttons each rebuild the shared fourteen-column list from
 * dueCylinders for today, and both export buttons send the list as shown to a workbook. Positions
 * are given in twips through the local twips helper; after loading, app::ResizeInit records the
 * layout and each later resize goes through app::ResizeForm.
 */
#include "cylinders/frmGPalert.h"

#include "app/banner.h"
#include "app/connection.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "cylinders/cylinderlist.h"
#include "cylinders/register.h"
#include "platform/units.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

QRect twips(int left, int top, int width, int height)
{
    using platform::twipsToPixels;
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmGPalert::frmGPalert(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGPalert"));
    setWindowTitle(QStringLiteral("钢瓶提醒"));
    // Only the size is taken; the window is not moved.
    resize(twips(0, 0, 13500, 7800).size());

    Option1 = new QRadioButton(QStringLiteral("检验提醒"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twips(360, 1000, 1500, 300));
    Option2 = new QRadioButton(QStringLiteral("报废提醒"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips(2100, 1000, 1500, 300));
    Image1 = new QPushButton(QStringLiteral("Excel"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFlat(true);
    Image1->setGeometry(twips(9600, 960, 900, 360));
    Label1 = new QPushButton(QStringLiteral("导出到Excel文件"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFlat(true);
    Label1->setGeometry(twips(10560, 960, 2400, 360));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(twips(120, 1440, 13260, 5000));
    cylinders::setUpList(ListView1);

    connect(Option1, &QRadioButton::clicked, this, &frmGPalert::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &frmGPalert::Option2_Click);
    connect(Image1, &QPushButton::clicked, this, &frmGPalert::Image1_Click);
    // The caption and the icon button both export.
    connect(Label1, &QPushButton::clicked, this, &frmGPalert::Image1_Click);
    app::useBanner(this);

    Form_Load();
}

void frmGPalert::Form_Load()
{
    app::ResizeInit(this);
    // resizeEvent calls ResizeForm only once this flag is set, so resizes before ResizeInit has
    // run are skipped.
    m_loaded = true;
    // The report selector belongs to the customer reminders and the menu
    // item of this window sets none: the window opens on the cylinders due
    // for inspection, the list the office looks at daily.
    Option1->setChecked(true);
    // setChecked does not emit clicked, so the first list is built by calling the handler
    // directly.
    Option1_Click();
}

void frmGPalert::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_loaded)
        app::ResizeForm(this);
}

void frmGPalert::Option1_Click()
{
    build(true);
}

void frmGPalert::Option2_Click()
{
    build(false);
}

void frmGPalert::build(bool inspection)
{
    QList<QStringList> rows;
    // When the connection cannot be opened or the query fails, rows stays empty; the connection is
    // closed only when it was opened.
    if (app::OpenConnChecked()) {
        const auto due = cylinders::dueCylinders(
            *app::shared().Conn, inspection ? cylinders::Reminder::Inspection : cylinders::Reminder::Scrap,
            QDate::currentDate());
        if (due)
            rows = *due;
        app::CloseConn();
    }
    // A register that cannot be read shows an empty list under its headers.
    cylinders::fillList(ListView1, rows);
}

void frmGPalert::Image1_Click()
{
    cylinders::exportList(this, ListView1);
}
