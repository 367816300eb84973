#include "reports/repsal.h"

#include "app/module1.h"

repsal::repsal(QWidget* parent) : QWidget(parent), variant(app::shared().ReportSelector)
{
    setObjectName(QStringLiteral("repsal"));
    setWindowTitle(QStringLiteral("销售统计表"));
}
