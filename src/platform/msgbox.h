#pragma once
// Message and input boxes with the button, icon and answer numbers the
// office's windows use. Tests install the hook: it answers from a queue and
// records what would have been shown, so no box blocks a headless run.
#include "platform/windowservice.h"

#include <QList>
#include <QString>

class QWidget;

namespace platform {

inline constexpr const char* kProgramTitle = "TalvoOrvane";

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows the box over the active window and returns the answer. An empty
// title shows the program's title.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// Returns the typed text, or an empty text when cancelled (as the old input
// box did); `cancelled` tells the two apart when the caller needs it.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* cancelled = nullptr);

namespace MsgBoxHook {

struct Shown {
    QString prompt;
    int style = 0;
    QString title;  // as shown, the program's title when none was given
    bool isInput = false;
};

void install();    // from now on boxes are answered, not shown
void uninstall();
bool installed();
// Answers for the next boxes, in order. Without one, a box takes its
// default button and an input box returns its default text.
void queueAnswer(int answer);
void queueInput(const QString& text);   // an input box answered with text
void queueInputCancel();                // an input box cancelled
QList<Shown> shown();
Shown last();
int count();
void clear();                           // forgets what was shown and queued

} // namespace MsgBoxHook

} // namespace platform
