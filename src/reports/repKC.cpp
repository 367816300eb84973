#include "reports/repKC.h"

#include "app/module1.h"

repKC::repKC(QWidget* parent) : QWidget(parent), variant(app::shared().ReportSelector)
{
    setObjectName(QStringLiteral("repKC"));
    setWindowTitle(QStringLiteral("库存报表"));
}
