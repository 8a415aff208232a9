/*
 * Converts between QString and GBK bytes through one codec, looked up once and owned by Qt, never
 * deleted here.
 */
#include "GbkText.h"

#include <QTextCodec>

namespace
{

QTextCodec& GbkCodec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    Q_ASSERT(codec);
    return *codec;
}

} // namespace

QByteArray ToGbk(const QString& text)
{
    return GbkCodec().fromUnicode(text);
}

QString FromGbk(const QByteArray& bytes)
{
    return GbkCodec().toUnicode(bytes);
}
