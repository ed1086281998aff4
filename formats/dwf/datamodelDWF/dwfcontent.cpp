/*
 * Turns two kinds of XML part from the package's archive into data, throwing DWFException when a
 * part is missing or malformed. The content part is parsed in one forward pass: entities, objects
 * and nodes go to a DWFContentReader as they are met, while instances are kept in the content
 * itself. The object definition part is first gathered whole, because its instances refer to one
 * another by id, and is then linked into trees whose properties are merged on request. Both passes
 * share one QXmlStreamReader convention: a helper is entered on a start element and leaves at its
 * end element, so attributes have to be read before children.
 */
#include "dwftoolkit.h"

#include "dwfarchive.h"

#include <basic/filenumbers.h>

#include <QSet>
#include <QXmlStreamReader>

#include <functional>

namespace DWFToolkit {

using DWFCore::DWFException;

// An object definition's element with its children as the identifiers its children attribute
// lists.
struct DefinedElement
{
    DWFString id;
    // For an instance, the id of the defined object whose properties it inherits; it is not used
    // for elements read from Objects.
    DWFString object;
    // Holds one id at most, even when the nodes attribute lists several.
    DWFString node;
    QStringList children;
    DWFPropertyContainer properties;
    // Ids of shared property sets, looked up only when an instance's properties are asked for.
    QStringList refs;
};

namespace {

const char* const contentFunction = "DWFToolkit::DWFContent::load";
const char* const definitionFunction = "DWFToolkit::DWFSection::getObjectDefinition";

// Runs of spaces yield no empty ids: "a  b" gives a and b, and an absent attribute gives an empty
// list.
QStringList references(const QXmlStreamReader& xml)
{
    return attribute(xml, "refs").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A null archive counts as a missing part, so callers have one failure to handle.
bool readPart(
    const QSharedPointer<const DWFCore::DWFArchive>& archive, const QString& href, QByteArray& data)
{
    return archive && archive->read(href, data);
}

// Parse errors end the reading loops just as an end element does, so callers test hasError() after
// their loops and then call this to report the place. It does not return.
void throwXmlError(const QXmlStreamReader& xml, const QString& href, const char* function)
{
    throw DWFException(QStringLiteral("[%1]: %2 (line %3, column %4)")
                           .arg(href, xml.errorString())
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber()),
        QLatin1String(function));
}

// The properties of an element of an object definition: its own Property children (in its
// Properties element or straight inside) and the property sets its Properties element refers
// to (refs).
void readDefinedProperties(QXmlStreamReader& xml, DWFPropertyContainer& own, QStringList& refs)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Properties")) {
            // The refs belong to the start element, so they are taken before readProperties moves
            // the reader on. They are appended, so several Properties elements add up.
            refs << references(xml);
            own.readProperties(xml);
        } else if (xml.name() == QLatin1String("Property")) {
            own.readProperty(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Consumes the whole element whatever its name, which lets the loops over Objects and Instances go
// straight to the next sibling.
DefinedElement readDefinedElement(QXmlStreamReader& xml)
{
    DefinedElement element;
    element.id = attribute(xml, "id");
    element.object = attribute(xml, "object");
    // Takes the first non-empty id only: " 12 15" gives "12".
    element.node
        = attribute(xml, "nodes").section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    element.children = attribute(xml, "children").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    readDefinedProperties(xml, element.properties, element.refs);
    return element;
}

} // namespace

// The reader's callbacks do nothing by default, so a subclass overrides just those it needs.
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
void DWFContentReader::provideVersion(const QString&)
{
}
void DWFContentReader::provideClass(const QString&)
{
}
// The default hands back the pointer it was given and takes no ownership.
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

// Fills the object from the element the reader stands on and recurses for nested Object elements.
// At depth 256 a nested Object falls through to the skipping branch, which bounds the recursion
// and still leaves the reader at the right place.
void DWFContent::readObject(QXmlStreamReader& xml, DWFObject& object, int depth)
{
    // Objects nested deeper than this keep their upper levels only.
    constexpr int maxDepth = 256;
    object.m_id = attribute(xml, "id");
    object.m_name = attribute(xml, "label");
    object.m_entity = attribute(xml, "entityRef");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Properties")) {
            object.m_properties.readProperties(xml);
        } else if (xml.name() == QLatin1String("Property")) {
            object.m_properties.readProperty(xml);
        } else if (xml.name() == QLatin1String("Object") && depth < maxDepth) {
            auto child = QSharedPointer<DWFObject>::create();
            readObject(xml, *child, depth + 1);
            object.m_children.append(child);
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Without a reader the part is still parsed, which fills m_instances. On malformed XML the
// exception comes after callbacks for the elements already read, so a reader must be ready to
// discard what it received.
void DWFContent::load(DWFContentReader* reader, unsigned int providerFlags)
{
    if (reader)
        reader->setProviderFlags(providerFlags);
    QByteArray data;
    if (!readPart(m_archive, m_href, data))
        throw DWFException(
            QStringLiteral("Content [%1] is missing").arg(m_href), QLatin1String(contentFunction));
    // Cleared only once the part has been read, so a missing part leaves earlier instances
    // untouched; a repeated load does not add to them.
    m_instances.clear();
    QXmlStreamReader xml(data);
    // The flags are asked for anew before each group of callbacks, so a reader that sets them to 0
    // midway gets no more calls while parsing goes on.
    const auto active = [reader] { return reader && reader->getProviderFlags() != 0; };
    if (xml.readNextStartElement()) {
        if (active())
            reader->provideVersion(attribute(xml, "version"));
        while (xml.readNextStartElement()) {
            // Copied because the end notification needs the name after the reader has moved
            // through the children.
            const QString group = xml.name().toString();
            if (active())
                reader->notifyStartElement(group);
            // Elements are recognised by their own name, whichever group holds them.
            while (xml.readNextStartElement()) {
                const QStringRef name = xml.name();
                if (name == QLatin1String("Entity")) {
                    // The entity lives on the stack for this turn only, so a reader must copy what
                    // it wants to keep; the pointer it returns is not used. The same goes for
                    // objects and nodes below.
                    DWFEntity entity;
                    entity.m_id = attribute(xml, "id");
                    const QStringList refs = references(xml);
                    // Property values come in a Properties element or straight inside.
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("Properties"))
                            entity.m_properties.readProperties(xml);
                        else if (xml.name() == QLatin1String("Property"))
                            entity.m_properties.readProperty(xml);
                        else
                            xml.skipCurrentElement();
                    }
                    if (active())
                        reader->provideEntity(&entity, refs);
                } else if (name == QLatin1String("Object")) {
                    DWFObject object;
                    // Nested objects are not announced on their own; the reader reaches them
                    // through the outermost object.
                    readObject(xml, object);
                    QStringList refs;
                    // An object without an entity gives an empty list, not a list with one empty
                    // id.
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
                    instance.node = basic::plainInteger(attribute(xml, "node"), &ok);
                    instance.renderedElement = attribute(xml, "renderableRef");
                    // An instance whose node attribute is not accepted as an integer is dropped.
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
    // These calls come after the whole part has been parsed without error, so references to
    // elements further down can be resolved by then.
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

// The position of a key in keys is the position of its property in result, so both must start
// empty and grow together. Without overrides the first property of a name and category stays; with
// it a later one takes over its position.
void DWFObjectDefinition::addProperties(DWFPropertyContainer& result, QStringList& keys,
    const QList<const DWFProperty*>& properties, bool overrides)
{
    for (const DWFProperty* property : properties) {
        // The line break keeps the two parts apart, so name "ab" with category "c" differs from
        // "a" with "bc".
        const QString key = property->name() + QLatin1Char('\n') + property->category();
        const int index = keys.indexOf(key);
        if (index < 0) {
            keys.append(key);
            result.addProperty(*property);
        } else if (overrides) {
            result.replaceProperty(index, *property);
        }
    }
}

DWFPropertyContainer DWFObjectDefinition::getInstanceProperties(
    const DWFDefinedObjectInstance& instance) const
{
    // The defined object's own properties, then the instance's own, which replace those of
    // the same name and category, then the property sets that the instance and its object
    // refer to, for names not given yet.
    DWFPropertyContainer result;
    QStringList keys;
    // An unknown object id gives an empty object, leaving the instance's own properties and sets.
    const DefinedObject object = m_objects.value(instance.object());
    addProperties(result, keys, object.properties.getProperties(), false);
    addProperties(result, keys, instance.m_properties.getProperties(), true);
    // For example, if the object has Colour red, the instance Colour blue and a set Colour green,
    // all in one category, the result is blue at index 0. Between sets, the instance's come first
    // and win over the object's.
    for (const QStringList& refs : {instance.m_refs, object.refs}) {
        for (const QString& ref : refs)
            addProperties(result, keys, m_propertySets.value(ref).getProperties(), false);
    }
    return result;
}

// Reads only the first resource with the role, and ignores the argument. The caller owns the
// result, which is never null, as each failure throws.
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
    QList<DefinedElement> instances;
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("Properties")) {
                const QString id = attribute(xml, "id");
                DWFPropertyContainer properties;
                properties.readProperties(xml);
                // The first set with a given id is kept and later ones are passed over; objects
                // follow the same rule.
                if (!definition->m_propertySets.contains(id))
                    definition->m_propertySets.insert(id, properties);
            } else if (name == QLatin1String("Objects")) {
                while (xml.readNextStartElement()) {
                    const DefinedElement element = readDefinedElement(xml);
                    if (!definition->m_objects.contains(element.id))
                        definition->m_objects.insert(
                            element.id, {element.properties, element.refs});
                }
            } else if (name == QLatin1String("Instances")) {
                // Only collected here, since an instance may list children that appear further
                // down.
                while (xml.readNextStartElement())
                    instances.append(readDefinedElement(xml));
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError())
        throwXmlError(xml, href, definitionFunction);
    // Runs after the error check, so no trees are built from a part that broke off.
    definition->resolveInstances(instances);
    return definition;
}

void DWFObjectDefinition::resolveInstances(const QList<DefinedElement>& elements)
{
    QHash<QString, QSharedPointer<DWFDefinedObjectInstance>> byId;
    // Keeps document order, which a QHash does not, so the roots come out in the order of the
    // file.
    QList<QSharedPointer<DWFDefinedObjectInstance>> ordered;
    for (const DefinedElement& element : elements) {
        if (byId.contains(element.id))
            continue;
        auto instance = QSharedPointer<DWFDefinedObjectInstance>::create();
        instance->m_id = element.id;
        instance->m_object = element.object;
        instance->m_node = element.node;
        instance->m_properties = element.properties;
        instance->m_refs = element.refs;
        byId.insert(element.id, instance);
        ordered.append(instance);
    }
    // Every instance hangs under the first instance that lists it; one that no instance lists
    // is a root. An instance is placed once, so a listing that would close a cycle or name an
    // instance twice is passed over.
    QSet<QString> placed;
    QHash<QString, QStringList> childrenOf;
    for (const DefinedElement& element : elements) {
        // The children are taken from the first element with an id, matching the instance kept
        // above.
        if (childrenOf.contains(element.id))
            continue;
        childrenOf.insert(element.id, element.children);
        for (const QString& child : element.children) {
            // Unknown ids and an instance listing itself do not count, so an instance listed only
            // by itself is still a root.
            if (child != element.id && byId.contains(child))
                placed.insert(child);
        }
    }
    // Trees deeper than maxDepth keep their upper levels only.
    constexpr int maxDepth = 256;
    QSet<QString> attached;
    // The walk is depth-first, and this decides which parent is first: if A lists B and C, and B
    // lists C, then C hangs under B, because B's subtree is finished before A's next child. A
    // std::function is used so that the lambda can call itself.
    std::function<void(const QSharedPointer<DWFDefinedObjectInstance>&, int)> attach
        = [&](const QSharedPointer<DWFDefinedObjectInstance>& parent, int depth) {
              if (depth >= maxDepth)
                  return;
              for (const QString& childId : childrenOf.value(parent->m_id)) {
                  // An id that names no instance gives a null pointer and is skipped.
                  const auto child = byId.value(childId);
                  if (!child || attached.contains(childId))
                      continue;
                  // Marked before descending, so a loop ends: with 1 listing 2, 2 listing 3 and 3
                  // listing 2, the last listing is skipped. It also keeps shared pointers from
                  // forming a ring that would never be freed.
                  attached.insert(childId);
                  parent->m_children.append(child);
                  attach(child, depth + 1);
              }
          };
    for (const auto& instance : ordered) {
        if (placed.contains(instance->m_id))
            continue;
        // Marking the root stops it from becoming its own child when it lists itself.
        attached.insert(instance->m_id);
        m_roots.append(instance);
        attach(instance, 0);
    }
}

} // namespace DWFToolkit
