#pragma once
// Sales by district.
#include <QWidget>

class RepPQTJ : public QWidget {
    Q_OBJECT
public:
    explicit RepPQTJ(QWidget* parent = nullptr);
};
