#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

class QXmlStreamReader;

namespace datamodelZri {

// Feeds a UTF-8 zrixml document in memory to the general XML reader through a buffer, leaving
// out the content of every object data section and identifier table directly below the root
// element (and, when asked, of the property sections and root containers of the object
// sections): the meshes, nearly all of a model file, the table of its identifiers, the property
// values and the hierarchy are read from the bytes by FastXmlReader instead. The feed stops
// before each such section's content, marking the section's start tag with an attribute of a
// name made for this feed; once the section is read, resume() feeds its line ends (so that the
// general reader's line numbers stay those of the file) and what follows up to the next section,
// and frees what the general reader has read before.
// What the scan does not follow (a document type declaration, an unterminated comment or tag)
// is fed whole from there on and left to the general reader. The bytes of a file mapping that
// the feed has passed (copied into the buffer, or read by a section's reader before resume())
// are handed back to the system, so that they do not stay in the process's memory while the
// rest of the document is read.
class ZriSectionFeed
{
public:
    // The bytes must outlive the feed; they may be a read-only mapping of the file.
    // With objectSectionParts, the content of every "propertySection" and "rootContainer"
    // directly inside an "objectSection" is left out as well.
    ZriSectionFeed(
        const char* data, qint64 size, bool fileMapping = false, bool objectSectionParts = false);

    // Whether the document can be fed so: UTF-8 (declared so or not declared at all). Other
    // documents are read as they are by the general reader.
    static bool canFeed(const char* data, qint64 size);

    // The buffer the general reader reads; open, and filled up to the first section.
    QBuffer& buffer() { return m_buffer; }

    // Whether the reader stands on the start tag of the section the feed stopped before.
    bool atCutSection(const QXmlStreamReader& reader) const;
    const char* sectionBegin() const { return m_data + m_sectionBegin; }
    const char* dataEnd() const { return m_data + m_size; }
    qint64 sectionOffset() const { return m_sectionBegin; }
    qint64 sectionLine() const { return m_sectionLine; }
    bool isFileMapping() const { return m_fileMapping; }
    // After the section's content: the offset of its end tag in the document and its line.
    void resume(qint64 endTagOffset, qint64 endTagLine);
    // Frees what the general reader has read of the buffer; what it reads next is unchanged.
    void dropRead();
    // Feeds the rest of the document unchanged when the feed stopped before a section; false
    // when it had not.
    bool feedRest();

private:
    // Feeds from the offset at the element depth given up to the next section, or to the end.
    void feedFrom(qint64 from, int depth);
    void feed(qint64 from, qint64 to);
    // The offset after the markup that starts at from, or -1 when it is not terminated.
    qint64 markupEnd(qint64 from) const;
    qint64 find(const char* text, qint64 from) const;
    // Hands the whole pages of a file mapping before the offset back to the system.
    void releaseBefore(qint64 offset);

    const char* m_data;
    qint64 m_size;
    bool m_fileMapping;
    bool m_objectSectionParts;
    // Whether the element open below the root element is an "objectSection" whose property
    // sections and root containers are left out.
    bool m_inObjectSection = false;
    int m_sectionDepth = 1;
    QBuffer m_buffer;
    QByteArray m_marker;
    qint64 m_sectionBegin = -1;
    qint64 m_contentBegin = -1;
    qint64 m_sectionLine = 1;
    qint64 m_contentLine = 1;
    qint64 m_fedLines = 0;
    int m_sectionNumber = 0;
    // The offset up to which the pages of a file mapping were handed back.
    qint64 m_releasedBefore = 0;
};

} // namespace datamodelZri
