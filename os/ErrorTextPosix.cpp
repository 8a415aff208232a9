#include "os/ErrorText.h"

#include <cerrno>
#include <string.h>

namespace os
{

namespace
{

// strerror_r comes in two kinds; each gives the text its own way.
[[maybe_unused]] const char* TextOf(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char* TextOf(const char* result, const char*)
{
    return result;
}

} // namespace

std::string ErrorText(ErrorCode code)
{
    char buffer[256] = {};
    const char* text = TextOf(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0')
        return "System error " + std::to_string(code);
    return text;
}

ErrorCode LastErrorCode()
{
    return static_cast<ErrorCode>(errno);
}

} // namespace os
