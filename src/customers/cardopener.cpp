/*
 * Opens a customer window in its compact or large form, chosen by the shared pop-up size setting.
 * Both card openers store the customer id in the shared SelectedRecordId before any window is
 * created or shown. openCustomerCard shows each card's single default instance. popUpCustomerCard
 * builds a new instance on every call, so several call pop-ups can stand open at once.
 */
#include "customers/cardopener.h"

#include "app/forms.h"
#include "app/module1.h"
#include "customers/KHAdd.h"
#include "customers/KHEdit.h"
#include "customers/KHadd_big.h"
#include "customers/KHedit_big.h"

namespace customers {

namespace {

template <class Card>
QPointer<QWidget> popUp()
{
    // The QPointer reads null once the window deletes itself, which is how callers learn that the
    // card did not stay open.
    QPointer<QWidget> card = app::forms::newInstance<Card>();
    card->show();
    return card;
}

} // namespace

bool compactPopUps()
{
    return app::shared().Winsize == QLatin1String("0");
}

QPointer<QWidget> openCustomerCard(qint64 id)
{
    // The id is narrowed to 32 bits and stored before the window exists, so the card is created
    // with it already in place.
    app::shared().SelectedRecordId = qint32(id);
    if (compactPopUps())
        return app::forms::show<KHEdit>();
    return app::forms::show<KHedit_big>();
}

QPointer<QWidget> popUpCustomerCard(qint64 id)
{
    app::shared().SelectedRecordId = qint32(id);
    return compactPopUps() ? popUp<KHEdit>() : popUp<KHedit_big>();
}

QWidget* openNewCustomerWindow()
{
    if (compactPopUps())
        return app::forms::show<KHAdd>();
    return app::forms::show<KHadd_big>();
}

} // namespace customers
