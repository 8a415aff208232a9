/*
 * Turns host text into an IPv4 address and back. The spellings that need no lookup, localhost and
 * a dotted quad, are tried first, and the remaining text goes to the system's name resolution,
 * which may block.
 */
#include "net/HostAddress.h"

#include "net/UdpSocket.h"

#include <algorithm>
#include <cctype>

namespace net
{

namespace
{

bool isLocalhost(std::string_view text)
{
    constexpr std::string_view localhost = "localhost";
    // Only the characters of text are lowered, so the constant must stay in lower case.
    return std::ranges::equal(
        text, localhost, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

std::optional<Ipv4Address> parseDottedQuad(std::string_view text)
{
    Ipv4Address address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
            return std::nullopt;
        unsigned value = 0;
        while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
            value = value * 10 + static_cast<unsigned>(text.front() - '0');
            // Checked after each digit, so a long run of digits is refused before value can
            // overflow. Leading zeros pass and stay decimal: "010" is 10.
            if (value > 255)
                return std::nullopt;
            text.remove_prefix(1);
        }
        address = (address << 8) | value;
    }
    if (!text.empty())
        return std::nullopt;
    return address;
}

Ipv4Address resolveHost(std::string_view hostText)
{
    if (isLocalhost(hostText))
        return LoopbackAddress;
    if (const auto address = parseDottedQuad(hostText))
        return *address;
    return resolveHostName(std::string(hostText));
}

std::string dottedText(Ipv4Address address)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty())
            text += '.';
        text += std::to_string((address >> shift) & 0xFF);
    }
    return text;
}

} // namespace net
