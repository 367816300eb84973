#pragma once
// What the goods windows share: the check of a right that a window makes
// itself, whatever way it was reached, and how a failed write is told.
#include "db/result.h"

#include <QString>
#include <QWidget>
#include <optional>

class QAbstractItemView;

namespace goods {

// A window that only an operator with one right ("e_conn") may open or
// act in; with no right named, anyone may.
class RightCheckedWindow : public QWidget {
public:
    void setVisible(bool visible) override;

protected:
    RightCheckedWindow(const QString& right, const QString& refusal, const QString& refusalTitle, QWidget* parent);
    // True when the operator holds the right; anyone else is told no.
    bool allowed();
    // For the window's load: when refused, the window goes away instead of
    // showing.
    bool allowOpening();
    // The window cannot show what it was opened for: it goes away instead
    // of showing.
    void goAwayOnShow() { m_goAway = true; }

private:
    QString m_right;
    QString m_refusal;
    QString m_refusalTitle;
    bool m_goAway = false;
};

// Tells the operator that `what` failed and why; a file another station
// holds is named as such.
void tellFailure(const QString& what, const db::Error& error);

// The whole number in column `column` of the grid's current row; none
// without a current row or when the cell holds no number.
std::optional<qint64> currentKey(const QAbstractItemView* grid, int column = 0);

} // namespace goods
