#include "clashdetectionmodel.h"

#include "clashdetectionelements.h"

#include <model/propertytype.h>

#include <QCoreApplication>

namespace domainClashDetection {

namespace {

struct ModelPropertyType
{
    const char* name;
    int dataType;
};

// The properties of clash elements, in the order of registration.
const ModelPropertyType ModelPropertyTypes[] = {
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Comment"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Status"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Priority"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Type"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:CountLines"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:LinesLength"), model::DataTypeDouble},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:LeftElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:RightElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:GeoElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Created"), model::DataTypeDateTime},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:CreatedBy"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Updated"), model::DataTypeDateTime},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:UpdatedBy"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Number"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:BBox"), model::DataTypeString},
};

} // namespace

ClashDetectionModel::ClashDetectionModel(ClashDetectionProject* project, const QString& modelId,
    const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_project(project)
    , m_root(new Container(nullptr, rootId, name))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ClashDetectionModel::ClashDetectionModel(ClashDetectionProject* project, const QString& id)
    : ClashDetectionModel(project, QStringLiteral("model-") + id, QStringLiteral("newCdModel"), id)
{
}

ClashDetectionModel::~ClashDetectionModel()
{
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& ClashDetectionModel::getName() const
{
    return m_root->getName();
}

void ClashDetectionModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ClashDetectionModel::getProviderName() const
{
    return QStringLiteral("ClashDetectionModel");
}

void ClashDetectionModel::registerDefaultPropertyTypes()
{
    for (const ModelPropertyType& entry : ModelPropertyTypes) {
        const QString name = QString::fromLatin1(entry.name);
        model::PropertyType* type = model::PropertyType::registerType(
            name, entry.dataType, DomainBit, QString(), false, QString());
        if (type)
            type->setDisplayName(QCoreApplication::translate("ClashDetectionModel", entry.name));
    }
}

void ClashDetectionModel::clear()
{
    model::IModel::clear();
    getRepository()->addObject(m_root);
}

model::IContainer* ClashDetectionModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ClashDetectionModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainClashDetection
