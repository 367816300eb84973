/*
 * The salesperson commission as an OrderLinesWindow, set up like the sales detail but with the
 * salesperson role, the commission columns and rule, and its own export titles. Both the export
 * picture and its caption call exportLines.
 */
#include "reports/repTCMX.h"

#include <QLabel>

repTCMX::repTCMX(QWidget* parent)
    : OrderLinesWindow({QStringLiteral("repTCMX"),
                        QStringLiteral("业务员提成表"),
                        reports::StaffRole::Salesperson,
                        QStringLiteral("业务员"),
                        QStringLiteral("  编号"),
                        reports::commissionColumns(),
                        &reports::commission,
                        {QStringLiteral("序号   "), QStringLiteral("时间   "), QStringLiteral("单号   "),
                         QStringLiteral("卡号   "), QStringLiteral("客户   "), QStringLiteral("商品   "),
                         QStringLiteral("单价   "), QStringLiteral("数量   "), QStringLiteral("小计   "),
                         QStringLiteral("回瓶名   "), QStringLiteral("回瓶数 "), QStringLiteral("提成系数  "),
                         QStringLiteral("提成小计  "), QStringLiteral("业务员   ")},
                        {{0, 3}, {1, 15}, {2, 15}, {4, 15}, {5, 10}}},
                       parent)
{
    Image3 = addExportPicture("Image3", {240, 6800, 500, 420}, [this] { Image3_Click(); });
    Label5 = addLabel("Label5", QStringLiteral("导出到Excel文件"), {800, 6850, 2000, 330});
    // This caption takes clicks too, with a pointing-hand cursor, so clicking either the picture
    // or the text exports.
    makeClickable(Label5, [this] { Label5_Click(); });
    // Called last so the load finds every control in place.
    Form_Load();
}

void repTCMX::Label5_Click()
{
    exportLines();
}

void repTCMX::Image3_Click()
{
    exportLines();
}
