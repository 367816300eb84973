#pragma once
// Sales returns back into stock.
#include <QWidget>

class backstore : public QWidget {
    Q_OBJECT
public:
    explicit backstore(QWidget* parent = nullptr);
};
