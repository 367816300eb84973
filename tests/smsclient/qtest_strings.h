// std::string as a Qt Test data column and in QCOMPARE messages.
#pragma once

#include <QtTest>
#include <string>

Q_DECLARE_METATYPE(std::string)

namespace QTest {
template <> inline char* toString(const std::string& text)
{
    return QTest::toPrettyCString(text.data(), qsizetype(text.size()));
}
}  // namespace QTest
