#pragma once

#include <QByteArray>
#include <QString>

// The one place that turns the tool's texts into GBK bytes and back. QTextCodec carries its own GBK
// tables, so this works on Qt builds without ICU too.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
