#pragma once
// One saved order, to change, delete or reprint.
#include <QWidget>

class SalesDetail : public QWidget {
    Q_OBJECT
public:
    explicit SalesDetail(QWidget* parent = nullptr);
};
