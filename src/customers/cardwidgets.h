#pragma once
// The controls the large customer windows build alike: the framed groups,
// their boxes and captions, picture buttons and labels that act on a click.
#include "app/tablemodel.h"
#include "customers/cardhistory.h"
#include "customers/customercard.h"
#include "customers/newcustomer.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <functional>
#include <initializer_list>

class QComboBox;
class QLabel;
class QListWidget;
class QTableView;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace customers::ui {

inline const QColor kBalanceColor(220, 244, 248);
inline const QColor kNumberColor(255, 255, 192);
inline const QColor kFrameColor(239, 247, 255);
inline const QColor kBlue(0, 0, 255);

// A label or picture that acts on a left click (or, with `onDoubleClick`,
// on a double click).
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* target, std::function<void()> onClick, bool onDoubleClick = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onClick;
    bool m_double;
};

void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color);

// The cascade the call pop-ups (the customer cards and the unlisted-caller
// window) share: a loading pop-up counts itself in and stands that many
// steps right and down of the screen's centre; the counter starts over at
// 13. An unloading one counts itself out.
void enterCascade(QWidget* window);
void leaveCascade();

QLineEdit* lineBox(QWidget* parent, const char* name);
// Editable unless said otherwise; typed text never becomes an item.
QComboBox* comboBox(QWidget* parent, const char* name, bool editable = true);
// A text box two lines high.
QPlainTextEdit* textBox(QWidget* parent, const char* name);
QGroupBox* frame(QWidget* parent, const char* name, const QString& title);
// "KH_SKFS": the payment methods to choose from, none chosen.
QComboBox* paymentMethodBox(QWidget* parent);
// "KH_type": the customer types, showing the first.
QComboBox* customerTypeBox(QWidget* parent);
QToolButton* pictureButton(QWidget* parent, const char* name, const QString& text);
// Boxes, then a unit after them, as one cell of a frame's grid.
QWidget* withUnit(QWidget* parent, QWidget* box, QWidget* second, const QString& unit);
QWidget* withUnit(QWidget* parent, QWidget* box, const QString& unit);

// One caption and its box; the box spans `span` columns of the grid.
struct Cell {
    const char* caption;
    QWidget* box;
    int span = 1;
};
// A row of a frame's grid: each cell's caption, then its box.
void addRow(QGridLayout* grid, int row, std::initializer_list<Cell> cells);

// The frames the customer card and the new-customer window share: each
// builds its boxes into the window's own members.
struct BrandBoxes {
    QComboBox*& KH_PP1;
    QLineEdit*& KH_PP1DJ;
    QComboBox*& KH_PP2;
    QLineEdit*& KH_PP2DJ;
    QComboBox*& KH_PP3;
    QLineEdit*& KH_PP3DJ;
};
// "喜爱品牌": the three brands, each with its price.
QGroupBox* brandFrame(QWidget* parent, const BrandBoxes& boxes);

struct BalanceBoxes {
    QLineEdit*& KH_YJ;
    QLineEdit*& KH_QT;
    QLineEdit*& KH_QK;
    QLineEdit*& KH_QP;
    QLineEdit*& KH_WSSP;
    QLineEdit*& KH_zhye;
    QLineEdit*& KH_ZJE;
    QLineEdit*& KH_ZSL;
};
// "客户财务信息": the balances.
QGroupBox* balanceFrame(QWidget* parent, const BalanceBoxes& boxes);

struct OtherBoxes {
    QComboBox*& KH_PQ;
    QLineEdit*& KH_SKR;
    QLineEdit*& KH_SSTC;
    QComboBox*& KH_SSY;
    QLineEdit*& KH_YWTC;
    QComboBox*& KH_YWY;
    QLineEdit*& KH_JJ;
    QLineEdit*& KH_JJNUM;
    QComboBox*& KH_YT;
    QLineEdit*& KH_YTSL;
    QLineEdit*& KH_XJPD;
    QLineEdit*& KH_DSPD;
    QComboBox*& KH_YT2;
    QLineEdit*& KH_YTSL2;
};
// "其它": district, staff, loans, deposit cylinders and frequencies.
QGroupBox* otherFrame(QWidget* parent, const OtherBoxes& boxes);

// A customer card's box as text: a check box reads "1" when ticked, "0"
// when not; a list its current text.
QString boxText(const QWidget* box);
// Shows `text` in a card's box: a list that must choose from its items
// chooses the equal one or none; a check box is ticked by a number other
// than 0.
void setBoxText(QWidget* box, const QString& text);

// Takes a deleted extra address out of a card's address list: the entry
// chosen when it holds that text, else the last entry with it. The main
// address leads the list and stays.
void removeDeletedAddress(QComboBox* addressList, const QString& address);

// The new-customer windows' address aids. Offers, in `list` under the
// address box, the stored addresses beginning with the box's text; hides the
// list when no stored address contains it, and leaves it alone for a blank
// text or when the data set cannot be read.
void offerAddresses(QLineEdit* addressBox, QListWidget* list, int visibleRows);
// Enter in the address box: the stored spelling of the address typed, when a
// customer has it; the list is hidden.
void takeStoredAddress(QLineEdit* addressBox, QListWidget* list);

// A customer card's save, as the operator sees it: the checks before the
// data set is touched, told; then, after the save, what became of it told.
// True when the card may go on (checked) or close (saved).
bool checkCardSave(const QString& numberBox);
bool tellCardSave(const SaveResult& saved, QLineEdit* numberBox);
// The same for a new customer's save.
bool checkNewCustomerSave(const BoxTexts& boxes);
bool tellNewCustomerSave(const NewCustomerResult& saved);

// The history grid's model: its leading column is fixed, as its heading
// row is.
class HistoryModel : public app::TableModel {
public:
    using TableModel::TableModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A card's history: the grid, its model and the three totals under it.
struct HistoryView {
    app::TableModel* model;
    QTableView* grid;
    QLabel* SalesNun;
    QLabel* SalesRec;
    QLabel* SalesHP;
};
// Fills the grid with the tab of the card's customer; the totals change
// with the deliveries only. A select that cannot be run leaves the tab's
// headings over empty rows.
void showHistory(const HistoryView& view, HistoryTab tab, const CardKeys& keys, CardSize size);

} // namespace customers::ui
