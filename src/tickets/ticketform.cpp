/*
 * Builds the form shared by the top-up windows. Each box gets an object name equal to its member
 * name, so tellIfNotDone can find the box a refusal names, and texts() gathers every box into a
 * TopUpTexts. A captioned grid sits above a footer row, which windows extend with their own
 * buttons. The customer button only leaves a tag in the shared application state. The product
 * button also records this window as the picker's target before showing the product picker. The
 * save button is created here but not connected, so each window connects it to its own save.
 */
#include "tickets/ticketform.h"

#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "goods/productmgr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickets {

namespace {

QLineEdit* lineBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    // This object name is what Outcome::box refers to; renaming a box stops the cursor from
    // reaching it after a refusal.
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TicketForm::TicketForm(const QString& pickerTag, QWidget* parent) : QWidget(parent), m_pickerTag(pickerTag)
{
    KH_KH = lineBox(this, "KH_KH");
    KH_NO = lineBox(this, "KH_NO");
    KH_id = lineBox(this, "KH_id");
    // The box is hidden but still read by texts(); check() takes the customer key from it.
    KH_id->setVisible(false);
    KH_PP = lineBox(this, "KH_PP");
    KH_NUM = lineBox(this, "KH_NUM");
    Text1 = lineBox(this, "Text1");
    Text4 = lineBox(this, "Text4");
    KH_PPDJ1 = lineBox(this, "KH_PPDJ1");
    KH_JE = lineBox(this, "KH_JE");
    Text2 = lineBox(this, "Text2");
    Text3 = lineBox(this, "Text3");
    Text5 = lineBox(this, "Text5");
    QtContent = new QPlainTextEdit(this);
    QtContent->setObjectName(QStringLiteral("QtContent"));
    // The box is four text lines tall plus a 12-pixel margin.
    QtContent->setFixedHeight(QtContent->fontMetrics().height() * 4 + 12);
    command1 = button(this, "command1", QStringLiteral("..."));
    command4 = button(this, "command4", QStringLiteral("..."));
    command2 = button(this, "command2", QStringLiteral("保 存"));
    command3 = button(this, "command3", QStringLiteral("关 闭"));
    // command2 is left unconnected here.
    connect(command1, &QPushButton::clicked, this, &TicketForm::command1_Click);
    connect(command4, &QPushButton::clicked, this, &TicketForm::command4_Click);
    connect(command3, &QPushButton::clicked, this, &TicketForm::command3_Click);

    auto* grid = new QGridLayout;
    auto label = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), this); };
    grid->addWidget(label("客户"), 0, 0);
    grid->addWidget(KH_KH, 0, 1);
    grid->addWidget(command1, 0, 2);
    grid->addWidget(label("卡号"), 0, 3);
    grid->addWidget(KH_NO, 0, 4);
    grid->addWidget(label("品牌"), 1, 0);
    grid->addWidget(KH_PP, 1, 1);
    grid->addWidget(command4, 1, 2);
    grid->addWidget(label("总票数"), 1, 3);
    grid->addWidget(KH_NUM, 1, 4);
    grid->addWidget(label("充"), 2, 0);
    grid->addWidget(Text1, 2, 1);
    grid->addWidget(label("送"), 2, 3);
    grid->addWidget(Text4, 2, 4);
    grid->addWidget(label("单价"), 3, 0);
    grid->addWidget(KH_PPDJ1, 3, 1);
    grid->addWidget(label("金额"), 3, 3);
    grid->addWidget(KH_JE, 3, 4);
    grid->addWidget(label("收款金额"), 4, 0);
    grid->addWidget(Text2, 4, 1);
    grid->addWidget(label("气票号  从"), 5, 0);
    grid->addWidget(Text3, 5, 1);
    grid->addWidget(label("至"), 5, 3);
    grid->addWidget(Text5, 5, 4);
    grid->addWidget(label("备注"), 6, 0);
    // The remark spans columns 1 through 4 of row 6.
    grid->addWidget(QtContent, 6, 1, 1, 4);

    m_footer = new QHBoxLayout;
    m_footer->addStretch();
    m_footer->addWidget(command2);
    m_footer->addWidget(command3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(m_footer);
    app::useFrameBanner(this, main);
}

TopUpTexts TicketForm::texts() const
{
    TopUpTexts t;
    t.customerName = KH_KH->text();
    t.customerNo = KH_NO->text();
    t.customerId = KH_id->text();
    t.product = KH_PP->text();
    t.total = KH_NUM->text();
    t.bought = Text1->text();
    t.free = Text4->text();
    t.price = KH_PPDJ1->text();
    t.amount = KH_JE->text();
    t.received = Text2->text();
    t.firstTicket = Text3->text();
    t.lastTicket = Text5->text();
    t.remark = QtContent->toPlainText();
    // The operator's name comes from the shared state at the time of reading, not from a box.
    t.operatorName = app::shared().UserName;
    return t;
}

void TicketForm::command1_Click()
{
    // The customer picker of the customer records writes the customer it is
    // given into the window this tag names; it is not part of the program
    // yet, so the tag is all this window can set.
    app::shared().PickerCallerTag = m_pickerTag;
}

void TicketForm::command4_Click()
{
    // The picker hands the product to the window that asked last.
    app::shared().PickTargetForm = this;
    // The target is set before the picker is shown, so the picker knows which window to fill.
    app::forms::show<productmgr>();
}

void TicketForm::command3_Click()
{
    close();
}

} // namespace tickets
