#include "main/program.h"

#include "app/forms.h"
#include "app/frmLogin.h"
#include "main/frmMain.h"

namespace mainwin {

void startAtLogin()
{
    app::setLoginHandOver(&openMainWindow);
    app::forms::show<frmLogin>();
}

void openMainWindow()
{
    frmMain* main = app::forms::show<frmMain>();
    // The office works in it all day.
    main->setWindowState(main->windowState() | Qt::WindowMaximized);
}

} // namespace mainwin
