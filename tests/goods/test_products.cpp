// The products window and the categories window: the list, adding a
// product with its checks and picture, deleting, editing cells, who may do
// what, and the picker handing a row to the window that asked.
#include "app/module1.h"
#include "app/producthandover.h"
#include "goods/category.h"
#include "goods/productmgr.h"
#include "goodstest.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;

namespace {

// An order window as the order-entry windows are shaped: one row of boxes
// per line, a new line asked for by the hand-over.
class OrderStandIn : public QWidget, public app::ProductLineWindow {
public:
    OrderStandIn()
    {
        setObjectName(QStringLiteral("SalesAdd"));
        SelIndex = new QLineEdit(this);
        for (const char* name : {"command3", "product", "description", "Price", "num", "TotalSM"})
            m_lines[QString::fromLatin1(name)].append(new QLineEdit(this));
    }
    QLineEdit* SelIndex;
    // The cast is unchecked, which holds because every line control made here is a QLineEdit. It
    // gives null for an unknown array or line.
    QLineEdit* box(const char* array, int line) const
    {
        return static_cast<QLineEdit*>(lineControl(QString::fromLatin1(array), line));
    }
    QLineEdit* selIndexBox() const override { return SelIndex; }
    // QMap::value and QList::value give a null pointer for an unknown array or for a line past the
    // end, instead of failing.
    QWidget* lineControl(const QString& array, int line) const override { return m_lines.value(array).value(line); }
    // A line is added only as the next one of a known array, that is, when line equals the array's
    // current count (1 right after construction). Any other request returns nullptr and adds
    // nothing.
    QWidget* addLineControl(const QString& array, int line) override
    {
        auto it = m_lines.find(array);
        if (it == m_lines.end() || line != it->size())
            return nullptr;
        it->append(new QLineEdit(this));
        return it->last();
    }

private:
    // Maps each array name to its boxes. A box's index in the list is its line number.
    QMap<QString, QList<QWidget*>> m_lines;
};

} // namespace

class TestProducts : public QObject {
    Q_OBJECT

    goodstest::Program m_p;

    productmgr* open() { return app::forms::show<productmgr>(); }

    // Column 1 holds the product name; column 0 is the hidden id.
    QStringList names(const QTableWidget* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out.append(grid->item(r, 1)->text());
        return out;
    }

    // Makes the named product's row current, since the delete button and the picker act on the
    // current row. An unknown name fails the case with that name as the message.
    void chooseRow(QTableWidget* grid, const QString& name)
    {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 1)->text() == name) {
                grid->setCurrentCell(r, 1);
                return;
            }
        }
        QFAIL(qPrintable(name));
    }

    // Fills only the three boxes that the add checks look at. The unit goes in as the edit text of
    // its combo box.
    void type(productmgr* w, const QString& name, const QString& unit, const QString& stock)
    {
        w->product->setText(name);
        w->ProductDw->setEditText(unit);
        w->KCL->setText(stock);
    }

    int productCount() { return m_p.scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(); }

    // Program::start removes the Wxweb folder before each case, so this folder exists only after a
    // picture has been copied.
    QString pictureFolder() const { return m_p.folder->file(QStringLiteral("Wxweb/images")); }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        // start empties the goods tables, resets the hooks and shared state, sets the fixed clock
        // and gives administrator rights. Each case therefore builds only on the rows added below.
        m_p.start();
        // The first product has isHP "1" and KPS 20; the second has no isHP and KPS 0. Two
        // categories follow, in this order.
        m_p.addProduct(QStringLiteral("15KG液化气"), 95, 120, 10, 20, QStringLiteral("1"));
        m_p.addProduct(QStringLiteral("灶具"), 200, 260.5, 5, 0, QVariant());
        m_p.exec(QStringLiteral("INSERT INTO category (category) VALUES ('液化气'), ('配件')"));
    }
    // finish unloads the windows, closes the connection and removes the clock and both hooks
    // before the next case.
    void cleanup() { m_p.finish(); }

    void listsEveryProductInStoredOrder()
    {
        productmgr* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("商品管理"));
        QTableWidget* grid = w->DataGrid1;
        QStringList captions;
        for (int c = 0; c < grid->columnCount(); ++c)
            captions.append(grid->horizontalHeaderItem(c)->text());
        QCOMPARE(captions, (QStringList{"id", "产品名称", "规格型号", "进货价", "零售价", "单位", "库存", "空桶", "需回桶",
                                        "广告语", "所属分类"}));
        QCOMPARE(names(grid), (QStringList{"15KG液化气", "灶具"}));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("260.5"));
        QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("1"));
        QVERIFY(grid->isColumnHidden(0));
        QVERIFY(!grid->isColumnHidden(3));
        // For an administrator the purchase-price column is visible, and its width is 800 twips
        // converted to pixels.
        QCOMPARE(grid->columnWidth(3), platform::twipsToPixels(800));
        // The stock and KPS boxes start at "0", not empty.
        QCOMPARE(w->KCL->text(), QStringLiteral("0"));
        QCOMPARE(w->KPS->text(), QStringLiteral("0"));
        QCOMPARE(w->category->count(), 2);
        // Categories are listed in the order they were inserted.
        QCOMPARE(w->category->itemText(1), QStringLiteral("配件"));
        QVERIFY(w->command3->isEnabled());
    }

    // Each row gives one click's input and the single prompt expected. Together the rows fix the
    // order of the checks: name, then unit, then stock, and only then the duplicate name. The
    // duplicate check ignores letter case and surrounding blanks.
    void addRefusalsComeInTheirOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("message");
        QTest::newRow("everything wrong: the name first") << "" << "" << "abc" << "产品名不能为空";
        QTest::newRow("blanks as the name") << "   " << "瓶" << "1" << "产品名不能为空";
        QTest::newRow("no unit, before the stock") << "新品" << "" << "abc" << "产品单位不能为空";
        QTest::newRow("letters as stock") << "新品" << "瓶" << "十" << "库存量为非法数字";
        QTest::newRow("empty stock") << "新品" << "瓶" << "" << "库存量为非法数字";
        QTest::newRow("stock before the name's twin") << "15KG液化气" << "瓶" << "x" << "库存量为非法数字";
        QTest::newRow("same name in other letter case and blanks") << " 15kg液化气  " << "瓶" << "1.5"
                                                                     << "商品名称不能相同";
    }
    void addRefusalsComeInTheirOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, stock);
        productmgr* w = open();
        type(w, name, unit, stock);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        // Exactly one prompt appears per click: the first failing check stops the add.
        QTEST(goodstest::prompts().join(QLatin1Char('|')), "message");
        QCOMPARE(productCount(), 2);
        QCOMPARE(w->product->text(), name);  // the boxes keep what was typed
        QCOMPARE(w->KCL->text(), stock);
    }

    void addStoresTheProductAndClearsTheBoxes()
    {
        productmgr* w = open();
        // The name is stored trimmed, and a negative stock is accepted.
        type(w, QStringLiteral("  5KG液化气 "), QStringLiteral("瓶"), QStringLiteral("-3"));
        w->Descript->setEditText(QStringLiteral("5KG"));
        w->InPrice->setText(QStringLiteral(" 40 "));
        w->productPrice->setText(QStringLiteral("五十"));  // not checked: the price stays empty
        w->KPS->setText(QStringLiteral("1.5"));
        w->Check1->setChecked(true);
        // Index 0 is 液化气, the first category inserted in init.
        w->category->setCurrentIndex(0);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("产品添加成功")});

        const auto row = m_p.db->queryOne(QStringLiteral("SELECT * FROM product WHERE product = '5KG液化气'"));
        QVERIFY(row && row->has_value());
        const db::Row& p = **row;
        QCOMPARE(p.text(u"description"), QStringLiteral("5KG"));
        QCOMPARE(p.toDouble(u"inprice"), 40.0);
        // The unreadable price is stored as NULL rather than as zero.
        QVERIFY(p.isNull(u"price"));
        QCOMPARE(p.text(u"dw"), QStringLiteral("瓶"));
        QCOMPARE(p.toDouble(u"kcl"), -3.0);
        QCOMPARE(p.toDouble(u"KPS"), 1.5);
        QCOMPARE(p.text(u"isHP"), QStringLiteral("1"));
        QCOMPARE(p.text(u"category"), QStringLiteral("液化气"));
        // With no picture chosen, Product_no stays NULL and no picture is written.
        QVERIFY(p.isNull(u"Product_no"));
        QVERIFY(!QDir(pictureFolder()).exists() || QDir(pictureFolder()).isEmpty());

        // After a successful add these text boxes are emptied, while KCL and KPS go back to "0".
        for (const QString& cleared : {w->product->text(), w->productPrice->text(), w->InPrice->text(),
                                       w->ProductDw->currentText(), w->Descript->currentText()})
            QCOMPARE(cleared, QString());
        QCOMPARE(w->KCL->text(), QStringLiteral("0"));
        QCOMPARE(w->KPS->text(), QStringLiteral("0"));
        // The category and the tick are kept for the next product.
        QCOMPARE(w->category->currentText(), QStringLiteral("液化气"));
        QVERIFY(w->Check1->isChecked());
        QCOMPARE(names(w->DataGrid1).last(), QStringLiteral("5KG液化气"));

        // Not ticked: the flag is not written at all.
        w->Check1->setChecked(false);
        type(w, QStringLiteral("水"), QStringLiteral("桶"), QStringLiteral("0"));
        w->command3_Click();
        // When unticked, isHP is left NULL rather than set to "0".
        QVERIFY(m_p.scalar(QStringLiteral("SELECT isHP FROM product WHERE product = '水'")).isNull());
    }

    // The copy's suffix follows what the file holds, not its name. ".jpeg" keeps four letters,
    // "JPG" becomes "jpg", and a PNG named .jpg is copied as .png. Text, GIF and a missing file
    // are not copied.
    void aPictureIsCopiedOnlyWhenItIsOne_data()
    {
        QTest::addColumn<QString>("file");    // the chosen file's name
        QTest::addColumn<QString>("format");  // what it holds: an image format or "text"
        QTest::addColumn<QString>("suffix");  // of the copy; empty: nothing copied
        QTest::newRow("png") << "shop.png" << "PNG" << "png";
        QTest::newRow("jpeg keeps its four letters") << "photo.jpeg" << "JPG" << "jpeg";
        QTest::newRow("upper-case jpg") << "PHOTO.JPG" << "JPG" << "jpg";
        QTest::newRow("bmp") << "tank.bmp" << "BMP" << "bmp";
        QTest::newRow("a png named jpg gets its real suffix") << "wrong.jpg" << "PNG" << "png";
        QTest::newRow("text named jpg") << "notes.jpg" << "text" << "";
        QTest::newRow("gif") << "moving.gif" << "GIF" << "";
        QTest::newRow("missing file") << "gone.png" << "none" << "";
    }
    void aPictureIsCopiedOnlyWhenItIsOne()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, suffix);
        QTemporaryDir sources;
        const QString source = QDir(sources.path()).filePath(file);
        // "text" writes a file that is not an image, and "none" writes nothing, so the chosen path
        // does not exist. Any other format saves a 100×100 red picture in that format.
        if (format == QLatin1String("text")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        } else if (format != QLatin1String("none")) {
            QImage picture(100, 100, QImage::Format_RGB32);
            picture.fill(Qt::red);
            if (format == QLatin1String("GIF")) {
                // No writer for GIF: a minimal one-pixel file.
                QFile f(source);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
            } else {
                QVERIFY(picture.save(source, format.toLatin1().constData()));
            }
        }
        productmgr* w = open();
        // The dialog hook answers the next file dialog with this path, so the click on Image3
        // chooses the file without a real dialog.
        platform::DialogHook::queueFileName(source);
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        QCOMPARE(w->picpath->text(), source);
        QCOMPARE(platform::DialogHook::last().filter,
                 QStringLiteral("图片文件(*.jpg)|*.jpg|图片文件(*.bmp)|*.bmp|所有文件(*.*)|*.*"));
        // A cancelled choice keeps the path.
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        // Nothing is queued for the second click, so the hook answers it as a cancel.
        QCOMPARE(w->picpath->text(), source);

        type(w, QStringLiteral("新品"), QStringLiteral("瓶"), QStringLiteral("1"));
        w->command3_Click();
        // The copy's file name is stored in Product_no. The picture folder is then listed to see
        // what was actually written.
        const QVariant stored = m_p.scalar(QStringLiteral("SELECT Product_no FROM product WHERE product = '新品'"));
        const QStringList copies = QDir(pictureFolder()).entryList(QDir::Files);
        if (suffix.isEmpty()) {
            QCOMPARE(productCount(), 3);  // the product is added all the same
            QVERIFY(stored.isNull());
            QVERIFY(copies.isEmpty());
            // A picture that cannot be copied gives a warning starting 商品图片未能保存：, followed by the
            // usual success message.
            const QStringList shown = goodstest::prompts();
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown.first().startsWith(QStringLiteral("商品图片未能保存：")), qPrintable(shown.first()));
            QCOMPARE(shown.last(), QStringLiteral("产品添加成功"));
        } else {
            QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("产品添加成功")});
            // The name comes from the fixed clock, 2024-03-05 08:07:09, written without zero
            // padding as 2024 3 5 8 7 9, which gives "202435879". Five digits from 10000 to 99999
            // follow, then the suffix, for example 20243587912345.png.
            const QRegularExpression name(QStringLiteral("^202435879[1-9][0-9]{4}\\.") + suffix + QLatin1Char('$'));
            QVERIFY2(name.match(stored.toString()).hasMatch(), qPrintable(stored.toString()));
            QCOMPARE(copies, QStringList{stored.toString()});
            QFile original(source), copy(QDir(pictureFolder()).filePath(stored.toString()));
            QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            // The copy must match the chosen file byte for byte, not be a re-encoded image.
            QCOMPARE(copy.readAll(), original.readAll());
        }
        // The chosen path is cleared whether or not the copy worked.
        QCOMPARE(w->picpath->text(), QString());
    }

    // A product refused as a duplicate copies no picture and keeps the path for another try.
    void aPictureOfARefusedProductIsNotKept()
    {
        QTemporaryDir sources;
        const QString source = QDir(sources.path()).filePath(QStringLiteral("p.png"));
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(source, "PNG"));
        productmgr* w = open();
        w->picpath->setText(source);
        type(w, QStringLiteral("灶具"), QStringLiteral("台"), QStringLiteral("1"));
        w->command3_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("商品名称不能相同")});
        QVERIFY(QDir(pictureFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(w->picpath->text(), source);
    }

    void withoutAdministrationTheListIsForPickingOnly()
    {
        // These rights lack per=1 and the other administrator entries of kAdminRights.
        app::shared().UserRights = QStringLiteral("a_chan=1;e_conn=1;");
        productmgr* w = open();
        QVERIFY(w->DataGrid1->isColumnHidden(3));
        QCOMPARE(w->DataGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!w->command3->isEnabled());
        type(w, QStringLiteral("新品"), QStringLiteral("瓶"), QStringLiteral("1"));
        // Calling the handler directly, past the disabled button, must still add nothing.
        w->command3_Click();
        chooseRow(w->DataGrid1, QStringLiteral("灶具"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        // Delete shows no box and removes nothing.
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(productCount(), 2);
        // A cell changed by any means is not written.
        w->DataGrid1->item(1, 4)->setText(QStringLiteral("1"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT price FROM product WHERE product = '灶具'")).toDouble(), 260.5);
    }

    void aCellEditIsWrittenToItsProduct()
    {
        productmgr* w = open();
        QTableWidget* grid = w->DataGrid1;
        // For an administrator, typing in a cell starts an edit.
        QVERIFY(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
        grid->item(1, 4)->setText(QStringLiteral("270.50"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT price FROM product WHERE product = '灶具'")).toDouble(), 270.5);
        // The cell shows the stored value again, so "270.50" becomes "270.5".
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("270.5"));
        grid->item(1, 9)->setText(QStringLiteral("安全灶"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT PrdAD FROM product WHERE product = '灶具'")).toString(),
                 QStringLiteral("安全灶"));
        QCOMPARE(MsgBoxHook::count(), 0);

        // Letters as stock: told, and the cell shows the stock again.
        grid->item(1, 6)->setText(QStringLiteral("五"));
        // Bad stock gives one message, the cell is put back to the stored 5, and the row is left
        // unchanged.
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("5"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT kcl FROM product WHERE product = '灶具'")).toDouble(), 5.0);

        // Deleted at another station.
        m_p.exec(QStringLiteral("DELETE FROM product WHERE product = '灶具'"));
        MsgBoxHook::clear();
        // Editing a cell of a row that is gone from the table gives the not-found prompt.
        grid->item(1, 2)->setText(QStringLiteral("大号"));
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("记录不存在，可能已经被删除")});
    }

    void deletingAskedFirst()
    {
        productmgr* w = open();
        chooseRow(w->DataGrid1, QStringLiteral("15KG液化气"));
        // The queued No answers the confirmation, so nothing is deleted.
        MsgBoxHook::queueAnswer(platform::vbNo);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("真要删除当前记录吗？")});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbYesNo));
        QCOMPARE(productCount(), 2);

        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        w->command1_Click();
        // With Yes, the confirmation is the only box shown, and the list is reloaded without the
        // row.
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(names(w->DataGrid1), QStringList{"灶具"});
        QCOMPARE(productCount(), 1);

        // Deleted at another station: told, the list stays as it was.
        chooseRow(w->DataGrid1, QStringLiteral("灶具"));
        m_p.exec(QStringLiteral("DELETE FROM product"));
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        // The row is confirmed but already gone. The not-found prompt follows the confirmation,
        // and the list is not reloaded.
        w->command1_Click();
        QCOMPARE(goodstest::prompts().last(), QStringLiteral("记录不存在，可能已经被删除"));
        QCOMPARE(names(w->DataGrid1), QStringList{"灶具"});

        // An empty list has no current row.
        w->DataGridFresh();
        // DataGridFresh reloads from the now empty table, leaving no row to delete. The handler
        // still ends with the not-found prompt.
        QCOMPARE(w->DataGrid1->rowCount(), 0);
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        w->command1_Click();
        QCOMPARE(goodstest::prompts().last(), QStringLiteral("记录不存在，可能已经被删除"));
    }

    void thePickerHandsTheRowToTheOrderThatAsked()
    {
        OrderStandIn order;
        order.show();
        app::shared().PickTargetForm = &order;
        order.SelIndex->setText(QStringLiteral("0"));
        productmgr* w = open();
        chooseRow(w->DataGrid1, QStringLiteral("灶具"));
        // A double-click picks; it does not start an edit.
        const QRect cell = w->DataGrid1->visualItemRect(w->DataGrid1->item(1, 1));
        // A single click first makes the cell current; the double-click on the same cell then
        // picks it.
        QTest::mouseClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        goodstest::settle();
        // Picking closes the picker. settle lets the closed window be destroyed before this check.
        QVERIFY(!app::forms::isLoaded<productmgr>());
        QCOMPARE(order.box("product", 0)->text(), QStringLiteral("灶具"));
        QCOMPARE(order.box("description", 0)->text(), QStringLiteral("15KG"));
        QCOMPARE(order.box("Price", 0)->text(), QStringLiteral("260.5"));  // the retail price
        // The quantity starts at 1.
        QCOMPARE(order.box("num", 0)->text(), QStringLiteral("1"));
        QVERIFY(order.box("product", 1));
    }

    void withNoWindowAskingThePickerOnlyCloses()
    {
        productmgr* w = open();
        chooseRow(w->DataGrid1, QStringLiteral("灶具"));
        // With no window set to receive the row, command2 closes the picker without showing a
        // message.
        QTest::mouseClick(w->command2, Qt::LeftButton);
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<productmgr>());
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void categoriesAreAddedAndDeleted()
    {
        auto* w = app::forms::show<category>();
        QCOMPARE(w->windowTitle(), QStringLiteral("商品分类设置"));
        QCOMPARE(w->DataGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("分类名"));
        QCOMPARE(w->DataGrid1->rowCount(), 2);

        // An empty name is refused before anything is written.
        w->categoryBox->setText(QString());
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("分类名不能为空")});
        MsgBoxHook::clear();
        // Blanks are trimmed, and a name that already exists is still added, giving two 配件 rows.
        w->categoryBox->setText(QStringLiteral(" 配件 "));
        w->command3_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("分类添加成功")});
        QCOMPARE(w->categoryBox->text(), QString());
        QCOMPARE(w->DataGrid1->rowCount(), 3);
        QCOMPARE(w->DataGrid1->item(2, 0)->text(), QStringLiteral("配件"));

        // One of the two of that name goes per delete.
        w->DataGrid1->setCurrentCell(2, 0);
        // Yes answers the confirmation. Only the current one of the two rows with the same name is
        // removed.
        MsgBoxHook::queueAnswer(platform::vbYes);
        w->command1_Click();
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT COUNT(*) FROM category WHERE category = '配件'")).toInt(), 1);
        QCOMPARE(w->DataGrid1->rowCount(), 2);

        // A name changed in the list goes to its row.
        w->DataGrid1->item(0, 0)->setText(QStringLiteral("燃气"));
        // The first row by rowid is the one shown first, so editing row 0 renamed 液化气 to 燃气.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT category FROM category ORDER BY rowid LIMIT 1")).toString(),
                 QStringLiteral("燃气"));

        m_p.exec(QStringLiteral("DELETE FROM category"));
        // The list reloaded from an empty table has no current row, so the delete reports the
        // record as missing.
        w->DataGridFresh();
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        w->command1_Click();
        QCOMPARE(goodstest::prompts().last(), QStringLiteral("记录不存在，可能已经被删除"));
    }

    void onlyAnAdministratorOpensTheCategories()
    {
        app::shared().UserRights = QStringLiteral("e_conn=1;a_chan=1;");
        app::forms::show<category>();
        // Without administrator rights, opening is refused with a critical box, and the window is
        // unloaded once settled.
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("您无权设置商品分类")});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<category>());
    }
};

QTEST_MAIN(TestProducts)
#include "test_products.moc"
