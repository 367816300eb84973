#pragma once
// The first step of a customer import: the import file's path. A workbook
// (.xls, or .xlsx as the customer export writes it) is imported here at
// once into the local work set; an Access file (.mdb) goes on to the field
// mapping, which reads the path from this window's box.
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class inpordat : public QWidget {
    Q_OBJECT
public:
    explicit inpordat(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;      // the import file's path
    QPushButton* command1 = nullptr; // 浏览
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* command2 = nullptr; // 下一步
    QPushButton* command3 = nullptr; // 关闭
    QProgressBar* ProgressBar1 = nullptr;  // the rows stored so far, while a workbook is imported

    void command1_Click();
    void command2_Click();
    void command3_Click();

private:
    void importWorkbook(const QString& path);
};
