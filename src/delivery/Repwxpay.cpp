/*
 * Shows the latest WeChat Pay payments as a numbered list of order id, amount and payment time.
 * The payments are read from the file given by wechatPaymentFile, through one reader kept for the
 * whole program; setPaymentReader replaces that reader. Form_Load, run by the constructor, uses
 * whichever reader is set when it runs.
 */
#include "delivery/Repwxpay.h"

#include "app/framewindow.h"
#include "delivery/wxpay.h"
#include "platform/units.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

app::AccessTableReader& paymentReader()
{
    // A function-local static, built on first use and shared by every Repwxpay.
    static app::AccessTableReader reader;
    return reader;
}

} // namespace

void Repwxpay::setPaymentReader(app::AccessTableReader reader)
{
    // The new reader takes effect the next time Form_Load runs.
    paymentReader() = std::move(reader);
}

Repwxpay::Repwxpay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Repwxpay"));
    setWindowTitle(QStringLiteral("微信支付列表"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // Sorting stays off so the rows keep their numbering and read order.
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(false);

    auto* main = new QVBoxLayout(this);
    main->addWidget(ListView1, 1);
    app::useFrameBanner(this, main);
    resize(platform::twipsToPixels(7600), platform::twipsToPixels(6000));

    Form_Load();
}

void Repwxpay::Form_Load()
{
    const QList<delivery::WxPayment> payments =
        delivery::readLatestPayments(delivery::wechatPaymentFile(), paymentReader());

    // Clears the list and resets the columns and heads, so Form_Load can run again on the same
    // window.
    ListView1->clear();
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("单号"), QStringLiteral("金额"),
                                QStringLiteral("支付时间")});
    const int widths[] = {1000, 2000, 1500, 2500};
    for (int i = 0; i < 4; ++i)
        ListView1->setColumnWidth(i, platform::twipsToPixels(widths[i]));
    // The component's values are shown as the plain text they are: a list
    // item never reads markup.
    for (const delivery::WxPayment& p : payments) {
        auto* item = new QTreeWidgetItem(ListView1);
        // The item is already in the tree, so the count includes it and numbering runs 1, 2, and
        // so on.
        item->setText(0, QString::number(ListView1->topLevelItemCount()));
        item->setText(1, p.orderId);
        item->setText(2, p.amount);
        item->setText(3, p.paidAt);
    }
}
