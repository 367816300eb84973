#pragma once
// The other charges of a date range.
#include <QWidget>

class Repqtchar : public QWidget {
    Q_OBJECT
public:
    explicit Repqtchar(QWidget* parent = nullptr);
};
