#pragma once
// A call from a number no customer has.
#include <QWidget>

class GtNewNo : public QWidget {
    Q_OBJECT
public:
    explicit GtNewNo(QWidget* parent = nullptr);
};
