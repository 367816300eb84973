#pragma once
// The newest paid orders of the WeChat ordering component, read once when
// the window opens, from the component's own file and never written.
#include "app/accessfile.h"

#include <QWidget>

class QTreeWidget;

class Repwxpay : public QWidget {
    Q_OBJECT
public:
    explicit Repwxpay(QWidget* parent = nullptr);

    QTreeWidget* ListView1 = nullptr;

    void Form_Load();

    // Tests read a stand-in of the payment file through this; an empty
    // function puts back the Access reader.
    static void setPaymentReader(app::AccessTableReader reader);
};
