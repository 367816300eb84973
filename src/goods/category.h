#pragma once
// The product categories.
#include <QWidget>

class category : public QWidget {
    Q_OBJECT
public:
    explicit category(QWidget* parent = nullptr);
};
