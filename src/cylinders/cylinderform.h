#pragma once
// The boxes of one cylinder, shared by the registration and the details
// window: the same captions, names and places in both.
#include "cylinders/register.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cylinders {

class CylinderForm : public QWidget {
    Q_OBJECT
public:
    QLineEdit* gp_NO = nullptr;
    QLineEdit* GP_txm = nullptr;
    QComboBox* GP_state = nullptr;
    QLineEdit* GP_djsj = nullptr;
    QLineEdit* GP_lastjn = nullptr;
    QLineEdit* GP_nextjn = nullptr;
    QPlainTextEdit* GP_BZ = nullptr;
    QLineEdit* GP_bhrq = nullptr;
    QGroupBox* Frame1 = nullptr;  // "出厂信息"
    QLineEdit* GP_sccj = nullptr;
    QComboBox* GP_LX = nullptr;
    QLineEdit* GP_lj = nullptr;
    QLineEdit* GP_ccbh = nullptr;
    QLineEdit* GP_scrq = nullptr;
    QPushButton* command2 = nullptr;  // save
    QPushButton* command3 = nullptr;  // close

    // The thirteen texts as the boxes hold them, and the boxes filled.
    Fields fields() const;
    void setFields(const Fields& fields);
    // The box of a field, to put the cursor there.
    QWidget* box(Field field) const;

protected:
    CylinderForm(const QString& saveCaption, QWidget* parent);
    // The window's layout, for what a window adds below the boxes and
    // above the buttons.
    QVBoxLayout* body() const { return m_body; }

private:
    QVBoxLayout* m_body = nullptr;
};

} // namespace cylinders
