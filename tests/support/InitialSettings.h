#pragma once

#include "core/device/DeviceSettings.h"

// The device page's initial texts, for the type.
inline core::DeviceSettings initialSettings(protocol::DeviceType type = protocol::DeviceType::OrdinaryTerminal)
{
    core::DeviceSettings settings;
    settings.deviceType = type;
    settings.edtCurrIP = QStringLiteral("192.168.1.200");
    settings.edtCurrPort = QStringLiteral("7500");
    settings.edtUpip = QStringLiteral("192.168.1.200");
    settings.ectServerIP = QStringLiteral("192.168.1.248");
    settings.edtNetIP = QStringLiteral("192.168.1.1");
    settings.edtOrder = QStringLiteral("7500");
    settings.edtData = QStringLiteral("7510");
    settings.edtServerPort = QStringLiteral("7520");
    settings.edtAddress = QStringLiteral("200");
    settings.edtGPIP = QStringLiteral("255.255.255.255");
    settings.edtGroupIP = QStringLiteral("224.0.1.48");
    settings.edtYM = QStringLiteral("255.255.255.0");
    settings.edtCallIp = QStringLiteral("192.168.1.248");
    settings.edtID1 = QStringLiteral("0");
    settings.edtID2 = QStringLiteral("0");
    settings.edtRadio = QStringLiteral("0.0.0.0");
    settings.edtAux = QStringLiteral("0.0.0.0");
    return settings;
}
