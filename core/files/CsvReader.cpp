#include "core/files/CsvReader.h"

#include "core/text/GbkText.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>

namespace core
{

namespace
{

const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// Excel's "Unicode 文本" starts with one of these.
const QByteArray Utf16LittleEndianMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BigEndianMark = QByteArrayLiteral("\xFE\xFF");

std::optional<QString> TryFromUtf8(QByteArrayView bytes)
{
    // The mark, if any, is taken off by the caller: one found here is a character of the text.
    QStringDecoder decoder(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The whole file in one pass of one decoder; fields are cut from the text afterwards.
std::variant<QString, CsvFailure> DecodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf16LittleEndianMark) || bytes.startsWith(Utf16BigEndianMark))
        return CsvFailure { 0,
            QCoreApplication::translate("CsvReader", "文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）") };
    if (bytes.startsWith(Utf8Mark)) {
        if (std::optional<QString> text = TryFromUtf8(QByteArrayView(bytes).sliced(Utf8Mark.size())))
            return *std::move(text);
        return CsvFailure { 0,
            QCoreApplication::translate("CsvReader", "文件标明是 UTF-8 编码，其中却有不是 UTF-8 的字节") };
    }
    if (std::optional<QString> text = TryFromUtf8(bytes))
        return *std::move(text);
    // GBK's trail bytes are never a comma, a quote or a line break, so the decoded text splits as the bytes do.
    if (std::optional<QString> text = TryFromGbk(bytes))
        return *std::move(text);
    return CsvFailure { 0, QCoreApplication::translate("CsvReader", "文件既不是 UTF-8 也不是 GBK 编码") };
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// CR LF, LF and a lone CR are one line break each.
int LineBreaks(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool crBeforeLf = text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
        if (IsLineBreak(text[i]) && !crBeforeLf)
            ++count;
    }
    return count;
}

// Cuts the text into records in one pass, each field copied once, so the time grows with the file's length.
class RecordSplitter
{
public:
    RecordSplitter(QStringView text, std::size_t maxRecords)
        : m_text(text)
        , m_maxRecords(maxRecords)
    {
    }

    std::variant<std::vector<CsvRecord>, CsvFailure> split()
    {
        std::vector<CsvRecord> records;
        while (m_at < m_text.size()) {
            CsvRecord record { m_line, {} };
            do {
                const int fieldLine = m_line;
                std::optional<QString> field = readField();
                if (!field)
                    return CsvFailure { fieldLine, QCoreApplication::translate("CsvReader", "引号没有闭合") };
                record.fields << *std::move(field);
            } while (skip(QLatin1Char(',')));
            skipLineBreak();
            const auto empty = [](const QString& field) { return field.isEmpty(); };
            if (std::all_of(record.fields.cbegin(), record.fields.cend(), empty))
                continue;
            // The header and maxRecords below it.
            if (records.size() > m_maxRecords) {
                m_cut = true;
                break;
            }
            records.push_back(std::move(record));
        }
        return records;
    }

    // Whether split() stopped before the text's end.
    bool cut() const { return m_cut; }

private:
    // A field up to the next comma or line end. After a quoted part, anything up to there is kept as it is,
    // as spreadsheet programs do; std::nullopt for a quote that is never closed.
    std::optional<QString> readField()
    {
        QString field;
        if (skip(QLatin1Char('"')) && !readQuoted(field))
            return std::nullopt;
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != QLatin1Char(',') && !IsLineBreak(m_text[m_at]))
            ++m_at;
        field += m_text.sliced(start, m_at - start);
        return field;
    }

    // From after the opening quote to after the closing one; a doubled quote stands for one.
    bool readQuoted(QString& field)
    {
        for (;;) {
            const qsizetype quote = m_text.indexOf(QLatin1Char('"'), m_at);
            if (quote < 0)
                return false;
            const QStringView part = m_text.sliced(m_at, quote - m_at);
            m_line += LineBreaks(part);
            field += part;
            m_at = quote + 1;
            if (!skip(QLatin1Char('"')))
                return true;
            field += QLatin1Char('"');
        }
    }

    void skipLineBreak()
    {
        if (skip(QLatin1Char('\r'))) {
            skip(QLatin1Char('\n'));
            ++m_line;
        } else if (skip(QLatin1Char('\n'))) {
            ++m_line;
        }
    }

    bool skip(QChar c)
    {
        if (m_at == m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    QStringView m_text;
    const std::size_t m_maxRecords;
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_cut = false;
};

} // namespace

std::variant<CsvTable, CsvFailure> ReadCsv(const QByteArray& bytes, std::size_t maxRecords)
{
    std::variant<QString, CsvFailure> text = DecodeFile(bytes);
    if (auto* failure = std::get_if<CsvFailure>(&text))
        return std::move(*failure);
    RecordSplitter splitter(std::get<QString>(text), maxRecords);
    std::variant<std::vector<CsvRecord>, CsvFailure> split = splitter.split();
    if (auto* failure = std::get_if<CsvFailure>(&split))
        return std::move(*failure);
    auto& records = std::get<std::vector<CsvRecord>>(split);
    if (records.empty())
        return CsvFailure { 0, QCoreApplication::translate("CsvReader", "文件中没有表头") };
    CsvTable table { std::move(records.front().fields), {}, splitter.cut() };
    records.erase(records.begin());
    table.records = std::move(records);
    return table;
}

} // namespace core
