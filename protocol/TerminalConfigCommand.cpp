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

} // namespace

TerminalConfigBuffer BuildTerminalConfigCommand(const TerminalConfigFields& fields)
{
    TerminalConfigBuffer buffer {};
    CommandWriter write(buffer);
    buffer[0] = TerminalConfigCommandCode;

    write.address(TerminalConfigNewIpOffset, fields.edtUpip);
    write.address(5, fields.ectServerIP);
    write.address(9, fields.edtNetIP);
    write.hiLo(13, fields.edtOrder);
    write.hiLo(15, fields.edtData);
    write.hiLo(17, fields.edtServerPort);
    write.loHi(TerminalConfigDeviceAddressOffset, fields.edtAddress);
    write.address(21, fields.edtGPIP);

    switch (fields.deviceType) {
    case DeviceType::ZoneSwitch:
        // The slave amplifier number; bytes 27 and 28 stay zero.
        write.loHi(25, fields.edtGroupIP);
        break;
    case DeviceType::Kr9OnDemandTerminal:
        break;
    default:
        write.address(25, fields.edtGroupIP);
        break;
    }

    if (fields.deviceType == DeviceType::OneKeyAlarm) {
        write.address(29, fields.edtYM);
        write.address(33, fields.edtCallIp);
        write.loHi(37, fields.edtID1);
        write.loHi(39, fields.edtID2);
    } else if (fields.deviceType == DeviceType::PagingStation) {
        write.address(29, fields.edtYM);
        write.address(33, fields.edtCallIp);
    } else if (fields.deviceType == DeviceType::Kr9OnDemandTerminal) {
        write.address(25, fields.edtYM);
        write.address(29, fields.edtCallIp);
        write.address(33, fields.edtRadio);
        write.address(37, fields.edtAux);
    }
    return buffer;
}

} // namespace protocol
