#pragma once
// Stock in one of four views.
#include <QString>
#include <QWidget>

class repKC : public QWidget {
    Q_OBJECT
public:
    explicit repKC(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;
};
