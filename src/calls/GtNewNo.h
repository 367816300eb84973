#pragma once
// The unlisted-caller window: a call from a number no customer has shows
// the number, the time and where the caller is, and offers to attach the
// number to a customer, to start a new customer with it, or to note an
// enquiry. One opens per call; they cascade from the centre of the screen.
#include "calls/callerlocation.h"

#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class GtNewNo : public QWidget {
    Q_OBJECT
public:
    // The caller's location comes from `source`; without one, from
    // MobilDB.mdb in the program folder.
    explicit GtNewNo(std::unique_ptr<calls::LocationSource> source = nullptr, QWidget* parent = nullptr);
    ~GtNewNo() override;

    QList<QLabel*> Label1;           // the captions
    QLabel* Label2 = nullptr;        // the calling number
    QLabel* Label3 = nullptr;        // the time of the call
    QLabel* Label4 = nullptr;        // the caller's location
    QPushButton* command1 = nullptr; // attach the number to the customer in Text1
    QLineEdit* Text1 = nullptr;
    QPushButton* command2 = nullptr; // enquiry note
    QPushButton* Image1 = nullptr;   // new customer with this number
    QToolButton* Image3 = nullptr;   // close

    void Form_Load();
    void command1_Click();
    void command2_Click();
    void Image1_Click();
    void Image3_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();

    std::unique_ptr<calls::LocationSource> m_source;
    bool m_unloaded = false;
};
