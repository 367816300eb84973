#pragma once
// The balance of the SMS gateway account.
#include <QWidget>

class SMSCZ : public QWidget {
    Q_OBJECT
public:
    explicit SMSCZ(QWidget* parent = nullptr);
};
