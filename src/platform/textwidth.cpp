#include "platform/textwidth.h"

#include <iconv.h>

namespace platform {

namespace {

class GbkConverter {
public:
    GbkConverter() : m_cd(iconv_open("GBK", "UTF-16LE")) {}
    ~GbkConverter()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    // Bytes of the character in GBK; 1 when it has no code there (it
    // would print as "?").
    int bytesOf(char16_t unit)
    {
        if (m_cd == iconv_t(-1))
            return unit < 0x80 ? 1 : 2;
        char in[2] = {char(unit & 0xFF), char(unit >> 8)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == size_t(-1) || inLeft != 0)
            return 1;
        return int(sizeof out - outLeft) == 1 ? 1 : 2;
    }

private:
    iconv_t m_cd;
};

} // namespace

int displayWidth(QStringView text)
{
    thread_local GbkConverter gbk;
    int width = 0;
    // One code unit at a time, as the printout's width was always counted:
    // each half of a pair outside the code page prints as "?".
    for (QChar c : text)
        width += c.unicode() < 0x80 ? 1 : (gbk.bytesOf(c.unicode()) == 1 ? 1 : 2);
    return width;
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace platform
