#pragma once
// The enquiry note: a call from somebody who is no customer (yet), noted
// for later follow-up with its number and time.
#include <QDateTime>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

class frmLDJL : public QWidget {
    Q_OBJECT
public:
    explicit frmLDJL(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;  // the calling number
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;  // when the window opened
    QPlainTextEdit* Text1 = nullptr;
    QToolButton* command1 = nullptr;  // save
    QToolButton* command2 = nullptr;  // close

    void Form_Load();
    // The number of the unlisted-caller window that opened this note; the
    // note starts with it.
    void takeNumber(const QString& number);
    void command1_Click();
    void command2_Click();

private:
    QDateTime m_when;
};
