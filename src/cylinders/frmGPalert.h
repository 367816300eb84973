#pragma once
// Cylinders due for inspection or scrapping.
#include <QWidget>

class frmGPalert : public QWidget {
    Q_OBJECT
public:
    explicit frmGPalert(QWidget* parent = nullptr);
};
