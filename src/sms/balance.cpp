#include "sms/balance.h"

#include "platform/settings.h"
#include "smsclient/lumsms.h"

#include <QByteArray>
#include <QLibrary>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace sms {

namespace {

// Converts with iconv; a character one side cannot hold becomes
// `replacement` and the input moves on by `skip` bytes, as the ANSI
// conversions of the old platform put their default character in.
QByteArray convert(const char* to, const char* from, const QByteArray& in, int skip, const QByteArray& replacement)
{
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return out;
    char* src = const_cast<char*>(in.constData());
    size_t left = size_t(in.size());
    char chunk[512];
    while (left > 0) {
        char* dst = chunk;
        size_t room = sizeof chunk;
        const size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(chunk, qsizetype(dst - chunk));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        out.append(replacement);
        const size_t step = left < size_t(skip) ? left : size_t(skip);
        src += step;
        left -= step;
    }
    iconv_close(cd);
    return out;
}

QByteArray toAnsi(const QString& text)
{
    const QList<uint> units = text.toUcs4();
    const QByteArray ucs4(reinterpret_cast<const char*>(units.constData()), units.size() * qsizetype(sizeof(uint)));
    return convert("GBK", "UCS-4LE", ucs4, 4, QByteArrayLiteral("?"));
}

QString fromAnsi(const QByteArray& text)
{
    const QByteArray utf8 = convert("UTF-8", "GBK", text, 1, QByteArrayLiteral("\xEF\xBF\xBD"));
    return QString::fromUtf8(utf8);
}

} // namespace

QString gatewayUrl()
{
    const QString configured = platform::setting(QStringLiteral("Sms/GatewayUrl")).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(kDefaultGatewayUrl) : configured;
}

QString lumsmsLibraryPath()
{
    return platform::programPath(QStringLiteral("libLumsms.so"));
}

UserInfo askUserInfo(const QString& libraryPath, const QString& url, const QString& account,
                     const QString& password)
{
    UserInfo info;
    // Stays loaded for the rest of the program once loaded; a library that
    // was missing is looked for again at the next call.
    QLibrary library(libraryPath);
    if (!library.load())
        return info;
    const auto setWebService = reinterpret_cast<decltype(&::setWebService)>(library.resolve("setWebService"));
    const auto getUserInfo = reinterpret_cast<decltype(&::getUserInfo)>(library.resolve("getUserInfo"));
    if (!setWebService || !getUserInfo)
        return info;

    const QByteArray endpoint = toAnsi(url);
    const QByteArray name = toAnsi(account);
    const QByteArray secret = toAnsi(password);
    std::array<char, LUMSMS_TEXT_BUFFER_SIZE> buffer {};
    char* out = buffer.data();
    setWebService(endpoint.constData());
    info.code = getUserInfo(name.constData(), secret.constData(), &out);
    if (info.code < 0) {
        info.outcome = UserInfo::Outcome::CallFailed;
        return info;
    }
    // The library writes at most the buffer with its NUL; never read past it.
    buffer.back() = '\0';
    info.outcome = UserInfo::Outcome::Answered;
    info.answer = fromAnsi(QByteArray(buffer.data()));
    return info;
}

std::optional<QString> remainFee(const QString& answer)
{
    static const QString open = QStringLiteral("<remainFee>");
    static const QString close = QStringLiteral("</remainFee>");
    const qsizetype start = answer.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const QString rest = answer.mid(start + open.size());
    const qsizetype end = rest.indexOf(close);
    if (end < 0)
        return std::nullopt;
    return rest.left(end);
}

} // namespace sms
