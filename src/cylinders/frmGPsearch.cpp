/*
 * Search window over the register: Form_Load lists every cylinder, and the search button or Enter
 * in the number box refills the list filtered by number and state. A click stores the clicked
 * row's cylinder number; a double-click on the list's viewport, caught by the event filter, opens
 * the details window for the stored number. The export buttons write the list as currently shown.
 */
#include "cylinders/frmGPsearch.h"

#include "app/connection.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "cylinders/cylinderlist.h"
#include "cylinders/frmGPedit.h"
#include "cylinders/register.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmGPsearch::frmGPsearch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGPsearch"));
    setWindowTitle(QStringLiteral("钢瓶号查询"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    GP_state = new QComboBox(this);
    GP_state->setObjectName(QStringLiteral("GP_state"));
    GP_state->setEditable(true);
    GP_state->addItems(cylinders::stateItems());
    // Index -1 and an empty edit text leave the state blank, so a search filters by number only
    // unless a state is picked or typed.
    GP_state->setCurrentIndex(-1);
    GP_state->setEditText(QString());
    command1 = new QPushButton(QStringLiteral("搜索"), this);
    command1->setObjectName(QStringLiteral("command1"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    cylinders::setUpList(ListView1);
    Image3 = new QPushButton(QStringLiteral("Excel"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setFlat(true);
    Label3 = new QPushButton(QStringLiteral("导出到Excel文件"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFlat(true);

    connect(command1, &QPushButton::clicked, this, &frmGPsearch::command1_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frmGPsearch::command1_Click);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListView1_ItemClick(item); });
    // Mouse events reach the viewport, not the tree widget itself, so the filter is installed
    // there.
    ListView1->viewport()->installEventFilter(this);
    connect(Image3, &QPushButton::clicked, this, &frmGPsearch::Image3_Click);
    connect(Label3, &QPushButton::clicked, this, &frmGPsearch::Image3_Click);
    app::bindSortListByColumn(ListView1);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("钢瓶号"), this));
    search->addWidget(Text1);
    search->addWidget(new QLabel(QStringLiteral("气瓶状态"), this));
    search->addWidget(GP_state);
    search->addWidget(command1);
    search->addStretch();
    search->addWidget(Image3);
    search->addWidget(Label3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addWidget(ListView1);
    resize(900, 480);

    Form_Load();
}

void frmGPsearch::Form_Load()
{
    fill(QString(), QString());
}

void frmGPsearch::fill(const QString& number, const QString& state)
{
    QList<QStringList> rows;
    // A failed connection returns before fillList, so the list keeps its previous rows; a failed
    // query instead clears it to its headers.
    if (!app::OpenConnChecked())
        return;
    if (auto listed = cylinders::listCylinders(*app::shared().Conn, number, state))
        rows = std::move(*listed);
    app::CloseConn();
    cylinders::fillList(ListView1, rows);
}

void frmGPsearch::command1_Click()
{
    fill(Text1->text(), GP_state->currentText());
}

void frmGPsearch::ListView1_ItemClick(QTreeWidgetItem* item)
{
    if (item)
        m_selected = item->text(2).trimmed();
}

void frmGPsearch::ListView1_DblClick()
{
    // m_selected is empty until a row has been clicked.
    frmGPedit::openFor(m_selected);
}

bool frmGPsearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a row clicks it first; one beside the rows
        // opens the cylinder clicked before.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (QTreeWidgetItem* item = ListView1->itemAt(mouse->position().toPoint()))
            ListView1_ItemClick(item);
        ListView1_DblClick();
        // Returning true stops the view's own double-click handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmGPsearch::Image3_Click()
{
    cylinders::exportList(this, ListView1);
}
