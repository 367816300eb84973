#pragma once
// Batch change of customer prices by customer type.
#include <QWidget>

class SetAddress : public QWidget {
    Q_OBJECT
public:
    explicit SetAddress(QWidget* parent = nullptr);
};
