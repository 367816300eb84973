#include "goods/frmJHd.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/named.h"
#include "goods/frmGysAdd.h"
#include "goods/productmgr.h"
#include "goods/suppliers.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "platform/settings.h"
#include "platform/units.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Line 0 inside the lines frame, in twips: left, width; every element of a
// line shares the top, the picker button is shorter than the boxes.
struct LineColumn {
    // Object name of the line's control and the key by which wireLine, boxArray and lineControl
    // look it up.
    const char* array;
    const char* heading;
    int left;
    int width;
};
// Six text columns per line; the picker button in command3 is the seventh control of each line.
constexpr LineColumn kLineColumns[] = {
    {"product", "商品名称", 405, 1815},  {"description", "规格型号", 2205, 1500}, {"Price", "单 价", 3690, 1000},
    {"num", "数 量", 4680, 800},        {"TotalSM", "小 计", 5475, 1000},      {"Hpnum", "回瓶数", 6465, 800},
};
constexpr int kLineTop = 480;
constexpr int kHeadingTop = 150;
constexpr int kBoxHeight = 285;
constexpr int kButtonLeft = 120;
constexpr int kButtonSize = 195;
constexpr int kAreaWidth = 7400;
// Buttons sit 100 twips lower on each line than the line above puts them.
constexpr int kLinePitch = kButtonSize + 100;

const QString kPurchaseTitle = QStringLiteral("增加资料");

// Uses the icon file beside the program when it exists, otherwise falls back to a standard icon
// from the window's style.
QIcon pickerIcon(const QWidget* window)
{
    const QString file = platform::programPath(QStringLiteral("bmp/allpanel.ico"));
    if (QFileInfo::exists(file))
        return QIcon(file);
    return window->style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

} // namespace

// Opening and saving both need the "a_chan" right. Form_Load runs while the window is still
// hidden, so a refusal there deletes the window on its first show.
frmJHd::frmJHd(QWidget* parent)
    : RightCheckedWindow(QStringLiteral("a_chan"), QStringLiteral("您无权开进货单"), kPurchaseTitle, parent)
{
    setObjectName(QStringLiteral("frmJHd"));
    setWindowTitle(QStringLiteral("进货单"));

    auto box = [this](const char* name) { return app::named<QLineEdit>(this, name); };
    Sal_NO = box("Sal_NO");
    GYS_MC = new QComboBox(this);
    GYS_MC->setObjectName(QStringLiteral("GYS_MC"));
    Image3 = new QToolButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("+"));
    Image3->setToolTip(QStringLiteral("点击增回供就商"));
    connect(Image3, &QToolButton::clicked, this, &frmJHd::Image3_Click);
    Sal_Date = box("Sal_Date");
    HT = box("HT");
    totalMx = box("totalMx");
    receivemoney = box("receivemoney");
    Sal_BZ = box("Sal_BZ");
    // Holds the line index the product picker should fill; set by command3_Click and exposed
    // through selIndexBox.
    SelIndex = box("SelIndex");
    SelIndex->hide();
    command1 = new QPushButton(QStringLiteral("保存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("关闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &frmJHd::command1_Click);
    connect(command2, &QPushButton::clicked, this, &frmJHd::command2_Click);

    auto* header = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    header->addWidget(label("NO："), 0, 0);
    header->addWidget(Sal_NO, 0, 1);
    header->addWidget(label("供应商"), 0, 2);
    auto* supplier = new QHBoxLayout;
    supplier->addWidget(GYS_MC, 1);
    supplier->addWidget(Image3);
    header->addLayout(supplier, 0, 3);
    header->addWidget(label("日 期"), 1, 0);
    header->addWidget(Sal_Date, 1, 1);
    header->addWidget(label("回 瓶"), 1, 2);
    header->addWidget(HT, 1, 3);
    header->addWidget(label("总金额"), 2, 0);
    auto* total = new QHBoxLayout;
    total->addWidget(totalMx, 1);
    total->addWidget(label("元"));
    header->addLayout(total, 2, 1);
    header->addWidget(label("付款金额"), 2, 2);
    auto* paid = new QHBoxLayout;
    paid->addWidget(receivemoney, 1);
    paid->addWidget(label("元"));
    header->addLayout(paid, 2, 3);
    header->addWidget(label("备 注"), 3, 0);
    header->addWidget(Sal_BZ, 3, 1, 1, 3);

    // The lines: the frame scrolls when more lines are picked than it shows.
    Frame1 = new QGroupBox(QStringLiteral("进货商品"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_scroll = new QScrollArea(Frame1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_lineArea = new QWidget;
    m_lineArea->resize(platform::twipsToPixels(kAreaWidth), platform::twipsToPixels(kLineTop + 3 * kLinePitch));
    m_scroll->setWidget(m_lineArea);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(m_scroll);
    using platform::twipsToPixels;
    auto* button = new QPushButton(m_lineArea);
    button->setObjectName(QStringLiteral("command3"));
    button->setToolTip(QStringLiteral("点击选择商品"));
    button->setIcon(pickerIcon(this));
    button->setFlat(true);
    button->setGeometry(twipsToPixels(kButtonLeft), twipsToPixels(kLineTop), twipsToPixels(kButtonSize),
                        twipsToPixels(kButtonSize));
    command3.append(button);
    wireLine(QStringLiteral("command3"), button, 0);
    for (const LineColumn& c : kLineColumns) {
        auto* heading = new QLabel(QString::fromUtf8(c.heading), m_lineArea);
        heading->move(twipsToPixels(c.left), twipsToPixels(kHeadingTop));
        auto* edit = new QLineEdit(m_lineArea);
        const QString array = QString::fromLatin1(c.array);
        edit->setObjectName(array);
        edit->setGeometry(twipsToPixels(c.left), twipsToPixels(kLineTop), twipsToPixels(c.width),
                          twipsToPixels(kBoxHeight));
        // Product and specification are filled by the picker only, so the operator cannot type
        // into them.
        if (array == QLatin1String("product") || array == QLatin1String("description"))
            edit->setReadOnly(true);
        if (array == QLatin1String("product"))
            edit->setToolTip(QStringLiteral("点前面的按钮选产品"));
        // Every name in kLineColumns has an entry in boxArray, so the pointer is not null here.
        boxArray(array)->append(edit);
        wireLine(array, edit, 0);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addWidget(Frame1, 1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    resize(twipsToPixels(8800), twipsToPixels(7800));

    Form_Load();
}

// Connects one line's control to its handler, capturing the line index. Columns other than the
// picker, price, quantity and returned empties get no handler, so TotalSM changes trigger no
// recalculation.
void frmJHd::wireLine(const QString& array, QWidget* control, int index)
{
    if (array == QLatin1String("command3")) {
        connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this, [this, index] { command3_Click(index); });
        return;
    }
    auto* edit = static_cast<QLineEdit*>(control);
    if (array == QLatin1String("Price"))
        connect(edit, &QLineEdit::textChanged, this, [this, index] { Price_Change(index); });
    else if (array == QLatin1String("num"))
        connect(edit, &QLineEdit::textChanged, this, [this, index] { num_Change(index); });
    else if (array == QLatin1String("Hpnum"))
        connect(edit, &QLineEdit::textChanged, this, [this, index] { Hpnum_Change(index); });
}

void frmJHd::Form_Load()
{
    if (!allowOpening())
        return;
    // Without a connection, or when the read fails, the supplier list stays empty but the window
    // still opens.
    if (app::OpenConnChecked()) {
        if (db::Result<QStringList> names = goods::supplierNames(*app::shared().Conn))
            GYS_MC->addItems(*names);
        app::CloseConn();
    }
    // No supplier is preselected; the operator has to choose one.
    GYS_MC->setCurrentIndex(-1);
    const QDateTime now = goods::now();
    Sal_Date->setText(platform::shortDateText(now.date()));
    totalMx->setText(QStringLiteral("0"));
    HT->setText(QStringLiteral("0"));
    receivemoney->setText(QStringLiteral("0"));
    // The number comes from the same instant as the date, so the two agree.
    Sal_NO->setText(goods::purchaseNumber(now));
}

QList<QLineEdit*>* frmJHd::boxArray(const QString& array)
{
    const std::pair<const char*, QList<QLineEdit*>*> arrays[] = {
        {"product", &product}, {"description", &description}, {"Price", &Price},
        {"num", &num},         {"TotalSM", &TotalSM},         {"Hpnum", &Hpnum},
    };
    for (const auto& [name, boxes] : arrays) {
        if (array == QLatin1String(name))
            return boxes;
    }
    return nullptr;
}

QWidget* frmJHd::lineControl(const QString& array, int line) const
{
    if (array == QLatin1String("command3"))
        return command3.value(line);
    const QList<QLineEdit*>* boxes = const_cast<frmJHd*>(this)->boxArray(array);
    return boxes ? boxes->value(line) : nullptr;
}

QWidget* frmJHd::addLineControl(const QString& array, int line)
{
    QWidget* first = lineControl(array, 0);
    if (!first || line <= 0 || lineControl(array, line) || !lineControl(array, line - 1))
        return nullptr;
    QWidget* added = nullptr;
    if (auto* button = qobject_cast<QPushButton*>(first)) {
        auto* copy = new QPushButton(m_lineArea);
        copy->setIcon(button->icon());
        copy->setFlat(button->isFlat());
        command3.append(copy);
        added = copy;
    } else {
        auto* box = static_cast<QLineEdit*>(first);
        auto* copy = new QLineEdit(m_lineArea);
        copy->setReadOnly(box->isReadOnly());
        boxArray(array)->append(copy);
        added = copy;
    }
    added->setObjectName(first->objectName());
    added->setToolTip(first->toolTip());
    added->setGeometry(first->geometry());
    added->hide();
    wireLine(array, added, line);
    // Room below for the new line, so that the frame can scroll to it.
    const int needed = platform::twipsToPixels(kLineTop + (line + 2) * kLinePitch);
    if (m_lineArea->height() < needed)
        m_lineArea->resize(m_lineArea->width(), needed);
    return added;
}

QList<goods::PurchaseLine> frmJHd::lines() const
{
    QList<goods::PurchaseLine> out;
    // The seven lists can differ in length while a line is cloned one array per call. A line
    // counts only once all seven controls exist.
    for (int i = 0;; ++i) {
        if (!command3.value(i) || !product.value(i) || !description.value(i) || !Price.value(i) || !num.value(i)
            || !TotalSM.value(i) || !Hpnum.value(i))
            break;
        out.append({product[i]->text(), description[i]->text(), Price[i]->text(), num[i]->text(), TotalSM[i]->text(),
                    Hpnum[i]->text()});
    }
    return out;
}

void frmJHd::command3_Click(int index)
{
    // Marks this window as the one the picker hands its choice to, then names the line to fill.
    app::shared().PickTargetForm = this;
    SelIndex->setText(QString::number(index));
    app::forms::show<productmgr>();
}

// The index is unused: the totals are recomputed over all lines.
void frmJHd::Price_Change(int)
{
    ChanceTotalMx();
}

void frmJHd::num_Change(int)
{
    ChanceTotalMx();
}

void frmJHd::Hpnum_Change(int)
{
    HPTJ();
}

void frmJHd::ChanceTotalMx()
{
    // Setting TotalSM text triggers no handler, since TotalSM boxes are not wired, so this cannot
    // recurse.
    const goods::PurchaseAmounts amounts = goods::purchaseAmounts(lines());
    for (int i = 0; i < amounts.lineAmounts.size(); ++i)
        TotalSM[i]->setText(amounts.lineAmounts[i]);
    totalMx->setText(amounts.total);
    // HT takes the summed quantities here, while HPTJ sets it to the summed returned empties;
    // whichever ran last shows.
    HT->setText(amounts.quantity);
}

void frmJHd::HPTJ()
{
    HT->setText(goods::returnedEmptiesSum(lines()));
}

void frmJHd::Image3_Click()
{
    app::forms::show<frmGysAdd>();
}

void frmJHd::command1_Click()
{
    using namespace platform;
    if (!allowed())
        return;
    goods::Purchase purchase;
    purchase.number = Sal_NO->text();
    purchase.supplier = GYS_MC->currentText();
    purchase.date = Sal_Date->text();
    purchase.total = totalMx->text();
    purchase.paid = receivemoney->text();
    purchase.remark = Sal_BZ->text();
    purchase.returned = HT->text();
    purchase.lines = lines();
    // Every box is checked before anything is written; a refusal names it.
    if (const goods::PurchaseRefusal check = goods::checkPurchase(purchase);
        check.outcome != goods::PurchaseOutcome::Saved) {
        MsgBox(check.message, vbOKOnly);
        return;
    }
    // The connection is opened only after the checks pass, and it is closed before any message.
    if (!app::OpenConnChecked())
        return;
    const goods::PurchaseResult saved = goods::savePurchase(*app::shared().Conn, purchase, goods::now());
    app::CloseConn();
    // savePurchase can still refuse; that refusal carries its own message, shown as is.
    if (saved.outcome == goods::PurchaseOutcome::Refused) {
        MsgBox(saved.refusal, vbOKOnly);
        return;
    }
    if (saved.outcome != goods::PurchaseOutcome::Saved) {
        // Nothing was written: the window keeps the purchase for another try.
        goods::tellFailure(QStringLiteral("进货单未能保存，库存和供应商资料都没有改动。"), saved.error);
        return;
    }
    MsgBox(QStringLiteral("进货单录入操作成功！"), vbOKOnly);
    // On success the window closes; a failure or refusal leaves it open with what was typed.
    close();
}

void frmJHd::command2_Click()
{
    close();
}
