/*
 * Sets up the geometry project of a BimProject and makes, finds and walks its models. A new model
 * is completed first, with container, name and metadata, then listed in the document table, then
 * added to the project, and recorded last. The project and the document table thus hold the same
 * model pointer.
 */
#include "domaingeometry.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/bimproject.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/modelcreation.h>

#include <basic/identifiers.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/materialmodel.h>
#include <model/containermodel.h>
#include <model/fileobjectids.h>
#include <model/objecthierarchy.h>

namespace domainBim {

DomainGeometry::DomainGeometry(BimProject* owner)
    : DomainOf(owner, owner)
    , m_materialProvider(owner)
{
    connectProvider();
    // The provider is a member handed over by address, so the project refers to this one object.
    m_project.addPropertyProvider(&m_materialProvider, false);
}

void DomainGeometry::clear()
{
    DomainOf::clear();
    m_project.getMaterialModel().resetMaterials({}, true);
}

domainGeometry3D::Model* DomainGeometry::createModel(const QString& name)
{
    return createModel(name, false, QString(), QString());
}

domainGeometry3D::Model* DomainGeometry::createModel(
    const QString& name, bool withTopContainer, const QString& modelId, const QString& containerId)
{
    auto* created = new domainGeometry3D::Model(modelId.isEmpty() ? basic::createId() : modelId);
    created->setName(name);
    if (withTopContainer) {
        // The top container bears the model's name. Constructing it with the root as parent is not
        // enough: addOwnObject enters it in the repository, where findContainer looks.
        auto* top = new domainGeometry3D::GeometricContainer(created->getRootContainer(),
            containerId.isEmpty() ? basic::createId() : containerId, name);
        model::addOwnObject(*created->getRepository(), top);
    }

    const ApplicationConfig* config = owner->getApplicationConfig();
    // Without a configuration the suffix comes from a default-constructed one. A hash of 517 and a
    // suffix abc would give 517.modGEO.abc.
    const QString suffix = config ? config->storageSuffix() : ApplicationConfig().storageSuffix();
    const QString projectFileName
        = QStringLiteral("%1.modGEO.%2").arg(basic::shortHash(created->getID())).arg(suffix);
    stampCreatedModel(created->getMetaData(), projectFileName, QStringLiteral("CREATED_BY_VELMAR"));

    auto* document = new Document;
    document->kind = Document::KindGeometry;
    document->model = created;
    owner->getDocumentModel()->addDocument(document);

    // The model joins inside a reset, and both calls must stay paired around addModel.
    m_project.startReset();
    m_project.addModel(created);
    m_project.finishReset();

    recordCreatedModel(owner, "DomainGeometry", projectFileName);
    return created;
}

xqtgl::xQGLWidget* DomainGeometry::getGLWidget() const
{
    return m_project.getView();
}

domainGeometry3D::GeometricContainer* DomainGeometry::findContainer(
    const QString& modelId, const QString& containerId)
{
    model::IModel* found = m_project.getModel(modelId);
    if (!found)
        return nullptr;
    // An object of another type under this identifier also gives null.
    return dynamic_cast<domainGeometry3D::GeometricContainer*>(
        found->getRepository()->getObject(containerId));
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void DomainGeometry::collectObjects(
    const model::IContainer* container, QList<model::IObject*>& objects, int depth, int maxDepth)
{
    // With depth 1 and maxDepth 2 the calls at depths 1 and 2 collect and the one at 3 returns. A
    // maxDepth of 0 sets no limit.
    if (!container || (maxDepth > 0 && maxDepth < depth))
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // The two casts are independent: a child that is both object and container is listed
        // before its own content.
        if (auto* object = dynamic_cast<model::IObject*>(child))
            objects.append(object);
        if (auto* below = dynamic_cast<const model::IContainer*>(child))
            collectObjects(below, objects, depth + 1, maxDepth);
    }
}

} // namespace domainBim
