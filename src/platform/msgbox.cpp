/*
 * Builds message and input boxes from a numeric style: its low four bits pick the button set, bits
 * 16 to 64 the icon, and 256 or 512 the default button. Without the hook, a QMessageBox or
 * QInputDialog is shown modally over the active window and the clicked button is mapped back to
 * its answer number. With the hook installed, each box is recorded in a program-wide list and
 * answered from one of two queues, answers for message boxes and inputs for input boxes, or else
 * by its default.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <optional>

namespace platform {

namespace {

struct HookState {
    bool installed = false;
    std::deque<int> answers;
    std::deque<std::optional<QString>> inputs;  // nullopt = cancel
    QList<MsgBoxHook::Shown> shown;
};

HookState& hook()
{
    static HookState state;
    return state;
}

struct ButtonSpec {
    int answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

QList<ButtonSpec> buttonsOf(int style)
{
    // Example: style 292 (vbYesNo + vbQuestion + vbDefaultButton2) has low bits 4, giving Yes and
    // No; low values 6 to 15 fall back to OK only.
    switch (style & 0xF) {
    case vbOKCancel:
        return {{vbOK, "确定", QMessageBox::AcceptRole}, {vbCancel, "取消", QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
        return {{vbAbort, "中止(&A)", QMessageBox::RejectRole},
                {vbRetry, "重试(&R)", QMessageBox::AcceptRole},
                {vbIgnore, "忽略(&I)", QMessageBox::AcceptRole}};
    case vbYesNoCancel:
        return {{vbYes, "是(&Y)", QMessageBox::YesRole},
                {vbNo, "否(&N)", QMessageBox::NoRole},
                {vbCancel, "取消", QMessageBox::RejectRole}};
    case vbYesNo:
        return {{vbYes, "是(&Y)", QMessageBox::YesRole}, {vbNo, "否(&N)", QMessageBox::NoRole}};
    case vbRetryCancel:
        return {{vbRetry, "重试(&R)", QMessageBox::AcceptRole}, {vbCancel, "取消", QMessageBox::RejectRole}};
    default:
        return {{vbOK, "确定", QMessageBox::AcceptRole}};
    }
}

int defaultIndex(int style, int buttonCount)
{
    int index = 0;
    if (style & vbDefaultButton3)
        index = 2;
    else if (style & vbDefaultButton2)
        index = 1;
    // A default beyond the button count falls back to the first button: vbDefaultButton3 on a
    // Yes/No box gives index 0.
    return index < buttonCount ? index : 0;
}

QString titleOf(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
}

} // namespace

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const QList<ButtonSpec> buttons = buttonsOf(style);
    const int def = defaultIndex(style, int(buttons.size()));
    HookState& h = hook();
    if (h.installed) {
        h.shown.append({prompt, style, titleOf(title), false});
        // A queued answer is returned as it is, even one that is not among this box's buttons.
        if (!h.answers.empty()) {
            const int answer = h.answers.front();
            h.answers.pop_front();
            return answer;
        }
        return buttons.at(def).answer;
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titleOf(title));
    box.setText(prompt);
    // vbExclamation is 48, so a style with both 16 and 32 set shows the warning icon.
    switch (style & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QList<QAbstractButton*> made;
    for (const ButtonSpec& b : buttons)
        made.append(box.addButton(QString::fromUtf8(b.text), b.role));
    box.setDefaultButton(qobject_cast<QPushButton*>(made.at(def)));
    // Escape answers Cancel where there is one, else the only button.
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i).answer == vbCancel || buttons.size() == 1)
            box.setEscapeButton(made.at(i));
    }
    box.exec();
    // When the box is closed without one of these buttons, clickedButton is not in made and the
    // index is -1.
    const int clicked = int(made.indexOf(box.clickedButton()));
    // A one-button box then answers its only button; any other box answers vbCancel, even one
    // without a Cancel button.
    if (clicked < 0)
        return buttons.size() == 1 ? buttons.first().answer : vbCancel;
    return buttons.at(clicked).answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled)
{
    HookState& h = hook();
    if (h.installed) {
        h.shown.append({prompt, 0, titleOf(title), true});
        // Without a queued input the default text is returned with cancelled false; a queued
        // cancel gives an empty text with cancelled true.
        std::optional<QString> answer = defaultText;
        if (!h.inputs.empty()) {
            answer = h.inputs.front();
            h.inputs.pop_front();
        }
        if (cancelled)
            *cancelled = !answer.has_value();
        return answer.value_or(QString());
    }
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), titleOf(title), prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    if (cancelled)
        *cancelled = !ok;
    // A cancelled dialog returns an empty text even if something was typed.
    return ok ? text : QString();
}

namespace MsgBoxHook {

void install()
{
    hook().installed = true;
}

void uninstall()
{
    hook().installed = false;
    clear();
}

bool installed()
{
    return hook().installed;
}

void queueAnswer(int answer)
{
    hook().answers.push_back(answer);
}

void queueInput(const QString& text)
{
    hook().inputs.push_back(text);
}

void queueInputCancel()
{
    hook().inputs.push_back(std::nullopt);
}

QList<Shown> shown()
{
    return hook().shown;
}

Shown last()
{
    return hook().shown.isEmpty() ? Shown() : hook().shown.last();
}

int count()
{
    return int(hook().shown.size());
}

void clear()
{
    hook().answers.clear();
    hook().inputs.clear();
    hook().shown.clear();
}

} // namespace MsgBoxHook

} // namespace platform
