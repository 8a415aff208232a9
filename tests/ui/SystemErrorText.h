#pragma once

#include <QString>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstring>
#endif

// The system's own text for an error code, which the tool must show as the reason of a failure.
inline QString SystemErrorText(int code)
{
#ifdef _WIN32
    wchar_t* text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString reason = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    LocalFree(text);
    return reason;
#else
    return QString::fromLocal8Bit(std::strerror(code));
#endif
}
