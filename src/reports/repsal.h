#pragma once
// Sales statistics in one of seven variants.
#include <QString>
#include <QWidget>

class repsal : public QWidget {
    Q_OBJECT
public:
    explicit repsal(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;
};
