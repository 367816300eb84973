#pragma once
// The large new-customer window.
#include <QWidget>

class KHadd_big : public QWidget {
    Q_OBJECT
public:
    explicit KHadd_big(QWidget* parent = nullptr);
};
