#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

class QXmlStreamWriter;

namespace basic {
class IProgressDelegate;
} // namespace basic

namespace model {
class IContainer;
class IContainerObject;
class IProject;
class IProperty;
class IdIndexMapper;
} // namespace model

namespace domainBim {
class BimProject;
struct ExportOptions;
} // namespace domainBim

namespace domainGeometry3D {
class GeometryBaseElement;
class Model;
} // namespace domainGeometry3D

namespace datamodelZri {

// Appends every child of the container that is a geometry element and descends into every
// child that is a container, depth first, a child before its own children. With a positive
// maximum depth it returns at once when the current depth exceeds it.
void collectGeometryElements(model::IContainer* container,
    QList<domainGeometry3D::GeometryBaseElement*>& elements, int depth, int maxDepth);

// The values that the models' repositories hold for identifiers that none of their objects
// bears (a property list holds them for the objects of other models), by identifier.
QMap<QString, QVector<model::IProperty*>> valuesWithoutObject(
    const QList<domainGeometry3D::Model*>& models);

// Writes the "propertySection" of a document's object section, with the values of the
// objects below the models' root containers, in one of two forms:
// - instances: each distinct pair of property type and value once, numbered from 1 in order of
//   first use, then per object (in text order of its reference number) its numbers;
// - per property: one self-describing element per object and property, taken from the
//   export's providers by ascending rank, so that a type written by a provider of higher
//   priority is not written again by a later one.
// Objects are named by their reference numbers in the document's identifier mapper; the types
// are those the providers offer for geometry, less the inactive ones of the options. After the
// objects come the models' values without object (valuesWithoutObject), less the inactive
// types, named by the numbers the mapper gave their identifiers. Messages
// go to the progress delegate, which also answers the cancel query of the per-property form.
class ZriPropertySectionWriter
{
    Q_DECLARE_TR_FUNCTIONS(ZriWriter)

public:
    ZriPropertySectionWriter(QXmlStreamWriter& writer, const model::IdIndexMapper& mapper,
        const domainBim::ExportOptions& options, domainBim::BimProject* globalProject,
        const basic::IProgressDelegate& progress);

    // Containers written by the object section when only those are kept; not owned.
    void setVisibleContainers(const QSet<model::IContainerObject*>* containers)
    {
        m_visibleContainers = containers;
    }

    // The depth of the section's element in the stream writer's document (0: its root), which
    // the indentation of the per-property form follows.
    void setSectionDepth(int depth) { m_depth = depth; }

    // With `firstContainerOnly` (one model only) the objects are those of the first container
    // below the root, that container first. `severalModels` selects the messages of a project
    // document.
    void writeInstances(
        const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly, bool severalModels);
    // False when cancelled; the section is then left open.
    bool writeProviderProperties(
        const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly, bool severalModels);

private:
    QList<domainGeometry3D::GeometryBaseElement*> collectObjects(
        const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly) const;
    bool isWritten(
        domainGeometry3D::GeometryBaseElement* object, const model::IProject* project) const;

    QXmlStreamWriter& m_writer;
    const model::IdIndexMapper& m_mapper;
    const domainBim::ExportOptions& m_options;
    domainBim::BimProject* m_globalProject;
    const basic::IProgressDelegate& m_progress;
    const QSet<model::IContainerObject*>* m_visibleContainers = nullptr;
    int m_depth = 0;
};

} // namespace datamodelZri
