#include "zripropertysectionreader.h"

#include "datazri.h"
#include "factorybase.h"
#include "zriformat.h"
#include "zrinames.h"

#include <domainGeometry3D/geometrymodel.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertysections.h>
#include <model/repository.h>

#include <QXmlStreamReader>
#include <QtDebug>

namespace datamodelZri {

namespace {

const QString aborted = QStringLiteral("Aborted");
// Per-property reading reports its progress after so many tokens.
const int progressTokens = 1000;

bool isSectionEnd(const QXmlStreamReader& reader)
{
    return reader.isEndElement() && reader.name() == names::propertySection;
}

bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

} // namespace

void ZriPropertySectionReader::readPropertySection(
    DataZri& context, QXmlStreamReader& reader, const QString& version)
{
    if (!isStartOf(reader, names::propertySection))
        return;
    m_context = &context;
    m_skipped = 0;
    // Versions compare as texts: "1.10" reads as the per-property form, "2.0" as instances.
    if (version.compare(names::instanceFormVersion) >= 0)
        readInstanceSection(reader);
    else
        readPropertyList(reader);
}

void ZriPropertySectionReader::readInstanceSection(QXmlStreamReader& reader)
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

void ZriPropertySectionReader::readPropInst(QXmlStreamReader& reader)
{
    const int number = readInt(reader.attributes().value(names::instanceNumber));
    model::zriPropertyData record;
    if (!model::readPropertyElement(reader, m_context->idMapping(), record, names::propInst)) {
        qDebug().noquote() << QStringLiteral("XML ERROR: %1").arg(reader.errorString());
        return;
    }
    record.objectId.clear();
    m_instances.insert(number, record);
}

void ZriPropertySectionReader::readPropSet(QXmlStreamReader& reader)
{
    const QString owner = ownerOf(reader);
    if (owner.isEmpty()) {
        reader.skipCurrentElement();
        return;
    }
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    if (reader.hasError()) {
        qDebug().noquote() << QStringLiteral("XML ERROR: %1").arg(reader.errorString());
        return;
    }
    const QStringList numbers = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& numberText : numbers) {
        bool ok = false;
        const int number = numberText.toInt(&ok);
        const auto instance = m_instances.constFind(number);
        if (ok && instance != m_instances.constEnd())
            store(instance.value(), owner);
        else
            ++m_skipped;
    }
}

void ZriPropertySectionReader::readPropertyList(QXmlStreamReader& reader)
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

void ZriPropertySectionReader::readProperty(QXmlStreamReader& reader)
{
    const QString owner = ownerOf(reader);
    model::zriPropertyData record;
    if (!model::readPropertyElement(reader, m_context->idMapping(), record) || owner.isEmpty())
        return;
    store(record, owner);
}

bool ZriPropertySectionReader::readNextToken(QXmlStreamReader& reader) const
{
    if (m_context->progressCanceled())
        reader.raiseError(aborted);
    reader.readNext();
    if (reader.atEnd() || reader.hasError()) {
        qDebug() << "ERROR";
        return false;
    }
    return true;
}

QString ZriPropertySectionReader::ownerOf(QXmlStreamReader& reader)
{
    const QString owner = m_context->objectId(reader.attributes().value(names::refId));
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
    return owner;
}

void ZriPropertySectionReader::store(model::zriPropertyData record, const QString& owner)
{
    if (record.name.isEmpty()) {
        ++m_skipped;
        return;
    }
    record.objectId = owner;
    FactoryBase* factory = m_context->factory();
    // A text, flag or number of a named datatype is stored as the factory would store it,
    // without a value object of its own.
    if (factory->model && record.dataType != model::DataTypeUnknown) {
        model::PropertyType* type = model::PropertyType::registerType(record.name,
            record.dataType, model::DomainGeometry, record.unit, true, QString());
        if (model::ValueSlot::holdsPlainly(*type, record.value)) {
            factory->model->getRepository()->setValue(owner, type, record.value);
            if (!record.ifcType.isEmpty())
                type->setIfcType(record.ifcType);
            return;
        }
    }
    model::IProperty* property = factory->createProperty(record);
    if (property && !record.ifcType.isEmpty())
        property->getPropertyType()->setIfcType(record.ifcType);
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
