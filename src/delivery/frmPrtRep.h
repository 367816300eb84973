#pragma once
// The period of the delivery list: a time window, proposed as the last 30
// minutes, whose order lines the list shows.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmPrtRep : public QWidget {
    Q_OBJECT
public:
    explicit frmPrtRep(QWidget* parent = nullptr);

    QLineEdit* startime = nullptr;
    QLineEdit* endtime = nullptr;
    QRadioButton* pq = nullptr;       // "按片区排序": the list is always by district
    QPushButton* command1 = nullptr;  // show the list
    QPushButton* command2 = nullptr;  // close

    void Form_Load();
    void command1_Click();
    void command2_Click();
};
