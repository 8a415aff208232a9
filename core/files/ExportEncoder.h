#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace core
{

// The export's text as bytes: in the system's 8-bit code page, as the list has always been exported, while that
// holds every character; from the first one it cannot hold, UTF-8 after a byte-order mark, so that no character
// turns into "?" and editors and spreadsheets still read the file right.
class ExportEncoder
{
public:
    // Nothing when the code page cannot hold a character of text: the file then begins again with inUtf8From().
    std::optional<QByteArray> encode(QStringView text) const;
    // From now on UTF-8. The file's new start: the mark, and written, the bytes so far in the code page, in UTF-8.
    QByteArray inUtf8From(QByteArrayView written);

private:
    bool m_utf8 = false;
};

} // namespace core
