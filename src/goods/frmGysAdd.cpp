/*
 * Adds a new supplier from the shared supplier form's fields. A blank name is refused before any
 * connection is opened, and the connection is held only for the one add call. On success the
 * window closes and a fresh list is shown.
 */
#include "goods/frmGysAdd.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"

#include <QLineEdit>

frmGysAdd::frmGysAdd(QWidget* parent) : SupplierForm(QString(), QString(), parent)
{
    setObjectName(QStringLiteral("frmGysAdd"));
    setWindowTitle(QStringLiteral("增加供应商"));
}

void frmGysAdd::command1_Click()
{
    using namespace platform;
    if (GYS_MC->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("供应商名称不能为空"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const goods::SupplierResult added = goods::addSupplier(*app::shared().Conn, fields());
    app::CloseConn();
    if (added.outcome != goods::SupplierOutcome::Done) {
        goods::tellFailure(QStringLiteral("供应商资料未能保存。"), added.error);
        return;
    }
    MsgBox(QStringLiteral("供应商资料已保存"), vbOKOnly);
    close();
    showFreshList();
}
