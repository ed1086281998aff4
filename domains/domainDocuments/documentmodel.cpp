/*
 * Keeps a tree of containers and documents below one root and presents the metadata fields of its
 * elements as typed properties. One table of field names and data types feeds the registration,
 * the field check and the list of types on offer. A read asks the base class for a stored value
 * first and then computes the answer from the element, climbing to its containers for some fields.
 * A write takes the opposite path, from a value through validation into the element. An accepted
 * write to a field marks the model as modified and, inside a DocumentProject, asks for the
 * element's metadata to be fetched again.
 */
#include "documentmodel.h"

#include "documentelements.h"
#include "documentproject.h"
#include "webservice.h"

#include <model/fileobjectids.h>
#include <model/project.h>

#include <model/propertytype.h>

#include <basic/serializable.h>

#include <geometry/point3d.h>
#include <geometry/sitelimits.h>

namespace domainDocuments {

namespace {

QString rootIdOf(const QString& modelId, const QString& rootId)
{
    return rootId.isEmpty() ? modelId + QStringLiteral("-oh") : rootId;
}

// Name and data type together identify a field. A new row is registered and offered without
// further work, but it also needs a branch in getProperty, which otherwise answers null for it,
// and one in setPropertyValue, which otherwise answers 0.
struct FieldType
{
    const char* name;
    int dataType;
};

// The document fields offered as properties, in the order of registration.
const FieldType FieldTypes[] = {
    {"URL", model::DataTypeAnyURI},
    {"RemoteURL", model::DataTypeAnyURI},
    {"Comment", model::DataTypeString},
    {"GpsLocationJSON", model::DataTypeString},
    {"GpsLocation", model::DataTypeString},
    {"GpsDirectionJSON", model::DataTypeString},
    {"Created", model::DataTypeDateTime},
    {"CreatedBy", model::DataTypeString},
    {"Type", model::DataTypeString},
    {"DocumentID", model::DataTypeIDREF},
    {"RefDateTimeStart", model::DataTypeDateTime},
    {"RefDateTimeFinish", model::DataTypeDateTime},
    {"RefLocationID", model::DataTypeIDREF},
    {"RefLocationFrom", model::DataTypeDouble},
    {"RefLocationTo", model::DataTypeDouble},
    {"ModelLocation", model::DataTypeString},
};

// The fields whose value a document may take from its containers.
bool isInheritableField(const QString& name)
{
    // A name added here needs a climbing loop in getProperty as well, since the registration by
    // itself computes nothing.
    return name == QLatin1String("GpsLocationJSON") || name == QLatin1String("GpsLocation")
        || name == QLatin1String("GpsDirectionJSON") || name == QLatin1String("CreatedBy");
}

} // namespace

// The IModel base is built before the members, so getID() already answers in the initialiser of
// m_root.
DocumentModel::DocumentModel(QObject* parent)
    : QObject(parent)
    , m_root(new Container(nullptr, rootIdOf(getID(), QString()), tr("newDocumentModel")))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

DocumentModel::DocumentModel(
    const QString& id, const QString& rootName, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(id)
    , m_root(new Container(nullptr, rootIdOf(id, rootId), rootName))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

DocumentModel::~DocumentModel()
{
    // The children go before the repository is cleared, in the same order as in clear(). The root,
    // which outlives a clear(), goes last.
    m_root->deleteChildren();
    model::IModel::clear();
    model::detachAndDelete(m_root);
}

const QString& DocumentModel::getName() const
{
    return m_root->getName();
}

void DocumentModel::setName(const QString& name)
{
    m_root->setName(name);
}

void DocumentModel::registerDefaultPropertyTypes()
{
    for (const FieldType& field : FieldTypes) {
        const QString name = QLatin1String(field.name);
        model::PropertyType::registerType(
            name, field.dataType, DomainBit, QString(), isInheritableField(name), QString());
    }
}

namespace {

// Both parts have to match: "URL" with DataTypeAnyURI is a field, "URL" with DataTypeString is
// not. The search ends at the first row with the name, so a name may stand in the table only once.
bool isField(const QString& name, int dataType)
{
    for (const FieldType& field : FieldTypes) {
        if (name == QLatin1String(field.name))
            return dataType == field.dataType;
    }
    return false;
}

// Null at the top of the tree or below a parent of another kind, which is what ends the climbing
// loops in getProperty.
DocumentsBaseElement* documentsParent(const DocumentsBaseElement* element)
{
    return dynamic_cast<DocumentsBaseElement*>(element->getParent());
}

} // namespace

model::IProperty* DocumentModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    if (!node)
        return nullptr;
    // A stored value wins over the computed field, and what the base class reported through
    // inherited then stands.
    if (model::IProperty* stored
        = model::IModel::getProperty(node, name, dataType, inherit, inherited))
        return stored;
    auto* element = dynamic_cast<DocumentsBaseElement*>(node->getObject());
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!element || !type || !isField(name, dataType))
        return nullptr;
    if (inherited)
        *inherited = false;
    auto* project = dynamic_cast<DocumentProject*>(getProject());
    // The answers are held in m_computed by element identifier and type, so the pointer stays
    // usable after this call and remains the model's, not the caller's.
    const auto value
        = [&](const QVariant& v) { return m_computed.value(element->getID(), type, v); };
    const model::LocationMetaData& metaData = element->getLocationMetaData();
    if (name == QLatin1String("URL"))
        return value(locationText(element->getUrl()));
    if (name == QLatin1String("RemoteURL"))
        return value(locationText(element->getRemoteUrl()));
    if (name == QLatin1String("Comment"))
        return value(element->getComment());
    if (name == QLatin1String("Created"))
        return value(metaData.getCreated());
    // The nearest creator that is not empty wins. If the element and its folder have none but the
    // folder above has one, the loop runs twice and raises the flag on the second round. Without
    // inherit it does not run at all, and an empty result is answered with null, not with an empty
    // value.
    if (name == QLatin1String("CreatedBy")) {
        QString creator = metaData.getCreatedBy();
        for (DocumentsBaseElement* up = documentsParent(element);
             creator.isEmpty() && inherit && up; up = documentsParent(up)) {
            creator = up->getLocationMetaData().getCreatedBy();
            if (!creator.isEmpty() && inherited)
                *inherited = true;
        }
        return creator.isEmpty() ? nullptr : value(creator);
    }
    if (name == QLatin1String("GpsLocationJSON") || name == QLatin1String("GpsLocation")) {
        // Within a project a position may also be derived from a building structure reference, for
        // the element as well as for a container above it. Without a project only the position in
        // the metadata counts.
        const auto effective = [project](const DocumentsBaseElement* e) {
            return project ? project->getEffectiveLocation(e)
                           : e->getLocationMetaData().getGeoLocation();
        };
        basic::GeoLocation location = effective(element);
        for (DocumentsBaseElement* up = documentsParent(element);
             !location.isValid() && inherit && up; up = documentsParent(up)) {
            location = effective(up);
            if (location.isValid() && inherited)
                *inherited = true;
        }
        if (!location.isValid())
            return nullptr;
        return value(
            name == QLatin1String("GpsLocation") ? location.toString() : location.toJson(false));
    }
    if (name == QLatin1String("GpsDirectionJSON")) {
        basic::GpsDirection direction = metaData.getDirection();
        for (DocumentsBaseElement* up = documentsParent(element);
             !direction.isValid() && inherit && up; up = documentsParent(up)) {
            direction = up->getLocationMetaData().getDirection();
            if (direction.isValid() && inherited)
                *inherited = true;
        }
        return direction.isValid() ? value(basic::toJsonString(direction.toVariantMap())) : nullptr;
    }
    if (name == QLatin1String("ModelLocation")) {
        if (!metaData.hasModelRefPoint())
            return nullptr;
        const geometry3D::Point& p = metaData.getModelRefPoint();
        // The form is the one setPropertyValue splits again: the point (1.5, 2, 0) reads
        // "1.500000;2.000000;0.000000", with a decimal point in any locale.
        return value(
            QStringLiteral("%1;%2;%3").arg(p.x, 0, 'f', 6).arg(p.y, 0, 'f', 6).arg(p.z, 0, 'f', 6));
    }
    if (name == QLatin1String("Type")) {
        QString text = metaData.getType();
        if (type->isInheritable() && inherit) {
            for (DocumentsBaseElement* up = documentsParent(element); text.isEmpty() && up;
                 up = documentsParent(up))
                text = up->getLocationMetaData().getType();
        }
        return text.isEmpty() ? nullptr : value(text);
    }
    if (name == QLatin1String("DocumentID"))
        return value(metaData.getID());
    if (name == QLatin1String("RefLocationID"))
        return value(metaData.getBuildingStructureId());
    if (name == QLatin1String("RefDateTimeStart"))
        return value(metaData.getReferenceDate());
    if (name == QLatin1String("RefDateTimeFinish"))
        return value(metaData.getReferenceEndDate());
    // Both stations share one 2D point: "RefLocationFrom" is its x and "RefLocationTo" its y.
    if (name == QLatin1String("RefLocationFrom"))
        return value(metaData.getBuildingStructureRefPosition().x);
    if (name == QLatin1String("RefLocationTo"))
        return value(metaData.getBuildingStructureRefPosition().y);
    return nullptr;
}

int DocumentModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Answers 1 for a value taken, 0 for a name or element not handled here and -1 for a refused
    // value. Any answer of the base class other than 0 is final, so the steps below, including the
    // modified mark, are then skipped.
    if (const int handled = model::IModel::setPropertyValue(objectId, name, dataType, value))
        return handled;
    auto* element = dynamic_cast<DocumentsBaseElement*>(getRepository()->getObject(objectId));
    if (!element)
        return 0;
    model::LocationMetaData& metaData = element->getLocationMetaData();
    const QString text = value.toString();
    // "GroupBy" is not in the field table, so it is handled before isField would turn it away. The
    // text goes both into a stored property and into the web service itself.
    if (name == QLatin1String("GroupBy") && dataType == model::DataTypeString) {
        auto* service = dynamic_cast<WebService*>(element);
        if (!service)
            return 0;
        setObjectPropertyValue(objectId, name, dataType, DomainBit, text, true, false);
        service->setGroupBy(text);
    } else if (!isField(name, dataType)) {
        return 0;
    } else if (name == QLatin1String("URL")) {
        // A location given as a value is a name like any other: it may not climb out of the
        // folder it is relative to.
        if (!text.isEmpty() && !staysInsideItsFolder(text))
            return -1;
        element->setUrl(locationFromText(text));
    } else if (name == QLatin1String("RemoteURL")) {
        element->setRemoteUrl(QUrl(text));
    } else if (name == QLatin1String("CreatedBy")) {
        metaData.setCreatedBy(text);
    } else if (name == QLatin1String("Comment")) {
        element->setComment(text);
    } else if (name == QLatin1String("Type")) {
        metaData.setType(text);
    } else if (name == QLatin1String("GpsLocationJSON") || name == QLatin1String("GpsLocation")) {
        // Parsed and checked before anything is written, so a refusal keeps the old position. An
        // empty text skips the checks and replaces the position with a default-constructed one.
        basic::GeoLocation location;
        if (!text.isEmpty()) {
            location = name == QLatin1String("GpsLocation") ? basic::GeoLocation::fromString(text)
                                                            : basic::GeoLocation::fromJson(text);
            // The altitude is a length like any other: one beyond any real site is refused.
            if (!location.isValid()
                || (location.hasAltitude && !geometry3D::withinSite(location.altitude)))
                return -1;
        }
        metaData.setGeoLocation(location);
    } else if (name == QLatin1String("GpsDirectionJSON")) {
        basic::GpsDirection direction;
        if (!text.isEmpty()) {
            direction.fromVariantMap(basic::fromJsonString(text));
            if (!direction.isValid())
                return -1;
        }
        metaData.setDirection(direction);
    } else if (name == QLatin1String("ModelLocation")) {
        if (text.isEmpty()) {
            metaData.clearModelRefPoint();
        } else {
            const QStringList parts = text.split(QLatin1Char(';'));
            // Exactly three parts are needed: "1;2" and "1;2;3;4" are both refused. The loop stops
            // at the first part that does not read, and the point is set only after all three have
            // passed.
            bool ok = parts.size() == 3;
            double xyz[3] = {0.0, 0.0, 0.0};
            for (int i = 0; ok && i < 3; ++i)
                ok = geometry3D::readSiteNumber(parts.at(i), xyz[i]);
            if (!ok)
                return -1;
            metaData.setModelRefPoint(geometry3D::Point(xyz[0], xyz[1], xyz[2]));
        }
    } else if (name == QLatin1String("RefLocationID")) {
        metaData.setBuildingStructureId(text);
        // A valid position of the element's own goes before the structure reference in
        // getEffectiveLocation. Left in place, the old one would hide the position that the new
        // reference leads to.
        metaData.setGeoLocation(basic::GeoLocation());
    } else if (name == QLatin1String("RefLocationFrom") || name == QLatin1String("RefLocationTo")) {
        // A text that is no number gives 0; "nan", an endless station or one beyond any real
        // site is refused.
        geometry2D::Point stations = metaData.getBuildingStructureRefPosition();
        // The point is a copy of both stations. Only the named one is replaced, the other is
        // written back as it was, and a refusal leaves the metadata untouched.
        if (!geometry3D::readOptionalSiteNumber(
                text, name == QLatin1String("RefLocationFrom") ? stations.x : stations.y))
            return -1;
        metaData.setBuildingStructureRefPosition(stations);
    } else if (name == QLatin1String("RefDateTimeStart")) {
        metaData.setReferenceDate(value.toDateTime());
    } else if (name == QLatin1String("RefDateTimeFinish")) {
        metaData.setReferenceEndDate(value.toDateTime());
    } else {
        // "Created" and "DocumentID" end here: they are in the field table and can be read, but no
        // branch writes them.
        return 0;
    }
    getMetaData().setModified();
    if (auto* project = dynamic_cast<DocumentProject*>(getProject()))
        project->resetDocumentMetaData(element);
    return 1;
}

void DocumentModel::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // Without the documents bit nothing is added, not even the types of the base class.
    if (!(domainMask & DomainBit))
        return;
    model::IModel::getPropertyTypes(domainMask, types);
    for (const FieldType& field : FieldTypes) {
        const model::PropertyTypeKey key(QLatin1String(field.name), field.dataType);
        // Keyed by name and data type, so an entry that is already there is replaced, not doubled.
        types.insert(model::PropertyTypeKey::makeKeyString(key.getName(), key.getDataType()), key);
    }
}

void DocumentModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    getPropertyTypes(domainMask, types);
}

void DocumentModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    // Emptying the repository drops the root's entry too, while the root itself lives on. Without
    // this step it could no longer be found by its identifier.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* DocumentModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* DocumentModel::setRootContainer(model::IContainer* root)
{
    // A replaced root is deleted, so m_root has to take the answer at once or it would point at a
    // deleted container.
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainDocuments
