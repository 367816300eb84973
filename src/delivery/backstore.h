#pragma once
// Sales returns back into stock: an order not yet closed is found by its
// number, the quantities that come back are entered on its lines, and the
// save records the return and takes them off the order.
#include "delivery/salesreturn.h"

#include <QList>
#include <QWidget>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;

class backstore : public QWidget {
    Q_OBJECT
public:
    explicit backstore(QWidget* parent = nullptr);

    QLineEdit* Sal_NO = nullptr;
    QLineEdit* Sal_Date = nullptr;
    QLineEdit* Sal_KH = nullptr;
    QLineEdit* KH_id = nullptr;      // hidden: the loaded order's customer key
    QLineEdit* Sal_BZ = nullptr;
    QLineEdit* SelIndex = nullptr;   // hidden: the number of rows loaded
    // The rows, one entry per row in each.
    QList<QLineEdit*> product;
    QList<QLineEdit*> description;
    QList<QLineEdit*> Price;
    QList<QLineEdit*> num;
    QList<QLineEdit*> TotalSM;
    QLineEdit* totalMx = nullptr;
    QPushButton* command1 = nullptr;  // save
    QPushButton* command2 = nullptr;  // close

    void Form_Load();
    void Sal_NO_Enter();
    void ChanceTotalMx();
    void command1_Click();
    void command2_Click();

private:
    void addRow();
    void removeRowsFrom(int first);

    QGridLayout* m_rows = nullptr;
    std::optional<delivery::ReturnOrder> m_order;
    QList<qint64> m_lines;  // the order line of each loaded row
    bool m_filling = false;
};
