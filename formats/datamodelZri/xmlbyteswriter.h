#pragma once

#include <datamodelZri/taskahead.h>

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>
#include <QVector>

#include <algorithm>
#include <cstring>

class QXmlStreamWriter;

namespace datamodelZri {

// Writes elements as UTF-8 bytes in exactly the layout that QXmlStreamWriter gives for the same
// calls (its automatic formatting and indentation, its escaping of attribute values), without
// the stream writer's text conversions per call. Elements written at a known depth can so be
// formatted apart, in parallel, and handed to a stream writer in their order
// (XmlBytesInsertion). Element and attribute names must outlive the writer (the literals of
// the format).
class XmlBytesWriter
{
public:
    // Writing the content of depth elements whose start tags the stream writer has written;
    // indent as the stream writer's auto-formatting indent (spaces, negative for tabs), with
    // autoFormatting off no line breaks at all.
    XmlBytesWriter(int depth, bool autoFormatting, int indent);
    // A writer of the stream writer's settings.
    static XmlBytesWriter forStream(const QXmlStreamWriter& stream, int depth);

    void writeStartElement(QLatin1String name);
    void writeEmptyElement(QLatin1String name);
    void writeEndElement();
    // Closes the empty element last started, as the next element or end tag would, so that
    // the bytes hold it whole.
    void finishEmptyElement();
    void writeAttribute(QLatin1String name, QStringView value);
    void writeAttribute(QLatin1String name, QLatin1String value);
    void writeAttribute(QLatin1String name, qint64 value);
    // Fixed notation with six decimals, as QString::number(value, 'f', 6).
    void writeFixedAttribute(QLatin1String name, double value);
    // Attributes another writer wrote (its bytes from writeAttribute calls alone), for the
    // attributes that many elements share.
    void writeAttributes(const QByteArray& attributes)
    {
        put(attributes.constData(), attributes.size());
    }
    // Whole elements formatted elsewhere for the depth this writer stands at, as they stand.
    void appendElements(const QByteArray& elements) { put(elements.constData(), elements.size()); }
    // Text content, escaped as the stream writer escapes it (tabs and line ends as they stand).
    void writeCharacters(QStringView text);
    // As writeCharacters(basic::xmlSafeText(text)): the characters XML cannot hold are left
    // out without a copy of the text.
    void writeSafeCharacters(QStringView text);
    void writeTextElement(QLatin1String name, QStringView text);
    // The text as it stands, as the stream writer writes comments.
    void writeComment(QStringView text);

    // A writer, empty, of the children of the element this one stands in: its elements can be
    // formatted apart (on other threads) and put in by appendChildren.
    XmlBytesWriter forChildren() const;
    // The whole elements of a writer made by forChildren, as if written through this one.
    void appendChildren(XmlBytesWriter& children);

    const QByteArray& bytes() const;
    int byteCount() const { return m_size; }
    // Hands the bytes over and starts empty, keeping the open elements.
    QByteArray takeBytes();
    // Starts empty, keeping the open elements and the memory for what is written next.
    void clearBytes() { m_size = 0; }
    // A character that XML cannot hold was met (and left out), as the stream writer reports it.
    bool hasEncodingError() const { return m_encodingError; }

private:
    bool finishStartElement(bool contents);
    void writeIndent(int level);
    // A blank, the name, '=' and the opening quote.
    void startAttribute(QLatin1String name);
    void startElement(QLatin1String name);
    void append(QLatin1String text) { put(text.data(), text.size()); }
    // Room for count bytes after those written; the caller adds what it wrote to m_size.
    char* room(int count)
    {
        if (m_size + count > m_bytes.size())
            m_bytes.resize(std::max(m_size + count, 2 * m_bytes.size() + 256));
        return m_bytes.data() + m_size;
    }
    void put(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void put(const char* text, int size)
    {
        std::memcpy(room(size), text, size_t(size));
        m_size += size;
    }
    void putCodePoint(char32_t c);
    // The character escaped as the stream writer does; false for one beyond ASCII, which it
    // leaves to the caller.
    bool appendEscapedCharacter(char16_t c);
    void appendEscaped(QStringView value);
    // How appendText takes characters: as text content, as text content without the
    // characters XML cannot hold, or as a comment (as they stand).
    enum class TextForm { Content, SafeContent, Comment };
    void appendText(QStringView text, TextForm form);

    // The bytes written are the first m_size, the rest room for more (cut off when they are
    // asked for).
    mutable QByteArray m_bytes;
    int m_size = 0;
    QByteArray m_indent;
    // A line break and the indentation of the levels most elements stand at, written with one
    // copy.
    QByteArray m_indentedLine;
    int m_depth;
    bool m_autoFormatting;
    QVector<QLatin1String> m_tags;
    bool m_inStartElement = false;
    bool m_inEmptyElement = false;
    bool m_lastWasStartElement = false;
    bool m_wroteSomething = false;
    bool m_encodingError = false;
};

// Puts the bytes of writers of a stream writer's settings into its document, in the order
// given, as if their elements had been written through it. The stream writer stands in the
// element that holds them (after its start tag or after a child) until finish(), and then
// writes the element's end tag. A UTF-8 stream on a device gets the bytes as they come; any
// other stream gets them all at once in finish().
class XmlBytesInsertion
{
public:
    // depth: that of the elements the bytes hold (the holding element's depth + 1).
    XmlBytesInsertion(QXmlStreamWriter& stream, int depth);

    // The size of the pieces that writers of long sections hand over.
    static const int pieceBytes = 1 << 20;

    // False when the device did not take every byte, of these or of a write ahead.
    bool insert(const QByteArray& bytes);
    // Starts writing the pieces, in their order, on a thread of its own while the caller goes
    // on; they are held until written. The next insertion, or finish(), waits for them. False
    // when the write ahead before did not put every byte on the device.
    bool insertAhead(const QVector<QByteArray>& pieces);
    // The line break and indentation before the holding element's end tag, when anything was
    // inserted.
    bool finish();
    // The same before a sibling of the inserted elements that the stream writer writes next.
    bool finishBeforeSibling();
    // Has the stream writer report the error of a text that XML cannot hold (hasError()), as
    // it would have for the text itself: the character written through it is left out.
    void reportEncodingError();

private:
    bool finishWithIndent(int level);
    // Waits for the write ahead, lets go of its pieces; false when it failed.
    bool waitAhead();
    bool write(const QByteArray& bytes);

    QXmlStreamWriter& m_stream;
    int m_depth;
    bool m_direct;
    bool m_started = false;
    QByteArray m_pending;
    QVector<QByteArray> m_aheadPieces;
    bool m_aheadWritten = true;
    // Last, so that a write ahead ends before the rest goes.
    TaskAhead m_ahead;
};

// The pieces one after the other in joined, which keeps its memory for the next call (a new
// buffer would take its pages anew each time); each piece is emptied.
void joinPieces(QVector<QByteArray>& pieces, QByteArray& joined);

// Fixed notation with six decimals, as QString::number(value, 'f', 6), appended to the bytes.
void appendFixed(QByteArray& bytes, double value);

} // namespace datamodelZri
