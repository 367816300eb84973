#include "reports/repAlert.h"

#include "app/module1.h"

repAlert::repAlert(QWidget* parent) : QWidget(parent), variant(app::shared().ReportSelector)
{
    setObjectName(QStringLiteral("repAlert"));
    setWindowTitle(QStringLiteral("系统提醒"));
}
