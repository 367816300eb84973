#pragma once
// A program folder with a work set, an operator who may change customers,
// the hooks answering message boxes and the desktop, and ways to write the
// rows a customer card shows and to open the card on one of them. One work
// set serves a whole test program: each test starts with the tables the
// card reads and writes emptied again.
#include "app/forms.h"
#include "app/module1.h"
#include "customers/KHEdit.h"
#include "customers/KHedit_big.h"
#include "db/database.h"
#include "db/writer.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "testenv.h"

#include "platform/units.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <memory>

struct CardFixture {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;

    void start()
    {
        app::resetShared();
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::ShellHook::install();
        platform::ShellHook::clear();
        if (!folder) {
            folder = std::make_unique<testenv::ProgramFolder>();
            db = folder->open();
        }
        db::Transaction clearing(*db);
        for (const char* table : {"LDKH", "Sales", "SalesMX", "KH_DZ", "anjian", "XJMX", "charge", "YWY", "PQ", "product"})
            QVERIFY(db->exec(QStringLiteral("delete from ") + QLatin1String(table)));
        QVERIFY(db->exec(QStringLiteral("delete from company where KH_ID <> 1")));
        QVERIFY(clearing.commit());
        app::shared().ConnStr = folder->connStr();
        app::shared().UserName = QStringLiteral("system");
        app::shared().UserRights = QStringLiteral(
            "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");
    }

    void stop()
    {
        app::forms::unloadAllExcept(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();  // the next test is told of a data set problem afresh
        platform::ShellHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
    }

    // After the program's last test.
    void finish()
    {
        db.reset();
        folder.reset();
    }

    // Inserts a row as the windows write one; fails the test on error.
    qint64 insert(const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(*db, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
        return r->insertId;
    }

    qint64 addCustomer(const QString& no, const db::FieldValues& more = {})
    {
        db::FieldValues fields = {{QStringLiteral("KH_NO"), no}};
        fields.append(more);
        return insert(QStringLiteral("company"), fields);
    }

    // An order with its lines: each line a product, a quantity and the
    // empties returned on it (none: not yet closed).
    struct Line {
        QString product;
        double num;
        QVariant returned;
    };
    qint64 addOrder(const QString& orderNo, const QString& customerNo, const db::FieldValues& more,
                    const QList<Line>& lines)
    {
        const QString flag = QStringLiteral("flag-") + orderNo;
        db::FieldValues fields = {{QStringLiteral("Sal_NO"), orderNo},
                                  {QStringLiteral("KH_NO"), customerNo},
                                  {QStringLiteral("indexflag"), flag},
                                  {QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:00:00")}};
        fields.append(more);
        const qint64 id = insert(QStringLiteral("Sales"), fields);
        for (const Line& line : lines) {
            db::FieldValues lf = {{QStringLiteral("productname"), line.product},
                                  {QStringLiteral("num"), line.num},
                                  {QStringLiteral("KH_NO"), customerNo},
                                  {QStringLiteral("indexflag"), flag}};
            if (line.returned.isValid())
                lf.append({QStringLiteral("Hpnum"), line.returned});
            insert(QStringLiteral("SalesMX"), lf);
        }
        return id;
    }

    qint64 addCall(qint64 customerId, const QString& number, const QString& when = QStringLiteral("2024-03-05 09:00:00"))
    {
        return insert(QStringLiteral("LDKH"), {{QStringLiteral("KH_ID"), customerId},
                                               {QStringLiteral("DH"), number},
                                               {QStringLiteral("RQ"), when},
                                               {QStringLiteral("Jsr"), QStringLiteral("system")}});
    }

    // The default card (large or compact) on customer `id`; null when it
    // did not stay open.
    template <class Card = KHedit_big>
    Card* openCard(qint64 id)
    {
        app::shared().SelectedRecordId = qint32(id);
        Card* card = app::forms::show<Card>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app::forms::existing<Card>() == card ? card : nullptr;
    }

    // A new instance on customer `id`, as an incoming call opens one; null
    // when it did not stay open.
    template <class Card = KHedit_big>
    Card* popUpCard(qint64 id)
    {
        app::shared().SelectedRecordId = qint32(id);
        QPointer<Card> card = app::forms::newInstance<Card>();
        card->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card.data();
    }

    std::optional<db::Row> customer(qint64 id)
    {
        auto row = db->queryOne(QStringLiteral("select * from company where KH_ID = ?"), {id});
        return row && *row ? std::optional<db::Row>(**row) : std::nullopt;
    }

    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        auto v = db->scalar(sql, params);
        if (!v)
            qFatal("test select failed: %s", qPrintable(v.error().message));
        return *v;
    }

    // The items of a list box, in order.
    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    static QStringList prompts()
    {
        QStringList texts;
        for (const auto& shown : platform::MsgBoxHook::shown())
            texts.append(shown.prompt);
        return texts;
    }
};

// The pop-up cascade: a window's whole frame, title bar and borders
// included, stands centred on the screen and moved right and down 200 twips
// a place, within a pixel as twips round to pixels; and it stays on the
// screen. The main window is on the screen whenever a call comes in: a
// shown window stands for it, so that a pop-up's frame is known before the
// pop-up itself shows.
inline void checkCascadePlace(const QWidget* window, int place)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(frame.size() != window->size(), "the test platform gives windows a frame");
    const int step = platform::twipsToPixels(place * 200);
    const int x = std::clamp(screen.x() + (screen.width() - frame.width()) / 2 + step, screen.left(),
                             std::max(screen.left(), screen.right() + 1 - frame.width()));
    const int y = std::clamp(screen.y() + (screen.height() - frame.height()) / 2 + step, screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    QVERIFY2(qAbs(frame.x() - x) <= 1 && qAbs(frame.y() - y) <= 1,
             qPrintable(QStringLiteral("place %1: frame at %2,%3 instead of %4,%5")
                            .arg(place).arg(frame.x()).arg(frame.y()).arg(x).arg(y)));
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("place %1 runs off the screen").arg(place)));
}
