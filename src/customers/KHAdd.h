#pragma once
// The compact new-customer window.
#include <QWidget>

class KHAdd : public QWidget {
    Q_OBJECT
public:
    explicit KHAdd(QWidget* parent = nullptr);
};
