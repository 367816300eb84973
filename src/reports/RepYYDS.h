#pragma once
// The appointments.
#include <QWidget>

class RepYYDS : public QWidget {
    Q_OBJECT
public:
    explicit RepYYDS(QWidget* parent = nullptr);
};
