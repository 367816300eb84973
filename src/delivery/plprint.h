#pragma once
// Printing of the unprinted orders of one route: a receipt for each, all in
// one print job, and the orders marked printed once the printer took them.
#include <QWidget>

class QComboBox;
class QPushButton;

class plprint : public QWidget {
    Q_OBJECT
public:
    explicit plprint(QWidget* parent = nullptr);

    QComboBox* KH_PQ = nullptr;     // the route: a district
    QPushButton* Image3 = nullptr;  // print
    QPushButton* Image4 = nullptr;  // close

    void Form_Load();
    void Image3_Click();
    void Image4_Click();
};
