/*
 * Edits a supplier chosen in the open supplier list. The constructor runs Form_Load, which reads
 * the current row's key from that list, loads the stored fields and keeps the key in a hidden box.
 * command1_Click then writes the fields back under that key. A refused right, a missing row or a
 * failed read marks the window to be deleted when it is first shown, and the right is checked
 * again on save.
 */
#include "goods/frmGysEdit.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "goods/frmGYS.h"
#include "platform/msgbox.h"

#include <QLineEdit>

frmGysEdit::frmGysEdit(QWidget* parent)
    : SupplierForm(QStringLiteral("e_conn"), QStringLiteral("您无权修改供应商资料"), parent)
{
    setObjectName(QStringLiteral("frmGysEdit"));
    setWindowTitle(QStringLiteral("修改供应商资料"));
    // Hidden holder of the key, filled at the end of Form_Load and parsed again by command1_Click.
    GYS_ID = new QLineEdit(this);
    GYS_ID->setObjectName(QStringLiteral("GYS_ID"));
    GYS_ID->hide();

    Form_Load();
}

void frmGysEdit::Form_Load()
{
    using namespace platform;
    if (!allowOpening())
        return;
    const frmGYS* list = app::forms::existing<frmGYS>();
    // No open list and a list with no current row both give no id.
    const std::optional<qint64> id = list ? list->currentSupplierId() : std::nullopt;
    if (!id) {
        MsgBox(QStringLiteral("记录不存在，请刷新列表"), vbOKOnly);
        goAwayOnShow();
        return;
    }
    if (!app::OpenConnChecked()) {
        goAwayOnShow();
        return;
    }
    db::Result<std::optional<goods::SupplierFields>> found = goods::readSupplier(*app::shared().Conn, *id);
    app::CloseConn();
    // An error from the read itself is told here; a read that found no row is handled next.
    if (!found) {
        goods::tellFailure(QStringLiteral("供应商资料未能读出。"), found.error());
        goAwayOnShow();
        return;
    }
    if (!found->has_value()) {
        MsgBox(QStringLiteral("记录不存在，请刷新列表"), vbOKOnly);
        goAwayOnShow();
        return;
    }
    setFields(**found);
    GYS_ID->setText(QString::number(*id));
}

void frmGysEdit::command1_Click()
{
    using namespace platform;
    if (!allowed())
        return;
    if (GYS_MC->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("供应商名称不能为空"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const goods::SupplierResult saved =
        goods::saveSupplier(*app::shared().Conn, GYS_ID->text().trimmed().toLongLong(), fields());
    app::CloseConn();
    switch (saved.outcome) {
    case goods::SupplierOutcome::Done:
        MsgBox(QStringLiteral("供应商资料已保存"), vbOKOnly);
        close();
        showFreshList();
        break;
    case goods::SupplierOutcome::NotFound:
        // Deleted at another station since the window opened: nothing was
        // written, and the edits stay for the operator to see.
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case goods::SupplierOutcome::EmptyName:
    case goods::SupplierOutcome::Failed:
        goods::tellFailure(QStringLiteral("供应商资料未能保存。"), saved.error);
        break;
    }
}
