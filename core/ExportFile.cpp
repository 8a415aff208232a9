#include "core/ExportFile.h"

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

// Converted, encoded and written this many characters at a time, or the size of a larger piece: the whole list is
// never copied at once.
constexpr qsizetype ChunkCharacters = 1024 * 1024;
// Converting and encoding cost more than reading the list and writing the bytes: this many chunks are converted and
// encoded side by side.
constexpr std::size_t ChunksOnTheirWay = 4;

bool EndsLine(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString ExportFileName(const QString& chosenName)
{
    if (QFileInfo(chosenName).suffix().isEmpty())
        return chosenName + QLatin1String(".txt");
    return chosenName;
}

QString WithFileLineEnds(QStringView text)
{
    // At most every character becomes two.
    QString converted(text.size() * 2, Qt::Uninitialized);
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    auto* out = reinterpret_cast<char16_t*>(converted.data());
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
    converted.truncate(out - reinterpret_cast<const char16_t*>(converted.constData()));
    return converted;
}

QByteArray EncodedForFile(QStringView text)
{
    return text.toLocal8Bit();
}

ExportFile::ExportFile(const QString& path)
    : m_path(path)
{
    checked([&] { m_file.emplace(path); });
    m_writers.setMaxThreadCount(ChunksOnTheirWay);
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

void ExportFile::append(QString text)
{
    if (text.isEmpty())
        return;
    m_empty = false;
    m_endsInLineBreak = EndsLine(text.back());
    if (m_chunk.isEmpty())
        m_chunk = std::move(text);
    else
        m_chunk += text;
    if (m_chunk.size() >= ChunkCharacters)
        writeChunk();
}

void ExportFile::finish()
{
    // A last line the operator typed without a line break still gets one.
    if (!m_empty && !m_endsInLineBreak)
        m_chunk += u'\n';
    writeChunk();
    while (!m_chunksOnTheirWay.empty())
        waitForOldestChunk();
    checked([&] { m_file->sync(); });
}

void ExportFile::commit()
{
    checked([&] { m_file->commit(); });
}

void ExportFile::writeChunk()
{
    if (m_chunksOnTheirWay.size() == ChunksOnTheirWay)
        waitForOldestChunk();
    std::shared_future<void> before
        = m_chunksOnTheirWay.empty() ? std::shared_future<void>() : m_chunksOnTheirWay.back();
    auto written = std::make_shared<std::promise<void>>();
    m_chunksOnTheirWay.push_back(written->get_future().share());
    m_writers.start([this, chunk = std::exchange(m_chunk, QString()), before = std::move(before), written] {
        try {
            const QByteArray bytes = EncodedForFile(WithFileLineEnds(chunk));
            if (before.valid())
                before.get();
            m_file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            written->set_value();
        } catch (...) {
            written->set_exception(std::current_exception());
        }
    });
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
