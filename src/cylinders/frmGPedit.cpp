/*
 * Details window: the shared cylinder boxes with a read-only GP_ID box and a list of orders added
 * below them. openFor loads the window through app::forms and calls Form_Load only for a new
 * window; Form_Load fills the boxes and GP_ID from the register, then lists the orders naming the
 * number in gp_NO. Saving uses the GP_ID text as the key.
 */
#include "cylinders/frmGPedit.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "cylinders/savemessages.h"
#include "platform/units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Order list widths in twips.
const int kOrderWidths[] = {500, 1200, 1000, 1200, 1200, 800, 800, 800, 800, 800, 800, 2600};

} // namespace

frmGPedit::frmGPedit(QWidget* parent) : CylinderForm(QStringLiteral("修 改"), parent)
{
    setObjectName(QStringLiteral("frmGPedit"));
    setWindowTitle(QStringLiteral("钢瓶详细信息"));

    GP_ID = new QLineEdit(this);
    GP_ID->setObjectName(QStringLiteral("GP_ID"));
    GP_ID->setReadOnly(true);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* key = new QHBoxLayout;
    key->addWidget(new QLabel(QStringLiteral("GP_ID"), this));
    key->addWidget(GP_ID);
    key->addStretch();
    body()->addLayout(key);
    body()->addWidget(ListView1);

    connect(command2, &QPushButton::clicked, this, &frmGPedit::command2_Click);
    connect(command3, &QPushButton::clicked, this, &frmGPedit::command3_Click);
}

frmGPedit* frmGPedit::openFor(const QString& number)
{
    // An open window is brought forward without Form_Load, so it keeps its cylinder and any edits.
    if (app::forms::isLoaded<frmGPedit>())
        return app::forms::show<frmGPedit>();
    frmGPedit* window = app::forms::load<frmGPedit>();
    window->Form_Load(number);
    return app::forms::show<frmGPedit>();
}

void frmGPedit::Form_Load(const QString& number)
{
    // Headers and widths are set before the connection is tried, so a failed connection still
    // shows an empty list under its twelve headers.
    ListView1->clear();
    ListView1->setHeaderLabels(cylinders::orderListCaptions());
    for (int c = 0; c < int(std::size(kOrderWidths)); ++c)
        ListView1->setColumnWidth(c, platform::twipsToPixels(kOrderWidths[c]));
    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *app::shared().Conn;
    // Both the query and the lookup must succeed; when no cylinder carries the number, the boxes
    // and GP_ID keep what they held.
    if (const auto found = cylinders::findCylinder(conn, number); found && *found) {
        setFields((*found)->fields);
        GP_ID->setText(QString::number((*found)->id));
    }
    // The orders are looked up by the number as loaded into gp_NO, not by the argument.
    if (const auto orders = cylinders::ordersNaming(conn, gp_NO->text()); orders) {
        QList<QTreeWidgetItem*> items;
        for (const QStringList& cells : *orders) {
            QStringList texts{QString::number(items.size() + 1)};
            texts.append(cells);
            items.append(new QTreeWidgetItem(texts));
        }
        ListView1->addTopLevelItems(items);
    }
    app::CloseConn();
}

void frmGPedit::command2_Click()
{
    bool isKey = false;
    // GP_ID is read before the connection opens; when it is empty or not a number, isKey stays
    // false, no update runs and the result stays NotFound.
    const qint64 id = GP_ID->text().trimmed().toLongLong(&isKey);
    if (!app::OpenConnChecked())
        return;
    cylinders::SaveResult saved;
    saved.outcome = cylinders::SaveResult::NotFound;
    if (isKey)
        saved = cylinders::updateCylinder(*app::shared().Conn, id, fields());
    app::CloseConn();
    if (!cylinders::tellSaveResult(this, saved, QStringLiteral("钢瓶已成功修改")))
        return;
    close();
}

void frmGPedit::command3_Click()
{
    close();
}
