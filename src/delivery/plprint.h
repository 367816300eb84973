#pragma once
// Printing of the unprinted orders of one route.
#include <QWidget>

class plprint : public QWidget {
    Q_OBJECT
public:
    explicit plprint(QWidget* parent = nullptr);
};
