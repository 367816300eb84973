#pragma once
// The compact customer card.
#include <QWidget>

class KHEdit : public QWidget {
    Q_OBJECT
public:
    explicit KHEdit(QWidget* parent = nullptr);
};
