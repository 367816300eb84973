#pragma once
// Backup and restore of the work set.
#include <QWidget>

class frmbackup : public QWidget {
    Q_OBJECT
public:
    explicit frmbackup(QWidget* parent = nullptr);
};
