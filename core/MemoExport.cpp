#include "MemoExport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace
{

// Encoded and written this many characters at a time: the whole list is never copied.
constexpr qsizetype ChunkCharacters = 64 * 1024;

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
    // One pass, copying the runs between the characters that change.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != QChar::LineSeparator && c != QChar::Nbsp)
            continue;
        m_chunk += text.mid(run, i - run);
        m_chunk += c == QChar::Nbsp ? QLatin1String(" ") : QLatin1String("\r\n");
        run = i + 1;
    }
    m_chunk += text.mid(run);
    m_empty = false;
    m_endsInLineBreak = text.back() == u'\n' || text.back() == QChar::LineSeparator;
    if (m_chunk.size() >= ChunkCharacters)
        writeChunk();
}

void ExportFile::finish()
{
    // A last line the operator typed without a line break still gets one.
    if (!m_empty && !m_endsInLineBreak)
        m_chunk += QLatin1String("\r\n");
    writeChunk();
    checked([&] { m_file->sync(); });
}

void ExportFile::commit()
{
    checked([&] { m_file->commit(); });
}

void ExportFile::writeChunk()
{
    const QByteArray bytes = m_chunk.toLocal8Bit();
    // Keeps the chunk's storage for the next one.
    m_chunk.resize(0);
    checked([&] { m_file->write(bytes.constData(), static_cast<std::size_t>(bytes.size())); });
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
