#pragma once
// The customer picker: the asking window names itself in PickerCallerTag
// and shows the picker; the customer chosen here is written straight into
// that window's boxes.
#include <QString>
#include <QVariantList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace app {
class TableModel;
}

class frmSelectKH : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectKH(QWidget* parent = nullptr);

    QComboBox* strField = nullptr;  // the field searched
    QLabel* Label2 = nullptr;       // "="
    QLineEdit* strKey = nullptr;    // the text searched for
    QToolButton* command5 = nullptr;  // search
    QTableView* DataGrid1 = nullptr;
    QToolButton* command1 = nullptr;  // choose
    QToolButton* command2 = nullptr;  // close

    void Form_Load();
    // Rebuilds the list from a select of the six fields.
    void DataGrid1Fresh(const QString& sql, const QVariantList& params = {});
    void command5_Click();
    void command1_Click();
    void command2_Click();
    void DataGrid1_DblClick();

    app::TableModel* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::TableModel* m_list = nullptr;
};
