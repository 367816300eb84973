/*
 * Builds the batch price-change window: a customer-type box, a product box filled from the
 * database, an amount box starting at 0, and one button. The constructor lays out the controls and
 * then runs Form_Load, which checks the opening right and loads the product list. The button
 * handler checks the right again and hands the three texts and the user's rights to
 * customers::changePrices on the shared connection. It then closes the connection and reports the
 * outcome in a message box. Each handler opens the connection only after its right check passes,
 * and closes it right after its single database call.
 */
#include "customers/SetAddress.h"

#include "app/banner.h"
#include "app/connection.h"
#include "app/module1.h"
#include "customers/cardwidgets.h"
#include "customers/pricechange.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using platform::twipsToPixels;

const QString kTitle = QStringLiteral("批量调价");
const QString kNoRight = QStringLiteral("您无权批量调价");

// Every layout number in this file is in twips; all four are converted to pixels here, so the
// literals below can stay in twips.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

SetAddress::SetAddress(QWidget* parent) : AdministratorWindow(kNoRight, kTitle, parent)
{
    setObjectName(QStringLiteral("SetAddress"));
    setWindowTitle(kTitle);
    setFixedSize(twipsToPixels(4020), twipsToPixels(3945));
    app::useBanner(this);

    Label32 = label(this, "Label32", QStringLiteral("客户类型"));
    place(Label32, 600, 840, 1215, 375);
    KH_type = customers::ui::customerTypeBox(this);
    place(KH_type, 1920, 840, 1335, 330);
    Label2 = label(this, "Label2", QStringLiteral("商品"));
    place(Label2, 600, 1440, 1215, 375);
    product = customers::ui::comboBox(this, "product");
    place(product, 1920, 1440, 1935, 330);
    Label1 = label(this, "Label1", QStringLiteral("价格浮动"));
    place(Label1, 480, 2160, 1695, 375);
    // The amount is passed on as raw text; a text that changePrices rejects comes back as
    // BadAmount, which returns focus to this box.
    jgfd = new QLineEdit(QStringLiteral("0"), this);
    jgfd->setObjectName(QStringLiteral("jgfd"));
    place(jgfd, 1920, 2040, 855, 375);
    command2 = new QPushButton(QStringLiteral("更新价格"), this);
    command2->setObjectName(QStringLiteral("command2"));
    place(command2, 1680, 2640, 1335, 375);
    connect(command2, &QPushButton::clicked, this, [this] { command2_Click(); });

    // Runs last, once every control it fills exists.
    Form_Load();
}

void SetAddress::Form_Load()
{
    // When allowOpening refuses, the product list stays empty.
    if (!allowOpening())
        return;
    if (!app::OpenConnChecked())
        return;
    product->addItems(customers::priceChangeProducts(*app::shared().Conn));
    app::CloseConn();
    // Clears the typed text, so the box starts with no product chosen.
    product->setEditText(QString());
}

void SetAddress::command2_Click()
{
    using customers::PriceChangeOutcome;
    // The right is checked again at click time, apart from the check made when the window opened.
    if (!allowed())
        return;
    if (!app::OpenConnChecked())
        return;
    const customers::PriceChangeResult changed = customers::changePrices(
        *app::shared().Conn, app::shared().UserRights, KH_type->currentText(), product->currentText(), jgfd->text());
    app::CloseConn();
    // Each outcome ends in one message box; only BadAmount also moves the focus.
    switch (changed.outcome) {
    case PriceChangeOutcome::Changed:
        platform::MsgBox(QStringLiteral("价格更新成功"), platform::vbOKOnly);
        return;
    case PriceChangeOutcome::NoRight:
        platform::MsgBox(kNoRight, platform::vbCritical, kTitle);
        return;
    case PriceChangeOutcome::EmptyProduct:
        platform::MsgBox(QStringLiteral("请选择商品"), platform::vbOKOnly);
        return;
    case PriceChangeOutcome::BadAmount:
        platform::MsgBox(QStringLiteral("价格浮动必须是数字，价格没有更新"), platform::vbExclamation);
        jgfd->setFocus();
        return;
    case PriceChangeOutcome::Failed:
        // The database's own error text follows the fixed sentence, on a new line.
        platform::MsgBox(QStringLiteral("价格没有更新。\n") + changed.error, platform::vbExclamation, kTitle);
        return;
    }
}
