#pragma once
// The cylinder register as a list, filtered by number and state, sorted by
// a clicked column, exported to a workbook; a double-click opens a
// cylinder's details.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmGPsearch : public QWidget {
    Q_OBJECT
public:
    explicit frmGPsearch(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;     // the number looked for
    QComboBox* GP_state = nullptr;  // the state looked for
    QPushButton* command1 = nullptr;  // search
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Image3 = nullptr;  // export
    QPushButton* Label3 = nullptr;  // export, "导出到Excel文件"

    // The number of the row clicked last; the details window opens for it.
    QString selectedNumber() const { return m_selected; }

    void Form_Load();
    void command1_Click();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView1_DblClick();
    void Image3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const QString& number, const QString& state);
    QString m_selected;
};
