/*
 * Keeps one registry for the whole process, holding a map from a window class to its default
 * instance and a list in loading order. Both hold guards that turn null when their window is
 * destroyed. registerWindow hooks each window's destruction to forget, which prunes both
 * containers, while unload forgets a window first and then destroys it at once.
 */
#include "app/forms.h"

#include <QObject>
#include <algorithm>
#include <map>
#include <vector>

namespace app::forms {

namespace {

struct Registry {
    std::map<std::type_index, QPointer<QWidget>> defaults;
    std::vector<QPointer<QWidget>> order;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void forget(QWidget* window)
{
    Registry& r = registry();
    for (auto it = r.defaults.begin(); it != r.defaults.end();) {
        if (it->second == window || it->second.isNull())
            it = r.defaults.erase(it);
        else
            ++it;
    }
    // Entries that are already null are pruned too, so each call also sweeps out windows that were
    // destroyed in other ways.
    std::erase_if(r.order, [window](const QPointer<QWidget>& p) { return p.isNull() || p == window; });
}

} // namespace

void registerWindow(QWidget* window, std::type_index type, bool asDefault)
{
    Registry& r = registry();
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    if (asDefault)
        r.defaults[type] = window;
    // A window that registered itself while loading (its start-up needs to
    // be found) keeps its place and is not entered twice.
    if (std::find(r.order.begin(), r.order.end(), window) != r.order.end())
        return;
    r.order.emplace_back(window);
    QObject::connect(window, &QObject::destroyed, [window] { forget(window); });
}

QWidget* defaultInstance(std::type_index type)
{
    Registry& r = registry();
    auto it = r.defaults.find(type);
    if (it == r.defaults.end() || it->second.isNull())
        return nullptr;
    return it->second.data();
}

QList<QWidget*> loaded()
{
    QList<QWidget*> out;
    for (const auto& p : registry().order) {
        if (!p.isNull())
            out.append(p.data());
    }
    return out;
}

void unload(QWidget* window)
{
    if (!window)
        return;
    forget(window);
    // Delete-on-close is turned off first, so close() does not schedule a second deletion of a
    // window that is deleted on the next line.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->close();
    delete window;
}

void unloadAllExcept(QWidget* keep)
{
    // This loops over a copy of the list, since each unload prunes the registry's own list.
    for (QWidget* w : loaded()) {
        if (w != keep)
            unload(w);
    }
}

} // namespace app::forms
