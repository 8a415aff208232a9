#pragma once

#include "protocol/DeviceType.h"
#include "protocol/TerminalConfigCommand.h"

#include <QString>

#include <string>

namespace core
{

// What one device is configured with: its type, where the command goes (edtCurrIP, edtCurrPort) and the texts
// the command is built from, each named after the device page's edit it comes from. The device page holds it in
// its edits, a site plan in each of its rows.
struct DeviceSettings {
    protocol::DeviceType deviceType = protocol::DeviceType::OrdinaryTerminal;
    QString edtCurrIP;
    QString edtCurrPort;
    QString edtUpip;
    QString ectServerIP;
    QString edtNetIP;
    QString edtOrder;
    QString edtData;
    QString edtServerPort;
    QString edtAddress;
    QString edtGPIP;
    QString edtGroupIP;
    QString edtYM;
    QString edtCallIp;
    QString edtID1;
    QString edtID2;
    QString edtRadio;
    QString edtAux;
    // 设备MAC: the box a plan row is for, as the plan names it; the device page names none. Not part of the command.
    QString deviceMac {};

    bool operator==(const DeviceSettings&) const = default;
};

// The command's fields from the settings: the one way from texts to the 41 bytes, for the device page and the
// site plan alike.
protocol::TerminalConfigFields CommandFields(const DeviceSettings& settings);

// The settings' text a field of the command is built from, as a FieldConversionError names the field.
QString DeviceSettings::*SettingsText(std::string protocol::TerminalConfigFields::*field);

} // namespace core
