#pragma once
// The other settings: the station's call, recording, order time limit and
// points settings (DriveInfo), and the operator's own toolbar and menu-bar
// colours and pop-up size (sys_user). The log-in copies them, so a change
// applies from the next log-in.
#include "platform/dialogs.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class sysOther : public QWidget {
    Q_OBJECT
public:
    explicit sysOther(QWidget* parent = nullptr);
    ~sysOther() override;

    // The station's settings.
    QLineEdit* Text1 = nullptr;  // outside-line prefix
    QLineEdit* Text2 = nullptr;  // filter characters, stored only
    QCheckBox* Check1 = nullptr;  // record every answered call
    QLineEdit* Text3 = nullptr;  // days the recordings are kept
    QLineEdit* Text4 = nullptr;  // recording folder
    QPushButton* command3 = nullptr;  // 浏览: choose the recording folder
    QLineEdit* OrderSX = nullptr;  // order time limit, minutes
    QLineEdit* JFDW = nullptr;     // points per yuan
    // The operator's.
    QLineEdit* Text5 = nullptr;  // toolbar colour (menucolor)
    QPushButton* Command4 = nullptr;
    QLineEdit* Text6 = nullptr;  // menu-bar colour (toolcolor)
    QPushButton* Command5 = nullptr;
    QRadioButton* Option1 = nullptr;  // 小窗口
    QRadioButton* Option2 = nullptr;  // 大窗口

    QPushButton* command1 = nullptr;  // 保存: the station's settings
    QPushButton* command2 = nullptr;  // 关闭
    QPushButton* Image4 = nullptr;    // 保存: colours and pop-up size
    QPushButton* Image5 = nullptr;    // 清空: the default colours

    platform::CommonDialog CommonDialog1;

    void Form_Load();
    void command1_Click();
    void command2_Click();
    void command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Image4_Click();
    void Image5_Click();
    void Option1_Click();
    void Option2_Click();

private:
    // Selects one option button, or neither.
    void choosePopupSize(QRadioButton* option);
    void chooseColour(QLineEdit* box);

    QButtonGroup* m_popupSize = nullptr;
};
