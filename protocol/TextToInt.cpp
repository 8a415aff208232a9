/*
 * Reads an integer strictly from left to right: spaces, sign, hex prefix, then digits gathered
 * into a 64-bit magnitude, to which the sign is applied last. Each failure throws ConversionError
 * with the whole text as it was passed in, not the part still unread.
 */
#include "protocol/TextToInt.h"

#include <optional>

namespace protocol
{

namespace
{

std::string conversionMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::optional<int> digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // Letters pass the tests above in either base and are refused here by value: 'a' is 10, too
    // large for decimal.
    if (value < 0 || value >= base)
        return std::nullopt;
    return value;
}

// Length of the hex prefix at the start of digits, or 0 when there is none.
std::size_t hexPrefixLength(std::string_view digits)
{
    if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X'))
        return 1;
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        return 2;
    return 0;
}

} // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(conversionMessage(text))
    , m_text(text)
{
}

std::int32_t TextToInt(std::string_view text)
{
    std::string_view rest = text;
    while (rest.starts_with(' '))
        rest.remove_prefix(1);

    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    const std::size_t prefix = hexPrefixLength(rest);
    const int base = prefix > 0 ? 16 : 10;
    rest.remove_prefix(prefix);
    // A sign or prefix with no digits after it, such as "-" or "0x", ends here.
    if (rest.empty())
        throw ConversionError(text);

    // Decimal may reach 2^31 only as the magnitude of the most negative value; hex may fill 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t magnitude = 0;
    for (const char c : rest) {
        const std::optional<int> digit = digitValue(c, base);
        if (!digit)
            throw ConversionError(text);
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
        // Checking after each digit keeps the magnitude within 32 bits before the next
        // multiplication, so a text of any length cannot overflow the 64 bits.
        if (magnitude > limit)
            throw ConversionError(text);
    }

    const auto bits = static_cast<std::uint32_t>(magnitude);
    // Unsigned negation wraps instead of overflowing: "-2147483648" keeps the bits 0x80000000, and
    // "-$1" gives 0xFFFFFFFF, which is -1.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

} // namespace protocol
