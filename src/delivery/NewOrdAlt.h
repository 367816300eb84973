#pragma once
// The new-order alert for a web order.
#include <QWidget>

class NewOrdAlt : public QWidget {
    Q_OBJECT
public:
    explicit NewOrdAlt(QWidget* parent = nullptr);
};
