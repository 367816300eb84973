/*
 * Converts the callers' GBK or Latin-1 bytes to UTF-8 for the XML and wide text from answers back
 * to GBK, and measures how much GBK text fits a buffer. Each iconv-based conversion opens a fresh
 * Converter for the one call, which closes its descriptor when it goes out of scope. run feeds the
 * whole input through in 256-unit chunks. A converter that cannot open makes the result empty
 * rather than partial. latin1ToUtf8 and gbkPrefixLength work byte by byte without iconv.
 */
#include "textcodec.h"

#include <cerrno>
#include <iconv.h>

namespace lumsms {
namespace {

constexpr const char* kAnsiCodePage = "GBK";
constexpr const char* kWide = "WCHAR_T";
constexpr const char* kUtf8 = "UTF-8";

class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1; the destructor checks this so it never closes a
    // descriptor that was not opened.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of [in, in + inBytes) into out. A sequence the target or
    // the source cannot take is skipped by one unit of skipBytes and
    // replaced by the target's '?'.
    template <typename Out>
    void run(const char* in, std::size_t inBytes, std::size_t skipBytes, Out& out,
             typename Out::value_type replacement)
    {
        using Unit = typename Out::value_type;
        Unit chunk[256];
        char* src = const_cast<char*>(in);
        while (inBytes > 0) {
            char* dst = reinterpret_cast<char*>(chunk);
            std::size_t room = sizeof chunk;
            // iconv may stop before the input is used up. The units already written are appended
            // either way, and E2BIG only means the chunk filled, so the loop goes on with the
            // rest.
            const std::size_t rc = iconv(cd_, &src, &inBytes, &dst, &room);
            out.append(chunk, static_cast<std::size_t>(reinterpret_cast<Unit*>(dst) - chunk));
            if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ, or EINVAL for a sequence cut short by the end of input.
            out.push_back(replacement);
            // Never steps past the end: with one byte left and a multi-byte wchar_t unit, only
            // that byte is skipped.
            const std::size_t skip = inBytes < skipBytes ? inBytes : skipBytes;
            src += skip;
            inBytes -= skip;
        }
    }

private:
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> ansiToUtf8(std::string_view text)
{
    Converter converter(kUtf8, kAnsiCodePage);
    if (!converter.ok())
        return std::nullopt;
    std::string utf8;
    converter.run(text.data(), text.size(), 1, utf8, '?');
    return utf8;
}

std::string latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8.push_back(c);
        } else {
            // Bytes 0x80 to 0xFF need two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
            // 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

std::optional<std::string> wideToAnsi(std::wstring_view text)
{
    Converter converter(kAnsiCodePage, kWide);
    if (!converter.ok())
        return std::nullopt;
    std::string ansi;
    converter.run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                  sizeof(wchar_t), ansi, '?');
    return ansi;
}

std::size_t gbkPrefixLength(std::string_view text, std::size_t maxBytes)
{
    std::size_t length = 0;
    while (length < text.size()) {
        const auto lead = static_cast<unsigned char>(text[length]);
        // A lead byte from 0x81 to 0xFE takes two bytes. A lead as the last byte of text is left
        // out, and with maxBytes 3 two double-byte characters give 2.
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (length + width > maxBytes || length + width > text.size())
            break;
        length += width;
    }
    return length;
}

}  // namespace lumsms
