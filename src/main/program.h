#pragma once
// Keln's windows from the start: the log-in, which hands over to the main
// window once the operator is in.
namespace mainwin {

// Shows the log-in with the main window as what follows it.
void startAtLogin();
// Loads and shows the main window, maximised where the desktop can.
void openMainWindow();

} // namespace mainwin
