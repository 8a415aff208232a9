#pragma once

#include "core/text/SystemCodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <atomic>
#include <optional>

namespace core
{

// The 8-bit code page an export is written in: the system's, or in a test one that holds fewer characters.
struct ExportCodePage {
    // Nothing where the code page has no form of its own for a character.
    std::optional<QByteArray> (*encode)(QStringView text);
    QString (*decode)(QByteArrayView bytes);
};

inline constexpr ExportCodePage SystemExportCodePage { &EncodeInSystemCodePage, &DecodeSystemCodePage };

// The export's text as bytes: in the 8-bit code page, as the list has always been exported, while that holds every
// character; from the first one it cannot hold, UTF-8 after a byte-order mark, so that no character turns into "?"
// and editors and spreadsheets still read the file right. The file's pieces are encoded side by side, each on a
// thread of its own, and taken in the file's order: a piece encoded in the code page before the file turned to
// UTF-8 is encoded anew at its turn, so the bytes are those of one piece after the other.
class ExportEncoder
{
public:
    // A piece of the text, encoded as the file stood then.
    struct Piece {
        // Nothing: the code page cannot hold it.
        std::optional<QByteArray> bytes;
        bool utf8 = false;
    };

    explicit ExportEncoder(ExportCodePage codePage = SystemExportCodePage);

    // May run for several pieces at once.
    Piece encode(QStringView text) const;
    // The piece's bytes at its turn, once the pieces before it are written. Nothing when the code page cannot hold
    // it: the file then begins again with inUtf8From(), and the piece's turn comes once more.
    std::optional<QByteArray> inTurn(const Piece& piece, QStringView text) const;
    // From now on UTF-8. The file's new start: the mark, and written, the bytes so far in the code page, in UTF-8.
    QByteArray inUtf8From(QByteArrayView written);

private:
    const ExportCodePage m_codePage;
    std::atomic<bool> m_utf8 = false;
};

} // namespace core
