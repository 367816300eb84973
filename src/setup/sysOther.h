#pragma once
// Recording, outside line, points, time limit, colours and pop-up size.
#include <QWidget>

class sysOther : public QWidget {
    Q_OBJECT
public:
    explicit sysOther(QWidget* parent = nullptr);
};
