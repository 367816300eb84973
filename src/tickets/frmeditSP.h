#pragma once
// Corrects or deletes one gas-ticket top-up.
#include "tickets/ticketform.h"

class frmeditSP : public tickets::TicketForm {
    Q_OBJECT
public:
    explicit frmeditSP(QWidget* parent = nullptr);

    QPushButton* command5 = nullptr;  // delete

    // The top-up this window works on: the one chosen when it loaded.
    qint64 topUpId() const { return m_id; }

    void Form_Load();
    // Stores the correction, then closes the window.
    void command2_Click();
    // Deletes the top-up once the operator confirms, then closes the window.
    void command5_Click();

private:
    qint64 m_id = 0;
};
