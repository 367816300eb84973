#include "customers/frmSelectKH.h"

#include "app/banner.h"
#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "customers/picker.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

using platform::twipsToPixels;

struct ListColumn {
    const char* caption;
    int widthTwips;
};
// The six fields' captions and widths; a seventh, empty column follows.
constexpr ListColumn kColumns[] = {
    {"id", 0}, {" 编 号", 1000}, {"   客户", 2000}, {"   客户地址", 2000}, {"   电话", 1200}, {"   收款方式", 1200},
};

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The asking window: the last loaded window of that name.
QWidget* askingWindow(const char* name)
{
    const QList<QWidget*> windows = app::forms::loaded();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->objectName() == QLatin1String(name))
            return *it;
    }
    return nullptr;
}

void writeBox(QWidget* window, const char* box, const QString& text)
{
    QWidget* w = window->findChild<QWidget*>(QLatin1String(box));
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
}

} // namespace

frmSelectKH::frmSelectKH(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSelectKH"));
    setWindowTitle(QStringLiteral("选取客户"));
    setFixedSize(twipsToPixels(5190), twipsToPixels(6405));
    app::useBanner(this);

    strField = new QComboBox(this);
    strField->setObjectName(QStringLiteral("strField"));
    strField->setEditable(true);
    strField->setInsertPolicy(QComboBox::NoInsert);
    strField->addItems(customers::pickerFieldCaptions());
    strField->setCurrentIndex(-1);
    strField->setEditText(QString());
    place(strField, 720, 600, 975, 300);

    Label2 = new QLabel(QStringLiteral("="), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 1800, 630, 255, 255);

    strKey = new QLineEdit(this);
    strKey->setObjectName(QStringLiteral("strKey"));
    strKey->installEventFilter(this);
    place(strKey, 2040, 600, 1575, 315);

    command5 = new QToolButton(this);
    command5->setObjectName(QStringLiteral("command5"));
    command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    command5->setToolTip(QStringLiteral("查询"));
    place(command5, 3840, 520, 360, 360);

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    m_list = new app::TableModel(DataGrid1);
    DataGrid1->setModel(m_list);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
    place(DataGrid1, 480, 1080, 4455, 4575);
    app::bindGridWheel(DataGrid1);

    command1 = new QToolButton(this);
    command1->setObjectName(QStringLiteral("command1"));
    command1->setText(QStringLiteral("选择"));
    place(command1, 1440, 6000, 735, 330);
    command2 = new QToolButton(this);
    command2->setObjectName(QStringLiteral("command2"));
    command2->setText(QStringLiteral("关闭"));
    place(command2, 2400, 6000, 735, 330);

    connect(command5, &QToolButton::clicked, this, [this] { command5_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command2, &QToolButton::clicked, this, [this] { command2_Click(); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { DataGrid1_DblClick(); });

    Form_Load();
}

void frmSelectKH::Form_Load()
{
    const customers::PickerSelect all = customers::pickerListSelect();
    DataGrid1Fresh(all.sql, all.params);
}

void frmSelectKH::DataGrid1Fresh(const QString& sql, const QVariantList& params)
{
    if (!app::OpenConnChecked())
        return;
    QStringList captions;
    for (const ListColumn& c : kColumns)
        captions.append(QString::fromUtf8(c.caption));
    captions.append(QString());
    // Emptied first: a select that fails lists nobody rather than the rows
    // of the previous search as if they were its hits.
    m_list->clear(captions);
    // A select that fails leaves the list empty.
    if (m_list->load(*app::shared().Conn, sql, params)) {
        for (int i = 0; i < int(captions.size()); ++i)
            m_list->setHeaderData(i, Qt::Horizontal, captions.at(i));
    }
    app::CloseConn();
    m_list->setColumnAlignment(1, Qt::AlignCenter);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        DataGrid1->setColumnWidth(i, twipsToPixels(kColumns[i].widthTwips));
        DataGrid1->setColumnHidden(i, kColumns[i].widthTwips == 0);
    }
    if (DataGrid1->model()->rowCount() > 0)
        DataGrid1->setCurrentIndex(m_list->index(0, 1));
}

void frmSelectKH::command5_Click()
{
    const QString key = strKey->text().trimmed();
    const std::optional<QString> column = customers::pickerColumn(strField->currentText());
    if (key.isEmpty() || !column) {
        platform::MsgBox(QStringLiteral("查询条件不足！"), platform::vbOKOnly);
        return;
    }
    const customers::PickerSelect search = customers::pickerSearchSelect(*column, key);
    DataGrid1Fresh(search.sql, search.params);
}

void frmSelectKH::command1_Click()
{
    const QModelIndex current = DataGrid1->currentIndex();
    const customers::PickerTarget* target = customers::pickerTarget(app::shared().PickerCallerTag);
    if (target && current.isValid()) {
        if (QWidget* window = askingWindow(target->window)) {
            for (const customers::PickerBox& box : target->boxes)
                writeBox(window, box.box, m_list->text(current.row(), box.column));
        }
    }
    close();
}

void frmSelectKH::command2_Click()
{
    close();
}

void frmSelectKH::DataGrid1_DblClick()
{
    command1_Click();
}

bool frmSelectKH::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == strKey && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            command5_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
