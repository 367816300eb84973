#pragma once
// Dispatch of every ticked order of the main window.
#include <QWidget>

class Paidan_PL : public QWidget {
    Q_OBJECT
public:
    explicit Paidan_PL(QWidget* parent = nullptr);
};
