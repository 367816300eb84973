/*
 * Lets the operator pick one of several customers that share a calling number. Form_Load takes the
 * main window's last caller number and lists each matching customer's address, storing the
 * customer's key in the item. It places the window at the bottom right of the screen, above a gap,
 * and keeps it on top. A pick writes the call for that customer, opens a card window for it,
 * reloads the call grid and closes.
 */
#include "calls/frmPoP2.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "calls/callactions.h"
#include "customers/KHedit_big.h"
#include "customers/cardwidgets.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The chooser stands this far above the bottom of the screen.
constexpr int kBottomGapTwips = 1000;

} // namespace

frmPoP2::frmPoP2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPoP2"));
    setWindowTitle(QStringLiteral("同电话不同地址选择"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("来电客户有多个配送地址，请选择其中一个配送"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Image1 = customers::ui::pictureButton(this, "Image1", QStringLiteral("确定"));
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Combo1);
    layout->addWidget(Image1, 0, Qt::AlignRight);
    app::useFrameBanner(this, layout);
    resize(platform::twipsToPixels(4680), platform::twipsToPixels(2445));
    Form_Load();
}

void frmPoP2::Form_Load()
{
    // Set before the window is first shown, so it needs no re-show.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (const app::MainWindowSeam* main = app::mainWindow())
        m_number = main->lastCallerNumber();
    Label2->setText(QStringLiteral("来电号码：") + m_number);
    if (app::OpenConnChecked()) {
        // A lookup error or a failed connection leaves the list empty, with no message.
        if (const auto found = calls::customersWithNumber(*app::shared().Conn, m_number)) {
            for (const calls::Candidate& c : *found)
                Combo1->addItem(c.address, c.customerId);
        }
        app::CloseConn();
    }
    // Nothing is preselected, so the operator must choose.
    Combo1->setCurrentIndex(-1);
    app::placeOnScreen(this, [](const QSize& frame, const QRect& s) {
        // The frame's right edge meets the screen's right edge. For a screen with right() 1919 and
        // a frame 400 wide, x = 1520. The frame's bottom sits the gap's pixel height above the
        // screen's bottom.
        return QPoint(s.right() + 1 - frame.width(),
                      s.bottom() + 1 - frame.height() - platform::twipsToPixels(kBottomGapTwips));
    });
}

void frmPoP2::Image1_Click()
{
    // Either test catches the case where no address has been chosen.
    if (Combo1->currentText().isEmpty() || Combo1->currentIndex() < 0) {
        platform::MsgBox(QStringLiteral("请选择配送地址"), platform::vbCritical | platform::vbOKOnly,
                         QStringLiteral("配送地址选择"));
        return;
    }
    // The item's own customer: two customers at one address are told apart.
    const qint64 customerId = Combo1->currentData().toLongLong();
    if (!app::OpenConnChecked())
        return;
    app::Module1& m = app::shared();
    const auto written = calls::recordCallFor(*m.Conn, customerId, m_number, m.UserName, QDateTime::currentDateTime());
    app::CloseConn();
    // On error the list is kept for another pick.
    if (!written) {
        platform::MsgBox(QStringLiteral("来电记录没有保存，请稍后再选。\n") + written.error().message,
                         platform::vbExclamation);
        return;
    }
    if (!*written) {
        // The customer was deleted since the list was filled: the address
        // goes, the others stay to choose from.
        Combo1->removeItem(Combo1->currentIndex());
        Combo1->setCurrentIndex(-1);
        return;
    }
    // Set before the card is created, in the shared module state.
    m.SelectedRecordId = qint32(customerId);
    app::forms::newInstance<KHedit_big>()->show();
    app::LoadCallGrid();
    close();
}
