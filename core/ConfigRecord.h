#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core
{

// A CSV file that only ever grows by whole lines: UTF-8 with a byte-order mark (so that spreadsheet
// programs on Chinese Windows read it right), CR LF line ends, RFC 4180 quoting, a header as its first line.
class ConfigRecord
{
public:
    ConfigRecord(QString path, QStringList header);

    // Appends one line of values, after the byte-order mark and the header when the file is new or empty.
    // Throws std::runtime_error "<full path> (<system's reason>)" when that fails; the file then keeps
    // exactly the bytes it had.
    void append(const QStringList& values) const;

private:
    QString m_path;
    QStringList m_header;
};

} // namespace core
