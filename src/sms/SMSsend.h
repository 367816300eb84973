#pragma once
// Text messages queued for chosen customers.
#include <QWidget>

class SMSsend : public QWidget {
    Q_OBJECT
public:
    explicit SMSsend(QWidget* parent = nullptr);
};
