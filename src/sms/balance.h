#pragma once
// Asking the SMS gateway for the account's balance through the Lumsms
// library in the program folder, loaded by its full path on first use and
// bound by name.
#include <QString>
#include <optional>

namespace sms {

// The endpoint used when Keln.ini names none (Sms/GatewayUrl).
inline constexpr const char* kDefaultGatewayUrl = "http://localhost:8080/LumsmsPlatform/services/BusinessService";
QString gatewayUrl();

// libLumsms.so in the program folder.
QString lumsmsLibraryPath();

struct UserInfo {
    enum class Outcome {
        Answered,    // `answer` holds the gateway's text
        NoLibrary,   // the library could not be loaded or lacks a function
        CallFailed,  // the library returned `code` (negative)
    };
    Outcome outcome = Outcome::NoLibrary;
    int code = 0;
    QString answer;
};

// setWebService(url), then getUserInfo(account, password) with a buffer of
// the library's text size. Texts cross in the ANSI code page (GBK). The call
// blocks until the library returns.
UserInfo askUserInfo(const QString& libraryPath, const QString& url, const QString& account,
                     const QString& password);

// What the answer holds between the first "<remainFee>" and the first
// "</remainFee>" after it, as written; none when either tag is missing.
std::optional<QString> remainFee(const QString& answer);

} // namespace sms
