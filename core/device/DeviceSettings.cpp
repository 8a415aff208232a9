#include "core/device/DeviceSettings.h"

namespace core
{

namespace
{

// Each field of the command and the settings' text it is built from.
struct CommandText {
    QString DeviceSettings::*settings;
    std::string protocol::TerminalConfigFields::*command;
};

using S = DeviceSettings;
using C = protocol::TerminalConfigFields;
constexpr CommandText CommandTexts[] = {
    { &S::edtUpip, &C::edtUpip },
    { &S::ectServerIP, &C::ectServerIP },
    { &S::edtNetIP, &C::edtNetIP },
    { &S::edtOrder, &C::edtOrder },
    { &S::edtData, &C::edtData },
    { &S::edtServerPort, &C::edtServerPort },
    { &S::edtAddress, &C::edtAddress },
    { &S::edtGPIP, &C::edtGPIP },
    { &S::edtGroupIP, &C::edtGroupIP },
    { &S::edtYM, &C::edtYM },
    { &S::edtCallIp, &C::edtCallIp },
    { &S::edtID1, &C::edtID1 },
    { &S::edtID2, &C::edtID2 },
    { &S::edtRadio, &C::edtRadio },
    { &S::edtAux, &C::edtAux },
};

} // namespace

protocol::TerminalConfigFields CommandFields(const DeviceSettings& settings)
{
    protocol::TerminalConfigFields fields;
    fields.deviceType = settings.deviceType;
    for (const CommandText& text : CommandTexts)
        fields.*text.command = (settings.*text.settings).toStdString();
    return fields;
}

QString DeviceSettings::*SettingsText(std::string protocol::TerminalConfigFields::*field)
{
    for (const CommandText& text : CommandTexts) {
        if (text.command == field)
            return text.settings;
    }
    return nullptr;
}

} // namespace core
