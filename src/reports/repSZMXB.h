#pragma once
// Income and expense other than sales.
#include <QWidget>

class repSZMXB : public QWidget {
    Q_OBJECT
public:
    explicit repSZMXB(QWidget* parent = nullptr);
};
