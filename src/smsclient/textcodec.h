// Conversions between the callers' texts (GBK, the ANSI code page, or bytes
// taken as ISO 8859-1) and what travels in the XML.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumsms {

// GBK to UTF-8; a byte sequence GBK does not define becomes '?'. Empty when
// the converter cannot be opened.
std::optional<std::string> ansiToUtf8(std::string_view text);

// Each byte as the ISO 8859-1 character of that code, in UTF-8.
std::string latin1ToUtf8(std::string_view text);

// Wide characters to GBK; a character GBK lacks becomes '?'.
std::optional<std::string> wideToAnsi(std::wstring_view text);

// Length of the longest prefix of GBK text that fits in maxBytes without
// splitting a double-byte character.
std::size_t gbkPrefixLength(std::string_view text, std::size_t maxBytes);

}  // namespace lumsms
