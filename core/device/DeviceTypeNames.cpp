#include "core/device/DeviceTypeNames.h"

#include <array>

namespace core
{

namespace
{

constexpr int TypeCount = 13;

struct TypeName {
    Text name;
    // The name's English, as the English window shows it, which a plan may give in either window.
    const char* english;
};

const std::array<TypeName, TypeCount>& Names()
{
    static const std::array<TypeName, TypeCount> names = { {
        { Text::translate("DeviceTypeNames", "普通终端"), "Ordinary terminal" },
        { Text::translate("DeviceTypeNames", "频道终端"), "Channel terminal" },
        { Text::translate("DeviceTypeNames", "点播终端"), "On-demand terminal" },
        { Text::translate("DeviceTypeNames", "一键报警"), "One-key alarm" },
        { Text::translate("DeviceTypeNames", "寻呼主机"), "Paging station" },
        { Text::translate("DeviceTypeNames", "分区切换"), "Zone switch" },
        { Text::translate("DeviceTypeNames", "音频矩阵"), "Audio matrix" },
        { Text::translate("DeviceTypeNames", "消防矩阵"), "Fire matrix" },
        { Text::translate("DeviceTypeNames", "电源时序"), "Power sequencer" },
        { Text::translate("DeviceTypeNames", "网络收音"), "Network radio" },
        { Text::translate("DeviceTypeNames", "网络CD"), "Network CD" },
        { Text::translate("DeviceTypeNames", "网络功放"), "Network amplifier" },
        { Text::translate("DeviceTypeNames", "KR-9点播终端"), "KR-9 on-demand terminal" },
    } };
    return names;
}

} // namespace

Text DeviceTypeName(protocol::DeviceType type)
{
    return Names()[static_cast<std::size_t>(type) - 1].name;
}

QString DeviceTypeEnglishName(protocol::DeviceType type)
{
    return QString::fromUtf8(Names()[static_cast<std::size_t>(type) - 1].english);
}

std::optional<protocol::DeviceType> DeviceTypeOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (int index = 0; index < TypeCount; ++index) {
        const TypeName& name = Names()[static_cast<std::size_t>(index)];
        if (name.name.written() == trimmed
            || QString::fromUtf8(name.english).compare(trimmed, Qt::CaseInsensitive) == 0)
            return protocol::DeviceTypeOfListIndex(index);
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= TypeCount)
        return static_cast<protocol::DeviceType>(number);
    return std::nullopt;
}

} // namespace core
