#pragma once

#include "protocol/AddressEncoding.h"
#include "protocol/DeviceType.h"
#include "protocol/TextToInt.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace protocol
{

// The texts of the device parameters page, each named after the field it comes from.
struct TerminalConfigFields {
    DeviceType deviceType = DeviceType::OrdinaryTerminal;
    std::string edtUpip;
    std::string ectServerIP;
    std::string edtNetIP;
    std::string edtOrder;
    std::string edtData;
    std::string edtServerPort;
    std::string edtAddress;
    std::string edtGPIP;
    std::string edtGroupIP;
    std::string edtYM;
    std::string edtCallIp;
    std::string edtID1;
    std::string edtID2;
    std::string edtRadio;
    std::string edtAux;
};

inline constexpr std::uint8_t TerminalConfigCommandCode = 0x48;
inline constexpr std::size_t TerminalConfigBufferSize = 100;
// Only the first 41 bytes of the buffer are the command and are sent.
inline constexpr std::size_t TerminalConfigCommandLength = 41;

// Where the command holds the device's new IP address (octet 1 first) and its device address (low byte first).
inline constexpr std::size_t TerminalConfigNewIpOffset = 1;
inline constexpr std::size_t TerminalConfigDeviceAddressOffset = 19;

using TerminalConfigBuffer = std::array<std::uint8_t, TerminalConfigBufferSize>;

// The build's conversion error: the part that failed, as every ConversionError names it, and the field that holds
// it, so that a caller can say which of its texts is at fault.
class FieldConversionError : public ConversionError
{
public:
    FieldConversionError(std::string_view text, std::string TerminalConfigFields::*field);

    std::string TerminalConfigFields::*field() const noexcept { return m_field; }

private:
    std::string TerminalConfigFields::*m_field;
};

// Fills a zero-filled buffer from the fields, converting them in a fixed order so that the first
// field (in that order) that does not convert is the one its FieldConversionError names.
TerminalConfigBuffer BuildTerminalConfigCommand(const TerminalConfigFields& fields);

// What a built command carries, read back: the device's new address and its device address.
Octets NewIpOctetsOf(const TerminalConfigBuffer& command);
std::uint16_t DeviceAddressOf(const TerminalConfigBuffer& command);

} // namespace protocol
