/*
 * Hashes passwords with libsodium's Argon2id and checks a typed password against a stored hash, or
 * as plain text against a stored value without the hash prefix.
 */
#include "platform/passwords.h"

#include <sodium.h>

namespace platform {

namespace {

bool ready()
{
    // sodium_init runs once; if it fails, hashing returns an empty text and hash checks fail.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

QString hashPassword(const QString& plain)
{
    if (!ready())
        return QString();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(kHashPrefix));
}

bool verifyPassword(const QString& stored, const QString& typed)
{
    // An empty stored value matches only an empty typed one.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isPasswordHash(stored))
        return stored == typed;
    if (!ready())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

} // namespace platform
