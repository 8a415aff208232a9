#include "protocol/TerminalConfigCommand.h"

#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"

#include <algorithm>
#include <type_traits>

namespace protocol
{

namespace
{

class CommandWriter
{
public:
    CommandWriter(const TerminalConfigFields& fields, TerminalConfigBuffer& buffer)
        : m_fields(fields)
        , m_buffer(buffer)
    {
    }

    // Address texts are trimmed before conversion; number texts are not.
    void address(std::size_t offset, std::string TerminalConfigFields::*field)
    {
        const Octets octets
            = converted(field, [](const std::string& text) { return IPstrToOctets(TrimControl(text)); });
        std::copy(octets.begin(), octets.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    void hiLo(std::size_t offset, std::string TerminalConfigFields::*field)
    {
        put(offset, IntToHiLo(converted(field, TextToInt)));
    }

    void loHi(std::size_t offset, std::string TerminalConfigFields::*field)
    {
        put(offset, IntToLoHi(converted(field, TextToInt)));
    }

private:
    // A text that does not convert is reported with the field it came from.
    template <typename Convert>
    std::invoke_result_t<Convert, const std::string&> converted(
        std::string TerminalConfigFields::*field, Convert convert) const
    {
        try {
            return convert(m_fields.*field);
        } catch (const ConversionError& error) {
            throw FieldConversionError(error.text(), field);
        }
    }

    void put(std::size_t offset, const Field16& field)
    {
        m_buffer[offset] = field[0];
        m_buffer[offset + 1] = field[1];
    }

    const TerminalConfigFields& m_fields;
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

FieldConversionError::FieldConversionError(std::string_view text, std::string TerminalConfigFields::*field)
    : ConversionError(text)
    , m_field(field)
{
}

TerminalConfigBuffer BuildTerminalConfigCommand(const TerminalConfigFields& fields)
{
    using F = TerminalConfigFields;
    TerminalConfigBuffer buffer {};
    CommandWriter write(fields, buffer);
    buffer[0] = TerminalConfigCommandCode;

    write.address(TerminalConfigNewIpOffset, &F::edtUpip);
    write.address(ServerIpOffset, &F::ectServerIP);
    write.address(GatewayOffset, &F::edtNetIP);
    write.hiLo(CommandPortOffset, &F::edtOrder);
    write.hiLo(DataPortOffset, &F::edtData);
    write.hiLo(ServerPortOffset, &F::edtServerPort);
    write.loHi(TerminalConfigDeviceAddressOffset, &F::edtAddress);
    write.address(DataBroadcastIpOffset, &F::edtGPIP);

    switch (fields.deviceType) {
    case DeviceType::ZoneSwitch:
        // The slave amplifier number: two bytes, the slot's other two stay zero.
        write.loHi(Slot1Offset, &F::edtGroupIP);
        break;
    case DeviceType::Kr9OnDemandTerminal:
        break;
    default:
        write.address(Slot1Offset, &F::edtGroupIP);
        break;
    }

    if (fields.deviceType == DeviceType::OneKeyAlarm) {
        write.address(Slot2Offset, &F::edtYM);
        write.address(Slot3Offset, &F::edtCallIp);
        write.loHi(Slot4Offset, &F::edtID1);
        write.loHi(Slot4SecondHalfOffset, &F::edtID2);
    } else if (fields.deviceType == DeviceType::PagingStation) {
        write.address(Slot2Offset, &F::edtYM);
        write.address(Slot3Offset, &F::edtCallIp);
    } else if (fields.deviceType == DeviceType::Kr9OnDemandTerminal) {
        write.address(Slot1Offset, &F::edtYM);
        write.address(Slot2Offset, &F::edtCallIp);
        write.address(Slot3Offset, &F::edtRadio);
        write.address(Slot4Offset, &F::edtAux);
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
