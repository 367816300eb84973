#pragma once
// The large customer card.
#include <QWidget>

class KHedit_big : public QWidget {
    Q_OBJECT
public:
    explicit KHedit_big(QWidget* parent = nullptr);
};
