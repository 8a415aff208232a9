#pragma once

#include <QByteArray>
#include <QString>

namespace core
{

// An INI text file beside the tool, written one value at a time. Section and key names match without
// regard to letter case, as Windows' own INI routines do; texts are GBK. New lines end with CR LF.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Sets key in section to value, creating the file, the section or the key where missing. Every
    // other byte of the file stays as it was. Throws std::runtime_error "Unable to write to <path>"
    // when the file does not hold the new bytes; WriteWholeFile says what it holds then.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QByteArray readExisting() const;
    void replaceContents(const QByteArray& contents) const;
    [[noreturn]] void failToWrite() const;

    QString m_path;
};

} // namespace core
