#include "core/text/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace core
{

namespace
{

struct Marker {
    qsizetype at;
    qsizetype length;
    int number;
};

// The %1 … %99 of a text, as QString::arg reads them: at most two digits, a number from 1 up.
std::vector<Marker> MarkersOf(const QString& text)
{
    std::vector<Marker> markers;
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != QLatin1Char('%') || !text[at + 1].isDigit())
            continue;
        int number = text[at + 1].digitValue();
        qsizetype length = 2;
        if (at + 2 < text.size() && text[at + 2].isDigit()) {
            number = number * 10 + text[at + 2].digitValue();
            length = 3;
        }
        if (number > 0)
            markers.push_back({ at, length, number });
    }
    return markers;
}

// Puts the values into the template in one pass, the first value at the lowest number and so on; numbers beyond
// the values stay as they are, for the next arg.
QString Filled(const QString& pattern, const std::vector<QString>& values)
{
    const std::vector<Marker> markers = MarkersOf(pattern);
    std::vector<int> numbers;
    for (const Marker& marker : markers)
        numbers.push_back(marker.number);
    std::ranges::sort(numbers);
    const auto [last, end] = std::ranges::unique(numbers);
    numbers.erase(last, end);

    QString filled;
    qsizetype from = 0;
    for (const Marker& marker : markers) {
        const auto rank = static_cast<std::size_t>(std::ranges::lower_bound(numbers, marker.number) - numbers.begin());
        if (rank >= values.size())
            continue;
        filled += QStringView(pattern).mid(from, marker.at - from);
        filled += values[rank];
        from = marker.at + marker.length;
    }
    filled += QStringView(pattern).mid(from);
    return filled;
}

} // namespace

Text Text::translate(const char* context, const char* source)
{
    Text text;
    text.m_pieces.push_back({ context, source, {}, {} });
    return text;
}

Text Text::plain(const QString& value)
{
    Text text;
    text.m_pieces.push_back({ nullptr, nullptr, value, {} });
    return text;
}

Text Text::arg(const Text& value) const
{
    Text filled = *this;
    if (!filled.m_pieces.empty())
        filled.m_pieces.back().values.push_back(value);
    return filled;
}

Text Text::arg(const QString& value) const
{
    return arg(plain(value));
}

Text Text::arg(qint64 number) const
{
    return arg(QString::number(number));
}

Text operator+(Text head, const Text& tail)
{
    head += tail;
    return head;
}

Text& Text::operator+=(const Text& tail)
{
    m_pieces.insert(m_pieces.end(), tail.m_pieces.begin(), tail.m_pieces.end());
    return *this;
}

// Without making the text: a translated piece writes nothing only when its source is empty, whatever its values.
bool Text::isEmpty() const
{
    return std::ranges::all_of(
        m_pieces, [](const Piece& piece) { return piece.source ? *piece.source == '\0' : piece.value.isEmpty(); });
}

QString Text::shown() const
{
    return in(Form::Shown);
}

QString Text::written() const
{
    return in(Form::Written);
}

QString Text::in(Form form) const
{
    QString whole;
    for (const Piece& piece : m_pieces)
        whole += pieceIn(piece, form);
    return whole;
}

QString Text::pieceIn(const Piece& piece, Form form)
{
    if (!piece.source)
        return piece.value;
    const QString pattern = form == Form::Shown ? QCoreApplication::translate(piece.context, piece.source)
                                                : QString::fromUtf8(piece.source);
    // Most texts of a table's cells take no value.
    if (piece.values.empty())
        return pattern;
    std::vector<QString> values;
    for (const Text& value : piece.values)
        values.push_back(value.in(form));
    return Filled(pattern, values);
}

} // namespace core
