#pragma once
// A control under the name that its window's handlers and the tests find it
// by: given one, or made on its parent with the arguments before the parent
// (named<QCheckBox>(this, "Check1", caption)).
#include <QString>
#include <QWidget>
#include <utility>

namespace app {

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <class W, class... Args>
W* named(QWidget* parent, const char* name, Args&&... args)
{
    return named(new W(std::forward<Args>(args)..., parent), name);
}

} // namespace app
