#pragma once
// The receipt header and print settings.
#include <QWidget>

class CompanySet : public QWidget {
    Q_OBJECT
public:
    explicit CompanySet(QWidget* parent = nullptr);
};
