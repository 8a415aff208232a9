#pragma once

#include "core/text/Text.h"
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
    Text message;
};

// The download's tests of the address fields, for the type the fields carry, in their fixed order: the first
// that fails, or nothing. A text fails when it is empty or, next, shorter than 7 or longer than 15 characters;
// spaces count. It fails with the same message when the command would carry a part of it outside 0 to 255 cut to
// its low 8 bits; edtCurrIP, a host text, only when it is four dot-separated numbers. An address field whose length
// the type does not test (edtGroupIP but for the group address types) fails only for such a part, with
// "不合规则的非法" and the field's caption for the type. ymCaption and callServerCaption are the captions the type
// gives the two host address fields, which their messages name. The device page and the site plan test with this
// one function.
std::optional<FieldFault> FirstFieldFault(const QString& currentIp, const protocol::TerminalConfigFields& fields,
    const Text& ymCaption, const Text& callServerCaption);

} // namespace core
