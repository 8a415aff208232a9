/*
 * Asks Windows for its message as UTF-16, cuts blanks and line breaks off the end and converts the
 * rest to UTF-8. A code without a message gets a numbered text instead.
 */
#include "os/ErrorText.h"

#include <windows.h>

namespace os
{

std::string ErrorText(ErrorCode code)
{
    wchar_t* text = nullptr;
    DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        --length;
    if (length == 0) {
        LocalFree(text);
        return "System error " + std::to_string(code);
    }
    const int wide = static_cast<int>(length);
    // The first call only measures. Given an explicit length, it counts no terminating zero, so
    // result holds the text alone.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, wide, result.data(), size, nullptr, nullptr);
    LocalFree(text);
    return result;
}

ErrorCode LastErrorCode()
{
    return GetLastError();
}

} // namespace os
