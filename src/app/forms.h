#pragma once
// Window conventions: every window class has one default instance, opened
// modeless; opening it again only brings it forward, its start-up does not
// run again. Closing a window unloads it, so the next opening starts afresh.
// The incoming-call pop-ups make a new instance per call. The registry
// keeps the loaded windows in loading order.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <typeindex>

namespace app::forms {

// Records a window in the loading order and, when `asDefault`, as its
// class's default instance. Windows are unloaded when closed.
void registerWindow(QWidget* window, std::type_index type, bool asDefault);
QWidget* defaultInstance(std::type_index type);

// Every loaded window, the first loaded first.
QList<QWidget*> loaded();
// Closes and destroys the window now.
void unload(QWidget* window);
// Unloads every window but `keep` (the main window's shutdown).
void unloadAllExcept(QWidget* keep);

// The default instance, created (loaded) when not loaded yet; not shown.
template <class T>
T* load()
{
    if (QWidget* w = defaultInstance(typeid(T)))
        return static_cast<T*>(w);
    auto* window = new T();
    registerWindow(window, typeid(T), true);
    return window;
}

// The default instance when it is loaded, else null.
template <class T>
T* existing()
{
    return static_cast<T*>(defaultInstance(typeid(T)));
}

template <class T>
bool isLoaded()
{
    return defaultInstance(typeid(T)) != nullptr;
}

// Loads when needed, then shows and activates the default instance.
template <class T>
T* show()
{
    T* window = load<T>();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// A new instance apart from the default one (incoming-call pop-ups).
template <class T, class... Args>
T* newInstance(Args&&... args)
{
    auto* window = new T(std::forward<Args>(args)...);
    registerWindow(window, typeid(T), false);
    return window;
}

} // namespace app::forms
