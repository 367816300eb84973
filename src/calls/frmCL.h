#pragma once
// One call record with its customer and recording.
#include <QWidget>

class frmCL : public QWidget {
    Q_OBJECT
public:
    explicit frmCL(QWidget* parent = nullptr);
};
