#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace datamodelZri {

class FastXmlReader;

// The attributes of the reader's current start tag. Valid until the reader moves on.
class FastXmlAttributes
{
public:
    explicit FastXmlAttributes(const FastXmlReader& reader)
        : m_reader(&reader)
    {
    }

    // The value of the attribute, empty when the tag has none of that name.
    QStringView value(QLatin1String name) const;
    bool hasAttribute(QLatin1String name) const;

private:
    const FastXmlReader* m_reader;
};

// A pull reader of UTF-8 XML content in memory, with the calls of QXmlStreamReader that the
// section readers use and the same tokens: start tags (an empty-element tag as a start and an
// end), end tags, text and CDATA as characters, comments and processing instructions. Names and
// texts are handed out as views that stay valid until the next token. The content must be
// well-formed: the first fault stops the reader with an error, as QXmlStreamReader does. A
// document type declaration is a fault here; the predefined entities and character
// references are the only references.
class FastXmlReader
{
public:
    using TokenType = QXmlStreamReader::TokenType;

    // The bytes must outlive the reader. The line, byte offset and column of the first byte
    // count into the positions reported.
    FastXmlReader(const char* begin, const char* end, qint64 firstLine = 1, qint64 firstOffset = 0,
        qint64 firstColumn = 0);

    // Reads the bytes as the content of an element of the name that is already open: they may
    // hold its end tag, which then closes it. The name's bytes must outlive the reader.
    void enterOpenElement(QLatin1String name);
    // How many elements are open; an empty-element tag counts until its end is read.
    int openDepth() const { return m_open.size(); }

    // For bytes of a read-only file mapping: pages the reader has passed are handed back to the
    // system as it goes (they are read again from the file should they be needed), so that a
    // large file does not stay in the process's memory as a whole.
    void setReleasingPassedPages(bool releasing) { m_releasing = releasing; }
    // Hands the whole pages of bytes of a read-only file mapping back to the system.
    static void releasePages(const char* from, const char* to);

    TokenType readNext();
    TokenType tokenType() const { return m_type; }
    bool atEnd() const { return m_atEnd; }
    bool isStartElement() const { return m_type == QXmlStreamReader::StartElement; }
    bool isEndElement() const { return m_type == QXmlStreamReader::EndElement; }
    bool isCharacters() const { return m_type == QXmlStreamReader::Characters; }
    bool isWhitespace() const;

    // The element's name on a start or end tag.
    QStringView name() const;
    FastXmlAttributes attributes() const { return FastXmlAttributes(*this); }
    // The characters of a text token.
    QStringView text() const;

    bool readNextStartElement();
    // Passes over blanks up to the next markup without a token for them, the current token
    // left as it is: for readers that have no use for the blanks between elements.
    void skipBlanks();
    void skipCurrentElement();
    // From a start tag whose element holds plain text alone (ASCII without references, carriage
    // returns or markup, possibly none) and ends with an end tag without blanks: that text, as
    // bytes of the content that stay valid until the next token; the reader is left on the end
    // tag as readNext leaves it. False, the reader left as it was, for any other element.
    bool readPlainText(QLatin1String& text);
    // For a caller that reads a simple element from the bytes itself: the bytes the next token
    // is read from up to the end, or null while the end of an empty-element tag is pending or
    // the reader is at its end.
    const char* position() const { return m_closePending || m_atEnd ? nullptr : m_position; }
    const char* end() const { return m_end; }
    // Passes over one whole well-formed element of the name from position() to `to`, as the
    // caller read it: the reader is left on its end tag, as readNext leaves it.
    void passElement(const char* to, QLatin1String name);
    // From a start tag: the bytes of the whole element, its tags included; the reader is left
    // on its end tag. Empty after an error.
    QByteArray readElementBytes();

    void raiseError(const QString& message);
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    qint64 lineNumber() const;
    // The line on which the current token begins.
    qint64 tokenLineNumber() const;
    qint64 columnNumber() const;
    // The byte offset of the reader in the whole file.
    qint64 characterOffset() const { return m_firstOffset + (m_position - m_begin); }
    // The byte offset in the whole file at which the current token begins.
    qint64 tokenOffset() const { return m_firstOffset + (m_tokenBegin - m_begin); }

private:
    friend class FastXmlAttributes;

    struct Attribute
    {
        const char* name;
        int nameLength;
        int valueBegin;
        int valueLength;
    };

    TokenType fail(const QString& message);
    void releasePassedPages();
    TokenType readMarkup();
    TokenType readStartTag();
    TokenType readEndTag();
    TokenType readText();
    TokenType readDelimited(const char* terminator, TokenType type, int skip);
    // Appends the decoded characters of [from, to) to the buffer; false on a bad reference.
    bool decode(const char* from, const char* to, bool attribute);
    bool appendReference(const char*& from, const char* to);
    // Appends the characters of UTF-8 bytes; false when they are none.
    bool appendUtf8(const char* from, const char* to);
    const char* scanName(const char* from) const;
    const Attribute* findAttribute(QLatin1String name) const;

    const char* m_begin;
    const char* m_end;
    const char* m_position;
    const char* m_tokenBegin;
    qint64 m_firstLine;
    qint64 m_firstOffset;
    qint64 m_firstColumn;

    bool m_releasing = false;
    const char* m_released = nullptr;
    qint64 m_releasedLines = 0;

    TokenType m_type = QXmlStreamReader::NoToken;
    bool m_atEnd = false;
    bool m_closePending = false;
    QString m_error;

    // The names of the open elements, as bytes of the content.
    QVector<QPair<const char*, int>> m_open;
    int m_nameLength = 0;
    QVarLengthArray<Attribute, 16> m_attributes;
    // Characters that a resize leaves unset: the reader writes every one it adds.
    class CharBuffer
    {
    public:
        int size() const { return m_size; }
        char16_t* data() { return m_data.get(); }
        const char16_t* constData() const { return m_data.get(); }
        void clear() { m_size = 0; }
        void reserve(int capacity);
        void resize(int size)
        {
            if (size > m_capacity)
                reserve(std::max(size, 2 * m_capacity));
            m_size = size;
        }
        void append(char16_t c)
        {
            resize(m_size + 1);
            m_data[size_t(m_size - 1)] = c;
        }

    private:
        std::unique_ptr<char16_t[]> m_data;
        int m_size = 0;
        int m_capacity = 0;
    };

    // The decoded characters of the current token: the name, the attribute values, the text.
    CharBuffer m_chars;
    int m_nameBegin = 0;
    int m_textBegin = 0;
    int m_textLength = 0;
};

} // namespace datamodelZri
