#include "core/RecordColumns.h"

namespace core
{

QStringList DeviceColumns()
{
    return { QStringLiteral("设备类型"), QStringLiteral("当前设备IP"), QStringLiteral("当前设备命令端口"),
        QStringLiteral("更新后设备IP"), QStringLiteral("服务器IP"), QStringLiteral("网关地址"),
        QStringLiteral("命令端口"), QStringLiteral("数据端口"), QStringLiteral("服务器端口"),
        QStringLiteral("设备地址"), QStringLiteral("数据广播IP"), QStringLiteral("组播IP"), QStringLiteral("子网掩码"),
        QStringLiteral("寻呼服务器IP"), QStringLiteral("一键报警主机一地址"), QStringLiteral("一键报警主机二地址"),
        QStringLiteral("收音组播IP"), QStringLiteral("线路组播IP") };
}

QStringList ConfigRecordHeader()
{
    return QStringList { QStringLiteral("时间") } + DeviceColumns()
        + QStringList { QStringLiteral("命令"), QStringLiteral("核对结果"), QStringLiteral("MAC") };
}

} // namespace core
