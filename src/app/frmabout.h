#pragma once
// The about window: the product's title and version and the maker's
// contact data; a click on the address opens the maker's home page.
#include <QWidget>

class QLabel;

class frmabout : public QWidget {
    Q_OBJECT
public:
    explicit frmabout(QWidget* parent = nullptr);
    ~frmabout() override;

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label2 = nullptr;  // the maker
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;  // the home page, clickable
    QLabel* Label6 = nullptr;  // the telephone for enquiries

    void Label1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
