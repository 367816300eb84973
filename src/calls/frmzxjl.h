#pragma once
// The enquiry log: the enquiry notes of one day, newest first, with the
// day's count, stepping from day to day.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

class frmzxjl : public QWidget {
    Q_OBJECT
public:
    explicit frmzxjl(QWidget* parent = nullptr);

    QLineEdit* tvDay = nullptr;      // the day shown, short date
    QLabel* ldian = nullptr;         // how many notes that day has
    QTreeWidget* ListView3 = nullptr;
    QToolButton* image12 = nullptr;  // today
    QToolButton* image14 = nullptr;  // the day before
    QToolButton* image16 = nullptr;  // the day after
    QToolButton* command1 = nullptr; // close

    void Form_Load();
    // Reloads the list for the day in tvDay.
    void zxlist();
    void tvDay_KeyPress(int key);
    void tvDay_LostFocus();
    void image12_Click();
    void image14_Click();
    void image16_Click();
    void command1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Steps the day by `days`; an invalid day is told and kept.
    void stepDay(int days);
};
