#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>

namespace zriTestSupport {

// Runs a write on a stream writer set up as the callers of the writers set it up: automatic
// formatting, indentation 2. The bytes written; `ok`, when given, takes what the write answered.
template <typename Write> QByteArray writeDocument(Write write, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    const bool written = write(xml);
    if (ok)
        *ok = written;
    return bytes;
}

} // namespace zriTestSupport
