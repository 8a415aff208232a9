#include "protocol/TerminalConfigCommand.h"

#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"

#include <algorithm>

namespace protocol
{

namespace
{

class CommandWriter
{
public:
    explicit CommandWriter(TerminalConfigBuffer& buffer)
        : m_buffer(buffer)
    {
    }

    // Address texts are trimmed before conversion; number texts are not.
    void address(std::size_t offset, const std::string& text)
    {
        const Octets octets = IPstrToOctets(TrimControl(text));
        std::copy(octets.begin(), octets.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    void hiLo(std::size_t offset, const std::string& text) { put(offset, IntToHiLo(TextToInt(text))); }
    void loHi(std::size_t offset, const std::string& text) { put(offset, IntToLoHi(TextToInt(text))); }

private:
    void put(std::size_t offset, const Field16& field)
    {
        m_buffer[offset] = field[0];
        m_buffer[offset + 1] = field[1];
    }

    TerminalConfigBuffer& m_buffer;
};

// Where each field goes. Bytes 0 to 24 are the same for every type; bytes 25 to 40 are four slots whose
// meaning depends on the type.
constexpr std::size_t ServerIpOffset = 5;
constexpr std::size_t GatewayOffset = 9;
constexpr std::size_t CommandPortOffset = 13;
constexpr std::size_t DataPortOffset = 15;
constexpr std::size_t ServerPortOffset = 17;
constexpr std::size_t DataBroadcastIpOffset = 21;
constexpr std::size_t Slot1Offset = 25;
constexpr std::size_t Slot2Offset = 29;
constexpr std::size_t Slot3Offset = 33;
constexpr std::size_t Slot4Offset = 37;
// The fourth slot's second half: the alarm's second host address.
constexpr std::size_t Slot4SecondHalfOffset = 39;

} // namespace

TerminalConfigBuffer BuildTerminalConfigCommand(const TerminalConfigFields& fields)
{
    TerminalConfigBuffer buffer {};
    CommandWriter write(buffer);
    buffer[0] = TerminalConfigCommandCode;

    write.address(TerminalConfigNewIpOffset, fields.edtUpip);
    write.address(ServerIpOffset, fields.ectServerIP);
    write.address(GatewayOffset, fields.edtNetIP);
    write.hiLo(CommandPortOffset, fields.edtOrder);
    write.hiLo(DataPortOffset, fields.edtData);
    write.hiLo(ServerPortOffset, fields.edtServerPort);
    write.loHi(TerminalConfigDeviceAddressOffset, fields.edtAddress);
    write.address(DataBroadcastIpOffset, fields.edtGPIP);

    switch (fields.deviceType) {
    case DeviceType::ZoneSwitch:
        // The slave amplifier number: two bytes, the slot's other two stay zero.
        write.loHi(Slot1Offset, fields.edtGroupIP);
        break;
    case DeviceType::Kr9OnDemandTerminal:
        break;
    default:
        write.address(Slot1Offset, fields.edtGroupIP);
        break;
    }

    if (fields.deviceType == DeviceType::OneKeyAlarm) {
        write.address(Slot2Offset, fields.edtYM);
        write.address(Slot3Offset, fields.edtCallIp);
        write.loHi(Slot4Offset, fields.edtID1);
        write.loHi(Slot4SecondHalfOffset, fields.edtID2);
    } else if (fields.deviceType == DeviceType::PagingStation) {
        write.address(Slot2Offset, fields.edtYM);
        write.address(Slot3Offset, fields.edtCallIp);
    } else if (fields.deviceType == DeviceType::Kr9OnDemandTerminal) {
        write.address(Slot1Offset, fields.edtYM);
        write.address(Slot2Offset, fields.edtCallIp);
        write.address(Slot3Offset, fields.edtRadio);
        write.address(Slot4Offset, fields.edtAux);
    }
    return buffer;
}

Octets NewIpOctetsOf(const TerminalConfigBuffer& command)
{
    Octets octets {};
    std::copy_n(command.begin() + TerminalConfigNewIpOffset, octets.size(), octets.begin());
    return octets;
}

std::uint16_t DeviceAddressOf(const TerminalConfigBuffer& command)
{
    return static_cast<std::uint16_t>(
        command[TerminalConfigDeviceAddressOffset] | (command[TerminalConfigDeviceAddressOffset + 1] << 8));
}

} // namespace protocol
