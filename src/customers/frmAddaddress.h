#pragma once
// A further delivery address for the customer of the card that opened it.
#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QWidget>

class frmAddaddress : public QWidget {
    Q_OBJECT
public:
    explicit frmAddaddress(QWidget* parent = nullptr);

    // The opening card hands over its customer number and its address list,
    // which gets the saved address.
    void serveCard(const QString& customerNo, QComboBox* addressList);
    QString cardCustomerNo() const { return m_customerNo; }
    QComboBox* cardAddressList() const { return m_addressList; }

private:
    QString m_customerNo;
    QPointer<QComboBox> m_addressList;
};
