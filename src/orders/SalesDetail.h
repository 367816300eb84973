#pragma once
// One saved order, to change, delete or reprint: its header, its lines, the
// money, returned empties and tickets recorded for it.
#include "app/producthandover.h"
#include "orders/orderdetail.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace orders {
struct ChangeResult;
struct ModifiedOrder;
}

class SalesDetail : public QWidget, public app::ProductLineWindow {
    Q_OBJECT
public:
    explicit SalesDetail(QWidget* parent = nullptr);
    ~SalesDetail() override;

    // Header.
    QLineEdit* Sal_NO = nullptr;
    QLineEdit* Sal_KH = nullptr;      // customer name
    QPushButton* command4 = nullptr;  // customer picker
    QPushButton* Image3 = nullptr;    // customer card
    QLineEdit* KH_id = nullptr;       // hidden: the customer's KH_ID
    QLineEdit* Sal_Date = nullptr;
    QPushButton* Image4 = nullptr;    // stores the date alone
    QComboBox* Sal_YWY = nullptr;     // delivery person
    QCheckBox* Sal_XJ = nullptr;      // "检测"
    QLineEdit* totalMx = nullptr;
    QLineEdit* receivemoney = nullptr;
    QLineEdit* HT = nullptr;          // returned empties
    QLineEdit* sp = nullptr;          // tickets collected
    QLineEdit* SYJ = nullptr;         // deposit
    QPlainTextEdit* Sal_BZ = nullptr;  // remark, labelled "钢瓶号"
    QLineEdit* Text1 = nullptr;       // hidden: the print time loaded
    QLineEdit* SelIndex = nullptr;    // hidden: the line the product picker fills
    QComboBox* Combo1 = nullptr;      // print option
    QComboBox* Combo2 = nullptr;      // printer
    QPushButton* command2 = nullptr;  // reprint
    QPushButton* command1 = nullptr;  // modify
    QPushButton* mommand222 = nullptr;  // delete

    // Lines: element i of each array is line i; line 0 is there from the start.
    QGroupBox* Frame1 = nullptr;
    QList<QPushButton*> command3;
    QList<QLineEdit*> product;
    QList<QLineEdit*> description;
    QList<QLineEdit*> Price;
    QList<QLineEdit*> num;
    QList<QLineEdit*> TotalSM;
    QList<QLineEdit*> Hpnum;
    QList<QLineEdit*> SalTC;
    QList<QLineEdit*> TC;

    // The order this window loaded; every action works on it.
    qint64 LoadedOrderId = 0;
    // That order as it was loaded: modify and delete are refused once
    // another station has changed it.
    orders::OrderAsLoaded LoadedOrder;

    void Form_Load();
    void command3_Click(int index);
    void command4_Click();
    void Image3_Click();
    void Price_Change(int index);
    void num_Change(int index);
    void TC_Change(int index);
    void Hpnum_Change(int index);
    void command1_Click();
    void mommand222_Click();
    void Image4_Click();
    void command2_Click();

    // Line amounts and the order total; the returned empties of the lines.
    void ChanceTotalMx();
    void HPTJ();
    QString ConvToMoney(const QString& amount) const;
    QString changLine(const QString& text) const;

    // Every line as its boxes hold it, line 0 first.
    QList<orders::DetailLine> lines() const;

    // The product picker's side.
    QLineEdit* selIndexBox() const override { return SelIndex; }
    QWidget* lineControl(const QString& array, int line) const override;
    QWidget* addLineControl(const QString& array, int line) override;
    void placeAddedControl(QWidget* added, const QWidget* above, bool button) override;

private:
    QWidget* m_lineArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    // The stored line each loaded line came from, by line.
    QList<qint64> m_lineKeys;

    QList<QLineEdit*>* boxArray(const QString& array);
    void wireLine(const QString& array, QWidget* control);
    int lineOf(const QWidget* control) const;
    void createLine(int line);
    void fillLine(int line, const orders::DetailLine& values);
    orders::ModifiedOrder modifiedOrder() const;
    std::optional<QString> chosenDeliveryPerson() const;
    bool told(const orders::ChangeResult& result, const QString& failure);
};
