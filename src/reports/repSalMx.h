#pragma once
// The order lines of a date range.
#include <QWidget>

class repSalMx : public QWidget {
    Q_OBJECT
public:
    explicit repSalMx(QWidget* parent = nullptr);
};
