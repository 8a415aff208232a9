#pragma once

#include "core/device/DeviceSettings.h"
#include "core/text/Text.h"

#include <QString>

#include <vector>

namespace core
{

// Whether the device page shows the field once the type is chosen. A plan row takes a field the type hides from
// the device page when the plan leaves it empty, since the command may still convert it.
bool FieldShown(protocol::DeviceType type, QString DeviceSettings::*field);

// The captions the type gives edtYM and edtCallIp on the device page, colon included, as their tests' messages
// name them. Types that show neither keep the form's captions.
struct HostFieldCaptions {
    Text ym;
    Text callServer;
};
HostFieldCaptions HostCaptions(protocol::DeviceType type);

// The caption the type gives edtGroupIP on the device page, colon included. Types that hide the field keep the
// form's "组播IP：", which it shows before a type is chosen.
Text GroupCaption(protocol::DeviceType type);

// A caption that labels a field for one type only, where the field's column is named otherwise: the plan takes
// it as another name of that field's column for rows of that type.
struct TypeCaption {
    protocol::DeviceType type;
    QString DeviceSettings::*field;
    QString caption;
};
const std::vector<TypeCaption>& TypeCaptions();

} // namespace core
