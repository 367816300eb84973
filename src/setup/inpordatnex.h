#pragma once
// The field mapping of an import from another database file.
#include <QWidget>

class inpordatnex : public QWidget {
    Q_OBJECT
public:
    explicit inpordatnex(QWidget* parent = nullptr);
};
