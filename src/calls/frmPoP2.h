#pragma once
// The address chooser: a calling number found in several customers' phone
// texts lists their delivery addresses; the operator's pick writes the call
// for that customer and opens the customer's card. One opens per such call.
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

class frmPoP2 : public QWidget {
    Q_OBJECT
public:
    explicit frmPoP2(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;      // the calling number
    QComboBox* Combo1 = nullptr;   // the addresses; each item keeps its customer's key
    QToolButton* Image1 = nullptr; // take the chosen address

    void Form_Load();
    void Image1_Click();

    // The number this chooser was opened for.
    QString number() const { return m_number; }

private:
    QString m_number;
};
