#pragma once
// What the window tests of the frame start from: the state of a program
// just started, message boxes answered by the hook, and a program folder
// of the test's own.
#include "app/forms.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QString>
#include <memory>

namespace apptest {

inline const QString kAdminRights = QStringLiteral(
    "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");

inline std::unique_ptr<testenv::ProgramFolder> startProgram(bool withDataSets = true)
{
    app::resetShared();
    platform::MsgBoxHook::install();
    platform::MsgBoxHook::clear();
    return std::make_unique<testenv::ProgramFolder>(withDataSets);
}

// Unloads every window, then removes the folder.
inline void endProgram(std::unique_ptr<testenv::ProgramFolder>& home)
{
    app::forms::unloadAllExcept(nullptr);
    home.reset();
}

} // namespace apptest
