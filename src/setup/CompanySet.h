#pragma once
// The receipt header and print format (DriveInfo) and the default print
// option of new orders (JSQ.PrintOpt). The receipts read them each time
// they print.
#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

class CompanySet : public QWidget {
    Q_OBJECT
public:
    explicit CompanySet(QWidget* parent = nullptr);
    ~CompanySet() override;

    QLineEdit* kh_name = nullptr;  // station name
    QLineEdit* KH_add = nullptr;   // station address
    QLineEdit* kh_tel = nullptr;   // station phone
    QLineEdit* des1 = nullptr;
    QLineEdit* des2 = nullptr;
    QLineEdit* des3 = nullptr;
    // "不打印", "宽行打印", "窄行打印", stored in PrintOpt as their captions.
    QList<QRadioButton*> Option1;
    QLineEdit* serno = nullptr;       // font size, points
    QLineEdit* leftmargin = nullptr;  // twips
    QLineEdit* topmargin = nullptr;   // twips
    QPushButton* Command2 = nullptr;  // 保存
    QPushButton* Command1 = nullptr;  // 关闭

    void Form_Load();
    void Command2_Click();
    void Command1_Click();
    void Option1_Click(int Index);

private:
    // Selects the option of that index, or none (-1).
    void choosePrintOption(int index);
    int chosenPrintOption() const;
};
