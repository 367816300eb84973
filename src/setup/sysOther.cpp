/*
 * The 其它设置 window. Its upper part edits the station settings held in the first DriveInfo row; its
 * lower part edits the current operator's colours and pop-up size in their sys_user row. The
 * constructor builds and lays out the widgets, wires each button and then calls Form_Load, which
 * reads both rows on one connection and fills the boxes. command1 stores the DriveInfo fields and
 * closes the window; Image4 and Image5 store only the operator fields and leave it open. The
 * colour boxes hold a colour number as text, painted by showColour, and CommonDialog1 serves as
 * both the folder and colour picker.
 */
#include "setup/sysOther.h"

#include "app/framewindow.h"
#include "app/module1.h"
#include "app/named.h"
#include "db/schema.h"
#include "main/startup.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "setup/settingsform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kDriveInfo = QStringLiteral("DriveInfo");

// What a box shows when its column holds no value.
const QString kDesignDays = QStringLiteral("30");
const QString kDesignOrderLimit = QStringLiteral("60");
const QString kDesignPoints = QStringLiteral("1");

// Paints a colour box in the colour its text names; a text that names none
// keeps the box's previous colour.
void showColour(QLineEdit* box)
{
    // When colourNumber finds no number in the text, the box's background stays as it was.
    const std::optional<qint32> number = mainwin::colourNumber(box->text());
    if (!number)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, platform::colorFromNumber(*number));
    box->setPalette(palette);
}

void setColour(QLineEdit* box, const QString& number)
{
    box->setText(number);
    showColour(box);
}

// An empty box passes; anything else, blanks only included, must read as
// a number.
bool emptyOrNumber(const QLineEdit* box)
{
    // "" passes, "12" passes, and "abc" fails.
    return box->text().isEmpty() || platform::parseNumber(box->text()).has_value();
}

const setup::ColumnLabels& stationLabels()
{
    // Keyed by the DriveInfo field names command1 writes, so storeFailedText can name a refused
    // column in the operator's words.
    static const setup::ColumnLabels labels = {
        {QStringLiteral("OutLine"), QStringLiteral("接到外线号")},
        {QStringLiteral("FlterChar"), QStringLiteral("系统号码中过滤")},
        {QStringLiteral("RecordFlag"), QStringLiteral("来电自动启动录音")},
        {QStringLiteral("DelRecDay"), QStringLiteral("自动删除录音文件的天数")},
        {QStringLiteral("RecPath"), QStringLiteral("录音文件存放路径")},
        {QStringLiteral("OrderSX"), QStringLiteral("订单时效")},
        {QStringLiteral("JFDW"), QStringLiteral("积分换算")},
    };
    return labels;
}

const setup::ColumnLabels& operatorLabels()
{
    // Keyed by the sys_user field names Image4 and Image5 write.
    static const setup::ColumnLabels labels = {
        {QStringLiteral("menucolor"), QStringLiteral("工具栏颜色")},
        {QStringLiteral("toolcolor"), QStringLiteral("菜单栏颜色")},
        {QStringLiteral("Winsize"), QStringLiteral("弹出窗口")},
    };
    return labels;
}

} // namespace

sysOther::sysOther(QWidget* parent) : QWidget(parent), CommonDialog1(this)
{
    setObjectName(QStringLiteral("sysOther"));
    setWindowTitle(QStringLiteral("其它设置"));

    // Each box is a child of the window with an object name, given the design text when one is
    // passed.
    auto lineEdit = [this](const char* name, const QString& text = QString()) {
        auto* box = new QLineEdit(text, this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto button = [this](const char* name, const QString& caption) {
        return app::named<QPushButton>(this, name, caption);
    };
    Text1 = lineEdit("Text1");
    Text2 = lineEdit("Text2");
    Check1 = new QCheckBox(QStringLiteral("来电自动启动录音"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // These defaults stay in place unless Form_Load finds a value in the column.
    Text3 = lineEdit("Text3", kDesignDays);
    Text4 = lineEdit("Text4");
    command3 = button("command3", QStringLiteral("浏览"));
    OrderSX = lineEdit("OrderSX", kDesignOrderLimit);
    JFDW = lineEdit("JFDW", kDesignPoints);
    Text5 = lineEdit("Text5");
    Command4 = button("Command4", QStringLiteral("选择"));
    Text6 = lineEdit("Text6");
    Command5 = button("Command5", QStringLiteral("选择"));
    Option1 = new QRadioButton(QStringLiteral("小窗口"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("大窗口"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    // The group keeps the two options exclusive; choosePopupSize lifts this briefly to clear both.
    m_popupSize = new QButtonGroup(this);
    m_popupSize->addButton(Option1);
    m_popupSize->addButton(Option2);
    command1 = button("command1", QStringLiteral("保存"));
    command2 = button("command2", QStringLiteral("关闭"));
    Image4 = button("Image4", QStringLiteral("保存"));
    Image5 = button("Image5", QStringLiteral("清空"));

    connect(command1, &QPushButton::clicked, this, &sysOther::command1_Click);
    connect(command2, &QPushButton::clicked, this, &sysOther::command2_Click);
    connect(command3, &QPushButton::clicked, this, &sysOther::command3_Click);
    connect(Command4, &QPushButton::clicked, this, &sysOther::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &sysOther::Command5_Click);
    connect(Image4, &QPushButton::clicked, this, &sysOther::Image4_Click);
    connect(Image5, &QPushButton::clicked, this, &sysOther::Image5_Click);
    // clicked fires only on the operator's clicks, not when choosePopupSize checks a button from
    // code.
    connect(Option1, &QRadioButton::clicked, this, &sysOther::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &sysOther::Option2_Click);

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* calls = new QGroupBox(QStringLiteral("来电及录音设置"), this);
    auto* callsGrid = new QGridLayout(calls);
    callsGrid->addWidget(label(QStringLiteral("接到外线号：")), 0, 0);
    callsGrid->addWidget(Text1, 0, 1);
    callsGrid->addWidget(label(QStringLiteral("过滤掉来电前的外线号")), 0, 2);
    callsGrid->addWidget(label(QStringLiteral("系统号码中过滤")), 1, 0);
    callsGrid->addWidget(Text2, 1, 1);
    callsGrid->addWidget(label(QStringLiteral("号后比较")), 1, 2);
    callsGrid->addWidget(Check1, 2, 0, 1, 3);
    callsGrid->addWidget(label(QStringLiteral("自动删除")), 3, 0);
    callsGrid->addWidget(Text3, 3, 1);
    callsGrid->addWidget(label(QStringLiteral("天以前的录音文件")), 3, 2);
    callsGrid->addWidget(label(QStringLiteral("录音文件存放路径：")), 4, 0);
    callsGrid->addWidget(Text4, 4, 1);
    callsGrid->addWidget(command3, 4, 2);

    auto* limits = new QHBoxLayout;
    limits->addWidget(label(QStringLiteral("订单时效:")));
    limits->addWidget(OrderSX);
    limits->addWidget(label(QStringLiteral("分钟")));
    limits->addWidget(label(QStringLiteral("积分换算:")));
    limits->addWidget(label(QStringLiteral("1元积")));
    limits->addWidget(JFDW);
    limits->addWidget(label(QStringLiteral("分")));
    auto* stationButtons = new QHBoxLayout;
    stationButtons->addStretch();
    stationButtons->addWidget(command1);
    stationButtons->addWidget(command2);

    auto* colours = new QGroupBox(QStringLiteral("其它设置"), this);
    auto* coloursGrid = new QGridLayout(colours);
    coloursGrid->addWidget(label(QStringLiteral("工具栏颜色：")), 0, 0);
    coloursGrid->addWidget(Text5, 0, 1);
    coloursGrid->addWidget(Command4, 0, 2);
    coloursGrid->addWidget(label(QStringLiteral("菜单栏颜色：")), 1, 0);
    coloursGrid->addWidget(Text6, 1, 1);
    coloursGrid->addWidget(Command5, 1, 2);
    auto* popup = new QGroupBox(QStringLiteral("弹出窗口"), this);
    auto* popupRow = new QHBoxLayout(popup);
    popupRow->addWidget(Option1);
    popupRow->addWidget(Option2);
    auto* operatorButtons = new QHBoxLayout;
    operatorButtons->addStretch();
    operatorButtons->addWidget(Image4);
    operatorButtons->addWidget(Image5);

    auto* main = new QVBoxLayout(this);
    main->addWidget(calls);
    main->addLayout(limits);
    main->addLayout(stationButtons);
    main->addWidget(colours);
    main->addWidget(popup);
    main->addLayout(operatorButtons);
    app::useFrameBanner(this, main);

    // Form_Load runs last, because it fills the widgets made above.
    Form_Load();
}

sysOther::~sysOther() = default;

void sysOther::Form_Load()
{
    std::optional<db::Row> station;
    std::optional<db::Row> user;
    // Both reads share one connection. The operator row is read only if the DriveInfo read
    // succeeded, and the returned status is the last read's.
    const bool read = setup::readSettings([&](db::Database& conn) {
        db::Status status;
        station = setup::readFirstRow(conn, kDriveInfo, &status);
        if (status)
            user = setup::readOperatorRow(conn, app::shared().UserName, &status);
        return status;
    });
    // When either read fails, every box keeps its design text; the failure has already been shown.
    if (!read)
        return;
    // With no row, the station boxes keep their design text.
    if (station) {
        setup::fillBoxes(*station, {{Text2, u"FlterChar"}, {Text1, u"OutLine"}, {Text3, u"DelRecDay"},
                                    {Text4, u"RecPath"}, {OrderSX, u"OrderSX"}, {JFDW, u"JFDW"}});
        // The trimmed text must be exactly "1": " 1 " ticks the box, while "-1", "0" or an empty
        // value leave it clear.
        Check1->setChecked(station->text(u"RecordFlag").trimmed() == QLatin1String("1"));
    }
    if (user) {
        // The text is set even when the column is empty; showColour then leaves the colour
        // unchanged.
        setColour(Text5, user->text(u"menucolor"));
        setColour(Text6, user->text(u"toolcolor"));
        const QString size = user->text(u"Winsize");
        // "1" selects Option2, "0" selects Option1, and any other value checks neither.
        choosePopupSize(size == QLatin1String("1") ? Option2 : size == QLatin1String("0") ? Option1 : nullptr);
    }
}

void sysOther::choosePopupSize(QRadioButton* option)
{
    // A group that must keep one button checked cannot show neither.
    m_popupSize->setExclusive(false);
    Option1->setChecked(option == Option1);
    Option2->setChecked(option == Option2);
    // Exclusivity returns with at most one button checked, so the group stays consistent.
    m_popupSize->setExclusive(true);
}

void sysOther::Option1_Click()
{
    choosePopupSize(Option1);
}

void sysOther::Option2_Click()
{
    choosePopupSize(Option2);
}

// The number boxes are checked in this order, and only the first bad one is reported; nothing is
// stored.
void sysOther::command1_Click()
{
    if (!emptyOrNumber(Text1)) {
        platform::MsgBox(QStringLiteral("号码不是一个数值"));
        return;
    }
    if (!emptyOrNumber(Text3)) {
        platform::MsgBox(QStringLiteral("天数不是一个数值"));
        return;
    }
    // Texts are trimmed before storing; the check box is stored as 1 or 0, matching the "1"
    // Form_Load looks for.
    const db::FieldValues fields = {
        {QStringLiteral("OutLine"), Text1->text().trimmed()},
        {QStringLiteral("FlterChar"), Text2->text().trimmed()},
        {QStringLiteral("RecordFlag"), Check1->isChecked() ? 1 : 0},
        {QStringLiteral("DelRecDay"), Text3->text().trimmed()},
        {QStringLiteral("RecPath"), Text4->text().trimmed()},
        {QStringLiteral("OrderSX"), OrderSX->text().trimmed()},
        {QStringLiteral("JFDW"), JFDW->text().trimmed()},
    };
    // No title is passed, so a failure box carries the program's title, and the window stays open.
    if (!setup::storeSettings({setup::firstRowChange(kDriveInfo, fields)}, stationLabels()))
        return;
    platform::MsgBox(QStringLiteral("设置已生效"));
    close();
}

void sysOther::command2_Click()
{
    close();
}

void sysOther::command3_Click()
{
    // A save dialog serves as the folder picker: the operator opens the
    // folder and confirms the proposed name.
    CommonDialog1.Filter = QStringLiteral("所有文件夹|''");
    // The proposed file name gives the dialog a name to confirm; only its folder is kept.
    CommonDialog1.FileName = QStringLiteral("2010-1212001.wav");
    if (!CommonDialog1.ShowSave())
        return;
    // absolutePath drops the file name, leaving the folder it was in.
    Text4->setText(QFileInfo(CommonDialog1.FileName).absolutePath());
}

void sysOther::chooseColour(QLineEdit* box)
{
    // A box whose text reads as a colour number opens the dialog on that colour; otherwise the
    // dialog's current Color and Flags stay as they were.
    if (const std::optional<qint32> number = mainwin::colourNumber(box->text())) {
        CommonDialog1.Color = *number;
        CommonDialog1.Flags = platform::cdlCCRGBInit;
    }
    // A cancelled dialog changes nothing.
    if (!CommonDialog1.ShowColor())
        return;
    // The chosen colour is written back as a decimal number and painted.
    setColour(box, QString::number(CommonDialog1.Color));
}

void sysOther::Command4_Click()
{
    chooseColour(Text5);
}

void sysOther::Command5_Click()
{
    chooseColour(Text6);
}

void sysOther::Image4_Click()
{
    // The colour texts are stored as they stand, without trimming or checking.
    db::FieldValues fields = {{QStringLiteral("menucolor"), Text5->text()}, {QStringLiteral("toolcolor"), Text6->text()}};
    // With neither option checked, Winsize is not written and keeps its stored value.
    if (Option1->isChecked())
        fields.append({QStringLiteral("Winsize"), QStringLiteral("0")});
    else if (Option2->isChecked())
        fields.append({QStringLiteral("Winsize"), QStringLiteral("1")});
    // A failure leaves the window open; on success the colours apply from the next log-in.
    if (!setup::storeSettings({setup::operatorRowChange(app::shared().UserName, fields)}, operatorLabels()))
        return;
    platform::MsgBox(QStringLiteral("颜色设置已保存，下次登录生效！"));
}

void sysOther::Image5_Click()
{
    // The boxes take the defaults before the store runs, so they show the defaults even if the
    // store fails.
    const QString toolbar = QString::fromLatin1(db::kDefaultMenuColor);
    const QString menuBar = QString::fromLatin1(db::kDefaultToolColor);
    setColour(Text5, toolbar);
    setColour(Text6, menuBar);
    // Stored at once; only a failure is told.
    (void)setup::storeSettings({setup::operatorRowChange(app::shared().UserName, {{QStringLiteral("menucolor"), toolbar},
                                                                                   {QStringLiteral("toolcolor"), menuBar}})},
                               operatorLabels());
}
