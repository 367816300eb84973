#pragma once
// Safety checks by delivery person.
#include <QWidget>

class repywyXJ : public QWidget {
    Q_OBJECT
public:
    explicit repywyXJ(QWidget* parent = nullptr);
};
