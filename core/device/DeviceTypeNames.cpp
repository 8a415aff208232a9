#include "core/device/DeviceTypeNames.h"

#include <array>

namespace core
{

namespace
{

constexpr int TypeCount = 13;

const std::array<Text, TypeCount>& Names()
{
    static const std::array<Text, TypeCount> names = { Text::translate("DeviceTypeNames", "普通终端"),
        Text::translate("DeviceTypeNames", "频道终端"), Text::translate("DeviceTypeNames", "点播终端"),
        Text::translate("DeviceTypeNames", "一键报警"), Text::translate("DeviceTypeNames", "寻呼主机"),
        Text::translate("DeviceTypeNames", "分区切换"), Text::translate("DeviceTypeNames", "音频矩阵"),
        Text::translate("DeviceTypeNames", "消防矩阵"), Text::translate("DeviceTypeNames", "电源时序"),
        Text::translate("DeviceTypeNames", "网络收音"), Text::translate("DeviceTypeNames", "网络CD"),
        Text::translate("DeviceTypeNames", "网络功放"), Text::translate("DeviceTypeNames", "KR-9点播终端") };
    return names;
}

} // namespace

Text DeviceTypeName(protocol::DeviceType type)
{
    return Names()[static_cast<std::size_t>(type) - 1];
}

std::optional<protocol::DeviceType> DeviceTypeOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (int index = 0; index < TypeCount; ++index) {
        const Text& name = Names()[static_cast<std::size_t>(index)];
        if (name.written() == trimmed || name.shown().compare(trimmed, Qt::CaseInsensitive) == 0)
            return protocol::DeviceTypeOfListIndex(index);
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= TypeCount)
        return static_cast<protocol::DeviceType>(number);
    return std::nullopt;
}

} // namespace core
