#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace protocol
{

// Raised when a text is not an integer; carries the text that failed.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(std::string_view text);

    const std::string& text() const noexcept { return m_text; }

private:
    std::string m_text;
};

// Leading spaces (code 32 only), one optional sign, then decimal digits or a hex prefix
// ("$", "x", "X", "0x", "0X") with hex digits, and nothing after the last digit.
// Decimal must fit a signed 32-bit value; hex may use all 32 bits and is read as their signed value.
std::int32_t TextToInt(std::string_view text);

} // namespace protocol
