#pragma once
// A click and a double click on a row of a report list, as the mouse gives
// them (the window must be shown).
#include <QTreeWidget>
#include <QtTest>

inline void clickRow(QTreeWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}

inline void doubleClickRow(QTreeWidget* list, int row)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}
