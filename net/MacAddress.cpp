/*
 * Writes a MAC address as text, taking the high four bits of each byte before the low four.
 */
#include "net/MacAddress.h"

namespace net
{

std::string MacText(const MacAddress& mac)
{
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : mac) {
        if (!text.empty())
            text += '-';
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

} // namespace net
