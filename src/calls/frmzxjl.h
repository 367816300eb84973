#pragma once
// The enquiry log of one day.
#include <QWidget>

class frmzxjl : public QWidget {
    Q_OBJECT
public:
    explicit frmzxjl(QWidget* parent = nullptr);
};
