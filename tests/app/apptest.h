#pragma once
// What the window tests of the frame start from: the state of a program
// just started, message boxes answered by the hook, and a program folder
// of the test's own.
#include "app/forms.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QString>
#include <QtTest>
#include <algorithm>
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

// Clicks an option button on its mark: a button wider than its caption
// takes no click beside the caption.
inline void clickOption(QAbstractButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(std::min(8, option->width() / 2), option->height() / 2));
}

} // namespace apptest
