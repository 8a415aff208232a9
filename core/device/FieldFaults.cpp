#include "core/device/FieldFaults.h"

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
constexpr protocol::DeviceType HostAddressTypes[] = { OneKeyAlarm, PagingStation, Kr9OnDemandTerminal };
constexpr protocol::DeviceType OnDemandTypes[] = { Kr9OnDemandTerminal };

// One length test of an address field: the types it applies to and what it says when it fails.
struct AddressTest {
    DownloadField field;
    QString text;
    std::span<const protocol::DeviceType> types;
    QString whenEmpty;
    QString whenBadLength;

    bool appliesTo(protocol::DeviceType deviceType) const
    {
        return std::ranges::find(types, deviceType) != types.end();
    }

    std::optional<QString> fault() const
    {
        const qsizetype length = text.size();
        if (length == 0)
            return whenEmpty;
        if (length < 7 || length > 15)
            return whenBadLength;
        return std::nullopt;
    }
};

QString TextOf(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

std::optional<FieldFault> FirstFieldFault(const QString& currentIp, const protocol::TerminalConfigFields& fields,
    const QString& ymCaption, const QString& callServerCaption)
{
    using enum DownloadField;
    const AddressTest tests[] = {
        { edtCurrIP, currentIp, AllTypes, QStringLiteral("当前设备IP不能为空！"),
            QStringLiteral("不合规则的非法当前设备IP！") },
        { edtUpip, TextOf(fields.edtUpip), AllTypes, QStringLiteral("更新后设备IP不能为空！"),
            QStringLiteral("不合规则的非法更新后设备IP！") },
        { ectServerIP, TextOf(fields.ectServerIP), AllTypes, QStringLiteral("服务器IP不能为空！"),
            QStringLiteral("不合规则的非法服务器IP！") },
        { edtNetIP, TextOf(fields.edtNetIP), AllTypes, QStringLiteral("网关地址不能为空！"),
            QStringLiteral("不合规则的非法网关地址！") },
        { edtGPIP, TextOf(fields.edtGPIP), AllTypes, QStringLiteral("数据广播IP不能为空！"),
            QStringLiteral("不合规则的非法数据广播IP！") },
        { edtGroupIP, TextOf(fields.edtGroupIP), GroupAddressTypes, QStringLiteral("组播IP不能为空！"),
            QStringLiteral("不合规则的非法组播IP！") },
        { edtYM, TextOf(fields.edtYM), HostAddressTypes, ymCaption + QStringLiteral("不能为空！"),
            QStringLiteral("不合规则的非法") + ymCaption },
        { edtCallIp, TextOf(fields.edtCallIp), HostAddressTypes, callServerCaption + QStringLiteral("不能为空！"),
            QStringLiteral("不合规则的非法") + callServerCaption },
        { edtRadio, TextOf(fields.edtRadio), OnDemandTypes, QStringLiteral("收音组播IP 不能为空！"),
            QStringLiteral("不合规则的非法的收音组播IP") },
        { edtAux, TextOf(fields.edtAux), OnDemandTypes, QStringLiteral("线路组播IP 不能为空！"),
            QStringLiteral("不合规则的非法的线路组播IP") },
    };
    for (const AddressTest& test : tests) {
        if (!test.appliesTo(fields.deviceType))
            continue;
        if (std::optional<QString> message = test.fault())
            return FieldFault { test.field, *std::move(message) };
    }
    return std::nullopt;
}

} // namespace core
