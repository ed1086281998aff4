#pragma once

#include <model/propertydata.h>

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class QXmlStreamReader;

namespace model {
class PropertyType;
} // namespace model

namespace datamodelZri {

class DataZri;
class FastXmlReader;

// Reads the "propertySection" of an object section and hands every property to the import's
// factory, stored under its owner. Two forms: from version "1.7" on (by text order) numbered
// property instances ("propInst") and per object the list of its instance numbers ("propSet");
// below it one self-describing "property" per object and value. Properties of objects the
// object section left out are passed over; so are properties without a name, those whose
// owner the document did not create and the numbers of a set that name no instance. The
// count of those is reported when the section ends. A reader serves one section: instance
// numbers mean nothing outside the section that declares them.
class ZriPropertySectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriObjectSectionReader)

public:
    // Reads the section the stream stands on (nothing when it stands on no "propertySection"
    // start tag), up to its end tag or to the end of the document.
    void readPropertySection(DataZri& context, QXmlStreamReader& reader, const QString& version);

private:
    // The values of one name, datatype, unit, IFC type and IFC set: their registered type,
    // registered again only when values of another kind of that type came between, and the type's
    // place among the repository's types (-1 before its first plain value).
    struct Kind
    {
        model::PropertyType* type = nullptr;
        int typeIndex = -1;
    };
    // A record read, for every value but the object's; the kind its values are stored as, once
    // the first of them was (null before).
    struct Described
    {
        model::zriPropertyData record;
        Kind* kind = nullptr;
    };
    // What the attribute texts of a self-describing element in the document's bytes come to.
    struct DescribedTexts
    {
        QString name;
        QString dataType;
        QString unit;
        QString ifcType;
        QString ifcSet;
        // The five texts as ASCII bytes, each ended by a zero byte; empty when one of them is
        // not ASCII.
        QByteArray bytes;
        Described described;
    };

    // The section the reader stands on in the form of its version: the general reader's, or,
    // for a section the general reader's feed left out, FastXmlReader's on the document's bytes.
    template <typename Reader> void readSection(Reader& reader, const QString& version);
    // The instance form and the per-property form, read with the context of the section.
    template <typename Reader> void readInstanceSection(Reader& reader);
    template <typename Reader> void readPropInst(Reader& reader);
    template <typename Reader> void readPropSet(Reader& reader);
    template <typename Reader> void readPropertyList(Reader& reader);
    template <typename Reader> void readProperty(Reader& reader);

    // The self-describing element of the name the reader stands on, as
    // model::readPropertyElement reads it, the object identifier left empty: the record without
    // its value goes to `described`, which stays valid while the section is read, its value to
    // `value`. False when the element ends early.
    bool readElement(QXmlStreamReader& reader, QLatin1String elementName, Described*& described,
        QVariant& value);
    bool readElement(
        FastXmlReader& reader, QLatin1String elementName, Described*& described, QVariant& value);
    // The next "property" element when it has the simplest form, read from the document's
    // bytes without tokens: plain ASCII attribute values, ASCII text with no references but the
    // predefined entities, nothing else inside. False, the reader left as it was, for any other
    // element, which is then read from its tokens (always for the general reader).
    bool readPlainProperty(QXmlStreamReader& reader);
    bool readPlainProperty(FastXmlReader& reader);
    // The entry of the attribute texts, given as views of the tag or of its bytes; null when
    // none was made for them yet.
    template <typename Text>
    DescribedTexts* findTexts(Text name, Text dataType, Text unit, Text ifcType, Text ifcSet);
    // Makes the entry of the attribute texts once their element was read whole, as
    // model::readPropertyElement makes its record.
    DescribedTexts* addTexts(std::unique_ptr<DescribedTexts> texts);
    // The text of the value about to be read, emptied.
    void clearValueText();

    // The next token of the section; false, the stream left at its end or error, when the
    // import is cancelled (the error "Aborted") or the document ends.
    template <typename Reader> bool readNextToken(Reader& reader) const;
    // The owner's identifier as the model knows it for its text in the file ("refID"), or
    // empty when its properties are passed over: a skipped object, or an object the document
    // did not create.
    QString ownerOf(QStringView text);
    void store(Described& described, const QVariant& value, const QString& owner);

    Kind& kindOf(const model::zriPropertyData& record);
    void reportSkipped() const;
    QString logPrefix() const;

    DataZri* m_context = nullptr;
    QMap<int, Described> m_instances;
    int m_skipped = 0;
    QHash<QString, std::shared_ptr<Kind>> m_kinds;
    // Per registered type, the kind that registered it last.
    QHash<const model::PropertyType*, const Kind*> m_registeredBy;
    // The last owner found, its identifier text in the file and its place among the
    // repository's objects (-1 before its first plain value).
    QString m_ownerText;
    QString m_owner;
    int m_ownerIndex = -1;
    // The values of a section repeat a few kinds object after object: the attribute texts
    // seen, each with its record, and the entry after the one last found, which is looked at
    // first.
    std::vector<std::unique_ptr<DescribedTexts>> m_texts;
    // The places of the entries by the hash of their names.
    QMultiHash<uint, int> m_textsByName;
    size_t m_nextTexts = 0;
    // The records of the general reader and of referenced values, one at a time.
    Described m_single;
    // The text of the current value in the document's bytes, its room kept from value to value.
    QString m_valueText;
};

} // namespace datamodelZri
