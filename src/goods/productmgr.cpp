/*
 * Runs the product list window, which serves both to manage products and as the product picker for
 * other windows. DataGridFresh reloads the grid with its signals blocked, so only an operator's
 * cell edits reach DataGrid1_AfterColUpdate. That method writes the one cell and shows back the
 * stored value. Adding, deleting and cell editing need an administrator, and picking hands the
 * current row to the window that asked, then closes. Each action opens the shared connection just
 * for its own work and closes it again.
 */
#include "goods/productmgr.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/producthandover.h"
#include "app/wheelhook.h"
#include "db/gridrows.h"
#include "goods/goodsui.h"
#include "goods/productpicture.h"
#include "goods/products.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Purchase price column, hidden from anyone who is not an administrator.
constexpr int kPurchasePriceColumn = 3;
// Widths in twips of the list's columns, the key hidden.
constexpr int kColumnTwips[] = {0, 2500, 1300, 800, 800, 600, 600, 600, 600, 1200, 1200};

// Reads the shared rights on each call, so the answer follows the current operator.
bool isAdministrator()
{
    return app::IsAdministrator(app::shared().UserRights);
}

// Editable, with no item chosen and empty text, so the items are only suggestions and currentText
// returns whatever was typed.
QComboBox* comboWith(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// CommonDialog1 is owned here and serves only the choice of a picture path.
productmgr::productmgr(QWidget* parent) : QWidget(parent), CommonDialog1(std::make_unique<platform::CommonDialog>(this))
{
    setObjectName(QStringLiteral("productmgr"));
    setWindowTitle(QStringLiteral("商品管理"));

    // The column count follows the captions; DataGridFresh sets it again on each reload.
    DataGrid1 = new QTableWidget(0, int(goods::productListCaptions().size()), this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // Single cell selection; currentKey still reads the key from column 0 of the current row,
    // whatever cell is current.
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setVisible(false);
    connect(DataGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DataGrid1_DblClick(); });
    // itemChanged fires on programmatic changes too, which is why every refill and write-back
    // blocks the grid's signals.
    connect(DataGrid1, &QTableWidget::itemChanged, this, &productmgr::DataGrid1_AfterColUpdate);
    app::bindGridWheel(DataGrid1);

    Frame1 = new QGroupBox(QStringLiteral("录入新的商品"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    product = lineEdit(Frame1, "product");
    Descript = comboWith(Frame1, "Descript", {QStringLiteral("15KG"), QStringLiteral("50KG"), QStringLiteral("12KG"),
                                              QStringLiteral("2KG"), QStringLiteral("18.9L"), QStringLiteral("16.8L")});
    ProductDw = comboWith(Frame1, "ProductDw", {QStringLiteral("桶"), QStringLiteral("瓶"), QStringLiteral("箱"),
                                                QStringLiteral("台"), QStringLiteral("个"), QStringLiteral("只")});
    InPrice = lineEdit(Frame1, "InPrice");
    productPrice = lineEdit(Frame1, "productPrice");
    KCL = lineEdit(Frame1, "KCL");
    KPS = lineEdit(Frame1, "KPS");
    Check1 = new QCheckBox(QStringLiteral("需回瓶"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Starts empty; Form_Load adds the stored category names.
    category = comboWith(Frame1, "category", {});
    picpath = lineEdit(Frame1, "picpath");
    Image3 = new QToolButton(Frame1);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("..."));
    Image3->setToolTip(QStringLiteral("加图片"));
    connect(Image3, &QToolButton::clicked, this, &productmgr::Image3_Click);

    auto* fields = new QGridLayout(Frame1);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), Frame1); };
    fields->addWidget(label("商品名称"), 0, 0);
    fields->addWidget(product, 0, 1);
    fields->addWidget(label("规格型号"), 0, 2);
    fields->addWidget(Descript, 0, 3);
    fields->addWidget(label("单位"), 0, 4);
    fields->addWidget(ProductDw, 0, 5);
    fields->addWidget(label("进 货 价"), 1, 0);
    fields->addWidget(InPrice, 1, 1);
    fields->addWidget(label("零 售 价"), 1, 2);
    fields->addWidget(productPrice, 1, 3);
    fields->addWidget(label("所属类别"), 1, 4);
    fields->addWidget(category, 1, 5);
    fields->addWidget(label("初始库存"), 2, 0);
    fields->addWidget(KCL, 2, 1);
    fields->addWidget(label("初始空瓶"), 2, 2);
    fields->addWidget(KPS, 2, 3);
    fields->addWidget(Check1, 2, 4, 1, 2);
    auto* picture = new QHBoxLayout;
    picture->addWidget(picpath, 1);
    picture->addWidget(Image3);
    picture->addWidget(label("图片大小：100*100(宽*高)"));
    fields->addLayout(picture, 3, 0, 1, 6);

    auto button = [this](const char* name, const char* caption, void (productmgr::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // The handlers, not the names, give the roles: command3 adds a product, command1 deletes,
    // command2 hands the row over and command4 closes.
    command3 = button("command3", "新建", &productmgr::command3_Click);
    command1 = button("command1", "删除", &productmgr::command1_Click);
    command2 = button("command2", "选择", &productmgr::command2_Click);
    command4 = button("command4", "关闭", &productmgr::command4_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {command3, command1, command2, command4})
        buttons->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("双击直接修改"), this));
    main->addWidget(DataGrid1, 1);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    resize(platform::twipsToPixels(11500), platform::twipsToPixels(8500));

    Form_Load();
}

productmgr::~productmgr() = default;

void productmgr::Form_Load()
{
    // The category connection is closed before DataGridFresh, which opens its own.
    if (app::OpenConnChecked()) {
        if (db::Result<QStringList> names = goods::categoryNames(*app::shared().Conn))
            category->addItems(*names);
        category->setCurrentIndex(-1);
        app::CloseConn();
    }
    // Runs even when the categories could not be read.
    DataGridFresh();
    KCL->setText(QStringLiteral("0"));
    KPS->setText(QStringLiteral("0"));
    // Only an administrator can add a product or edit cells. The delete button stays enabled, and
    // its handler does the check.
    const bool administrator = isAdministrator();
    command3->setEnabled(administrator);
    // Typing or F2 edits a cell; a double-click picks the row.
    DataGrid1->setEditTriggers(administrator ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
}

void productmgr::DataGridFresh()
{
    if (!app::OpenConnChecked())
        return;
    db::Result<db::GridRows> rows =
        db::GridRows::fromSelect(*app::shared().Conn, goods::productListSelect());
    app::CloseConn();
    // On a failed query the old rows stay and the operator is not told.
    if (!rows)
        return;
    // Without this block, each setItem would fire itemChanged and write every cell back to the
    // database.
    const QSignalBlocker blocker(DataGrid1);
    const QStringList captions = goods::productListCaptions();
    DataGrid1->clear();
    DataGrid1->setColumnCount(int(captions.size()));
    DataGrid1->setHorizontalHeaderLabels(captions);
    DataGrid1->setRowCount(int(rows->rowCount()));
    for (int r = 0; r < rows->rowCount(); ++r) {
        for (int c = 0; c < captions.size(); ++c) {
            auto* item = new QTableWidgetItem(rows->text(r, c));
            // The key column is not editable, even for an administrator.
            if (c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DataGrid1->setItem(r, c, item);
        }
    }
    // kColumnTwips has eleven entries, so the captions must not outnumber it.
    for (int c = 0; c < captions.size(); ++c)
        DataGrid1->setColumnWidth(c, platform::twipsToPixels(kColumnTwips[c]));
    // Hidden, yet still read as the row's key by currentKey and DataGrid1_AfterColUpdate.
    DataGrid1->setColumnHidden(0, true);
    // Only administrators see what the goods cost.
    DataGrid1->setColumnHidden(kPurchasePriceColumn, !isAdministrator());
}

// Checks in three steps before anything is written: the typed fields alone, then against the
// database with checkNewProduct, then addProduct itself.
void productmgr::command3_Click()
{
    using namespace platform;
    if (!isAdministrator())
        return;
    goods::NewProduct p;
    p.product = product->text();
    p.description = Descript->currentText();
    p.inprice = InPrice->text();
    p.price = productPrice->text();
    p.dw = ProductDw->currentText();
    p.kcl = KCL->text();
    p.kps = KPS->text();
    p.returnable = Check1->isChecked();
    p.category = category->currentText();
    if (const goods::ProductOutcome typed = goods::checkTypedProduct(p); typed != goods::ProductOutcome::Added) {
        MsgBox(goods::refusalMessage(typed), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *app::shared().Conn;
    if (const goods::ProductOutcome checked = goods::checkNewProduct(conn, p); checked != goods::ProductOutcome::Added) {
        // The error is taken while the connection is still open.
        const db::Error error = conn.lastError();
        app::CloseConn();
        if (checked == goods::ProductOutcome::Failed)
            goods::tellFailure(QStringLiteral("商品未能添加。"), error);
        else
            MsgBox(goods::refusalMessage(checked), vbOKOnly);
        return;
    }

    // The picture is copied only after both checks pass, so a refused product leaves no stored
    // file.
    const bool pictureChosen = !picpath->text().isEmpty();
    goods::StoredPicture picture;
    if (pictureChosen)
        picture = goods::storeProductPicture(picpath->text(), goods::webPictureFolder(), goods::now());
    p.pictureName = picture.fileName;
    const goods::AddResult added = goods::addProduct(conn, p);
    app::CloseConn();
    if (added.outcome != goods::ProductOutcome::Added) {
        // The picture belongs to no product.
        if (!picture.fileName.isEmpty())
            QFile::remove(QDir(goods::webPictureFolder()).filePath(picture.fileName));
        if (added.outcome == goods::ProductOutcome::Failed)
            goods::tellFailure(QStringLiteral("商品未能添加。"), added.error);
        else
            MsgBox(goods::refusalMessage(added.outcome), vbOKOnly);
        return;
    }
    if (pictureChosen) {
        // The product was added even though the picture could not be stored; the problem is only
        // shown as a warning.
        if (picture.fileName.isEmpty())
            MsgBox(QStringLiteral("商品图片未能保存：") + picture.problem, vbExclamation);
        picpath->clear();
    }
    // The entry fields are reset for the next product; category and Check1 keep their values.
    product->clear();
    productPrice->clear();
    InPrice->clear();
    ProductDw->setCurrentIndex(-1);
    ProductDw->setEditText(QString());
    Descript->setCurrentIndex(-1);
    Descript->setEditText(QString());
    KCL->setText(QStringLiteral("0"));
    KPS->setText(QStringLiteral("0"));
    MsgBox(QStringLiteral("产品添加成功"), vbOKOnly);
    DataGridFresh();
}

void productmgr::command1_Click()
{
    using namespace platform;
    if (!isAdministrator())
        return;
    // Confirmation comes before the key is read, so a missing row is reported only after the
    // operator agrees.
    if (MsgBox(QStringLiteral("真要删除当前记录吗？"), vbYesNo) != vbYes)
        return;
    const std::optional<qint64> id = goods::currentKey(DataGrid1);
    if (!id) {
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const goods::ChangeOutcome outcome = goods::deleteProduct(*app::shared().Conn, *id);
    // Read before closing; Refused and Failed are both told with this error.
    const db::Error error = app::shared().Conn->lastError();
    app::CloseConn();
    switch (outcome) {
    case goods::ChangeOutcome::Done:
        DataGridFresh();
        break;
    case goods::ChangeOutcome::NotFound:
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case goods::ChangeOutcome::Refused:
    case goods::ChangeOutcome::Failed:
        goods::tellFailure(QStringLiteral("商品未能删除。"), error);
        break;
    }
}

void productmgr::command2_Click()
{
    // The hand-over closes the picker; a window that did not ask gets nothing.
    app::AddPickedProductLine(app::pickedProductOf(DataGrid1), this);
    // Closes whether or not a row was handed over.
    close();
}

void productmgr::DataGrid1_DblClick()
{
    // A double-click picks the row just like the pick button.
    command2_Click();
}

void productmgr::command4_Click()
{
    close();
}

void productmgr::Image3_Click()
{
    // Pairs of description and pattern separated by bars. The dialog only picks a path; the file
    // is copied when the product is added.
    CommonDialog1->Filter = QStringLiteral("图片文件(*.jpg)|*.jpg|图片文件(*.bmp)|*.bmp|所有文件(*.*)|*.*");
    if (CommonDialog1->ShowOpen())
        picpath->setText(CommonDialog1->FileName);
}

void productmgr::DataGrid1_AfterColUpdate(QTableWidgetItem* item)
{
    using namespace platform;
    if (!item || !isAdministrator())
        return;
    // The key comes from the hidden column 0 of the edited row; with no item or no number, the
    // method returns and nothing is written.
    const QTableWidgetItem* keyItem = DataGrid1->item(item->row(), 0);
    bool ok = false;
    const qint64 id = keyItem ? keyItem->text().toLongLong(&ok) : 0;
    if (!ok || !app::OpenConnChecked())
        return;
    const goods::ChangeOutcome outcome = goods::updateProductCell(*app::shared().Conn, id, item->column(), item->text());
    const db::Error error = app::shared().Conn->lastError();
    // The connection stays open through this switch because showStoredCell reads with it; it is
    // closed only afterwards.
    switch (outcome) {
    case goods::ChangeOutcome::Done:
        // The cell shows what the column holds ("12.50" as 12.5).
        showStoredCell(item, id);
        break;
    case goods::ChangeOutcome::Refused:
        MsgBox(QStringLiteral("输入的数据不合要求，未修改"), vbExclamation);
        showStoredCell(item, id);
        break;
    // The cell keeps the typed text, since the row has no stored value to show.
    case goods::ChangeOutcome::NotFound:
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case goods::ChangeOutcome::Failed:
        goods::tellFailure(QStringLiteral("商品未能修改。"), error);
        showStoredCell(item, id);
        break;
    }
    app::CloseConn();
}

// Reads through app::shared().Conn, so callers keep the connection open; on a failed read the cell
// keeps its text.
void productmgr::showStoredCell(QTableWidgetItem* item, qint64 id)
{
    if (!app::shared().Conn)
        return;
    db::Result<QString> stored = goods::productCellText(*app::shared().Conn, id, item->column());
    if (!stored)
        return;
    // Blocked so that rewriting the text does not call DataGrid1_AfterColUpdate and write again.
    const QSignalBlocker blocker(DataGrid1);
    item->setText(*stored);
}
