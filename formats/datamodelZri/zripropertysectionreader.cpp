#include "zripropertysectionreader.h"

#include "datazri.h"
#include "factorybase.h"
#include "fastxmlreader.h"
#include "zriformat.h"
#include "zrinames.h"
#include "zrisectionfeed.h"

#include <domainGeometry3D/geometrymodel.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertysections.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>
#include <QtDebug>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace datamodelZri {

namespace {

const QString aborted = QStringLiteral("Aborted");
// Per-property reading reports its progress after so many tokens.
const int progressTokens = 1000;
const QLatin1String refTypeAttribute("refType");
const QLatin1String dataTypeAttribute("datatype");
const QLatin1String partElement("val");
const QChar partSeparator(QLatin1Char(';'));

template <typename Reader> bool isSectionEnd(const Reader& reader)
{
    return reader.isEndElement() && reader.name() == names::propertySection;
}

template <typename Reader> bool isStartOf(const Reader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

QString elementText(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

// The text of the element the reader stands on, without that of its child elements, the
// reader ending on its end tag.
QString elementText(FastXmlReader& reader)
{
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            break;
        if (reader.isCharacters())
            text.append(reader.text().data(), int(reader.text().size()));
        else if (reader.isStartElement())
            reader.skipCurrentElement();
    }
    return text;
}

// The blanks between the elements of a section are no tokens to the section reader.
void skipBlanks(QXmlStreamReader&)
{
}

void skipBlanks(FastXmlReader& reader)
{
    reader.skipBlanks();
}

// The hash of an entry's name, the same for its text as characters and as ASCII bytes.
template <typename Text> uint nameHash(const Text& text)
{
    uint hash = 0;
    for (int i = 0; i < int(text.size()); ++i)
        hash = hash * 31 + text.at(i).unicode();
    return hash;
}

// The texts as ASCII bytes, each ended by a zero byte; empty when one of them is not ASCII.
QByteArray asciiBytes(std::initializer_list<const QString*> texts)
{
    QByteArray bytes;
    for (const QString* text : texts) {
        for (const QChar c : *text) {
            if (c.unicode() == 0 || c.unicode() >= 0x80)
                return QByteArray();
            bytes.append(char(c.unicode()));
        }
        bytes.append('\0');
    }
    return bytes;
}

// Whether the bytes asciiBytes made hold the texts.
bool holdsTexts(const QByteArray& bytes, std::initializer_list<QLatin1String> texts)
{
    int size = 0;
    for (const QLatin1String& text : texts)
        size += text.size() + 1;
    if (bytes.size() != size)
        return false;
    // The texts are a few bytes each: compared in place.
    const char* p = bytes.constData();
    for (const QLatin1String& text : texts) {
        const char* const textEnd = text.data() + text.size();
        for (const char* c = text.data(); c != textEnd; ++c, ++p) {
            if (*p != *c)
                return false;
        }
        if (*p++ != '\0')
            return false;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool isAsciiNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isAsciiNameChar(char c)
{
    return isAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The predefined entities, the only references the simplest form of an element holds.
struct Entity
{
    QLatin1String reference;
    QChar character;
};
const Entity predefinedEntities[] = {{QLatin1String("&lt;"), QLatin1Char('<')},
    {QLatin1String("&gt;"), QLatin1Char('>')}, {QLatin1String("&amp;"), QLatin1Char('&')},
    {QLatin1String("&apos;"), QLatin1Char('\'')}, {QLatin1String("&quot;"), QLatin1Char('"')}};

// The predefined entity whose reference starts at p; null for any other reference.
const Entity* entityAt(const char* p, const char* end)
{
    for (const Entity& entity : predefinedEntities) {
        const int length = entity.reference.size();
        if (end - p >= length && std::memcmp(p, entity.reference.data(), size_t(length)) == 0)
            return &entity;
    }
    return nullptr;
}

// The attributes a self-describing value uses and its text, as bytes of the document.
struct PlainElement
{
    QLatin1String refId;
    QLatin1String name;
    QLatin1String dataType;
    QLatin1String unit;
    QLatin1String ifcType;
    QLatin1String ifcSet;
    QLatin1String text;
    // Whether the text holds predefined entities.
    bool references = false;
    // Where the element ends.
    const char* end = nullptr;
};

// Reads an element of the name from the bytes when it has the form nearly every value of a
// model has: a start tag with at most eight attributes, each a name of ASCII letters, digits
// and marks, "=" and a quoted value of printable ASCII characters without references or "<";
// ASCII text without carriage returns and with no references but the predefined entities; the
// end tag without blanks. Such an
// element is well-formed and reads to what its tokens give. False for any other element,
// among them those with a "refType".
bool readPlainElement(const char* p, const char* end, QLatin1String name, PlainElement& element)
{
    const int length = name.size();
    if (end - p < length + 2 || *p != '<' || std::memcmp(p + 1, name.data(), size_t(length)) != 0
        || !isBlank(p[1 + length]))
        return false;
    p += 1 + length;
    const char* attributeNames[8];
    int attributeLengths[8];
    int count = 0;
    for (;;) {
        const char* const blanks = p;
        while (p != end && isBlank(*p))
            ++p;
        if (p == end)
            return false;
        if (*p == '>') {
            ++p;
            break;
        }
        if (p == blanks || !isAsciiNameStart(*p) || count == 8)
            return false;
        const char* const attribute = p;
        while (p != end && isAsciiNameChar(*p))
            ++p;
        const int attributeLength = int(p - attribute);
        if (end - p < 2 || *p != '=' || (p[1] != '"' && p[1] != '\''))
            return false;
        const char quote = p[1];
        p += 2;
        const char* const value = p;
        for (; p != end && *p != quote; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x7F || c == '&' || c == '<')
                return false;
        }
        if (p == end)
            return false;
        const QLatin1String text(value, int(p - value));
        ++p;
        for (int other = 0; other < count; ++other) {
            if (attributeLengths[other] == attributeLength
                && std::memcmp(attributeNames[other], attribute, size_t(attributeLength)) == 0)
                return false;
        }
        attributeNames[count] = attribute;
        attributeLengths[count] = attributeLength;
        ++count;
        const QLatin1String attributeName(attribute, attributeLength);
        if (attributeName == refTypeAttribute)
            return false;
        if (attributeName == names::refId)
            element.refId = text;
        else if (attributeName == names::name)
            element.name = text;
        else if (attributeName == dataTypeAttribute)
            element.dataType = text;
        else if (attributeName == names::unit)
            element.unit = text;
        else if (attributeName == names::ifcType)
            element.ifcType = text;
        else if (attributeName == names::ifcSet)
            element.ifcSet = text;
    }
    const char* const text = p;
    for (; p != end && *p != '<'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || c == '\r')
            return false;
        if (c == '&') {
            const Entity* entity = entityAt(p, end);
            if (!entity)
                return false;
            element.references = true;
            p += entity->reference.size() - 1;
        }
    }
    if (end - p < length + 3 || p[1] != '/' || std::memcmp(p + 2, name.data(), size_t(length)) != 0
        || p[2 + length] != '>')
        return false;
    element.text = QLatin1String(text, int(p - text));
    element.end = p + 3 + length;
    return true;
}

// Appends the element's text, its references replaced.
void appendText(QString& target, const PlainElement& element)
{
    if (!element.references) {
        target.append(element.text);
        return;
    }
    const char* p = element.text.data();
    const char* const end = p + element.text.size();
    while (p != end) {
        const char* const amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
        const char* const chunkEnd = amp ? amp : end;
        target.append(QLatin1String(p, int(chunkEnd - p)));
        p = chunkEnd;
        if (amp) {
            const Entity* entity = entityAt(amp, end);
            target.append(entity->character);
            p += entity->reference.size();
        }
    }
}

// The flag of a text as QVariant::toBool reads it, for the texts the writers write; any other
// value as it is.
QVariant plainFlag(const QVariant& value)
{
    if (value.userType() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return value;
}

// model::propertyValue, numbers as the writers write them read without the general
// conversion.
QVariant valueOf(int dataType, const QString& text, const model::IdMapping& mapping)
{
    qint64 whole = 0;
    double number = 0.0;
    switch (dataType) {
    case model::DataTypeLong:
        if (readPlainLong(text, whole))
            return whole;
        break;
    case model::DataTypeInt:
        if (readPlainLong(text, whole) && whole >= std::numeric_limits<int>::min()
            && whole <= std::numeric_limits<int>::max())
            return int(whole);
        break;
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        if (readPlainDouble(text, number))
            return number;
        break;
    default:
        break;
    }
    return model::propertyValue(dataType, text, mapping);
}

} // namespace

void ZriPropertySectionReader::readPropertySection(
    DataZri& context, QXmlStreamReader& reader, const QString& version)
{
    if (!isStartOf(reader, names::propertySection))
        return;
    m_context = &context;
    m_skipped = 0;
    m_texts.clear();
    m_textsByName.clear();
    m_nextTexts = 0;
    m_kinds.clear();
    m_registeredBy.clear();
    m_owner.clear();
    m_ownerIndex = -1;
    ZriSectionFeed* feed = context.sectionFeed();
    if (!feed || !feed->atCutSection(reader)) {
        readSection(reader, version);
        return;
    }
    // The general reader stands on the start tag of a section whose content it was not given:
    // the section is read from the document's bytes, and the feed goes on after it.
    FastXmlReader fast(
        feed->sectionBegin(), feed->dataEnd(), feed->sectionLine(), feed->sectionOffset());
    fast.setReleasingPassedPages(feed->isFileMapping());
    fast.readNext();
    readSection(fast, version);
    if (fast.hasError() || !isSectionEnd(fast)) {
        if (!fast.hasError())
            fast.raiseError(tr("The section ends before its end tag."));
        context.setErrorPosition(fast.lineNumber(), fast.columnNumber());
        reader.raiseError(fast.errorString());
        return;
    }
    feed->resume(fast.tokenOffset(), fast.tokenLineNumber());
    reader.skipCurrentElement();
}

template <typename Reader>
void ZriPropertySectionReader::readSection(Reader& reader, const QString& version)
{
    // Versions compare as texts: "1.10" reads as the per-property form, "2.0" as instances.
    if (version.compare(names::instanceFormVersion) >= 0)
        readInstanceSection(reader);
    else
        readPropertyList(reader);
}

template <typename Reader> void ZriPropertySectionReader::readInstanceSection(Reader& reader)
{
    m_instances.clear();
    m_context->progressMessage(logPrefix() + tr("Reading 'propertySection' ..."));
    int instances = 0;
    int sets = 0;
    while (!isSectionEnd(reader)) {
        if (!readNextToken(reader))
            return;
        if (isStartOf(reader, names::propInst)) {
            readPropInst(reader);
            ++instances;
        } else if (isStartOf(reader, names::propSet)) {
            readPropSet(reader);
            ++sets;
        } else if (reader.isStartElement()) {
            reader.skipCurrentElement();
        }
    }
    reportSkipped();
    m_context->progressMessage(logPrefix()
        + tr("'propertySection' with %1 instances and %2 sets read.").arg(instances).arg(sets));
}

template <typename Reader> void ZriPropertySectionReader::readPropInst(Reader& reader)
{
    const int number = readInt(reader.attributes().value(names::instanceNumber));
    Described* described = nullptr;
    QVariant value;
    if (!readElement(reader, names::propInst, described, value)) {
        qDebug().noquote() << QStringLiteral("XML ERROR: %1").arg(reader.errorString());
        return;
    }
    Described instance = *described;
    instance.record.objectId.clear();
    instance.record.value = value;
    m_instances.insert(number, instance);
}

template <typename Reader> void ZriPropertySectionReader::readPropSet(Reader& reader)
{
    const QString owner = ownerOf(reader.attributes().value(names::refId));
    if (owner.isEmpty()) {
        reader.skipCurrentElement();
        return;
    }
    const QString text = elementText(reader);
    if (reader.hasError()) {
        qDebug().noquote() << QStringLiteral("XML ERROR: %1").arg(reader.errorString());
        return;
    }
    const QStringList numbers = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& numberText : numbers) {
        bool ok = false;
        const int number = basic::plainInteger(numberText, &ok);
        const auto instance = m_instances.find(number);
        if (ok && instance != m_instances.end())
            store(instance.value(), instance->record.value, owner);
        else
            ++m_skipped;
    }
}

template <typename Reader> void ZriPropertySectionReader::readPropertyList(Reader& reader)
{
    m_context->progressMessage(logPrefix() + tr("Reading 'propertySection' ..."));
    const qint64 fileSize = m_context->fileSize();
    int steps = 0;
    while (!isSectionEnd(reader)) {
        if (readPlainProperty(reader)) {
            if (++steps % progressTokens == 0 && fileSize > 0)
                m_context->progressValue(double(reader.characterOffset()) / double(fileSize));
            continue;
        }
        if (!readNextToken(reader))
            return;
        if (isStartOf(reader, names::property))
            readProperty(reader);
        else if (reader.isStartElement())
            reader.skipCurrentElement();
        if (++steps % progressTokens == 0 && fileSize > 0)
            m_context->progressValue(double(reader.characterOffset()) / double(fileSize));
    }
    reportSkipped();
    m_context->progressMessage(logPrefix() + tr("'propertySection' read."));
}

template <typename Reader> void ZriPropertySectionReader::readProperty(Reader& reader)
{
    const QString owner = ownerOf(reader.attributes().value(names::refId));
    Described* described = nullptr;
    QVariant value;
    if (!readElement(reader, names::property, described, value) || owner.isEmpty())
        return;
    store(*described, value, owner);
}

bool ZriPropertySectionReader::readPlainProperty(QXmlStreamReader&)
{
    return false;
}

bool ZriPropertySectionReader::readPlainProperty(FastXmlReader& reader)
{
    reader.skipBlanks();
    PlainElement element;
    const char* const from = reader.position();
    if (!from || m_context->progressCanceled()
        || !readPlainElement(from, reader.end(), names::property, element))
        return false;
    reader.passElement(element.end, names::property);
    const QString owner = !m_owner.isEmpty() && m_ownerText == element.refId
        ? m_owner
        : ownerOf(QString(element.refId));
    DescribedTexts* texts
        = findTexts(element.name, element.dataType, element.unit, element.ifcType, element.ifcSet);
    if (!texts) {
        auto made = std::make_unique<DescribedTexts>();
        made->name = element.name;
        made->dataType = element.dataType;
        made->unit = element.unit;
        made->ifcType = element.ifcType;
        made->ifcSet = element.ifcSet;
        texts = addTexts(std::move(made));
    }
    clearValueText();
    appendText(m_valueText, element);
    const QVariant value
        = valueOf(texts->described.record.dataType, m_valueText, m_context->idMapping());
    if (!owner.isEmpty())
        store(texts->described, value, owner);
    return true;
}

void ZriPropertySectionReader::clearValueText()
{
    // A value kept from the last element keeps its text; the room is used again otherwise.
    if (m_valueText.isDetached())
        m_valueText.resize(0);
    else
        m_valueText = QString();
}

ZriPropertySectionReader::DescribedTexts* ZriPropertySectionReader::addTexts(
    std::unique_ptr<DescribedTexts> texts)
{
    texts->described.record = model::propertyRecord(QString(), texts->name, texts->dataType,
        texts->unit, texts->ifcType, QString(), m_context->idMapping());
    texts->described.record.value = QVariant();
    texts->described.record.ifcSet = texts->ifcSet;
    texts->bytes = asciiBytes(
        {&texts->name, &texts->dataType, &texts->unit, &texts->ifcType, &texts->ifcSet});
    m_textsByName.insert(nameHash(texts->name), int(m_texts.size()));
    m_texts.push_back(std::move(texts));
    return m_texts.back().get();
}

bool ZriPropertySectionReader::readElement(
    QXmlStreamReader& reader, QLatin1String elementName, Described*& described, QVariant& value)
{
    m_single = Described();
    if (!model::readPropertyElement(reader, m_context->idMapping(), m_single.record, elementName))
        return false;
    value = m_single.record.value;
    described = &m_single;
    return true;
}

bool ZriPropertySectionReader::readElement(
    FastXmlReader& reader, QLatin1String elementName, Described*& described, QVariant& value)
{
    if (!isStartOf(reader, elementName))
        return false;
    const model::IdMapping& mapping = m_context->idMapping();
    const FastXmlAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(refTypeAttribute)) {
        const QString text = elementText(reader);
        if (reader.hasError())
            return false;
        m_single = Described();
        m_single.record = model::propertyRecord(
            QString(), QString(), QString(), QString(), QString(), text, mapping);
        value = m_single.record.value;
        described = &m_single;
        return true;
    }
    // The texts are looked up as views of the tag; the record of texts not seen before is
    // made when the element was read whole, as model::readPropertyElement makes it.
    const QStringView name = attributes.value(names::name);
    const QStringView dataType = attributes.value(dataTypeAttribute);
    const QStringView unit = attributes.value(names::unit);
    const QStringView ifcType = attributes.value(names::ifcType);
    const QStringView ifcSet = attributes.value(names::ifcSet);
    DescribedTexts* texts = findTexts(name, dataType, unit, ifcType, ifcSet);
    std::unique_ptr<DescribedTexts> made;
    if (!texts) {
        made = std::make_unique<DescribedTexts>();
        made->name = name.toString();
        made->dataType = dataType.toString();
        made->unit = unit.toString();
        made->ifcType = ifcType.toString();
        made->ifcSet = ifcSet.toString();
    }
    const int type
        = texts ? texts->described.record.dataType : model::stringToDataType(made->dataType);
    const bool identifiers = type == model::DataTypeID || type == model::DataTypeIDREF;
    clearValueText();
    // Nearly every value is plain text up to the end tag, taken from the bytes at once.
    QLatin1String plain;
    bool ended = reader.readPlainText(plain);
    if (ended)
        m_valueText.append(plain);
    QString joined;
    while (!ended && !reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == elementName) {
            ended = true;
        } else if (reader.isCharacters()) {
            m_valueText.append(reader.text().data(), int(reader.text().size()));
        } else if (isStartOf(reader, partElement)) {
            const QString part = elementText(reader);
            joined += (identifiers ? model::mapId(mapping, part) : part) + partSeparator;
        } else if (reader.isStartElement()) {
            reader.skipCurrentElement();
        }
    }
    if (!ended)
        return false;
    if (joined.endsWith(partSeparator))
        joined.chop(1);
    if (!joined.isEmpty())
        m_valueText = joined;
    if (made)
        texts = addTexts(std::move(made));
    value = valueOf(type, m_valueText, mapping);
    described = &texts->described;
    return true;
}

template <typename Text>
ZriPropertySectionReader::DescribedTexts* ZriPropertySectionReader::findTexts(
    Text name, Text dataType, Text unit, Text ifcType, Text ifcSet)
{
    const auto matches = [&](const DescribedTexts& texts) {
        // The texts of the document's bytes are ASCII: they compare as bytes.
        if constexpr (std::is_same_v<Text, QLatin1String>)
            return holdsTexts(texts.bytes, {name, dataType, unit, ifcType, ifcSet});
        else
            return texts.name == name && texts.dataType == dataType && texts.unit == unit
                && texts.ifcType == ifcType && texts.ifcSet == ifcSet;
    };
    if (m_nextTexts < m_texts.size() && matches(*m_texts[m_nextTexts])) {
        DescribedTexts* found = m_texts[m_nextTexts].get();
        m_nextTexts = (m_nextTexts + 1) % m_texts.size();
        return found;
    }
    const uint hash = nameHash(name);
    for (auto index = m_textsByName.constFind(hash);
         index != m_textsByName.constEnd() && index.key() == hash; ++index) {
        if (matches(*m_texts[size_t(index.value())])) {
            m_nextTexts = (size_t(index.value()) + 1) % m_texts.size();
            return m_texts[size_t(index.value())].get();
        }
    }
    // The element read next makes the entry after the last.
    m_nextTexts = m_texts.size() + 1;
    return nullptr;
}

template <typename Reader> bool ZriPropertySectionReader::readNextToken(Reader& reader) const
{
    if (m_context->progressCanceled())
        reader.raiseError(aborted);
    skipBlanks(reader);
    reader.readNext();
    if (reader.atEnd() || reader.hasError()) {
        qDebug() << "ERROR";
        return false;
    }
    return true;
}

QString ZriPropertySectionReader::ownerOf(QStringView text)
{
    // Values of one object come in a run: its identifier text is looked up once per run. An
    // owner found stays one while the section is read; one passed over is looked up again.
    if (!m_owner.isEmpty() && text == m_ownerText)
        return m_owner;
    m_owner.clear();
    m_ownerIndex = -1;
    const QString owner = m_context->objectId(text);
    if (m_context->isSkipped(owner))
        return QString();
    const FactoryBase* factory = m_context->factory();
    const bool created = factory
        && (factory->getObject(owner)
            || (factory->model && factory->model->getRepository()->getObject(owner)));
    // A property list holds values of the objects of other models: the document numbers their
    // identifiers in its mapping, without objects of its own.
    const bool declared
        = factory && factory->model && m_context->idMapping().contains(text.toString());
    if (!created && !declared) {
        ++m_skipped;
        return QString();
    }
    m_ownerText = text.toString();
    m_owner = owner;
    return owner;
}

void ZriPropertySectionReader::store(
    Described& described, const QVariant& value, const QString& owner)
{
    const model::zriPropertyData& record = described.record;
    if (record.name.isEmpty()) {
        ++m_skipped;
        return;
    }
    FactoryBase* factory = m_context->factory();
    // A text, flag or number of a named datatype is stored as the factory would store it,
    // without a value object of its own.
    if (factory->model && record.dataType != model::DataTypeUnknown) {
        if (!described.kind)
            described.kind = &kindOf(record);
        Kind& kind = *described.kind;
        const bool registering = !kind.type || m_registeredBy.value(kind.type) != &kind;
        if (registering) {
            kind.type = model::PropertyType::registerType(
                record.name, record.dataType, model::DomainGeometry, record.unit, true, QString());
            m_registeredBy.insert(kind.type, &kind);
        }
        if (model::ValueSlot::holdsPlainly(*kind.type, value)) {
            model::Repository* repository = factory->model->getRepository();
            if (kind.typeIndex < 0)
                kind.typeIndex = repository->getPropertyTypeIndex(kind.type->getKeyString());
            if (m_ownerIndex < 0 || owner != m_owner)
                m_ownerIndex = repository->getObjectIndex(owner, true);
            repository->setValueAt(m_ownerIndex, kind.typeIndex, kind.type,
                record.dataType == model::DataTypeBoolean ? plainFlag(value) : value);
            if (registering && !record.ifcType.isEmpty())
                kind.type->setIfcType(record.ifcType);
            if (registering && !record.ifcSet.isEmpty())
                kind.type->setIfcSet(record.ifcSet);
            return;
        }
    }
    model::zriPropertyData full = record;
    full.value = value;
    full.objectId = owner;
    model::IProperty* property = factory->createProperty(full);
    if (property && !full.ifcType.isEmpty())
        property->getPropertyType()->setIfcType(full.ifcType);
    if (property && !full.ifcSet.isEmpty())
        property->getPropertyType()->setIfcSet(full.ifcSet);
    // The factory may have registered any type anew.
    m_registeredBy.clear();
}

ZriPropertySectionReader::Kind& ZriPropertySectionReader::kindOf(
    const model::zriPropertyData& record)
{
    QString key = record.name;
    key += QChar(0);
    key += QString::number(record.dataType);
    key += QChar(0);
    key += record.unit;
    key += QChar(0);
    key += record.ifcType;
    key += QChar(0);
    key += record.ifcSet;
    auto kind = m_kinds.find(key);
    if (kind == m_kinds.end())
        kind = m_kinds.insert(key, std::make_shared<Kind>());
    return *kind.value();
}

void ZriPropertySectionReader::reportSkipped() const
{
    if (m_skipped > 0) {
        m_context->progressError(logPrefix()
            + tr("%1 properties without a name or an object of the document were skipped.")
                  .arg(m_skipped));
    }
}

QString ZriPropertySectionReader::logPrefix() const
{
    return QStringLiteral("[%1] ").arg(m_context->fileName());
}

} // namespace datamodelZri
