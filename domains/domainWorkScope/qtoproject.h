#pragma once

#include <domainWorkScope/projecttree.h>

#include <model/project.h>

#include <QSet>

namespace db {
class ConnectionData;
} // namespace db

namespace domainGeometry3D {
class GeometricElement;
class Project;
} // namespace domainGeometry3D

namespace domainQto {

class ConstructionElement;
class QtoModel;
struct QuilletCatalogIdentifier;

// The project of the quantity take-off: its models, one of which may be the current model. The
// project owns the models it lists; a model taken out through removeModel is the remover's.
// The geometry of construction elements belongs to the
// geometry domain: the project asks for it to be built or removed through its signals, which
// the application connects to whoever builds it.
class QtoProject : public model::IProject
{
    Q_OBJECT

public:
    // The geometry project holds the geometry of the construction elements; not owned.
    QtoProject(model::IGlobalProject* globalProject, domainGeometry3D::Project* geometryProject,
        QObject* parent = nullptr);
    ~QtoProject() override;

    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }

    model::IObjectHierarchy* getObjectHierarchy() const override { return m_tree.hierarchy(); }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // Take-off containers come from the catalogues only: none is made here.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // Creates nothing: code 0 and "Not implemented".
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    // The take-off has no placeholders of linked objects: the text stays as it is.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Quantity Take-Off Project"); }

    void addModel(model::IModel* model) override;
    // The current model stops being current when it leaves.
    void removeModel(model::IModel* model) override;
    void reset() override;

    // The current model, or null.
    QtoModel* getQtoModel() const { return m_qtoModel; }
    // Makes the model current (null: none) and gives it the storage type of the current model.
    void setQtoModel(QtoModel* model);
    // Replaces the current model by a fresh load of the catalogue (loadCatalogElements), which
    // becomes the current model, and gives it; null when the catalogue could not be read, and
    // the current model then stays. References that elements of the project hold to elements
    // of the model that goes are emptied.
    QtoModel* loadCatalog(
        const QuilletCatalogIdentifier& identifier, const db::ConnectionData& connection);
    // Links each construction element of the current model that refers to a construction element
    // of the project with that element, which then refers back to it and to the current model.
    // Nothing without a current model.
    void resolveElementReferences();

signals:
    // Build the geometry of the construction elements; the geometric elements are those they
    // are made from.
    void sigQtoCreateGeometryForConstructionElements(
        QSet<const domainQto::ConstructionElement*> elements,
        QSet<const domainGeometry3D::GeometricElement*> geometricElements, bool flag);
    void sigQtoDeleteGeometryForConstructionElements(
        QSet<const domainQto::ConstructionElement*> elements,
        QSet<const domainGeometry3D::GeometricElement*> geometricElements);
    void sigQtoDeleteGeometryForAllConstructionElements();

protected:
    void getDomainNames() override { }

private:
    // Empties the references that elements of the other models hold to elements of the model.
    void dropReferencesTo(const QtoModel& model);

    domainGeometry3D::Project* m_geometryProject;
    domainWorkScope::ProjectTree m_tree;
    QList<model::IModel*> m_ownedModels;
    QtoModel* m_qtoModel = nullptr;
};

} // namespace domainQto
