#pragma once
// Dispatch of the first ticked order of the main window.
#include <QWidget>

class Paidan : public QWidget {
    Q_OBJECT
public:
    explicit Paidan(QWidget* parent = nullptr);
};
