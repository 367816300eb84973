#pragma once
// Customers who need attention, in one of two variants.
#include <QString>
#include <QWidget>

class repAlert : public QWidget {
    Q_OBJECT
public:
    explicit repAlert(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;
};
