#pragma once
// The delivery list as a banded report: a page header with the column heads
// and one detail band per order line, each band ruled, shown in a viewer
// from which it is printed.
#include "delivery/routeprint.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

class DataReport2 : public QWidget {
    Q_OBJECT
public:
    explicit DataReport2(QWidget* parent = nullptr);

    QTableWidget* Section1 = nullptr;  // the detail rows as the viewer shows them
    QLabel* Label1 = nullptr;          // the number of rows
    QPushButton* cmdPrint = nullptr;

    void setRows(const QList<delivery::DeliveryListRow>& rows);
    const QList<delivery::DeliveryListRow>& rows() const { return m_rows; }
    // Prints the report; false when the printer refused it (the operator
    // was told why).
    bool PrintReport();

    // The layout, in twips from the left margin and from the band's top.
    struct Field {
        int left;
        int width;
    };
    static constexpr int kReportWidth = 11040;
    static constexpr int kHeaderHeight = 375;
    static constexpr int kDetailHeight = 345;
    static constexpr int kLeftMargin = 200;
    static constexpr int kRightMargin = 0;
    static constexpr int kTopMargin = 440;
    static constexpr int kBottomMargin = 440;
    static constexpr int kTextTop = 60;  // text below a band's upper ruling line
    static const Field kHeads[6];
    static const Field kDetails[6];

private:
    QList<delivery::DeliveryListRow> m_rows;
};
