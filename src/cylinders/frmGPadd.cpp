/*
 * Registration window: on opening it fills the date boxes from proposedDates, and the save button
 * passes the thirteen box texts to addCylinder, closing only when tellSaveResult returns true.
 */
#include "cylinders/frmGPadd.h"

#include "app/connection.h"
#include "app/module1.h"
#include "cylinders/savemessages.h"

#include <QLineEdit>
#include <QPushButton>

frmGPadd::frmGPadd(QWidget* parent) : CylinderForm(QStringLiteral("保存"), parent)
{
    setObjectName(QStringLiteral("frmGPadd"));
    setWindowTitle(QStringLiteral("录入刚瓶资料"));
    connect(command2, &QPushButton::clicked, this, &frmGPadd::command2_Click);
    connect(command3, &QPushButton::clicked, this, &frmGPadd::command3_Click);
    Form_Load();
}

void frmGPadd::Form_Load()
{
    const cylinders::ProposedDates dates = cylinders::proposedDates(QDate::currentDate());
    GP_djsj->setText(dates.registered);
    GP_lastjn->setText(dates.lastInspection);
    GP_bhrq->setText(dates.scrapDate);
}

void frmGPadd::command2_Click()
{
    if (!app::OpenConnChecked())
        return;
    const cylinders::SaveResult saved = cylinders::addCylinder(*app::shared().Conn, fields());
    // The connection is closed before any message box, whatever the result.
    app::CloseConn();
    // On false the window stays open with the boxes as typed.
    if (!cylinders::tellSaveResult(this, saved, QStringLiteral("钢瓶已成功登记")))
        return;
    close();
}

void frmGPadd::command3_Click()
{
    close();
}
