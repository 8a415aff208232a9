#pragma once

#include <QString>

#include <vector>

namespace core
{

// A text the operator reads, kept as the tool's Chinese with its values apart, so that one text can be shown in
// the window's language and written into the tool's files in Chinese, which other programs and earlier files
// read. lupdate finds the texts by the name translate, as it finds QCoreApplication::translate.
class Text
{
public:
    Text() = default;

    // The tool's own text in Chinese, as the source of its translations in the context.
    static Text translate(const char* context, const char* source);
    // A value no translation touches: an address, a MAC, a reason the system gave, a cell read from a file.
    static Text plain(const QString& value);

    // Fills the lowest %1 … %99 not yet filled in the last text translated, as QString::arg does; the values fill it
    // when the text is shown or written, so a value's own "%1" stays as it is.
    [[nodiscard]] Text arg(const Text& value) const;
    [[nodiscard]] Text arg(const QString& value) const;
    [[nodiscard]] Text arg(qint64 number) const;

    friend Text operator+(Text head, const Text& tail);
    Text& operator+=(const Text& tail);

    bool isEmpty() const;
    // In the window's language, through the translators installed.
    QString shown() const;
    // In Chinese, for a file.
    QString written() const;

private:
    struct Piece {
        const char* context = nullptr;
        const char* source = nullptr;
        QString value;
        std::vector<Text> values;
    };
    enum class Form { Shown, Written };

    QString in(Form form) const;
    static QString pieceIn(const Piece& piece, Form form);

    std::vector<Piece> m_pieces;
};

} // namespace core
