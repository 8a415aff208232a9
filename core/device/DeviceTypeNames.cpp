#include "core/device/DeviceTypeNames.h"

#include <array>

namespace core
{

namespace
{

constexpr int TypeCount = 13;

const std::array<QString, TypeCount>& Names()
{
    static const std::array<QString, TypeCount> names = { QStringLiteral("普通终端"), QStringLiteral("频道终端"),
        QStringLiteral("点播终端"), QStringLiteral("一键报警"), QStringLiteral("寻呼主机"), QStringLiteral("分区切换"),
        QStringLiteral("音频矩阵"), QStringLiteral("消防矩阵"), QStringLiteral("电源时序"), QStringLiteral("网络收音"),
        QStringLiteral("网络CD"), QStringLiteral("网络功放"), QStringLiteral("KR-9点播终端") };
    return names;
}

} // namespace

QString DeviceTypeName(protocol::DeviceType type)
{
    return Names()[static_cast<std::size_t>(type) - 1];
}

std::optional<protocol::DeviceType> DeviceTypeOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (int index = 0; index < TypeCount; ++index) {
        if (Names()[static_cast<std::size_t>(index)] == trimmed)
            return protocol::DeviceTypeOfListIndex(index);
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= TypeCount)
        return static_cast<protocol::DeviceType>(number);
    return std::nullopt;
}

} // namespace core
