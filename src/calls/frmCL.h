#pragma once
// One call record with its customer and recording: what the call was
// about, the brand and quantity asked for, handled or not; from here the
// operator starts the caller's order, attaches an unlisted caller's number
// to a customer, opens the caller's card or a new customer, or deletes the
// call with its recording.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform {
class MediaPlayer;
}

class frmCL : public QWidget {
    Q_OBJECT
public:
    explicit frmCL(QWidget* parent = nullptr);
    ~frmCL() override;

    QLabel* RQ = nullptr;
    QLabel* DH = nullptr;
    QLabel* KH_NO = nullptr;
    QLabel* KH_KH = nullptr;
    QLabel* KH_DZ = nullptr;
    QLineEdit* description = nullptr;
    QComboBox* KH_PP1 = nullptr;  // a product name from the list only
    QLineEdit* SL = nullptr;
    QCheckBox* CL = nullptr;
    QLabel* Label9 = nullptr;     // the recording's file name
    platform::MediaPlayer* WindowsMediaPlayer1 = nullptr;
    QToolButton* Image3 = nullptr;    // the caller's card
    QToolButton* Image4 = nullptr;    // new customer from the call
    QPushButton* command5 = nullptr;  // attach the number (unlisted caller only)
    QLineEdit* Text1 = nullptr;
    QToolButton* command1 = nullptr;  // order for the caller
    QToolButton* command2 = nullptr;  // save
    QToolButton* command3 = nullptr;  // delete with the recording
    QToolButton* command4 = nullptr;  // close
    QLineEdit* ldid = nullptr;        // hidden: the call shown

    void Form_Load();
    void command1_Click();
    void command2_Click();
    void command3_Click();
    void command4_Click();
    void command5_Click();
    void Image3_Click();
    void Image4_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool isUnlistedCaller() const;
    qint64 callId() const;

    // The key of the call's customer, as loaded.
    qint64 m_customerId = 0;
};
