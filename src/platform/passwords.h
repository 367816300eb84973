#pragma once
// Operator passwords are kept as Argon2id hashes. A stored value without
// the hash prefix is a password written in plain text by an earlier release.
#include <QString>

namespace platform {

inline constexpr const char* kHashPrefix = "$argon2id$";

QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);
// A NULL or empty stored value is the empty password; a plain-text value
// is compared letter for letter.
bool verifyPassword(const QString& stored, const QString& typed);

} // namespace platform
