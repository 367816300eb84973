#pragma once
// The SMS gateway settings.
#include <QWidget>

class SMSSet : public QWidget {
    Q_OBJECT
public:
    explicit SMSSet(QWidget* parent = nullptr);
};
