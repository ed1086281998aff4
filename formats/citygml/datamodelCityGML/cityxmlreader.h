#pragma once

#include <datamodelZri/fastxmlreader.h>

#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>

namespace datamodelCityGML {

// The bytes of a city model as its reader takes them: the file mapped as it stands when it is
// UTF-8 (or ASCII) without a document type declaration, as nearly every city model is; any
// other file (another encoding, entities of its own) written anew in UTF-8 by the general XML
// reader, its entities resolved, up to its first fault.
class CityXmlContent
{
public:
    CityXmlContent() = default;
    ~CityXmlContent();
    CityXmlContent(const CityXmlContent&) = delete;
    CityXmlContent& operator=(const CityXmlContent&) = delete;

    // False when the file cannot be opened or read.
    bool open(const QString& fileName);
    const char* begin() const { return m_begin; }
    const char* end() const { return m_end; }
    qint64 size() const { return m_end - m_begin; }
    // The general reader's text of the fault the content was read up to; empty for a whole
    // document.
    const QString& fault() const { return m_fault; }

private:
    void writeAnew(QIODevice& device);

    QFile m_file;
    uchar* m_mapped = nullptr;
    QByteArray m_bytes;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    QString m_fault;
};

// A pull reader of a city model's content with the calls of QXmlStreamReader that the CityGML
// readers use: elements by their local names and the prefixes they are written with, attributes
// by their qualified names, the text of an element without its child elements. Like the general
// reader it stops at an element whose prefix no enclosing tag declares, at a second root and at
// an element nested deeper than the system's readers follow.
class CityXmlReader
{
public:
    explicit CityXmlReader(const CityXmlContent& content);

    void readNext();
    bool atEnd() const { return m_xml.atEnd(); }
    bool isStartElement() const { return m_xml.isStartElement(); }
    bool isEndElement() const { return m_xml.isEndElement(); }
    // The element's local name and its prefix (empty without one), on a start or end tag.
    QStringView name() const;
    QStringView prefix() const;
    datamodelZri::FastXmlAttributes attributes() const { return m_xml.attributes(); }
    // From a start tag: the text of the element, its child elements left out; the reader is
    // left on its end tag.
    QString readElementText();
    // From a start tag whose element holds plain ASCII text alone: that text as bytes that stay
    // valid while the reader lives, the reader left on the end tag. False, the reader left as it
    // was, for any other element.
    bool readPlainText(QLatin1String& text);
    void skipCurrentElement();
    // Called on every start element named "appearance" or "appearanceMember" that the reader
    // meets outside such a call, also inside an element skipped or read for its text: it reads
    // the element up to its end tag, and the reader goes on with the token after it. Appearances
    // apply wherever they stand, so no reader passes one over unread.
    void setAppearanceReader(std::function<void(CityXmlReader&)> read)
    {
        m_readAppearance = std::move(read);
    }

    // Stops the reader with the caller's message.
    void raiseError(const QString& message);
    // Also when the content itself was read only up to a fault.
    bool hasError() const
    {
        return m_xml.hasError() || !m_customError.isEmpty()
            || (m_xml.atEnd() && !m_content.fault().isEmpty());
    }
    // Whether the reader was stopped by raiseError, not by a fault of the content.
    bool stoppedByCaller() const { return !m_customError.isEmpty(); }
    // Whether the reader stopped at an element nested deeper than the limit.
    bool stoppedTooDeep() const { return m_tooDeep; }
    QString errorString() const;
    // Counted on from the last line asked for, as the reader only moves on.
    qint64 lineNumber() const;
    qint64 columnNumber() const { return m_xml.columnNumber(); }
    qint64 characterOffset() const { return m_xml.characterOffset(); }
    // How far the reader has come, from 0 to 1.
    double progress() const;

private:
    // A namespace prefix the start tag of an element at the depth declares.
    struct Declaration
    {
        QString prefix;
        int depth;
    };

    // The next token, blanks between elements included.
    void readToken();
    // On a start tag: takes the prefixes it declares and stops the reader on a second root or
    // an element of a prefix not declared, as the general reader does.
    void checkStartTag();
    void readDeclarations(int depth);
    bool isDeclared(QStringView prefix) const;
    // On the start tag of an appearance: reads it through the appearance reader. False when it
    // is none, or when the reader is at its end after it.
    bool takeAppearance();

    const CityXmlContent& m_content;
    datamodelZri::FastXmlReader m_xml;
    QVector<Declaration> m_declarations;
    // The prefixes found declared since the declarations last changed.
    QVector<QString> m_checked;
    bool m_rootClosed = false;
    bool m_tooDeep = false;
    std::function<void(CityXmlReader&)> m_readAppearance;
    bool m_readingAppearance = false;
    QString m_customError;
    mutable qint64 m_countedOffset = 0;
    mutable qint64 m_countedLines = 1;
};

} // namespace datamodelCityGML
