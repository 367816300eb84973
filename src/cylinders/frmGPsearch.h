#pragma once
// The cylinder register.
#include <QWidget>

class frmGPsearch : public QWidget {
    Q_OBJECT
public:
    explicit frmGPsearch(QWidget* parent = nullptr);
};
