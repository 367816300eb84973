/*
 * Maps ten customer fields to columns of one table in the import file and starts the import. The
 * file is never held open: Form_Load, Combo2_Click and command1_Click each open a fresh
 * ImportSource from the path in the hidden inpordat window. One list, Combo1, floats over
 * whichever box has focus, placed there through the event filter, and a choice from it fills the
 * box at its height. command1_Click gathers the table, the ten column names and the copy check
 * into an ImportMapping and runs importDatabase on the shared connection.
 */
#include "setup/inpordatnex.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/units.h"
#include "setup/dbimport.h"
#include "setup/importsource.h"
#include "setup/inpordat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Labels in field order: index i labels Text[i] and pairs with mapping.columns[i] and
// dataSetMapping()[i], so all three must keep the same order.
const char* const kBoxLabels[10] = {"客户名称：", "客户地址：", "联系人：", "编号：", "电话：",
                                     "传真：",     "手机：",     "收款方式：", "订购品牌：", "备注："};

// The last box's list stands this far right of the box.
constexpr int kLastBoxListOffsetTwips = 300;

// Opens the file of the path box; tells the operator when it cannot be.
bool openSource(setup::ImportSource& source)
{
    // The password is passed every time; ImportSource uses it only for a data set of this system.
    if (source.open(inpordatnex::sourcePath(), platform::databasePassword()))
        return true;
    platform::MsgBox(setup::ImportSource::problemText(source.problem()), platform::vbExclamation);
    return false;
}

} // namespace

inpordatnex::inpordatnex(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inpordatnex"));
    setWindowTitle(QStringLiteral("字段映射"));

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Editable, so a table name can be typed in or set by Check2 without being in the list.
    // NoInsert keeps typed text out of the list, and command1 reads currentText().
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, &inpordatnex::Combo2_Click);

    m_boxes = new QWidget(this);
    auto* grid = new QGridLayout(m_boxes);
    for (int i = 0; i < int(Text.size()); ++i) {
        Text[i] = new QLineEdit(m_boxes);
        Text[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        // Each box's focus is watched by eventFilter, which moves the floating list over it.
        Text[i]->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromUtf8(kBoxLabels[i]), m_boxes), i, 0, Qt::AlignRight);
        grid->addWidget(Text[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    // A child of m_boxes like the boxes themselves, so a box's x and y can be used as they are for
    // the list's geometry.
    Combo1 = new QComboBox(m_boxes);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &inpordatnex::Combo1_Click);

    Check2 = new QCheckBox(QStringLiteral("数据库对导"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    connect(Check2, &QCheckBox::clicked, this, &inpordatnex::Check2_Click);
    Check1 = new QCheckBox(QStringLiteral("导入销售记录"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Copying the other tables stays on unless the operator unticks it.
    Check1->setChecked(true);

    Label13 = new QLabel(this);
    Label13->setObjectName(QStringLiteral("Label13"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    command1 = new QPushButton(QStringLiteral("开始导入"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("上一步"), this);
    command2->setObjectName(QStringLiteral("command2"));
    command3 = new QPushButton(QStringLiteral("关闭"), this);
    command3->setObjectName(QStringLiteral("command3"));
    connect(command1, &QPushButton::clicked, this, &inpordatnex::command1_Click);
    connect(command2, &QPushButton::clicked, this, &inpordatnex::command2_Click);
    connect(command3, &QPushButton::clicked, this, &inpordatnex::command3_Click);

    auto* table = new QHBoxLayout;
    table->addWidget(new QLabel(QStringLiteral("数据表："), this));
    table->addWidget(Combo2, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check2);
    checks->addWidget(Check1);
    checks->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {command1, command2, command3})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(table);
    main->addWidget(new QLabel(QStringLiteral("请先选择数据表再进字段对应"), this));
    main->addWidget(m_boxes);
    main->addLayout(checks);
    main->addWidget(Label13);
    main->addWidget(ProgressBar1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // The table box first, then the ten boxes.
    setTabOrder(Combo2, Text[0]);
    for (int i = 1; i < int(Text.size()); ++i)
        setTabOrder(Text[i - 1], Text[i]);

    // The file is opened and its tables listed as the window is built.
    Form_Load();
}

QString inpordatnex::sourcePath()
{
    // The file-choice window stays loaded (hidden) while this one is open;
    // its path box is read again at every use.
    QWidget* chooser = app::forms::existing<inpordat>();
    // The path is empty when the chooser window is gone or has no Text1, and open() then reports
    // Unreadable.
    const QLineEdit* box = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("Text1")) : nullptr;
    return box ? box->text().trimmed() : QString();
}

void inpordatnex::Form_Load()
{
    Combo1->hide();
    setup::ImportSource source;
    // On failure the operator has already been told, and the table list stays empty.
    if (!openSource(source))
        return;
    Combo2->addItems(source.tables());
    // No table starts out chosen.
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
}

void inpordatnex::Combo2_Click(int index)
{
    if (index < 0)
        return;
    setup::ImportSource source;
    if (!openSource(source))
        return;
    const QString table = Combo2->itemText(index);
    // Checks that the table can be read before its columns are listed; columns() then opens its
    // own Rows again.
    if (!source.rows(table)) {
        platform::MsgBox(QStringLiteral("无法读取数据表“%1”。").arg(table), platform::vbExclamation);
        return;
    }
    Combo1->clear();
    Combo1->addItems(source.columns(table));
    // The floating list now holds this table's columns, with none chosen.
    Combo1->setCurrentIndex(-1);
}

bool inpordatnex::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < int(Text.size()); ++i)
            if (watched == Text[i])
                Text_GotFocus(i);
    }
    // The event is passed on, so the box still takes focus normally.
    return QWidget::eventFilter(watched, event);
}

void inpordatnex::Text_GotFocus(int i)
{
    QLineEdit* box = Text[i];
    // The list lies exactly over the box. Only the last box's list is moved right by the twips
    // offset, which is 20 pixels at 96 dots per inch.
    const int left = box->x() + (i == int(Text.size()) - 1 ? platform::twipsToPixels(kLastBoxListOffsetTwips) : 0);
    Combo1->setGeometry(left, box->y(), box->width(), box->height());
    Combo1->show();
    // Raised so that it draws above the box it covers.
    Combo1->raise();
}

void inpordatnex::Combo1_Click(int index)
{
    if (index < 0)
        return;
    // The box under the list is the one at its height.
    for (QLineEdit* box : Text)
        if (box->y() == Combo1->y())
            box->setText(Combo1->itemText(index));
}

void inpordatnex::Check2_Click()
{
    if (Check2->isChecked()) {
        // Fills the table name and all ten boxes with the fixed names for a data set of this
        // system.
        Combo2->setEditText(setup::dataSetTable());
        const auto& mapping = setup::dataSetMapping();
        for (int i = 0; i < int(Text.size()); ++i)
            Text[i]->setText(mapping[i]);
    } else {
        // Unticking empties the ten boxes but leaves the table name as it is.
        for (QLineEdit* box : Text)
            box->clear();
    }
}

void inpordatnex::command1_Click()
{
    // Stays disabled until a failed run re-enables it, so a second click cannot start another run;
    // on success the window closes instead.
    command1->setEnabled(false);
    setup::ImportMapping mapping;
    mapping.table = Combo2->currentText();
    for (int i = 0; i < int(Text.size()); ++i)
        mapping.columns[i] = Text[i]->text();
    mapping.copyTables = Check1->isChecked();

    setup::ImportSource source;
    // The shared connection is opened only after the file has opened; if either fails, the button
    // comes back.
    if (!openSource(source) || !app::OpenConnChecked()) {
        command1->setEnabled(true);
        return;
    }
    Label13->setText(QStringLiteral("正在导入客户资料"));
    // A 0..0 range shows the bar as busy until the first progress call switches it to 0..100.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    // The run holds the data set's write lock from start to end, so it does
    // not hand the event loop to other work on the way; the status line and
    // the bar are painted as they change.
    int shownPercent = -1;
    QString shownStatus;
    const auto progress = [&](const QString& status, qint64 value, qint64 maximum) {
        // Whole percent done; for example, 250 of 1000 gives 25, and a zero maximum counts as 100.
        const int percent = maximum > 0 ? int(value * 100 / maximum) : 100;
        // Repaints only when the text or the whole percent changes, so each status costs at most
        // about 101 paints whatever the row count.
        if (status == shownStatus && percent == shownPercent)
            return;
        shownStatus = status;
        shownPercent = percent;
        Label13->setText(status);
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(percent);
        Label13->repaint();
        ProgressBar1->repaint();
    };
    const setup::ImportOutcome outcome = setup::importDatabase(*app::shared().Conn, source, mapping, progress);
    // The shared connection is closed whether the run succeeded or not.
    app::CloseConn();
    Label13->clear();
    ProgressBar1->hide();

    if (!outcome.ok) {
        // A message from the run itself is shown as it is; otherwise the status's database error
        // is described as a connection problem.
        if (!outcome.error.isEmpty())
            platform::MsgBox(outcome.error, platform::vbExclamation);
        else
            app::tellConnectionProblem(outcome.status.error());
        command1->setEnabled(true);
        return;
    }
    platform::MsgBox(setup::importDoneText(outcome), platform::vbOKOnly);
    close();
}

void inpordatnex::command2_Click()
{
    // Goes back to the file-choice window before this one closes.
    app::forms::show<inpordat>();
    close();
}

void inpordatnex::command3_Click()
{
    close();
}
