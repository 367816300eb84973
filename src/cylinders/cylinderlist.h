#pragma once
// What the cylinder list and the reminder window share: their list of
// fourteen columns and its export to a workbook the operator names.
#include <QList>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace cylinders {

// A report-view list: whole rows selected, nothing editable.
void setUpList(QTreeWidget* list);
// Clears the list's columns and rows, adds the fourteen columns and one row
// per cylinder with its running number from 1.
void fillList(QTreeWidget* list, const QList<QStringList>& rows);
// The list as shown (after any search and sort), each row's texts with its
// running number first.
QList<QStringList> shownRows(const QTreeWidget* list);

// Asks where to write the workbook, writes the list under the register's
// title and opens it. Nothing happens when the operator cancels.
void exportList(QWidget* owner, const QTreeWidget* list);

} // namespace cylinders
