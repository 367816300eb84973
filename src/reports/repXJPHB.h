#pragma once
// Cash and profit statement.
#include <QWidget>

class repXJPHB : public QWidget {
    Q_OBJECT
public:
    explicit repXJPHB(QWidget* parent = nullptr);
};
