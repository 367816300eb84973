#pragma once
// The new-order window: one order for one customer, with the next order
// number, the customer's delivery addresses and previous order proposed,
// the lines and their total, the receipt printed and the dispatch message
// copied when it is saved.
#include "app/producthandover.h"
#include "orders/orderentry.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class SalesAdd : public QWidget, public app::ProductLineWindow {
    Q_OBJECT
public:
    explicit SalesAdd(QWidget* parent = nullptr);

    // Header.
    QLineEdit* Sal_NO = nullptr;   // preview of the order number
    QLineEdit* Sal_KH = nullptr;   // customer name
    QPushButton* command4 = nullptr;  // customer picker
    QLineEdit* KH_id = nullptr;    // hidden: the customer number
    QComboBox* KH_DZ = nullptr;    // delivery address
    QLineEdit* Sal_Date = nullptr;
    QComboBox* Sal_YWY = nullptr;  // delivery person
    QCheckBox* Sal_XJ = nullptr;   // "检测"
    QLineEdit* totalMx = nullptr;
    QLineEdit* receivemoney = nullptr;
    QPlainTextEdit* Sal_BZ = nullptr;
    QCheckBox* Check2 = nullptr;  // quick remarks
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    QComboBox* Combo1 = nullptr;  // print option
    QComboBox* Combo2 = nullptr;  // printer
    QPushButton* command1 = nullptr;  // save
    QPushButton* command2 = nullptr;  // close

    // Lines: element i of each array is line i; line 0 is there from the start.
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo3 = nullptr;   // the floating product list
    QLineEdit* Nindex = nullptr;   // hidden: the line of the last focused product box
    QLineEdit* SelIndex = nullptr;  // hidden: the line the product picker fills
    QList<QPushButton*> command3;
    QList<QLineEdit*> product;
    QList<QLineEdit*> description;
    QList<QLineEdit*> Price;
    QList<QLineEdit*> num;
    QList<QLineEdit*> TotalSM;
    QList<QPushButton*> dels;

    // The customer number as last read from the customer record.
    QString OrderKhNo;

    void Form_Load();
    void Form_Click();
    void Frame1_Click();
    // The refill after a change of customer.
    void KH_id_Change();
    void product_GotFocus(int index);
    void product_LostFocus(int index);
    void Combo3_Click();
    void command3_Click(int index);
    void dels_Click(int index);
    void num_Change(int index);
    void Price_Change(int index);
    void command4_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void command1_Click();
    void command2_Click();

    // Line amounts and the order total.
    void ChanceTotalMx();
    // Creates line n + 1 under line n, empty (reused when it exists).
    void AppendLine(int n);
    QString ConvToMoney(const QString& amount) const;
    QString changLine(const QString& text) const;

    // Every line as its boxes hold it, line 0 first.
    QList<orders::OrderLine> lines() const;

    // The product picker's side.
    QLineEdit* selIndexBox() const override { return SelIndex; }
    QWidget* lineControl(const QString& array, int line) const override;
    QWidget* addLineControl(const QString& array, int line) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* m_lineArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QLineEdit*>* boxArray(const QString& array);
    QList<QPushButton*>* buttonArray(const QString& array);
    void wireLine(const QString& array, QWidget* control);
    void placeLine(int line);
    void fillLine(int line, const orders::OrderLine& values, bool priceFirst);
    void quickRemark(QCheckBox* box, bool keepBlanks);
    void takeCustomer(const orders::OrderCustomer& customer, bool withDeliveryPerson);
};
