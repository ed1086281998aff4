#include "dwftoolkit.h"

#include "dwfarchive.h"

#include <QXmlStreamReader>

namespace DWFToolkit {

using DWFCore::DWFException;

namespace {

const char* const contentFunction = "DWFToolkit::DWFContent::load";
const char* const definitionFunction = "DWFToolkit::DWFSection::getObjectDefinition";

QString attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

QStringList references(const QXmlStreamReader& xml)
{
    return attribute(xml, "refs").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool readPart(
    const QSharedPointer<const DWFCore::DWFArchive>& archive, const QString& href, QByteArray& data)
{
    return archive && archive->read(href, data);
}

void throwXmlError(const QXmlStreamReader& xml, const QString& href, const char* function)
{
    throw DWFException(QStringLiteral("[%1]: %2 (line %3, column %4)")
                           .arg(href, xml.errorString())
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber()),
        QLatin1String(function));
}

void readInstance(QXmlStreamReader& xml, DWFDefinedObjectInstance& instance)
{
    instance.m_id = attribute(xml, "id");
    instance.m_object = attribute(xml, "object");
    instance.m_node = attribute(xml, "node");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Properties")) {
            instance.m_properties.readProperties(xml);
        } else if (xml.name() == QLatin1String("Instance")) {
            auto child = QSharedPointer<DWFDefinedObjectInstance>::create();
            readInstance(xml, *child);
            instance.m_children.append(child);
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

DWFContentReader::~DWFContentReader() = default;
void DWFContentReader::notifyStartElement(const QString&)
{
}
void DWFContentReader::notifyEndElement(const QString&)
{
}
void DWFContentReader::notifyStartNamespace(const QString&, const QString&)
{
}
void DWFContentReader::notifyEndNamespace(const QString&)
{
}
void DWFContentReader::notifyCharacterData(const QString&)
{
}
void DWFContentReader::provideVersion(const QString&)
{
}
void DWFContentReader::provideClass(const QString&)
{
}
DWFEntity* DWFContentReader::provideEntity(DWFEntity* entity, const QStringList&)
{
    return entity;
}
DWFObject* DWFContentReader::provideObject(DWFObject* object, const QStringList&)
{
    return object;
}
void DWFContentReader::provideGroup(const QString&)
{
}
void DWFContentReader::provideSharedProperty(const DWFProperty&)
{
}
DWFNode* DWFContentReader::provideNode(DWFNode* node, const QStringList&)
{
    return node;
}
void DWFContentReader::providePropertySet(const QString&)
{
}
void DWFContentReader::resolveClasses()
{
}
void DWFContentReader::resolveFeatures()
{
}
void DWFContentReader::resolveEntities()
{
}
void DWFContentReader::resolveObjects()
{
}
void DWFContentReader::resolveGroups()
{
}
void DWFContentReader::resolvePropertySets()
{
}

DWFContent::DWFContent(QSharedPointer<const DWFCore::DWFArchive> archive, const DWFString& href)
    : m_archive(std::move(archive))
    , m_href(href)
{
}

void DWFContent::readObject(QXmlStreamReader& xml, DWFObject& object)
{
    object.m_id = attribute(xml, "id");
    object.m_name = attribute(xml, "name");
    object.m_entity = attribute(xml, "entity");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Properties")) {
            object.m_properties.readProperties(xml);
        } else if (xml.name() == QLatin1String("Object")) {
            auto child = QSharedPointer<DWFObject>::create();
            readObject(xml, *child);
            object.m_children.append(child);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void DWFContent::load(DWFContentReader* reader, unsigned int providerFlags)
{
    if (reader)
        reader->setProviderFlags(providerFlags);
    QByteArray data;
    if (!readPart(m_archive, m_href, data))
        throw DWFException(
            QStringLiteral("Content [%1] is missing").arg(m_href), QLatin1String(contentFunction));
    m_instances.clear();
    QXmlStreamReader xml(data);
    const auto active = [reader] { return reader && reader->getProviderFlags() != 0; };
    if (xml.readNextStartElement()) {
        if (active())
            reader->provideVersion(attribute(xml, "version"));
        while (xml.readNextStartElement()) {
            const QString group = xml.name().toString();
            if (active())
                reader->notifyStartElement(group);
            while (xml.readNextStartElement()) {
                const QStringRef name = xml.name();
                if (name == QLatin1String("Entity")) {
                    DWFEntity entity;
                    entity.m_id = attribute(xml, "id");
                    const QStringList refs = references(xml);
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("Properties"))
                            entity.m_properties.readProperties(xml);
                        else
                            xml.skipCurrentElement();
                    }
                    if (active())
                        reader->provideEntity(&entity, refs);
                } else if (name == QLatin1String("Object")) {
                    DWFObject object;
                    readObject(xml, object);
                    QStringList refs;
                    if (!object.m_entity.isEmpty())
                        refs.append(object.m_entity);
                    if (active())
                        reader->provideObject(&object, refs);
                } else if (name == QLatin1String("Node")) {
                    DWFNode node;
                    node.id = attribute(xml, "id");
                    node.references = references(xml);
                    xml.skipCurrentElement();
                    if (active())
                        reader->provideNode(&node, node.references);
                } else if (name == QLatin1String("Instance")) {
                    bool ok = false;
                    DWFInstance instance;
                    instance.node = attribute(xml, "node").toInt(&ok);
                    instance.renderedElement = attribute(xml, "rendered");
                    if (ok)
                        m_instances.append(instance);
                    xml.skipCurrentElement();
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (active())
                reader->notifyEndElement(group);
        }
    }
    if (xml.hasError())
        throwXmlError(xml, m_href, contentFunction);
    if (active()) {
        reader->resolveClasses();
        reader->resolveFeatures();
        reader->resolveEntities();
        reader->resolveObjects();
        reader->resolveGroups();
        reader->resolvePropertySets();
    }
    m_loaded = true;
}

DWFPropertyContainer DWFObjectDefinition::getInstanceProperties(
    const DWFDefinedObjectInstance& instance) const
{
    DWFPropertyContainer result = m_objects.value(instance.object());
    for (const DWFProperty* property : instance.m_properties.getProperties())
        result.addProperty(*property);
    return result;
}

std::unique_ptr<DWFObjectDefinition> DWFSection::getObjectDefinition(unsigned int) const
{
    const QList<const DWFResource*> resources
        = findResourcesByRole(QStringLiteral("object definition"));
    if (resources.isEmpty())
        throw DWFException(QStringLiteral("The section holds no object definition"),
            QLatin1String(definitionFunction));
    QByteArray data;
    const QString href = resources.first()->href();
    if (!readPart(m_archive, href, data))
        throw DWFException(QStringLiteral("Object definition [%1] is missing").arg(href),
            QLatin1String(definitionFunction));
    auto definition = std::make_unique<DWFObjectDefinition>();
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Objects")) {
                while (xml.readNextStartElement()) {
                    const QString id = attribute(xml, "id");
                    DWFPropertyContainer properties;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("Properties"))
                            properties.readProperties(xml);
                        else
                            xml.skipCurrentElement();
                    }
                    if (!definition->m_objects.contains(id))
                        definition->m_objects.insert(id, properties);
                }
            } else if (xml.name() == QLatin1String("Instances")) {
                while (xml.readNextStartElement()) {
                    auto instance = QSharedPointer<DWFDefinedObjectInstance>::create();
                    readInstance(xml, *instance);
                    definition->m_roots.append(instance);
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError())
        throwXmlError(xml, href, definitionFunction);
    return definition;
}

} // namespace DWFToolkit
