#pragma once
// The field mapping of an import from another database file: the file's
// tables, the source column of each customer field, and the run that adds
// the customers (and copies every other table of a database of this
// system).
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class inpordatnex : public QWidget {
    Q_OBJECT
public:
    explicit inpordatnex(QWidget* parent = nullptr);

    QComboBox* Combo2 = nullptr;  // the data table
    QComboBox* Combo1 = nullptr;  // the field list that floats over the focused box
    std::array<QLineEdit*, 10> Text{};  // Text1 .. Text10
    QCheckBox* Check2 = nullptr;  // 数据库对导
    QCheckBox* Check1 = nullptr;  // 导入销售记录
    QLabel* Label13 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* command1 = nullptr;  // start import
    QPushButton* command2 = nullptr;  // back
    QPushButton* command3 = nullptr;  // close

    void Form_Load();
    void Combo2_Click(int index);
    // i: 0 for Text1 .. 9 for Text10.
    void Text_GotFocus(int i);
    void Combo1_Click(int index);
    void Check2_Click();
    void command1_Click();
    void command2_Click();
    void command3_Click();

    // The file the import reads: the path box of the file-choice window.
    static QString sourcePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_boxes = nullptr;  // holds the ten boxes and the floating list
};
