#pragma once
// Text messages for chosen customers: their mobile numbers are collected
// from the customer list, and the message goes into the queue of SMS.mdb,
// to be sent at once or at a set time by the companion sender.
#include <QVariantList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace app {
class TableModel;
}

class SMSsend : public QWidget {
    Q_OBJECT
public:
    explicit SMSsend(QWidget* parent = nullptr);
    ~SMSsend() override;

    // The longest message the message box takes, in characters.
    static constexpr int kMessageMaxLength = 140;

    QTableView* DataGrid1 = nullptr;
    QComboBox* Combo1 = nullptr;      // search field
    QLineEdit* Text4 = nullptr;       // search text
    QPushButton* command5 = nullptr;  // search
    QCheckBox* Check1 = nullptr;      // every customer's numbers
    QPushButton* command4 = nullptr;  // the current customer's numbers
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;  // destination numbers
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;  // message
    QLabel* Label3 = nullptr;         // width counter
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;  // at once
    QRadioButton* Option2 = nullptr;  // at a set time
    QLineEdit* Text3 = nullptr;       // the set time
    QPushButton* command1 = nullptr;  // send
    QPushButton* command3 = nullptr;  // clear
    QPushButton* command2 = nullptr;  // close
    QLabel* Label4 = nullptr;

    app::TableModel* customers() const;

    void Form_Load();
    // Fills the customer list from a select; a select that fails leaves the
    // list as it was.
    void DataGridFresh(const QString& sql, const QVariantList& params = {});
    // Puts the mobile numbers found in a phone text in front of the number box.
    void AddMobileNumbers(const QString& text);
    void command5_Click();
    void command4_Click();
    void DataGrid1_DblClick();
    void Check1_Click();
    void Text2_Change();
    void Option1_Click();
    void Option2_Click();
    void command1_Click();
    void command3_Click();
    void command2_Click();

private:
    void addCurrentCustomersNumbers();
    void keepMessageWithinLength();

    // Where the message box's last edit inserted text.
    int m_insertedFrom = 0;
    int m_insertedTo = 0;
};
