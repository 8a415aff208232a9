#include "core/device/DeviceSettings.h"

namespace core
{

protocol::TerminalConfigFields CommandFields(const DeviceSettings& settings)
{
    return {
        .deviceType = settings.deviceType,
        .edtUpip = settings.edtUpip.toStdString(),
        .ectServerIP = settings.ectServerIP.toStdString(),
        .edtNetIP = settings.edtNetIP.toStdString(),
        .edtOrder = settings.edtOrder.toStdString(),
        .edtData = settings.edtData.toStdString(),
        .edtServerPort = settings.edtServerPort.toStdString(),
        .edtAddress = settings.edtAddress.toStdString(),
        .edtGPIP = settings.edtGPIP.toStdString(),
        .edtGroupIP = settings.edtGroupIP.toStdString(),
        .edtYM = settings.edtYM.toStdString(),
        .edtCallIp = settings.edtCallIp.toStdString(),
        .edtID1 = settings.edtID1.toStdString(),
        .edtID2 = settings.edtID2.toStdString(),
        .edtRadio = settings.edtRadio.toStdString(),
        .edtAux = settings.edtAux.toStdString(),
    };
}

} // namespace core
