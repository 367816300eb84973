#pragma once
// A gas-ticket top-up.
#include "tickets/ticketform.h"

class frmDS : public tickets::TicketForm {
    Q_OBJECT
public:
    explicit frmDS(QWidget* parent = nullptr);

    // The live figures: the bought count recomputes amount, total and money
    // received; the free count the total; the unit price amount and money
    // received. A figure whose values do not read as numbers stays.
    void Text1_Change();
    void Text4_Change();
    void KH_PPDJ1_Change();
    // Stores the top-up, then closes the window.
    void command2_Click();
};
