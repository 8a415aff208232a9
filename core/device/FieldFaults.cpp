#include "core/device/FieldFaults.h"

#include "core/device/TypeFields.h"
#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"

#include <QStringList>

#include <algorithm>
#include <span>

namespace core
{

namespace
{

using enum protocol::DeviceType;

constexpr protocol::DeviceType AllTypes[]
    = { OrdinaryTerminal, ChannelTerminal, OnDemandTerminal, OneKeyAlarm, PagingStation, ZoneSwitch, AudioMatrix,
          FireMatrix, PowerSequencer, NetworkRadio, NetworkCd, NetworkAmplifier, Kr9OnDemandTerminal };
constexpr protocol::DeviceType GroupAddressTypes[] = { PagingStation, FireMatrix, NetworkRadio, NetworkCd };
// The types whose command carries edtGroupIP as an address without its length being tested: the alarm's mask and
// the group address the page hides.
constexpr protocol::DeviceType UntestedGroupAddressTypes[] = { OrdinaryTerminal, ChannelTerminal, OnDemandTerminal,
    OneKeyAlarm, AudioMatrix, PowerSequencer, NetworkAmplifier };
constexpr protocol::DeviceType HostAddressTypes[] = { OneKeyAlarm, PagingStation, Kr9OnDemandTerminal };
constexpr protocol::DeviceType OnDemandTypes[] = { Kr9OnDemandTerminal };

constexpr int LastOctet = 255;

bool Contains(std::span<const protocol::DeviceType> types, protocol::DeviceType type)
{
    return std::ranges::find(types, type) != types.end();
}

bool OutsideOctet(std::int32_t value)
{
    return value < 0 || value > LastOctet;
}

// A host text is an address only as four dot-separated decimal numbers; any other text is a name.
bool HostPartAbove255(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    const auto decimal = [](const QString& part) {
        return !part.isEmpty()
            && std::ranges::all_of(part, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    if (parts.size() != 4 || !std::ranges::all_of(parts, decimal))
        return false;
    return std::ranges::any_of(parts, [](const QString& part) {
        bool fits = false;
        const qulonglong value = part.toULongLong(&fits);
        return !fits || value > LastOctet;
    });
}

// An address the command would carry with a part cut to its low 8 bits. A text that does not convert is left to
// the build, which names the part at fault.
bool AddressPartOutsideOctet(const QString& text)
{
    try {
        const protocol::AddressParts parts = protocol::IPstrToParts(protocol::TrimControl(text.toStdString()));
        return std::ranges::any_of(parts, OutsideOctet);
    } catch (const protocol::ConversionError&) {
        return false;
    }
}

enum class Parts { HostText, Address };

// One test of an address field: the types whose download tests its length, with what it says when that fails or
// a part lies outside 0 to 255, and the types that carry it as an address untested but for its parts.
struct AddressTest {
    DownloadField field;
    QString text;
    Parts parts;
    std::span<const protocol::DeviceType> types;
    Text whenEmpty;
    Text whenBadLength;
    std::span<const protocol::DeviceType> partsOnlyTypes = {};
    Text whenBadPart = {};

    std::optional<Text> fault(protocol::DeviceType deviceType) const
    {
        if (Contains(types, deviceType)) {
            const qsizetype length = text.size();
            if (length == 0)
                return whenEmpty;
            if (length < 7 || length > 15 || partOutsideOctet())
                return whenBadLength;
        } else if (Contains(partsOnlyTypes, deviceType) && partOutsideOctet()) {
            return whenBadPart;
        }
        return std::nullopt;
    }

    bool partOutsideOctet() const
    {
        return parts == Parts::HostText ? HostPartAbove255(text) : AddressPartOutsideOctet(text);
    }
};

QString TextOf(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

std::optional<FieldFault> FirstFieldFault(const QString& currentIp, const protocol::TerminalConfigFields& fields,
    const Text& ymCaption, const Text& callServerCaption)
{
    using enum DownloadField;
    using enum Parts;
    const AddressTest tests[] = {
        { edtCurrIP, currentIp, HostText, AllTypes, Text::translate("FieldFaults", "当前设备IP不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法当前设备IP！") },
        { edtUpip, TextOf(fields.edtUpip), Address, AllTypes, Text::translate("FieldFaults", "更新后设备IP不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法更新后设备IP！") },
        { ectServerIP, TextOf(fields.ectServerIP), Address, AllTypes,
            Text::translate("FieldFaults", "服务器IP不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法服务器IP！") },
        { edtNetIP, TextOf(fields.edtNetIP), Address, AllTypes, Text::translate("FieldFaults", "网关地址不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法网关地址！") },
        { edtGPIP, TextOf(fields.edtGPIP), Address, AllTypes, Text::translate("FieldFaults", "数据广播IP不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法数据广播IP！") },
        { edtGroupIP, TextOf(fields.edtGroupIP), Address, GroupAddressTypes,
            Text::translate("FieldFaults", "组播IP不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法组播IP！"), UntestedGroupAddressTypes,
            Text::translate("FieldFaults", "不合规则的非法%1").arg(GroupCaption(fields.deviceType)) },
        { edtYM, TextOf(fields.edtYM), Address, HostAddressTypes,
            Text::translate("FieldFaults", "%1不能为空！").arg(ymCaption),
            Text::translate("FieldFaults", "不合规则的非法%1").arg(ymCaption) },
        { edtCallIp, TextOf(fields.edtCallIp), Address, HostAddressTypes,
            Text::translate("FieldFaults", "%1不能为空！").arg(callServerCaption),
            Text::translate("FieldFaults", "不合规则的非法%1").arg(callServerCaption) },
        { edtRadio, TextOf(fields.edtRadio), Address, OnDemandTypes,
            Text::translate("FieldFaults", "收音组播IP 不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法的收音组播IP") },
        { edtAux, TextOf(fields.edtAux), Address, OnDemandTypes,
            Text::translate("FieldFaults", "线路组播IP 不能为空！"),
            Text::translate("FieldFaults", "不合规则的非法的线路组播IP") },
    };
    for (const AddressTest& test : tests) {
        if (std::optional<Text> message = test.fault(fields.deviceType))
            return FieldFault { test.field, *std::move(message) };
    }
    return std::nullopt;
}

} // namespace core
