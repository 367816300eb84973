/*
 * A bare window that keeps the customer number and address list a card hands to serveCard, for
 * reading back.
 */
#include "customers/frmAddaddress.h"

frmAddaddress::frmAddaddress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAddaddress"));
    setWindowTitle(QStringLiteral("增加新地址"));
}

void frmAddaddress::serveCard(const QString& customerNo, QComboBox* addressList)
{
    m_customerNo = customerNo;
    m_addressList = addressList;
}
