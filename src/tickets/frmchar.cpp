/*
 * Window for an income or expense other than sales. The constructor lays out the date, name, kind,
 * amount and remark boxes, and Form_Load fills in today's date. Saving copies the boxes into an
 * OtherCharge with the current user as operator and passes it to saveOtherCharge. Once the outcome
 * is accepted, the window confirms and closes; otherwise it stays open with its entries.
 */
#include "tickets/frmchar.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "tickets/messages.h"
#include "tickets/othercharges.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmchar::frmchar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmchar"));
    setWindowTitle(QStringLiteral("其它费用出入录入"));

    Frame1 = new QGroupBox(QStringLiteral("其它费用收支录入"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto box = [this](const char* name) {
        auto* edit = new QLineEdit(Frame1);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    FSDate = box("FSDate");
    charname = box("charname");
    Tpchar = new QComboBox(Frame1);
    Tpchar->setObjectName(QStringLiteral("Tpchar"));
    Tpchar->addItems(tickets::chargeKinds());
    // No kind is selected at first, so the charge's kind stays empty until the user picks one.
    Tpchar->setCurrentIndex(-1);
    KH_YJ = box("KH_YJ");
    // The amount starts at 0 rather than empty.
    KH_YJ->setText(QStringLiteral("0"));
    XJBZ = box("XJBZ");
    command1 = new QPushButton(QStringLiteral("保 存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    connect(command1, &QPushButton::clicked, this, &frmchar::command1_Click);

    auto* grid = new QGridLayout(Frame1);
    auto label = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), Frame1); };
    grid->addWidget(label("发生时间"), 0, 0);
    grid->addWidget(FSDate, 0, 1);
    grid->addWidget(label("费用名称"), 1, 0);
    grid->addWidget(charname, 1, 1);
    grid->addWidget(label("收支类型"), 2, 0);
    grid->addWidget(Tpchar, 2, 1);
    grid->addWidget(label("费用金额"), 3, 0);
    grid->addWidget(KH_YJ, 3, 1);
    grid->addWidget(label("元"), 3, 2);
    grid->addWidget(label("备    注"), 4, 0);
    grid->addWidget(XJBZ, 4, 1, 1, 2);
    auto* note = new QLabel(QStringLiteral("注：此项费用为非液化气销售的其它财务费"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(command1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // Runs after the boxes exist, since it writes into FSDate.
    Form_Load();
}

void frmchar::Form_Load()
{
    // Today in the short date format; the user may overwrite it before saving.
    FSDate->setText(platform::shortDateText(QDate::currentDate()));
}

void frmchar::command1_Click()
{
    tickets::OtherCharge charge;
    charge.date = FSDate->text();
    charge.name = charname->text();
    charge.kind = Tpchar->currentText();
    charge.amount = KH_YJ->text();
    charge.remark = XJBZ->text();
    charge.operatorName = app::shared().UserName;
    // The connection opens only after the boxes are read, and it is closed before any message
    // appears.
    if (!app::OpenConnChecked())
        return;
    const tickets::Outcome saved = tickets::saveOtherCharge(*app::shared().Conn, charge);
    app::CloseConn();
    // A false outcome returns here, leaving the window open with what was typed.
    if (!tickets::tellIfNotDone(this, saved))
        return;
    platform::MsgBox(QStringLiteral("录入成功"), platform::vbOKOnly);
    close();
}
