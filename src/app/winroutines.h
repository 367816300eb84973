#pragma once
// Small routines that windows of every part of the program share: keeping
// controls in proportion when a window is resized, sorting a list by a
// clicked column, the width of a text in a fixed-width printout, and the
// title of a window.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>

class QTableView;
class QTreeView;

namespace app {

// Keeps the window's inner size and writes every control's rectangle, in
// twips, into the control's "Tag" property ("left top width height ", each
// number followed by one space). Call it first in the window's load, before
// anything changes the window's size.
void ResizeInit(QWidget* window);
// Moves every control to its rectangle from ResizeInit scaled by the ratio of
// the window's inner size now to its inner size then. Call it on every resize.
// A control without a rectangle in its Tag goes to 0,0 with no size.
void ResizeForm(QWidget* window);

// The column-click handler of a list: sorts by the clicked column (its
// position from 1) and reverses the list's order on every click, whichever
// column was clicked. A list starts ascending, so the first click sorts
// descending. Rows added later keep their place in the sort order.
void SortListByColumn(QTreeView* list, int column);
void SortListByColumn(QTableView* list, int column);
// Makes the list's column headers clickable, each click running SortListByColumn.
void bindSortListByColumn(QTreeView* list);
void bindSortListByColumn(QTableView* list);

// The display width of a text in a fixed-width printout: 2 for a character
// that the Chinese ANSI code page (GBK) holds in two bytes, 1 for any other
// (a character outside that code page prints as "?" and counts 1).
int displayWidth(QStringView text);
// Trims the caller's text of leading and trailing spaces and returns the
// display width of what is left.
int CheckStringLength(QString& text);

// Places a top-level window by its whole frame, title bar and borders
// included: `place` gets the frame's size and the screen's rectangle and
// gives the frame's top left corner. The window is then kept on the
// screen's free area (clear of the task bar), its top left corner first
// when it is larger. Before a window is first shown its frame is not known
// yet; the frame of a shown window of the program stands in for it.
void placeOnScreen(QWidget* window, const std::function<QPoint(const QSize& frame, const QRect& screen)>& place);

// The title of a window; empty for a window without one or for a handle that
// names no window of this program.
QString getCaption(const QWidget* window);
QString getCaption(WId handle);

} // namespace app
