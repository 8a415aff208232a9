#include "core/files/ExportFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace core
{

namespace
{

// Converted, encoded and written this many characters at a time: the whole list is never copied at once.
constexpr qsizetype ChunkCharacters = 1024 * 1024;

bool EndsLine(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator;
}

// The text as the file holds it, each line ending in CR LF and every no-break space a space, into converted.
void ConvertForFile(QStringView text, QString& converted)
{
    // At most every character becomes two.
    converted.resize(text.size() * 2);
    auto* out = reinterpret_cast<char16_t*>(converted.data());
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in != end) {
        // Nearly every character of a list lies between '\n' and the no-break space: they go over in runs.
        const char16_t* const run = in;
        while (in != end && static_cast<char16_t>(*in - (u'\n' + 1)) < static_cast<char16_t>(0xA0 - (u'\n' + 1)))
            ++in;
        out = std::copy(run, in, out);
        if (in == end)
            break;
        const QChar c(*in++);
        if (EndsLine(c))
            out = std::copy_n(u"\r\n", 2, out);
        else
            *out++ = c == QChar::Nbsp ? u' ' : c.unicode();
    }
    converted.resize(out - reinterpret_cast<const char16_t*>(converted.constData()));
}

} // namespace

QString ExportFileName(const QString& chosenName)
{
    if (QFileInfo(chosenName).suffix().isEmpty())
        return chosenName + QLatin1String(".txt");
    return chosenName;
}

ExportFile::ExportFile(const QString& path, ExportCodePage codePage)
    : m_path(path)
    , m_encoder(codePage)
{
    checked([&] { m_file.emplace(path); });
    m_writers.setMaxThreadCount(static_cast<int>(ChunksOnTheirWay));
}

void ExportFile::append(QStringView text)
{
    if (text.isEmpty())
        return;
    m_empty = false;
    m_endsInLineBreak = EndsLine(text.back());
    QString& chunk = m_chunks[m_filling].text;
    if (chunk.capacity() < ChunkCharacters + text.size())
        chunk.reserve(ChunkCharacters + text.size());
    chunk += text;
    if (chunk.size() >= ChunkCharacters)
        sendChunk();
}

void ExportFile::endLine()
{
    m_chunks[m_filling].text += u'\n';
    m_empty = false;
    m_endsInLineBreak = true;
}

bool ExportFile::hasRoom(std::chrono::milliseconds wait)
{
    if (m_chunksOnTheirWay.size() < ChunksOnTheirWay)
        return true;
    if (m_chunksOnTheirWay.front().wait_for(wait) != std::future_status::ready)
        return false;
    waitForOldestChunk();
    return true;
}

void ExportFile::finish()
{
    // A last line the operator typed without a line break still gets one.
    if (!m_empty && !m_endsInLineBreak)
        endLine();
    sendChunk();
    while (!m_chunksOnTheirWay.empty())
        waitForOldestChunk();
    checked([&] { m_file->sync(); });
}

void ExportFile::commit()
{
    checked([&] { m_file->commit(); });
}

void ExportFile::sendChunk()
{
    if (m_chunksOnTheirWay.size() == ChunksOnTheirWay)
        waitForOldestChunk();
    std::shared_future<void> before
        = m_chunksOnTheirWay.empty() ? std::shared_future<void>() : m_chunksOnTheirWay.back();
    auto written = std::make_shared<std::promise<void>>();
    m_chunksOnTheirWay.push_back(written->get_future().share());
    // The chunk after the last one on its way is done with: with at most ChunksOnTheirWay of them, the next one
    // to fill is free.
    Chunk& chunk = m_chunks[m_filling];
    m_filling = (m_filling + 1) % m_chunks.size();
    m_writers.start([this, &chunk, before = std::move(before), written] {
        try {
            writeInTurn(chunk, before);
            written->set_value();
        } catch (...) {
            written->set_exception(std::current_exception());
        }
    });
}

// Converts and encodes the chunk while the chunks before it are on their way, and writes it after them.
void ExportFile::writeInTurn(Chunk& chunk, const std::shared_future<void>& before)
{
    ConvertForFile(chunk.text, chunk.converted);
    chunk.text.resize(0);
    const QString& text = chunk.converted;
    const ExportEncoder::Piece piece = m_encoder.encode(text);
    if (before.valid())
        before.get();
    std::optional<QByteArray> bytes = m_encoder.inTurn(piece, text);
    if (!bytes) {
        write(m_encoder.inUtf8From(m_file->beginAgain()));
        bytes = m_encoder.inTurn(piece, text);
    }
    write(*bytes);
}

void ExportFile::write(const QByteArray& bytes)
{
    m_file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Hands on the failure of the oldest chunk, or of one before it, if any.
void ExportFile::waitForOldestChunk()
{
    const std::shared_future<void> oldest = m_chunksOnTheirWay.front();
    m_chunksOnTheirWay.pop_front();
    checked([&] { oldest.get(); });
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
