#pragma once
// Cylinders due for inspection or scrapping.
#include <QWidget>

class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmGPalert : public QWidget {
    Q_OBJECT
public:
    explicit frmGPalert(QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr;  // "检验提醒"
    QRadioButton* Option2 = nullptr;  // "报废提醒"
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Image1 = nullptr;  // export
    QPushButton* Label1 = nullptr;  // export, "导出到Excel文件"

    void Form_Load();
    // The inspection-due list and the scrap-due list of today.
    void Option1_Click();
    void Option2_Click();
    void Image1_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(bool inspection);
    bool m_loaded = false;
};
