/*
 * Owns the take-off models, tracks the current one and maintains references between construction
 * elements. addModel and removeModel keep m_ownedModels in step with the base class's list, while
 * m_qtoModel merely points at a model. loadCatalog swaps the current model;
 * resolveElementReferences turns stored identifiers into mutual links and is a separate call, for
 * when the models are filled.
 */
#include "qtoproject.h"

#include "catalogloading.h"
#include "constructionelement.h"
#include "qtomodel.h"

#include <basic/errorcode.h>

namespace domainQto {

QtoProject::QtoProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(QtoDomain, globalProject, nullptr, parent)
    , m_geometryProject(geometryProject)
    , m_tree(this, QStringLiteral("Qto"))
{
}

QtoProject::~QtoProject()
{
    // Walks a copy, because removeModel shortens m_ownedModels on each pass.
    const QList<model::IModel*> owned = m_ownedModels;
    for (model::IModel* model : owned) {
        removeModel(model);
        delete model;
    }
}

model::IContainerObject* QtoProject::createContainer(model::IContainerObject*, const QString&)
{
    return nullptr;
}

void QtoProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(0, QStringLiteral("Not implemented"));
}

QString QtoProject::expandLinkedPlaceholders(const QString& text, model::IObject*)
{
    return text;
}

void QtoProject::addModel(model::IModel* model)
{
    model::IProject::addModel(model);
    // Takes ownership only of a model the base class really listed, and only once: a duplicate
    // entry would make the destructor delete it twice.
    if (model && getModels().contains(model) && !m_ownedModels.contains(model))
        m_ownedModels.append(model);
}

void QtoProject::removeModel(model::IModel* model)
{
    if (model && model == m_qtoModel)
        m_qtoModel = nullptr;
    m_ownedModels.removeAll(model);
    model::IProject::removeModel(model);
}

void QtoProject::reset()
{
    m_qtoModel = nullptr;
    model::IProject::reset();
}

void QtoProject::setQtoModel(QtoModel* model)
{
    m_qtoModel = model;
    if (model)
        model->setStorageType(QtoModel::StoredAsCurrent);
}

QtoModel* QtoProject::loadCatalog(
    const QuilletCatalogIdentifier& identifier, const db::ConnectionData& connection)
{
    QtoModel* former = m_qtoModel;
    // The current model goes only once its successor is there: a failed load loses nothing.
    const bool reload = former && former->getID() == identifier.getModelId();
    // A reload calls readCatalog directly, since loadCatalogElements would hand the current model
    // back unread. For another catalogue, the result may be a model that was already loaded and
    // that the user chose to keep.
    QtoModel* model = reload ? readCatalog(identifier, connection)
                             : loadCatalogElements(*this, identifier, connection);
    if (!model)
        return nullptr;
    if (former && former != model) {
        dropReferencesTo(*former);
        removeModel(former);
        delete former;
    }
    // A reload concerns the same model identifier, so the new model joins only after the former
    // has left. In the other case loadCatalogElements has already added it.
    if (reload)
        addModel(model);
    setQtoModel(model);
    return model;
}

void QtoProject::dropReferencesTo(const QtoModel& model)
{
    for (model::IModel* listed : getModels()) {
        if (listed == &model)
            continue;
        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(listed->getRootContainer(), nodes);
        for (model::IContainerObject* node : qAsConst(nodes)) {
            auto* element = dynamic_cast<ConstructionElement*>(node);
            // Compares the stored model identifier, not the link, so references that were never
            // resolved are emptied too; linkElement(nullptr) then does nothing.
            if (!element || element->getReferencedModelId() != model.getID())
                continue;
            element->linkElement(nullptr);
            element->setReferencedObjectId(QString());
            element->setReferencedModelId(QString());
        }
    }
}

void QtoProject::resolveElementReferences()
{
    if (!m_qtoModel)
        return;
    // In tree order, so that of two elements that refer to the same one the later wins.
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(m_qtoModel->getRootContainer(), nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        auto* element = dynamic_cast<ConstructionElement*>(node);
        if (!element || element->getReferencedObjectId().isEmpty())
            continue;
        auto* referenced = dynamic_cast<ConstructionElement*>(
            findObject(element->getReferencedObjectId(), nullptr));
        // A missing object, one of another type or the element itself gives no link, and the
        // stored identifiers stay as they are.
        if (!referenced || referenced == element)
            continue;
        // If A and then B refer to X in another model, linking B frees A, and X ends up referring
        // to B.
        element->linkElement(referenced);
        referenced->setReferencedObjectId(element->getID());
        referenced->setReferencedModelId(m_qtoModel->getID());
    }
}

} // namespace domainQto
