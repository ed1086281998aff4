#include "documentmodel.h"

#include "documentelements.h"

#include <model/propertytype.h>

namespace domainDocuments {

namespace {

QString rootIdOf(const QString& modelId, const QString& rootId)
{
    return rootId.isEmpty() ? modelId + QStringLiteral("-oh") : rootId;
}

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
    return name == QLatin1String("GpsLocationJSON") || name == QLatin1String("GpsLocation")
        || name == QLatin1String("GpsDirectionJSON") || name == QLatin1String("CreatedBy");
}

} // namespace

DocumentModel::DocumentModel(QObject* parent)
    : QObject(parent)
    , m_root(new Container(nullptr, rootIdOf(getID(), QString()), tr("newDocumentModel")))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

DocumentModel::DocumentModel(
    const QString& id, const QString& rootName, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(id)
    , m_root(new Container(nullptr, rootIdOf(id, rootId), rootName))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

DocumentModel::~DocumentModel()
{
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

void DocumentModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    getRepository()->addObject(m_root);
}

model::IContainer* DocumentModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* DocumentModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainDocuments
