#pragma once
// The customer card's work set and hooks, with a stand-in main window that
// hands the call windows the latest caller's number and the current call,
// and the player's hook, so recordings are heard by nobody.
#include "../customers/cardfixture.h"
#include "mainstandin.h"
#include "platform/mediaplayer.h"

#include <QPointer>

struct CallFixture : CardFixture {
    std::unique_ptr<MainStandIn> main;

    void start()
    {
        CardFixture::start();
        QVERIFY(db->exec(QStringLiteral("delete from Tv_Cidlist")));
        main = std::make_unique<MainStandIn>();
        platform::PlayerHook::install();
        platform::PlayerHook::clear();
    }

    void stop()
    {
        CardFixture::stop();
        platform::PlayerHook::uninstall();
        main.reset();
    }

    // The windows of class T that are loaded now.
    template <class T>
    static QList<T*> loadedOf()
    {
        QList<T*> found;
        for (QWidget* w : app::forms::loaded()) {
            if (auto* t = qobject_cast<T*>(w))
                found.append(t);
        }
        return found;
    }

    // Lets windows closed by a handler go away.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
