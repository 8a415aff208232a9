#include "core/files/ExportFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace core
{

namespace
{

// Encoded and written this many characters at a time: the whole list is never copied, and a thread per chunk
// costs little next to its encoding.
constexpr qsizetype ChunkCharacters = 1024 * 1024;

// '\n' and the line separator become CR LF, a no-break space a space; the runs between them are copied as they are.
void AppendForFile(QString& chunk, QStringView text)
{
    if (!text.contains(u'\n') && !text.contains(QChar::LineSeparator) && !text.contains(QChar::Nbsp)) {
        chunk += text;
        return;
    }
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != QChar::LineSeparator && c != QChar::Nbsp)
            continue;
        chunk += text.mid(run, i - run);
        chunk += c == QChar::Nbsp ? QLatin1String(" ") : QLatin1String("\r\n");
        run = i + 1;
    }
    chunk += text.mid(run);
}

} // namespace

QString ExportFileName(const QString& chosenName)
{
    if (QFileInfo(chosenName).suffix().isEmpty())
        return chosenName + QLatin1String(".txt");
    return chosenName;
}

ExportFile::ExportFile(const QString& path)
    : m_path(path)
{
    checked([&] { m_file.emplace(path); });
}

void ExportFile::append(QStringView text)
{
    if (text.isEmpty())
        return;
    AppendForFile(m_chunk, text);
    m_empty = false;
    m_endsInLineBreak = text.back() == u'\n' || text.back() == QChar::LineSeparator;
    if (m_chunk.size() >= ChunkCharacters)
        writeChunk();
}

void ExportFile::endLine()
{
    m_chunk += QLatin1String("\r\n");
    m_empty = false;
    m_endsInLineBreak = true;
}

void ExportFile::finish()
{
    // A last line the operator typed without a line break still gets one.
    if (!m_empty && !m_endsInLineBreak)
        m_chunk += QLatin1String("\r\n");
    writeChunk();
    waitForWrite();
    checked([&] { m_file->sync(); });
}

void ExportFile::commit()
{
    checked([&] { m_file->commit(); });
}

void ExportFile::writeChunk()
{
    waitForWrite();
    m_writing = std::async(std::launch::async, [this, chunk = std::exchange(m_chunk, QString())] {
        std::optional<QByteArray> bytes = m_encoder.encode(chunk);
        if (!bytes) {
            write(m_encoder.inUtf8From(m_file->beginAgain()));
            bytes = m_encoder.encode(chunk);
        }
        write(*bytes);
    });
    m_chunk.reserve(ChunkCharacters);
}

void ExportFile::write(const QByteArray& bytes)
{
    m_file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Hands on the failure of the chunk written meanwhile, if any.
void ExportFile::waitForWrite()
{
    if (m_writing.valid())
        checked([&] { m_writing.get(); });
}

template <typename Step> void ExportFile::checked(Step step)
{
    try {
        step();
    } catch (const ReplacingFile::Failure& failure) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(fullPath, QString::fromUtf8(failure.what()))
                                     .toStdString());
    }
}

} // namespace core
