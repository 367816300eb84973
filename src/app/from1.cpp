/*
 * Builds the operator window, which only administrators may use: a list of accounts on the left,
 * and a name, a password and ten right boxes on the right. The list's hidden first column holds
 * each account's key, and chosenKey reads it back from the current row; moving to another row
 * fills the fields from the stored account. Add, modify and delete each check rights again, open a
 * connection, call the operators module and hand its outcome to succeeded, which shows the message
 * for each failure. On success the list is rebuilt, and the affected row is kept or chosen.
 */
#include "app/from1.h"

#include "app/module1.h"
#include "app/operators.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using app::operators::Outcome;

const QString kUserTitle = QStringLiteral("用户管理");

} // namespace

from1::from1(QWidget* parent)
    : AdministratorWindow(QStringLiteral("您无权管理操作员"), kUserTitle, parent)
{
    setObjectName(QStringLiteral("from1"));
    setWindowTitle(QStringLiteral("操作员管理"));

    User_name = new QLineEdit(this);
    User_name->setObjectName(QStringLiteral("User_name"));
    User_pwd = new QLineEdit(this);
    User_pwd->setObjectName(QStringLiteral("User_pwd"));
    User_pwd->setEchoMode(QLineEdit::Password);
    User_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    Frame2 = new QGroupBox(QStringLiteral("操作权限(√表示赋于)"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Pointers to the member pointers let the loop store each new box into its member. Their order
    // must match rightFlags and rightBoxes, since index i ties together a box, its caption and
    // flags[i].
    QCheckBox** boxes[] = {&e_cust, &e_conn, &e_sals, &d_cust, &d_conn, &d_sals, &b_rept, &a_chan, &b_work, &b_cust};
    auto* frameGrid = new QGridLayout(Frame2);
    for (int i = 0; i < app::operators::kRightCount; ++i) {
        const app::operators::RightFlag& flag = app::operators::rightFlags()[i];
        auto* box = new QCheckBox(QString::fromUtf8(flag.caption), Frame2);
        box->setObjectName(QString::fromLatin1(flag.key));
        *boxes[i] = box;
        // The boxes go two to a row, so index 3, for example, lands in row 1, column 1.
        frameGrid->addWidget(box, i / 2, i % 2);
    }

    DataGrid1 = new QTableWidget(0, 2, this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("用户名称")});
    // The id column stays hidden, but it holds the key that chosenKey parses.
    DataGrid1->setColumnHidden(0, true);
    DataGrid1->setColumnWidth(1, platform::twipsToPixels(1500));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setVisible(false);
    // The handler reads the current row itself, so the signal's cell arguments are dropped.
    connect(DataGrid1, &QTableWidget::currentCellChanged, this, [this] { DataGrid1_RowColChange(); });

    command1 = new QPushButton(QStringLiteral("添 加"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command3 = new QPushButton(QStringLiteral("修 改"), this);
    command3->setObjectName(QStringLiteral("command3"));
    command4 = new QPushButton(QStringLiteral("删 除"), this);
    command4->setObjectName(QStringLiteral("command4"));
    command2 = new QPushButton(QStringLiteral("关 闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &from1::command1_Click);
    connect(command3, &QPushButton::clicked, this, &from1::command3_Click);
    connect(command4, &QPushButton::clicked, this, &from1::command4_Click);
    connect(command2, &QPushButton::clicked, this, &from1::command2_Click);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("登录名："), this), 0, 0);
    fields->addWidget(User_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
    fields->addWidget(User_pwd, 1, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(Frame2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command1, command3, command4, command2})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(DataGrid1);
    main->addLayout(right);
    app::useFrameBanner(this, main);

    Form_Load();
}

from1::~from1() = default;

std::array<QCheckBox*, 10> from1::rightBoxes() const
{
    return {e_cust, e_conn, e_sals, d_cust, d_conn, d_sals, b_rept, a_chan, b_work, b_cust};
}

void from1::Form_Load()
{
    // The menu is offered to administrators only, but the window does not
    // rely on how it was reached.
    if (!allowOpening())
        return;
    DataGridFresh();
}

std::optional<qint64> from1::chosenKey() const
{
    const int row = DataGrid1->currentRow();
    const QTableWidgetItem* item = row >= 0 ? DataGrid1->item(row, 0) : nullptr;
    if (!item)
        return std::nullopt;
    bool ok = false;
    const qint64 key = item->text().toLongLong(&ok);
    // An empty list, a row with no id cell, or text that does not parse as a number all give no
    // key.
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

void from1::DataGridFresh()
{
    // The current choice survives the rebuild by its key rather than its row number, since rows
    // may shift.
    refresh(chosenKey());
}

void from1::refresh(std::optional<qint64> choose)
{
    QList<app::operators::Account> accounts;
    if (db::DatabasePtr conn = app::openConnection(app::shared().ConnStr)) {
        // A failed connection or a failed listing leaves the list empty rather than keeping the
        // old rows.
        if (auto listed = app::operators::listAccounts(*conn))
            accounts = *listed;
    }
    // Rebuilding the list must not overwrite what the boxes hold.
    const QSignalBlocker blocker(DataGrid1);
    DataGrid1->clearContents();
    DataGrid1->setRowCount(int(accounts.size()));
    int chosenRow = -1;
    for (int i = 0; i < accounts.size(); ++i) {
        DataGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(accounts[i].id)));
        DataGrid1->setItem(i, 1, new QTableWidgetItem(accounts[i].name));
        if (choose && accounts[i].id == *choose)
            chosenRow = i;
    }
    // When the key is not found, row and column -1 leave no current cell; otherwise column 1, the
    // visible one, becomes current. The blocker is still active here, so the fields keep what they
    // show.
    DataGrid1->setCurrentCell(chosenRow, chosenRow >= 0 ? 1 : -1);
    DataGrid1->viewport()->update();
}

void from1::DataGrid1_RowColChange()
{
    const std::optional<qint64> key = chosenKey();
    if (!key)
        return;
    db::DatabasePtr conn = app::openConnection(app::shared().ConnStr);
    if (!conn)
        return;
    const std::optional<app::operators::AccountDetail> account = app::operators::readAccount(*conn, *key);
    if (!account)
        return;
    User_name->setText(account->name);
    // The password box is cleared rather than filled from the account.
    User_pwd->clear();
    const auto boxes = rightBoxes();
    for (int i = 0; i < app::operators::kRightCount; ++i)
        boxes[i]->setChecked(account->flags[i]);
}

namespace {

app::operators::Flags flagsOf(const std::array<QCheckBox*, 10>& boxes)
{
    app::operators::Flags flags {};
    for (int i = 0; i < app::operators::kRightCount; ++i)
        flags[i] = boxes[i]->isChecked();
    return flags;
}

} // namespace

bool from1::succeeded(Outcome outcome, const QString& failure)
{
    switch (outcome) {
    case Outcome::Done:
        return true;
    case Outcome::NotFound:
        platform::MsgBox(QStringLiteral("记录不存在，可能已经被删除"), platform::vbOKOnly);
        break;
    case Outcome::NameTaken:
        // The message quotes the trimmed name, and focus goes back to the name box so it can be
        // corrected.
        platform::MsgBox(app::operators::nameTakenMessage(User_name->text().trimmed()), platform::vbOKOnly);
        User_name->setFocus();
        break;
    case Outcome::Administrator:
        platform::MsgBox(QStringLiteral("系统管理员帐号不能删除"), platform::vbCritical, kUserTitle);
        break;
    case Outcome::EmptyName:
    // An empty name and any other failure both show the caller's own failure text.
    case Outcome::Failed:
        platform::MsgBox(failure, platform::vbCritical, kUserTitle);
        break;
    }
    return false;
}

void from1::command1_Click()
{
    if (!allowed())
        return;
    // A blank or all-space name is refused before any connection is opened.
    if (User_name->text().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("用户名称不能为空"), platform::vbOKOnly);
        return;
    }
    app::operators::AddResult added;
    if (db::DatabasePtr conn = app::openConnection(app::shared().ConnStr))
        added = app::operators::addOperator(*conn, User_name->text(), User_pwd->text(), flagsOf(rightBoxes()));
    if (!succeeded(added.outcome, QStringLiteral("用户添加失败，请检查用户名称后重试")))
        return;
    platform::MsgBox(QStringLiteral("用户已成功加入"), platform::vbOKOnly);
    // The new account's key becomes the current row in the rebuilt list.
    refresh(added.id);
}

void from1::command3_Click()
{
    if (!allowed())
        return;
    if (User_name->text().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("请先选定用户"), platform::vbOKOnly);
        return;
    }
    // Without a connection the outcome stays Failed, so the failure text is shown.
    Outcome outcome = Outcome::Failed;
    if (db::DatabasePtr conn = app::openConnection(app::shared().ConnStr))
        outcome = app::operators::modifyOperator(*conn, chosenKey(), User_name->text(), User_pwd->text(),
                                                 flagsOf(rightBoxes()));
    if (!succeeded(outcome, QStringLiteral("用户权限修改失败")))
        return;
    platform::MsgBox(QStringLiteral("用户权限已成功修改"), platform::vbOKOnly);
    DataGridFresh();
}

void from1::command4_Click()
{
    if (!allowed())
        return;
    // Any answer but Yes cancels before a connection is opened.
    if (platform::MsgBox(QStringLiteral("真要删除当前记录吗？"), platform::vbYesNo) != platform::vbYes)
        return;
    Outcome outcome = Outcome::Failed;
    if (db::DatabasePtr conn = app::openConnection(app::shared().ConnStr))
        outcome = app::operators::deleteOperator(*conn, chosenKey());
    if (succeeded(outcome, QStringLiteral("用户删除失败")))
        DataGridFresh();
}

void from1::command2_Click()
{
    close();
}
