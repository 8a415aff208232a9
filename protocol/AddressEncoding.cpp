#include "protocol/AddressEncoding.h"

#include "protocol/TextToInt.h"

namespace protocol
{

namespace
{

bool isControlOrSpace(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Takes the text before the first dot off the front of s (the empty text when s has no dot or
// starts with one) and removes that dot, as the octet walk of an address text does.
std::int32_t takeLeadingPart(std::string& s)
{
    const std::size_t dot = s.find('.');
    const std::string part = dot == std::string::npos ? std::string() : s.substr(0, dot);
    const std::int32_t value = TextToInt(part);
    if (dot != std::string::npos)
        s.erase(0, dot + 1);
    return value;
}

} // namespace

std::string TrimControl(std::string_view text)
{
    while (!text.empty() && isControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControlOrSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool IPstrToByte(std::string s, std::uint8_t& b1, std::uint8_t& b2, std::uint8_t& b3, std::uint8_t& b4)
{
    b1 = LowByte(takeLeadingPart(s));
    b2 = LowByte(takeLeadingPart(s));
    b3 = LowByte(takeLeadingPart(s));
    b4 = LowByte(TextToInt(s));
    return true;
}

AddressParts IPstrToParts(std::string s)
{
    AddressParts parts {};
    parts[0] = takeLeadingPart(s);
    parts[1] = takeLeadingPart(s);
    parts[2] = takeLeadingPart(s);
    parts[3] = TextToInt(s);
    return parts;
}

Octets IPstrToOctets(std::string_view text)
{
    Octets octets {};
    IPstrToByte(std::string(text), octets[0], octets[1], octets[2], octets[3]);
    return octets;
}

Field16 IntToHiLo(std::int32_t value)
{
    return { LowByte(value / 256), LowByte(value) };
}

Field16 IntToLoHi(std::int32_t value)
{
    return { LowByte(value), LowByte(value / 256) };
}

} // namespace protocol
