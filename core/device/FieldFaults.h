#pragma once

#include "protocol/TerminalConfigCommand.h"

#include <QString>

#include <optional>

namespace core
{

// The address fields a download tests, named as the device page's edits are.
enum class DownloadField {
    edtCurrIP,
    edtUpip,
    ectServerIP,
    edtNetIP,
    edtGPIP,
    edtGroupIP,
    edtYM,
    edtCallIp,
    edtRadio,
    edtAux
};

struct FieldFault {
    DownloadField field;
    QString message;
};

// The download's tests of the address fields, for the type the fields carry, in their fixed order: the first
// that fails, or nothing. A text fails when it is empty or, next, shorter than 7 or longer than 15 characters;
// spaces count. ymCaption and callServerCaption are the captions the type gives the two host address fields,
// which their messages name. The device page and the site plan test with this one function.
std::optional<FieldFault> FirstFieldFault(const QString& currentIp, const protocol::TerminalConfigFields& fields,
    const QString& ymCaption, const QString& callServerCaption);

} // namespace core
