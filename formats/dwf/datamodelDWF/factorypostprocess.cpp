/*
 * Finishes an imported model once its element tree and properties exist, with steps that run in a
 * fixed order and partly depend on the options. Textured materials are recoloured first, then the
 * optional post processor runs, single-part composites are collapsed and empty containers are
 * deleted. The surfaces are computed last, over the objects that remain. Collapsing moves an
 * element into the place, name and ID of its parent and can climb several levels of the tree. The
 * steps share the model's repository and ask for cancellation between and within them.
 */
#include "factory.h"

#include <domainBim/postprocessor.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <QCoreApplication>

namespace datamodelDWF {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;

namespace {

// The context "DataDWF" is part of the lookup key, so a translation is found only when it is filed
// under that same context.
QString translated(const char* text)
{
    return QCoreApplication::translate("DataDWF", text);
}

// The comparison is case-sensitive: "Shell-12" matches, "shell-12" does not. A match lets the
// element replace its parent even if that parent is not a composite.
bool hasGeometryName(const QString& name)
{
    return name.startsWith(QLatin1String("Shell-")) || name.startsWith(QLatin1String("Lines-"))
        || name.startsWith(QLatin1String("Cylinder-")) || name.startsWith(QLatin1String("Sphere-"));
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree one level a call
bool Factory::replaceSinglePartComposite(GeometricElement* element)
{
    // The cast gives null when there is no parent or it is not a container. The top container is
    // never collapsed, and a part with two or more children stays as it is.
    auto* part = dynamic_cast<GeometricContainer*>(element->getParent());
    if (!part || part == m_topContainer || part->childCount() != 1)
        return false;
    if (!part->isComposite() && !hasGeometryName(element->getName()))
        return false;
    // Without a grandparent container there is no place to move the element to, so nothing has
    // been changed yet when this returns.
    auto* grandParent = dynamic_cast<GeometricContainer*>(part->getParent());
    if (!grandParent)
        return false;
    model::Repository* repository = model->getRepository();
    // The properties are filed under the element's old ID, so they are taken out before the ID
    // changes. From here this method owns them: each is recreated under the new ID below and then
    // deleted.
    QSet<model::IProperty*> values;
    repository->takeProperties(element->getID(), values);
    repository->removeObject(element);
    element->setName(part->getName());
    model::changeObjectId(*repository, element, part->getID(), part);
    // The position has to be read while the part is still a child. With the part at index 3, the
    // element goes back in at index 3; a result of -1 becomes 0.
    const int index = grandParent->indexOf(part);
    grandParent->removeChild(part);
    part->removeChild(element);
    grandParent->insertChild(std::max(0, index), element);
    repository->removeObject(part);
    delete part;
    model::addFileObject(*repository, element);
    // Sorted by key so that the values come back in the same order every run.
    QList<model::IProperty*> ordered = values.values();
    std::sort(ordered.begin(), ordered.end(), [](model::IProperty* a, model::IProperty* b) {
        return a->getKeyString() < b->getKeyString();
    });
    // getID() now returns the ID taken over from the part, so the recreated property belongs to
    // the element in its new role.
    for (model::IProperty* value : ordered) {
        model::zriPropertyData data;
        data.name = value->getPropertyTypeKey().getName();
        data.unit = value->getUnit();
        data.value = value->getValue();
        data.objectId = element->getID();
        data.dataType = value->getDataType();
        createProperty(data);
        delete value;
    }
    // The element may now be the only child of another part. With A > A > Shell-1, the shell first
    // becomes A, matches its new parent's name and is tried again one level up. The result is
    // ignored, so a whole chain counts as one replacement for the caller.
    auto* newParent = dynamic_cast<GeometricContainer*>(element->getParent());
    if (newParent
        && (element->getName() == QLatin1String("SubPart 1")
            || element->getName() == newParent->getName()))
        replaceSinglePartComposite(element);
    return true;
}

void Factory::postProcess()
{
    if (!model)
        return;
    const basic::Color4 white(255, 255, 255, 1.0f);
    for (domainGeometry3D::Material* material : model->getMaterials()) {
        if (material->hasTexture()) {
            material->setDiffuse(white);
            material->setAmbient(white);
        }
    }
    progressValue(0.0);
    progressMessage(translated("Starting Post Process ..."));
    if (postProcessor && options.runPostProcess && !progressCanceled()) {
        postProcessor->setProgress(progress());
        postProcessor->setModel(model);
        postProcessor->run(true);
        // The post processor outlives the run, so it is not left holding the model.
        postProcessor->setModel(nullptr);
    }
    progressValue(0.0);
    if (options.replaceComposites && !progressCanceled()) {
        QList<GeometricElement*> elements;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* element = dynamic_cast<GeometricElement*>(object))
                elements.append(element);
        }
        progressMessage(translated("Replacing composites with only one part ..."));
        int replaced = 0;
        for (int i = 0; i < elements.size(); ++i) {
            if (i % 25 == 0) {
                if (progressCanceled())
                    return;
                progressValue(double(i) / elements.size());
            }
            if (replaceSinglePartComposite(elements.at(i)))
                ++replaced;
        }
        progressMessage(translated("%1 composites replaced.").arg(replaced));
        progressValue(1.0);
    }
    if (options.removeEmptyContainers && !progressCanceled()) {
        progressMessage(translated("Removing empty containers ..."));
        QSet<GeometricContainer*> removed;
        model->removeEmptyContainers(removed);
        // The containers are deleted here, so their properties are removed while the ID can still
        // be read, and the two members are cleared if they point to one of them.
        for (GeometricContainer* container : removed) {
            model->getRepository()->removeProperties(container->getID());
            if (container == m_unreferenced)
                m_unreferenced = nullptr;
            if (container == m_materialsContainer)
                m_materialsContainer = nullptr;
            delete container;
        }
        progressMessage(translated("%1 containers removed.").arg(removed.size()));
    }
    // The list is fetched again because the steps above may have changed the repository's objects.
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    progressMessage(translated("Updating geometric elements ..."));
    progressStatus(QString());
    int surfaces = 0;
    // Counting from 1 makes the status read "25/100" after 25 objects; the list itself is read at
    // j - 1.
    for (int j = 1; j <= objects.size(); ++j) {
        if (j % 25 == 0) {
            if (progressCanceled())
                break;
            progressValue(double(j) / objects.size());
            progressStatus(QStringLiteral("%1/%2").arg(j).arg(objects.size()));
        }
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(objects.at(j - 1));
        if (!surface)
            continue;
        surface->computeTriangleNormals();
        // A surface with exactly the limit already counts as large: it keeps its triangle normals
        // but gets no faces, and its edges are switched off.
        if (surface->getTriangleCount() >= maxTrianglesForFaces) {
            surface->setEdgesEnabled(false);
        } else {
            surface->computeFaces(15.0);
            surface->computeEdges();
        }
        ++surfaces;
    }
    // This also runs after the loop was left by a cancel; only the closing messages are held back
    // then.
    clearIncludes();
    if (!progressCanceled()) {
        progressMessage(translated("%1 geometric elements processed.").arg(surfaces));
        progressValue(1.0);
        progressStatus(QString());
    }
}

} // namespace datamodelDWF
