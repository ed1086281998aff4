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

#include <QXmlStreamReader>
#include <QtDebug>

#include <limits>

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
        const int number = numberText.toInt(&ok);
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
    DescribedTexts* texts = findTexts(name, dataType, unit, ifcType);
    std::unique_ptr<DescribedTexts> made;
    if (!texts) {
        made = std::make_unique<DescribedTexts>();
        made->name = name.toString();
        made->dataType = dataType.toString();
        made->unit = unit.toString();
        made->ifcType = ifcType.toString();
    }
    const int type
        = texts ? texts->described.record.dataType : model::stringToDataType(made->dataType);
    const bool identifiers = type == model::DataTypeID || type == model::DataTypeIDREF;
    // A value kept from the last element keeps its text; the room is used again otherwise.
    if (m_valueText.isDetached())
        m_valueText.resize(0);
    else
        m_valueText = QString();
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
    if (made) {
        made->described.record = model::propertyRecord(
            QString(), made->name, made->dataType, made->unit, made->ifcType, QString(), mapping);
        made->described.record.value = QVariant();
        texts = made.get();
        m_textsByName.insert(qHash(QStringView(texts->name)), int(m_texts.size()));
        m_texts.push_back(std::move(made));
    }
    value = valueOf(type, m_valueText, mapping);
    described = &texts->described;
    return true;
}

ZriPropertySectionReader::DescribedTexts* ZriPropertySectionReader::findTexts(
    QStringView name, QStringView dataType, QStringView unit, QStringView ifcType)
{
    const auto matches = [&](const DescribedTexts& texts) {
        return texts.name == name && texts.dataType == dataType && texts.unit == unit
            && texts.ifcType == ifcType;
    };
    if (m_nextTexts < m_texts.size() && matches(*m_texts[m_nextTexts])) {
        DescribedTexts* found = m_texts[m_nextTexts].get();
        m_nextTexts = (m_nextTexts + 1) % m_texts.size();
        return found;
    }
    const uint hash = qHash(name);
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
    if (!created) {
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
            return;
        }
    }
    model::zriPropertyData full = record;
    full.value = value;
    full.objectId = owner;
    model::IProperty* property = factory->createProperty(full);
    if (property && !full.ifcType.isEmpty())
        property->getPropertyType()->setIfcType(full.ifcType);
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
