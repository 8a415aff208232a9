#include "core/device/TypeFields.h"

namespace core
{

namespace
{

using enum protocol::DeviceType;

} // namespace

bool FieldShown(protocol::DeviceType type, QString DeviceSettings::*field)
{
    if (field == &DeviceSettings::edtGroupIP)
        return type == OneKeyAlarm || type == PagingStation || type == ZoneSwitch || type == FireMatrix
            || type == NetworkRadio || type == NetworkCd;
    if (field == &DeviceSettings::edtYM || field == &DeviceSettings::edtCallIp)
        return type == OneKeyAlarm || type == PagingStation || type == Kr9OnDemandTerminal;
    if (field == &DeviceSettings::edtID1 || field == &DeviceSettings::edtID2)
        return type == OneKeyAlarm;
    if (field == &DeviceSettings::edtRadio || field == &DeviceSettings::edtAux)
        return type == Kr9OnDemandTerminal;
    return true;
}

HostFieldCaptions HostCaptions(protocol::DeviceType type)
{
    switch (type) {
    case OneKeyAlarm:
        return { Text::translate("TypeFields", "报警主机一IP："), Text::translate("TypeFields", "报警主机二IP：") };
    case Kr9OnDemandTerminal:
        return { Text::translate("TypeFields", "子网掩码："), Text::translate("TypeFields", "点播服务器IP：") };
    default:
        return { Text::translate("TypeFields", "子网掩码："), Text::translate("TypeFields", "寻呼服务器IP：") };
    }
}

Text GroupCaption(protocol::DeviceType type)
{
    switch (type) {
    case OneKeyAlarm:
        return Text::translate("TypeFields", "子网掩码：");
    case ZoneSwitch:
        return Text::translate("TypeFields", "从属功放设备编号：");
    default:
        return Text::translate("TypeFields", "组播IP：");
    }
}

const std::vector<TypeCaption>& TypeCaptions()
{
    static const std::vector<TypeCaption> captions = {
        { OneKeyAlarm, &DeviceSettings::edtYM, QStringLiteral("报警主机一IP") },
        { OneKeyAlarm, &DeviceSettings::edtCallIp, QStringLiteral("报警主机二IP") },
        { ZoneSwitch, &DeviceSettings::edtGroupIP, QStringLiteral("从属功放设备编号") },
        { Kr9OnDemandTerminal, &DeviceSettings::edtCallIp, QStringLiteral("点播服务器IP") },
    };
    return captions;
}

} // namespace core
