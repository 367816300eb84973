#pragma once
// The SMS gateway password.
#include <QWidget>

class SMSeditpas : public QWidget {
    Q_OBJECT
public:
    explicit SMSeditpas(QWidget* parent = nullptr);
};
