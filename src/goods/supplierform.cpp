/*
 * Builds the window shared by the supplier add and edit windows, and moves its contents in and out
 * as one SupplierFields. The constructor creates each box with its member name as its object name.
 * It lays the seven text rows in one grid and the four figures two to a row inside Frame1, then
 * wires both buttons. fields reads every box and setFields fills them; saving is left to the
 * subclass's command1_Click, which can end with showFreshList.
 */
#include "goods/supplierform.h"

#include "app/forms.h"
#include "app/framewindow.h"
#include "goods/frmGYS.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace goods {

SupplierForm::SupplierForm(const QString& right, const QString& refusal, QWidget* parent)
    : RightCheckedWindow(right, refusal, QStringLiteral("供应商资料"), parent)
{
    auto box = [this](QWidget* parentBox, const char* name) {
        auto* b = new QLineEdit(parentBox);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    GYS_BH = box(this, "GYS_BH");
    GYS_MC = box(this, "GYS_MC");
    GYS_DH = box(this, "GYS_DH");
    GYS_CZ = box(this, "GYS_CZ");
    GYS_FKFS = new QComboBox(this);
    GYS_FKFS->setObjectName(QStringLiteral("GYS_FKFS"));
    GYS_FKFS->setEditable(true);
    GYS_FKFS->addItems({QStringLiteral("现金"), QStringLiteral("月结")});
    // Index -1 plus an empty edit text leaves no payment method shown, so fields() gives an empty
    // one until the user picks or types one.
    GYS_FKFS->setCurrentIndex(-1);
    GYS_FKFS->setEditText(QString());
    GYS_DZ = box(this, "GYS_DZ");
    GYS_BZ = box(this, "GYS_BZ");
    Frame1 = new QGroupBox(QStringLiteral("财务信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    GYS_QT = box(Frame1, "GYS_QT");
    GYS_WFJE = box(Frame1, "GYS_WFJE");
    gys_ZJE = box(Frame1, "gys_ZJE");
    Gys_ZSL = box(Frame1, "Gys_ZSL");
    // An untouched figure reads "0", the same text readSupplier gives for a stored null figure.
    for (QLineEdit* figure : {GYS_QT, GYS_WFJE, gys_ZJE, Gys_ZSL})
        figure->setText(QStringLiteral("0"));

    command1 = new QPushButton(QStringLiteral("保存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    Command2 = new QPushButton(QStringLiteral("关闭"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // The lambda calls the pure virtual slot through this object, so the subclass's command1_Click
    // runs.
    connect(command1, &QPushButton::clicked, this, [this] { command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &SupplierForm::Command2_Click);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"编    号", GYS_BH}, {"名    称", GYS_MC}, {"电    话", GYS_DH}, {"传    真", GYS_CZ},
        {"收款方式", GYS_FKFS}, {"地    址", GYS_DZ}, {"经营范围", GYS_BZ},
    };
    int r = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(control, r++, 1);
    }
    auto* money = new QGridLayout(Frame1);
    const std::pair<const char*, QWidget*> figures[] = {
        {"欠    瓶", GYS_QT}, {"期初未付款", GYS_WFJE}, {"累计金额", gys_ZJE}, {"总 数 量", Gys_ZSL}};
    r = 0;
    for (const auto& [caption, control] : figures) {
        // Four figures fill two rows of label-box pairs: r = 3 puts its label at row 1, column 2
        // and its box at column 3.
        money->addWidget(new QLabel(QString::fromUtf8(caption), Frame1), r / 2, (r % 2) * 2);
        money->addWidget(control, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1);
    buttons->addWidget(Command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
}

SupplierFields SupplierForm::fields() const
{
    SupplierFields f;
    f.number = GYS_BH->text();
    f.name = GYS_MC->text();
    f.phone = GYS_DH->text();
    f.fax = GYS_CZ->text();
    // An editable combo's currentText is the typed text, so a method that is not in the list is
    // read too.
    f.paymentMethod = GYS_FKFS->currentText();
    f.address = GYS_DZ->text();
    f.business = GYS_BZ->text();
    f.owedCylinders = GYS_QT->text();
    f.unpaid = GYS_WFJE->text();
    f.purchases = gys_ZJE->text();
    f.quantity = Gys_ZSL->text();
    return f;
}

void SupplierForm::setFields(const SupplierFields& f)
{
    GYS_BH->setText(f.number);
    GYS_MC->setText(f.name);
    GYS_DH->setText(f.phone);
    GYS_CZ->setText(f.fax);
    // setEditText shows the stored method even when it is neither of the list items.
    GYS_FKFS->setEditText(f.paymentMethod);
    GYS_DZ->setText(f.address);
    GYS_BZ->setText(f.business);
    GYS_QT->setText(f.owedCylinders);
    GYS_WFJE->setText(f.unpaid);
    gys_ZJE->setText(f.purchases);
    Gys_ZSL->setText(f.quantity);
}

void SupplierForm::Command2_Click()
{
    close();
}

void SupplierForm::showFreshList()
{
    app::forms::show<frmGYS>()->DataGridFresh();
}

} // namespace goods
