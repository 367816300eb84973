#pragma once
// Dispatch of every ticked order of the main window to one delivery
// person, with the tally of the products to load: as a message on the
// clipboard, or as printed dispatch sheets that make the orders printed.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class Paidan_PL : public QWidget {
    Q_OBJECT
public:
    explicit Paidan_PL(QWidget* parent = nullptr);

    QComboBox* Sal_YWY = nullptr;
    QTreeWidget* ListView1 = nullptr;  // the product tally
    QLabel* Label2 = nullptr;          // the tally's total
    QPushButton* command1 = nullptr;   // dispatch, message to the clipboard
    QPushButton* command2 = nullptr;   // dispatch and print

    void Form_Load();
    void command1_Click();
    void command2_Click();

private:
    void run(bool print);
};
