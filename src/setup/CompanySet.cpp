/*
 * Edits the receipt header and print format. The constructor builds the text boxes and three
 * unchecked option buttons, then calls Form_Load. Form_Load reads the first DriveInfo row and, if
 * that read succeeded, the first JSQ row, then fills the boxes and checks the stored option.
 * Command2_Click writes the boxes back as a first-row change of DriveInfo, adds JSQ.PrintOpt only
 * when an option is checked, and stores both through setup::storeSettings. A button's index in
 * Option1 is also the position of its caption in printOptions(), and the caption text is what gets
 * stored.
 */
#include "setup/CompanySet.h"

#include "app/framewindow.h"
#include "platform/msgbox.h"
#include "setup/settingsform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Table names given both to readFirstRow and to firstRowChange, so reading and saving touch the
// same tables.
const QString kDriveInfo = QStringLiteral("DriveInfo");
const QString kCounters = QStringLiteral("JSQ");

// The order fixes each button's index. A stored PrintOpt that matches none of these captions
// leaves all three buttons unchecked.
const QStringList& printOptions()
{
    static const QStringList options = {QStringLiteral("不打印"), QStringLiteral("宽行打印"),
                                        QStringLiteral("窄行打印")};
    return options;
}

// Captions for the stored columns, keyed by the same names used in Command2_Click, including
// PrintOpt.
const setup::ColumnLabels& printLabels()
{
    static const setup::ColumnLabels labels = {
        {QStringLiteral("kh_name"), QStringLiteral("配送店名")},
        {QStringLiteral("kh_add"), QStringLiteral("配送地址")},
        {QStringLiteral("kh_tel"), QStringLiteral("配送电话")},
        {QStringLiteral("des1"), QStringLiteral("说明1")},
        {QStringLiteral("des2"), QStringLiteral("说明2")},
        {QStringLiteral("des3"), QStringLiteral("说明3")},
        {QStringLiteral("serno"), QStringLiteral("字体大小")},
        {QStringLiteral("leftmargin"), QStringLiteral("左边距")},
        {QStringLiteral("topmargin"), QStringLiteral("上边距")},
        {QStringLiteral("PrintOpt"), QStringLiteral("打印格式")},
    };
    return labels;
}

} // namespace

CompanySet::CompanySet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompanySet"));
    setWindowTitle(QStringLiteral("打印设置"));

    // Each box is a child of this window and carries the given object name. Its text defaults to
    // empty.
    auto lineEdit = [this](const char* name, const QString& text = QString()) {
        auto* box = new QLineEdit(text, this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    kh_name = lineEdit("kh_name");
    KH_add = lineEdit("KH_add");
    kh_tel = lineEdit("kh_tel");
    des1 = lineEdit("des1");
    des2 = lineEdit("des2");
    des3 = lineEdit("des3");
    // These starting values stay when no settings are read or no DriveInfo row exists.
    serno = lineEdit("serno", QStringLiteral("9"));
    leftmargin = lineEdit("leftmargin", QStringLiteral("-288"));
    topmargin = lineEdit("topmargin", QStringLiteral("-288"));

    auto* header = new QGroupBox(QStringLiteral("打印信息设置"), this);
    auto* headerGrid = new QGridLayout(header);
    // Rows of the grid in display order. The captions are UTF-8 literals, converted with fromUtf8.
    const std::pair<const char*, QLineEdit*> headerBoxes[] = {
        {"配送店名：", kh_name}, {"配送地址：", KH_add}, {"配送电话：", kh_tel},
        {"说明1：", des1},       {"说明2：", des2},       {"说明3：", des3},
    };
    int row = 0;
    // row advances only after the box is placed, so each label and its box share a row.
    for (const auto& [caption, box] : headerBoxes) {
        headerGrid->addWidget(new QLabel(QString::fromUtf8(caption), header), row, 0);
        headerGrid->addWidget(box, row++, 1);
    }

    auto* format = new QGroupBox(QStringLiteral("打印格式设置"), this);
    auto* formatGrid = new QGridLayout(format);
    auto* options = new QHBoxLayout;
    for (int i = 0; i < printOptions().size(); ++i) {
        auto* option = new QRadioButton(printOptions()[i], format);
        // The buttons are named Option1_0 to Option1_2.
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // i is captured by value, so each button reports its own index.
        connect(option, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        // The three exclude each other by the click handler, so that none
        // at all can be shown selected.
        option->setAutoExclusive(false);
        Option1.append(option);
        options->addWidget(option);
    }
    formatGrid->addLayout(options, 0, 0, 1, 2);
    const std::pair<const char*, QLineEdit*> formatBoxes[] = {
        {"字体大小：", serno}, {"左边距：", leftmargin}, {"上边距：", topmargin}};
    // Row 0 holds the option buttons, so the format boxes start at row 1.
    row = 1;
    for (const auto& [caption, box] : formatBoxes) {
        formatGrid->addWidget(new QLabel(QString::fromUtf8(caption), format), row, 0);
        formatGrid->addWidget(box, row++, 1);
    }
    // The hint spans both columns, on the row after the last box.
    formatGrid->addWidget(
        new QLabel(QStringLiteral("默认：窄行9号字，左-288 上-288 宽行16号字，左-1550上-288"), format), row, 0, 1, 2);

    Command2 = new QPushButton(QStringLiteral("保存"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command2, &QPushButton::clicked, this, &CompanySet::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &CompanySet::Command1_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(header);
    main->addWidget(format);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // Runs last because it fills boxes and buttons that must already exist.
    Form_Load();
}

CompanySet::~CompanySet() = default;

void CompanySet::Form_Load()
{
    std::optional<db::Row> station;
    std::optional<db::Row> counters;
    // The JSQ row is read only if reading DriveInfo succeeded. The status returned is the first
    // failure, or the last success.
    const bool read = setup::readSettings([&](db::Database& conn) {
        db::Status status;
        station = setup::readFirstRow(conn, kDriveInfo, &status);
        if (status)
            counters = setup::readFirstRow(conn, kCounters, &status);
        return status;
    });
    // If the read fails, the boxes keep their starting values and no option is checked.
    if (!read)
        return;
    if (station) {
        setup::fillBoxes(*station, {{kh_name, u"kh_name"}, {KH_add, u"kh_add"}, {kh_tel, u"kh_tel"},
                                    {des1, u"des1"}, {des2, u"des2"}, {des3, u"des3"},
                                    {serno, u"serno"}, {leftmargin, u"leftmargin"}, {topmargin, u"topmargin"}});
    }
    // A stored "窄行打印" gives index 2 and checks the third button. A missing JSQ row gives -1 and
    // leaves all three unchecked.
    choosePrintOption(counters ? int(printOptions().indexOf(counters->text(u"PrintOpt"))) : -1);
}

void CompanySet::choosePrintOption(int index)
{
    // Checks exactly one button for an index from 0 to 2, and none for -1 or any other index.
    for (int i = 0; i < Option1.size(); ++i)
        Option1[i]->setChecked(i == index);
}

int CompanySet::chosenPrintOption() const
{
    // The first checked button wins, and -1 means none is checked.
    for (int i = 0; i < Option1.size(); ++i) {
        if (Option1[i]->isChecked())
            return i;
    }
    return -1;
}

void CompanySet::Option1_Click(int Index)
{
    choosePrintOption(Index);
}

void CompanySet::Command2_Click()
{
    // Name, address and phone are trimmed. The description lines and the three number boxes are
    // stored exactly as typed, as text.
    const db::FieldValues header = {
        {QStringLiteral("kh_name"), kh_name->text().trimmed()},
        {QStringLiteral("kh_add"), KH_add->text().trimmed()},
        {QStringLiteral("kh_tel"), kh_tel->text().trimmed()},
        {QStringLiteral("des1"), des1->text()},
        {QStringLiteral("des2"), des2->text()},
        {QStringLiteral("des3"), des3->text()},
        {QStringLiteral("serno"), serno->text()},
        {QStringLiteral("leftmargin"), leftmargin->text()},
        {QStringLiteral("topmargin"), topmargin->text()},
    };
    QList<setup::RowChange> changes = {setup::firstRowChange(kDriveInfo, header)};
    // With no option chosen the stored one stays.
    if (const int chosen = chosenPrintOption(); chosen >= 0)
        changes.append(setup::firstRowChange(kCounters, {{QStringLiteral("PrintOpt"), printOptions()[chosen]}}));
    // If storing fails, the window stays open with the entries unchanged.
    if (!setup::storeSettings(changes, printLabels(), QStringLiteral("系统设置")))
        return;
    // Confirms only after a successful store, and then closes.
    platform::MsgBox(QStringLiteral("设置已生效"), platform::vbQuestion | platform::vbOKOnly, QStringLiteral("系统设置"));
    close();
}

void CompanySet::Command1_Click()
{
    // Closes without storing anything.
    close();
}
