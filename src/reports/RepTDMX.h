#pragma once
// The returned goods of a date range.
#include <QWidget>

class RepTDMX : public QWidget {
    Q_OBJECT
public:
    explicit RepTDMX(QWidget* parent = nullptr);
};
