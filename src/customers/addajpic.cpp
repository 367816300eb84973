#include "customers/addajpic.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "customers/cardwidgets.h"
#include "customers/customercard.h"
#include "customers/inspections.h"
#include "customers/picturefiles.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/units.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using platform::twipsToPixels;

namespace {

const QString kGone = QStringLiteral("记录不存在，可能已经被删除");

constexpr int kColumnWidths[] = {0, 1100, 1100, 2000};

// The inspection pictures lie in ajpic under the program folder.
QString pictureFolder()
{
    return platform::programPath(QStringLiteral("ajpic"));
}

// The list, whose date, form number and picture name the operator corrects
// in place; a correction shows only once its row took it.
class InspectionModel : public app::TableModel {
public:
    using Writer = std::function<void(int row, int column, const QString& text)>;
    InspectionModel(QObject* parent, Writer writer) : TableModel(parent), m_writer(std::move(writer)) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = TableModel::flags(index);
        if (index.isValid() && index.column() >= customers::kInspectionDateColumn
            && index.column() <= customers::kInspectionPictureColumn)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        if (value.toString() == text(index.row(), index.column()))
            return false;
        m_writer(index.row(), index.column(), value.toString());
        return true;
    }

    // The cell as the database now holds it.
    void showStored(int row, int column, const QString& text) { TableModel::setData(index(row, column), text); }

private:
    Writer m_writer;
};

} // namespace

addajpic::addajpic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addajpic"));
    setWindowTitle(QStringLiteral("安检"));
    // It stays above the other windows, the card that opened it included.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    Frame1 = customers::ui::frame(this, "Frame1", QStringLiteral("录入安检单"));
    ajNO = customers::ui::lineBox(Frame1, "ajNO");
    product = customers::ui::lineBox(Frame1, "product");
    Image5 = new QPushButton(QStringLiteral("选取安检图片"), Frame1);
    Image5->setObjectName(QStringLiteral("Image5"));
    picpath = customers::ui::lineBox(Frame1, "picpath");
    command3 = customers::ui::pictureButton(Frame1, "command3", QStringLiteral("新建"));
    auto* entry = new QGridLayout(Frame1);
    customers::ui::addRow(entry, 0, {{"安检单号", ajNO}, {"安检日期", product}});
    entry->addWidget(Image5, 1, 0);
    entry->addWidget(picpath, 1, 1, 1, 3);
    entry->addWidget(command3, 2, 3);

    auto* caption = new QLabel(QStringLiteral("双击直接修改"), this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    m_list = new InspectionModel(DataGrid1, [this](int row, int column, const QString& text) {
        DataGrid1_AfterColUpdate(row, column, text);
    });
    DataGrid1->setModel(m_list);
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
    DataGrid1->setMinimumWidth(twipsToPixels(4500));
    app::bindGridWheel(DataGrid1);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setScaledContents(true);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setMinimumSize(twipsToPixels(3000), twipsToPixels(3000));

    command1 = customers::ui::pictureButton(this, "command1", QStringLiteral("删除"));
    command4 = customers::ui::pictureButton(this, "command4", QStringLiteral("关闭"));
    connect(Image5, &QPushButton::clicked, this, [this] { Image5_Click(); });
    connect(command3, &QToolButton::clicked, this, [this] { command3_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command4, &QToolButton::clicked, this, [this] { command4_Click(); });

    auto* listSide = new QVBoxLayout;
    listSide->addWidget(caption);
    listSide->addWidget(DataGrid1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(listSide, 3);
    middle->addWidget(Picture1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1);
    buttons->addWidget(command4);
    buttons->addStretch(1);
    auto* window = new QVBoxLayout(this);
    window->addWidget(Frame1);
    window->addLayout(middle, 1);
    window->addLayout(buttons);
    app::useFrameBanner(this, window);

    Form_Load();
}

void addajpic::Form_Load()
{
    // The window keeps this customer until it closes, whatever other cards
    // hand over meanwhile.
    m_customerNo = app::shared().CurrentCustomerNo;
    DataGridFresh();
    product->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void addajpic::DataGridFresh()
{
    if (!app::OpenConnChecked())
        return;
    // A list that cannot be read shows no rows rather than another's.
    if (!m_list->load(*app::shared().Conn, customers::inspectionListSelect(), {m_customerNo}))
        m_list->clear({QStringLiteral("id"), QStringLiteral("安检日期"), QStringLiteral("安检单号"), QStringLiteral("图片名")});
    app::CloseConn();
    for (int i = 0; i < int(std::size(kColumnWidths)); ++i) {
        DataGrid1->setColumnWidth(i, twipsToPixels(kColumnWidths[i]));
        DataGrid1->setColumnHidden(i, kColumnWidths[i] == 0);
    }
}

void addajpic::command3_Click()
{
    if (product->text().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("安检日期"), platform::vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    customers::CopiedPicture picture;
    if (!picpath->text().isEmpty()) {
        picture = customers::copyPicture(picpath->text(), pictureFolder());
        // The inspection is added with its picture or not at all: the path
        // stays for the operator to mend or clear.
        if (picture.name.isEmpty()) {
            app::CloseConn();
            platform::MsgBox(QStringLiteral("安检图片没有保存，安检记录没有添加。\n") + picture.problem,
                             platform::vbExclamation);
            return;
        }
    }
    const customers::InspectionResult added =
        customers::addInspection(*app::shared().Conn, m_customerNo, product->text(), ajNO->text(), picture.name);
    app::CloseConn();
    if (added.outcome != customers::InspectionOutcome::Done) {
        if (!picture.name.isEmpty())
            QFile::remove(QDir(pictureFolder()).filePath(picture.name));
        if (added.outcome == customers::InspectionOutcome::Refused)
            platform::MsgBox(QStringLiteral("安检日期和安检单号最多50个字，安检记录没有添加"), platform::vbExclamation);
        else
            platform::MsgBox(QStringLiteral("安检记录没有添加。\n") + added.error, platform::vbExclamation);
        return;
    }
    picpath->clear();
    DataGridFresh();
    platform::MsgBox(QStringLiteral("安检记录添加成功"), platform::vbOKOnly);
}

void addajpic::command1_Click()
{
    const QModelIndex current = DataGrid1->currentIndex();
    bool isKey = false;
    const qint64 id = current.isValid() ? m_list->text(current.row(), 0).toLongLong(&isKey) : 0;
    if (!isKey) {
        platform::MsgBox(kGone, platform::vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const customers::InspectionResult deleted = customers::deleteInspection(*app::shared().Conn, id);
    app::CloseConn();
    switch (deleted.outcome) {
    case customers::InspectionOutcome::Done:
        DataGridFresh();
        return;
    case customers::InspectionOutcome::NotFound:
        platform::MsgBox(kGone, platform::vbOKOnly);
        DataGridFresh();
        return;
    default:
        platform::MsgBox(QStringLiteral("安检记录没有删除。\n") + deleted.error, platform::vbExclamation);
        return;
    }
}

void addajpic::Image5_Click()
{
    if (const std::optional<QString> chosen = customers::choosePicture(CommonDialog1))
        picpath->setText(*chosen);
}

void addajpic::command4_Click()
{
    close();
}

void addajpic::DataGrid1_AfterColUpdate(int row, int column, const QString& text)
{
    bool isKey = false;
    const qint64 id = m_list->text(row, 0).toLongLong(&isKey);
    if (!isKey || !app::OpenConnChecked())
        return;
    const customers::InspectionResult edited = customers::editInspection(*app::shared().Conn, id, column, text);
    app::CloseConn();
    switch (edited.outcome) {
    case customers::InspectionOutcome::Done:
        static_cast<InspectionModel*>(m_list)->showStored(
            row, column, column == customers::kInspectionDateColumn ? text.trimmed() : text);
        break;
    case customers::InspectionOutcome::NotFound:
        platform::MsgBox(kGone, platform::vbOKOnly);
        break;
    case customers::InspectionOutcome::Refused:
        platform::MsgBox(QStringLiteral("最多50个字，没有修改"), platform::vbExclamation);
        break;
    default:
        platform::MsgBox(QStringLiteral("安检记录没有修改。\n") + edited.error, platform::vbExclamation);
        break;
    }
    showPicture(row);
}

void addajpic::showPicture(int row)
{
    const QString name = m_list->text(row, customers::kInspectionPictureColumn);
    if (name.trimmed().isEmpty())
        return;
    // Only a picture that really lies in the folder is read.
    const std::optional<QString> file = customers::fileInFolder(pictureFolder(), name);
    if (!file)
        return;
    const QImage image = QImageReader(*file).read();
    if (!image.isNull())
        Picture1->setPixmap(QPixmap::fromImage(image));
}
