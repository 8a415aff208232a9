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

    // Appends one line of values, after the byte-order mark and the header when the file holds nothing the plan's
    // reader would take for a header (new, empty, only the mark or blank lines, which give way to them). A last
    // record without its line end (a kill cut it short, or an editor saved it so) is ended first, its open quote
    // closed, as the reader reads the file, so that the new line is a record of its own. The line is on the disk
    // when append returns; two copies of the tool append one after the other. Throws std::runtime_error
    // "<full path> (<system's reason>)" when that fails; the file then keeps exactly the bytes it had.
    void append(const QStringList& values) const;

private:
    QString m_path;
    QStringList m_header;
};

} // namespace core
