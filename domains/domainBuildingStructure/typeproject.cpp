/*
 * Manages the models of the types domain, the tree shown for them and the creation of type items.
 * New items from code and from XML both go through createTypeItem(), which attaches them to the
 * parent, registers them with the model that holds it and refreshes the tree. A linked geometry
 * project, which may be absent, contributes to placeholders and link rules.
 */
#include "typeproject.h"

#include "projectsupport.h"
#include "typeitem.h"
#include "typemodel.h"
#include "typestree.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

namespace domainTypes {

TypeProject::TypeProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, new model::ObjectToObjectSet, parent)
    , m_linkedProject(geometryProject)
    , m_projectRoot(new TypeItem(nullptr))
{
    registerDefaultPropertyTypes();
    m_projectRoot->setName(QStringLiteral("types-root"));
    // The hierarchy is built over the project root, so the root must exist before it and outlive
    // it.
    m_hierarchy = new ObjectHierarchy(m_projectRoot, QStringLiteral("domain-types"), this);
    getPropertyTypeModel()->setTitle(QStringLiteral("TYPES"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(m_linkedProject);
}

TypeProject::~TypeProject()
{
    // The models go first, then the hierarchy, and the root it was built over last.
    model::deleteProjectModels(*this);
    delete m_hierarchy;
    m_projectRoot->deleteChildren();
    delete m_projectRoot;
}

TypeModel* TypeProject::createModel()
{
    auto* model = new TypeModel(basic::createId());
    addModel(model);
    return model;
}

// An empty identifier is replaced by a generated one, and without a parent nothing is created. If
// the parent belongs to no model, the item still joins the tree but is neither registered nor
// counted as a change.
TypeItem* TypeProject::createTypeItem(TypeItem* parent, const QString& id, const QString& name)
{
    if (!parent)
        return nullptr;
    auto* item = new TypeItem(parent, id.isEmpty() ? basic::createId() : id, name);
    if (model::IModel* model = getModelOfObject(parent)) {
        model::addOwnObject(*model->getRepository(), item);
        model->getMetaData().addModification();
    }
    // Sent last, when the item is already attached and registered.
    m_hierarchy->sendLayoutChanged();
    return item;
}

TypeModel* TypeProject::findTypeModel(const TypeItem* item) const
{
    return findModelHolding<TypeModel>(item);
}

void TypeProject::reset()
{
    // Starts the reset before any model is deleted, and finishReset() ends it once the hierarchy
    // is cleared. With a global project, the models are not deleted by this method.
    m_hierarchy->startReset();
    if (!getGlobalProject())
        model::deleteProjectModels(*this);
    model::IProject::reset();
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

model::IObjectHierarchy* TypeProject::getObjectHierarchy() const
{
    return m_hierarchy;
}

// Answers -2 for a parent that is no type item; the other codes come from
// createFromFirstElement(). Reading stops at the first typeItem element, so elements nested in it
// create nothing.
TypeItem* TypeProject::createObjectFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    auto* parentItem = dynamic_cast<TypeItem*>(parent);
    if (!parentItem) {
        result = basic::ErrorCode(-2, QString());
        return nullptr;
    }
    TypeItem* created = nullptr;
    const int code = domainBuildingStructure::createFromFirstElement(*this, parentItem, xml,
        QStringLiteral("typeItem"), [&](const QXmlStreamAttributes& attributes) {
            created = createTypeItem(
                parentItem, id, attributes.value(QLatin1String("name")).toString());
            if (!created)
                return false;
            // A missing attribute reads as empty text and is no error.
            created->setComment(attributes.value(QLatin1String("comment")).toString());
            created->setPrefix(attributes.value(QLatin1String("prefix")).toString());
            return true;
        });
    result = basic::ErrorCode(code, QString());
    return code == 1 ? created : nullptr;
}

void TypeProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObjectFromXml(result, id, parent, xml);
}

void TypeProject::getPlaceholders(QStringList& placeholders)
{
    domainBuildingStructure::appendPlaceholders(placeholders, m_linkedProject, *this, DomainBit);
}

QString TypeProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    return domainBuildingStructure::resolveLinkedPlaceholders(m_linkedProject, text, linkedObject);
}

// Returns nothing, but fills the names record of the project. The second argument of tr() lets
// translators give the dative plural its own text beside the plain "Types".
void TypeProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainTypes");
    names.displayName = tr("Types");
    names.itemName = tr("Type");
    names.itemsName = tr("Types");
    names.itemsDativeName = tr("Types", "Dative");
}

} // namespace domainTypes
