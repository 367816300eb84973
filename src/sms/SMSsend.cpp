/*
 * Lets the operator pick customers' mobile numbers, write a message and place it in the SMS send
 * queue. The customer grid is loaded over the shared connection, which is opened and closed around
 * each query. Double-click or the >> button puts the current row's phone numbers in front of the
 * numbers box. Checking select-all replaces that box with every customer's numbers. The message
 * box trims text beyond kMessageMaxLength as it is typed. command1_Click checks the numbers,
 * content and optional send time, then writes a QueuedMessage to the queue file belonging to the
 * logged-in data.
 */
#include "sms/SMSsend.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/named.h"
#include "app/tablemodel.h"
#include "app/winroutines.h"
#include "db/connstr.h"
#include "db/dates.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/units.h"
#include "sms/account.h"
#include "sms/queue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using app::named;

// The companion sender lies in the program folder. It is started by its
// full path, without a shell, and only when it is there: a missing or
// already running sender changes nothing in the window.
void startCompanionSender()
{
    const QString program = platform::programPath(QStringLiteral("Tvsms"));
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return;
    platform::startDetached(file.absoluteFilePath(), {}, platform::programFolder());
}

} // namespace

SMSsend::SMSsend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSsend"));
    setWindowTitle(QStringLiteral("发送短讯"));

    // The grid is read-only with single-row selection, so currentIndex names the one row the
    // numbers are taken from.
    DataGrid1 = named(new QTableView(this), "DataGrid1");
    DataGrid1->setModel(new app::TableModel(DataGrid1));
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setWordWrap(false);
    DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
    DataGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataGrid1->verticalHeader()->hide();
    connect(DataGrid1, &QTableView::doubleClicked, this, &SMSsend::DataGrid1_DblClick);
    auto* gridCaption = new QLabel(QStringLiteral("双击记录把手机号加入右边的手机柩中"), this);

    Combo1 = named(new QComboBox(this), "Combo1");
    Combo1->setEditable(true);
    Text4 = named(new QLineEdit(this), "Text4");
    command5 = named(new QPushButton(QStringLiteral("查 询"), this), "command5");
    Check1 = named(new QCheckBox(QStringLiteral("全选"), this), "Check1");
    command4 = named(new QPushButton(QStringLiteral(">>"), this), "command4");
    connect(command5, &QPushButton::clicked, this, &SMSsend::command5_Click);
    connect(Check1, &QCheckBox::clicked, this, &SMSsend::Check1_Click);
    connect(command4, &QPushButton::clicked, this, &SMSsend::command4_Click);

    Label1 = named(new QLabel(QStringLiteral("手机号：(群发一次不超过100个手机号)"), this), "Label1");
    Text1 = named(new QPlainTextEdit(this), "Text1");
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label2 = named(new QLabel(QStringLiteral("发送内容"), this), "Label2");
    Text2 = named(new QPlainTextEdit(this), "Text2");
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Records where the last edit put its text: from is its start and added how many characters
    // came in. keepMessageWithinLength reads these to trim only newly inserted text.
    connect(Text2->document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        m_insertedFrom = from;
        m_insertedTo = from + added;
    });
    connect(Text2, &QPlainTextEdit::textChanged, this, &SMSsend::Text2_Change);
    Label3 = named(new QLabel(QStringLiteral("字数：0"), this), "Label3");

    Frame1 = named(new QGroupBox(QStringLiteral("发送选项"), this), "Frame1");
    Option1 = named(new QRadioButton(QStringLiteral("立即发送"), Frame1), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("定时发送"), Frame1), "Option2");
    // Immediate sending is the starting choice, which is why Form_Load hides the time box.
    Option1->setChecked(true);
    Text3 = named(new QLineEdit(Frame1), "Text3");
    connect(Option1, &QRadioButton::clicked, this, &SMSsend::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &SMSsend::Option2_Click);
    auto* options = new QHBoxLayout(Frame1);
    options->addWidget(Option1);
    options->addWidget(Option2);
    options->addWidget(Text3);
    options->addStretch();

    command1 = named(new QPushButton(QStringLiteral("发 送"), this), "command1");
    command3 = named(new QPushButton(QStringLiteral("清 空"), this), "command3");
    command2 = named(new QPushButton(QStringLiteral("关 闭"), this), "command2");
    connect(command1, &QPushButton::clicked, this, &SMSsend::command1_Click);
    connect(command3, &QPushButton::clicked, this, &SMSsend::command3_Click);
    connect(command2, &QPushButton::clicked, this, &SMSsend::command2_Click);
    Label4 = named(new QLabel(QStringLiteral("注：在左边客户的记录上双击，客户的手机号会自动提到右边的手机号里，群发时，"
                                             "手机号之间用\",\"分隔，内容汉字不超过60字，英文不超过120字。"),
                              this),
                   "Label4");
    Label4->setWordWrap(true);

    auto* search = new QHBoxLayout;
    search->addWidget(Combo1);
    search->addWidget(Text4, 1);
    search->addWidget(command5);
    search->addWidget(Check1);
    search->addWidget(command4);
    auto* left = new QVBoxLayout;
    left->addWidget(gridCaption);
    left->addWidget(DataGrid1, 1);
    left->addLayout(search);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command3);
    buttons->addWidget(command2);
    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(Text1, 1);
    right->addWidget(Label2);
    right->addWidget(Text2, 1);
    right->addWidget(Label3);
    right->addWidget(Frame1);
    right->addLayout(buttons);
    right->addWidget(Label4);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 3);
    main->addLayout(right, 2);
    app::useFrameBanner(this, main);

    Form_Load();
}

SMSsend::~SMSsend() = default;

app::TableModel* SMSsend::customers() const
{
    // The cast relies on the TableModel set on the grid in the constructor.
    return static_cast<app::TableModel*>(DataGrid1->model());
}

void SMSsend::Form_Load()
{
    Text3->hide();
    // The list is cleared first, so a second load does not repeat the field items.
    Combo1->clear();
    Combo1->addItems(sms::searchFieldItems());
    const sms::Select list = sms::customerListSelect();
    // The first load shows the full customer list. The companion sender is started afterwards even
    // if that load failed.
    DataGridFresh(list.sql, list.params);
    startCompanionSender();
}

void SMSsend::DataGridFresh(const QString& sql, const QVariantList& params)
{
    // Without a connection the refresh ends and the grid keeps its previous contents.
    if (!app::OpenConnChecked())
        return;
    const db::Status loaded = customers()->load(*app::shared().Conn, sql, params);
    // The shared connection is closed right after the load, before its status is looked at.
    app::CloseConn();
    // A failed load returns before the column set-up, leaving widths and hidden columns as they
    // were.
    if (!loaded)
        return;
    const int columns = customers()->columnCount();
    // Hidden flags stay with column indexes across loads, so every column is shown again before
    // column 0 is hidden.
    for (int c = 0; c < columns; ++c)
        DataGrid1->setColumnHidden(c, false);
    if (columns > 0)
        DataGrid1->setColumnHidden(0, true);
    if (columns > 1) {
        // Widths are given in twips, 1440 to the inch, so 1000 twips is about 0.69 inch and 2000
        // about 1.39 inch.
        DataGrid1->setColumnWidth(1, platform::twipsToPixels(1000));
        customers()->setColumnAlignment(1, Qt::AlignCenter);
    }
    if (columns > 2)
        DataGrid1->setColumnWidth(2, platform::twipsToPixels(2000));
}

void SMSsend::AddMobileNumbers(const QString& text)
{
    // Text that yields no numbers leaves the box untouched; otherwise the numbers found go in
    // front of what the box already holds.
    const QStringList numbers = sms::mobileNumbers(text);
    if (!numbers.isEmpty())
        Text1->setPlainText(sms::withNumbersInFront(Text1->toPlainText(), numbers));
}

void SMSsend::command5_Click()
{
    // The key is trimmed, so a key of only spaces counts as empty and is refused.
    const QString key = Text4->text().trimmed();
    const std::optional<sms::Select> select =
        key.isEmpty() ? std::nullopt : sms::customerSearchSelect(Combo1->currentText(), key);
    // A field typed into the box that is none of the items has no column.
    if (!select) {
        platform::MsgBox(QStringLiteral("查询条件不足"), platform::vbOKOnly);
        return;
    }
    DataGridFresh(select->sql, select->params);
}

void SMSsend::addCurrentCustomersNumbers()
{
    const QModelIndex current = DataGrid1->currentIndex();
    // The phone column is found by its header text; a query without that column makes this do
    // nothing.
    const int phone = customers()->columnIndex(u"电话");
    if (!current.isValid() || phone < 0)
        return;
    const QString text = customers()->text(current.row(), phone);
    if (!text.isEmpty())
        AddMobileNumbers(text);
}

void SMSsend::command4_Click()
{
    addCurrentCustomersNumbers();
}

void SMSsend::DataGrid1_DblClick()
{
    addCurrentCustomersNumbers();
}

void SMSsend::Check1_Click()
{
    // Unchecking does nothing, and the numbers already in the box stay.
    if (!Check1->isChecked())
        return;
    if (!app::OpenConnChecked())
        return;
    db::Result<QString> numbers = sms::everyCustomersNumbers(*app::shared().Conn);
    app::CloseConn();
    // The list replaces the box's text rather than adding to it; a failed read leaves the box as
    // it was.
    if (numbers)
        Text1->setPlainText(*numbers);
}

void SMSsend::keepMessageWithinLength()
{
    // characterCount includes the document's final paragraph separator, hence the minus one.
    const int length = Text2->document()->characterCount() - 1;
    const int excess = length - kMessageMaxLength;
    if (excess <= 0)
        return;
    // As a box with a length limit does: of what was just typed or pasted,
    // only what still fits is kept.
    const int end = std::clamp(m_insertedTo, excess, length);
    const int start = std::max(std::min(m_insertedFrom, end), end - excess);
    QTextCursor cursor(Text2->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Removing text changes the document again, so Text2_Change runs once more with the removal as
    // the last change; it cuts again only if the text is still over the limit.
    cursor.removeSelectedText();
    Text2->setTextCursor(cursor);
}

void SMSsend::Text2_Change()
{
    keepMessageWithinLength();
    QString copy = Text2->toPlainText();
    // The count shown comes from CheckStringLength on a copy of the text, not from the character
    // count used for the limit.
    Label3->setText(QStringLiteral("字数：") + QString::number(app::CheckStringLength(copy)));
}

void SMSsend::Option1_Click()
{
    if (!Option1->isChecked())
        return;
    Option2->setChecked(false);
    // The time box is hidden but keeps its text; command1_Click reads it only when Option2 is
    // checked.
    Text3->hide();
}

void SMSsend::Option2_Click()
{
    Option1->setChecked(false);
    if (!Option2->isChecked())
        return;
    Text3->setEnabled(true);
    Text3->show();
    const QString format = platform::dateFormat(platform::DateFormatItem::ShortDate) + QLatin1Char(' ')
                           + platform::dateFormat(platform::DateFormatItem::Time);
    // The suggested time is ten minutes from now in the formats platform::dateFormat gives; at
    // 14:00 it suggests 14:10. command1_Click parses this text back with parseDateTime.
    Text3->setText(QDateTime::currentDateTime().addSecs(10 * 60).toString(format));
}

void SMSsend::command1_Click()
{
    // The checks run in order (numbers, content, then send time), and the first failure stops the
    // send. Text of only whitespace counts as empty.
    if (Text1->toPlainText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("发送手机号不能为空"), platform::vbOKOnly);
        return;
    }
    if (Text2->toPlainText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("发送内容不能为空"), platform::vbOKOnly);
        return;
    }
    sms::QueuedMessage message;
    message.immediate = !Option2->isChecked();
    if (!message.immediate) {
        const std::optional<QDateTime> at = db::parseDateTime(Text3->text());
        if (!at) {
            platform::MsgBox(QStringLiteral("定时发送时间非法"), platform::vbOKOnly);
            return;
        }
        message.sendAt = *at;
    }
    // Numbers and content are stored as typed, untrimmed, together with the operator's name and
    // today's date.
    message.numbers = Text1->toPlainText();
    message.content = Text2->toPlainText();
    message.operatorName = app::shared().UserName;
    message.queuedOn = QDate::currentDate();

    // The queue file follows from the logged-in connection string, and an empty path means
    // practice data.
    const QString queue = sms::queueFileFor(app::shared().ConnStr);
    if (queue.isEmpty()) {
        // Practice does not reach customers' phones.
        platform::MsgBox(QStringLiteral("当前登录的是练习数据，短讯没有加入发送列队。"), platform::vbExclamation);
        return;
    }
    db::Status opened;
    db::DatabasePtr conn = sms::openSmsFile(queue, &opened);
    // The open and queue failures each report their problem and return, and conn closes as it goes
    // out of scope.
    if (!conn) {
        platform::MsgBox(QStringLiteral("短讯没有加入发送列队。\n")
                             + sms::problemText(sms::Problem{sms::Problem::SmsFile, opened.error(), queue}),
                         platform::vbExclamation);
        return;
    }
    if (const db::Status queued = sms::queueMessage(*conn, message); !queued) {
        platform::MsgBox(QStringLiteral("短讯没有加入发送列队。\n")
                             + sms::problemText(sms::Problem{sms::Problem::ReadWrite, queued.error(), queue}),
                         platform::vbExclamation);
        return;
    }
    // The queue file is closed before the success message, so it is not held open while the box
    // waits.
    conn.reset();
    platform::MsgBox(QStringLiteral("信息已发送到短讯列队！"), platform::vbOKOnly);
}

void SMSsend::command3_Click()
{
    Text1->clear();
    // Clearing Text2 runs Text2_Change, which resets the count label; the send option and time are
    // left as they are.
    Text2->clear();
}

void SMSsend::command2_Click()
{
    close();
}
