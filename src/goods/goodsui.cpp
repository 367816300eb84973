/*
 * Implements the right check the goods windows share, plus two small helpers. allowed() consults
 * the operator's current rights on each call and shows the refusal on a miss. allowOpening() also
 * sets a flag that turns the next setVisible(true) into a deferred deletion, so a window refused
 * while loading is not shown. tellFailure swaps a busy database's message for a fixed one, and
 * currentKey parses a column of a grid's current row as a number.
 */
#include "goods/goodsui.h"

#include "app/module1.h"
#include "db/database.h"
#include "platform/msgbox.h"

#include <QAbstractItemView>

namespace goods {

RightCheckedWindow::RightCheckedWindow(const QString& right, const QString& refusal, const QString& refusalTitle,
                                       QWidget* parent)
    : QWidget(parent), m_right(right), m_refusal(refusal), m_refusalTitle(refusalTitle)
{
}

bool RightCheckedWindow::allowed()
{
    // An empty right name lets everyone through.
    if (m_right.isEmpty() || app::HasRight(app::shared().UserRights, m_right))
        return true;
    platform::MsgBox(m_refusal, platform::vbCritical, m_refusalTitle);
    return false;
}

bool RightCheckedWindow::allowOpening()
{
    if (allowed())
        return true;
    m_goAway = true;
    return false;
}

void RightCheckedWindow::setVisible(bool visible)
{
    if (visible && m_goAway) {
        deleteLater();
        return;
    }
    QWidget::setVisible(visible);
}

void tellFailure(const QString& what, const db::Error& error)
{
    const QString why = db::isBusy(error) ? QStringLiteral("数据库文件正被其他工作站使用，请稍后再试。") : error.message;
    platform::MsgBox(what + QLatin1Char('\n') + why, platform::vbCritical);
}

std::optional<qint64> currentKey(const QAbstractItemView* grid, int column)
{
    if (!grid || !grid->model() || !grid->currentIndex().isValid())
        return std::nullopt;
    const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), column);
    bool ok = false;
    const qint64 key = cell.data(Qt::DisplayRole).toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

} // namespace goods
