#pragma once
// Import of customers or of a whole database.
#include <QWidget>

class inpordat : public QWidget {
    Q_OBJECT
public:
    explicit inpordat(QWidget* parent = nullptr);
};
