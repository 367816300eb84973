#include "customers/frmAddaddress.h"

#include "app/banner.h"
#include "app/connection.h"
#include "app/module1.h"
#include "customers/addresses.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using platform::twipsToPixels;

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmAddaddress::frmAddaddress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAddaddress"));
    setWindowTitle(QStringLiteral("增加新地址"));
    // It stays above the card it serves, which stays usable behind it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(twipsToPixels(4920), twipsToPixels(2310));
    app::useBanner(this);

    auto* numberCaption = new QLabel(QStringLiteral("客户编号"), this);
    place(numberCaption, 0, 540, 800, 300);
    numberCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 840, 480, 975, 375);
    auto* addressCaption = new QLabel(QStringLiteral("输新地址"), this);
    place(addressCaption, 0, 1020, 800, 300);
    addressCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    place(Text2, 840, 960, 3975, 375);

    Image3 = new QToolButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("保存"));
    place(Image3, 1800, 1680, 735, 330);
    Image4 = new QToolButton(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("关闭"));
    place(Image4, 2880, 1680, 735, 330);
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4_Click(); });
}

void frmAddaddress::serveCard(const QString& customerNo, QComboBox* addressList)
{
    m_customerNo = customerNo;
    m_addressList = addressList;
    Text1->setText(customerNo);
}

void frmAddaddress::Image3_Click()
{
    if (Text1->text().trimmed().isEmpty() || Text2->text().trimmed().isEmpty())
        return;
    if (!app::OpenConnChecked())
        return;
    const customers::AddressResult added = customers::addExtraAddress(*app::shared().Conn, Text1->text(), Text2->text());
    app::CloseConn();
    switch (added.outcome) {
    case customers::AddressOutcome::Done:
        if (m_addressList)
            m_addressList->addItem(Text2->text());
        platform::MsgBox(QStringLiteral("新地址已加入"), platform::vbOKOnly);
        close();
        return;
    case customers::AddressOutcome::NumberTooLong:
        platform::MsgBox(QStringLiteral("客户编号最多%1个字符，新地址没有保存").arg(customers::kExtraAddressNumberWidth),
                         platform::vbExclamation);
        return;
    case customers::AddressOutcome::AddressTooLong:
        platform::MsgBox(QStringLiteral("新地址最多%1个字，没有保存").arg(customers::kExtraAddressWidth),
                         platform::vbExclamation);
        return;
    default:
        platform::MsgBox(QStringLiteral("新地址没有保存。\n") + added.error, platform::vbExclamation);
        return;
    }
}

void frmAddaddress::Image4_Click()
{
    close();
}
