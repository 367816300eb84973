/*
 * The sales detail as an OrderLinesWindow. The constructor hands it the window name and caption,
 * the delivery-person role for the staff filter, the customer column title, the sales detail
 * columns with the rule that reads them, the export header titles and a list of number pairs as
 * given. It then adds an export picture that calls exportLines.
 */
#include "reports/repSalMx.h"

repSalMx::repSalMx(QWidget* parent)
    : OrderLinesWindow({QStringLiteral("repSalMx"),
                        QStringLiteral("销售明细表"),
                        reports::StaffRole::DeliveryPerson,
                        QStringLiteral("配送员"),
                        QStringLiteral("客户名"),
                        reports::salesDetailColumns(),
                        &reports::salesDetail,
                        {QStringLiteral("序号   "), QStringLiteral("时间   "), QStringLiteral("单号   "),
                         QStringLiteral("客户   "), QStringLiteral("商品   "), QStringLiteral("单价   "),
                         QStringLiteral("数量   "), QStringLiteral("小计   "), QStringLiteral("回瓶   "),
                         QStringLiteral("提成   "), QStringLiteral("退残"), QStringLiteral("配送员   ")},
                        {{0, 3}, {1, 15}, {2, 15}, {3, 15}, {4, 10}}},
                       parent)
{
    Image1 = addExportPicture("Image1", {240, 6800, 500, 420}, [this] { Image1_Click(); });
    // The caption beside the picture; only the picture exports.
    Label5 = addLabel("Label5", QStringLiteral("导出到Excel文件"), {800, 6850, 2000, 330});
    // Form_Load runs last, once every control exists.
    Form_Load();
}

void repSalMx::Image1_Click()
{
    exportLines();
}
