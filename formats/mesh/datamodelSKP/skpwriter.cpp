/*
 * Writes geometry models into a SketchUp file through the SketchUp C interface. A run creates an
 * empty library model, renames its default layer and creates the materials, then walks the
 * container tree, turning containers into groups or components, surfaces into faces and object
 * lines into edges. Layers and materials come before the walk because faces and edges look them up
 * in maps filled by those steps. Library failures inside the run travel as exceptions to one
 * handler, after which the model is released and the outcome is kept as a status code with text.
 */
#include "skpwriter.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/propertydata.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/propertytypetree.h>
#include <model/repository.h>

#include <basic/textutils.h>

#include <QDir>
#include <QtDebug>

#include <stdexcept>

namespace datamodelSKP {

using domainGeometry3D::GeometricContainer;

namespace {

// SketchUp's interface takes lengths in inches, while the incoming points are converted as metres:
// 2.54 m becomes 100 inches.
constexpr double inchesPerMetre = 1.0 / 0.0254;

SUPoint3D toInches(const geometry3D::Point& point)
{
    SUPoint3D result;
    result.x = point.x * inchesPerMetre;
    result.y = point.y * inchesPerMetre;
    result.z = point.z * inchesPerMetre;
    return result;
}

// Tests the end of a material ID, so whatever precedes the suffix is ignored. A surface with such
// a key gets no material assigned, and lines with it get no colour.
bool isDefaultMaterial(const QString& key)
{
    return key.endsWith(QLatin1String("::skp-default-material"));
}

} // namespace

// Without a project or its geometry domain no geometry project is assigned here; visibility,
// writeProperties and collectPropertyTypes each test that pointer before using it.
SkpWriter::SkpWriter(domainBim::BimProject* project)
    : m_project(project)
{
    if (project && project->getDomainGeometry())
        m_geometryProject = project->getDomainGeometry()->getProject();
}

// A finished run has already nulled the pointer in releaseModel, so the model is not released
// twice.
SkpWriter::~SkpWriter()
{
    if (m_model.ptr)
        SUModelRelease(&m_model);
}

// Turns a library result code into translated text. The table follows the order of the library's
// result codes starting at 1, so entries must not be reordered or dropped: code 7 picks index 6,
// the loading or saving error. Success, which is 0, and codes above 18 give an empty string.
QString SkpWriter::errorText(int code)
{
    // QT_TR_NOOP only marks the literals for the translation tools; the lookup in the current
    // language happens in the tr call below.
    static const char* const texts[] = {
        QT_TR_NOOP("A pointer for a required input was NULL"),
        QT_TR_NOOP("An API object input to the function was not created properly"),
        QT_TR_NOOP("A pointer for a required output was NULL"),
        QT_TR_NOOP("An API object to be written with output from the function was not created "
                   "properly"),
        QT_TR_NOOP("Indicates that an input object reference already references an object where "
                   "it was expected to be \\ref SU_INVALID"),
        QT_TR_NOOP("Indicates an unspecified error"),
        QT_TR_NOOP("Indicate an error occurred during loading or saving of a file"),
        QT_TR_NOOP("An input contained a value that was outside the range of allowed values"),
        QT_TR_NOOP("The requested operation has no data to return to the user. This usually "
                   "occurs when a request is made for data that is only available "
                   "conditionally."),
        QT_TR_NOOP("Indicates that the size of an output parameter is insufficient."),
        QT_TR_NOOP("An unknown exception occurred."),
        QT_TR_NOOP("The model requested is invalid and cannot be loaded."),
        QT_TR_NOOP("The model cannot be loaded or saved due to an invalid version"),
        QT_TR_NOOP("The layer that is being modified is locked"),
        QT_TR_NOOP("The user requested an operation that would result in duplicate data"),
        QT_TR_NOOP("The requested operation was not fully completed but it returned an "
                   "intermediate successful result"),
        QT_TR_NOOP("The requested operation is not supported"),
        QT_TR_NOOP("An argument contains invalid information"),
    };
    if (code < 1 || code > 18)
        return QString();
    return tr(texts[code - 1]);
}

// Used both when the build has no back end and when saving returns SUErrorUnsupported, so both
// cases report the same text. The code is negated like the other failure codes of a run.
basic::ErrorCode SkpWriter::unsupportedStatus()
{
    return basic::ErrorCode(-SUErrorUnsupported,
        tr("This build writes no SketchUp files: the SketchUp library is not part of it."));
}

bool SkpWriter::exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
    const QString& fileName, basic::IProgress* progress)
{
    return run({model}, options, fileName, progress, false);
}

bool SkpWriter::exportProject(const QList<domainGeometry3D::Model*>& models,
    const ExportOptions& options, const QString& fileName, basic::IProgress* progress)
{
    return run(models, options, fileName, progress, true);
}

// Shared body of both exports. The project flag selects which hierarchy is written and whether the
// progress display is switched to busy during the release. The return value is true only when the
// save call itself reported success.
bool SkpWriter::run(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
    const QString& fileName, basic::IProgress* progress, bool project)
{
    m_options = options;
    // Without a back end that writes files nothing is exported: the export stops before its
    // first step, and its caller reports the reason.
    if (!sketchUpFilesAvailable()) {
        m_status = unsupportedStatus();
        return false;
    }
    setProgress(progress);
    progressValue(0.0);
    // value(0) gives null for an empty list, and writeModelHierarchy then writes nothing; the file
    // is still saved with its default layer.
    m_currentModel = models.value(0);
    m_objectsTotal = 0;
    for (const domainGeometry3D::Model* model : models) {
        if (model)
            m_objectsTotal += model->getRepository()->getObjects().size();
    }
    // Runs before the hierarchy is written because writeProperties loops over the keys gathered
    // here.
    collectPropertyTypes();
    progressMessage(tr("Initializing SketchUp model ..."));
    // Stays at this value when a step before the save throws, so such a failure ends with status
    // -11 and the text for an unknown exception; the failing call is named only in the debug
    // output.
    int result = SUErrorUnknownException;
    bool success = false;
    try {
        SUInitialize();
        check(SUModelCreate(&m_model));
        setUnitsOptions();
        progressMessage(tr("Creating default layer ..."));
        createDefaultLayer();
        progressMessage(tr("Creating materials ..."));
        QList<domainGeometry3D::Material*> materials;
        collectMaterials(models, materials);
        createMaterials(materials);
        progressMessage(tr("Creating object hierarchy ..."));
        if (project)
            writeProjectHierarchy(models);
        else
            writeModelHierarchy();
        progressStatus(QString());
        progressValue(0.99);
        progressMessage(tr("Merging coplanar faces, please wait ..."));
        // Surfaces are written triangle by triangle, so this step joins neighbouring triangles
        // lying in one plane into larger faces. It needs the complete geometry and must come
        // before the save.
        check(SUModelMergeCoplanarFaces(m_model));
        progressMessage(tr("Writing SketchUp Model to file, please wait ..."));
        // The return code is kept rather than passed to check, because the status below is built
        // from it: a result of 7 becomes status -7 with the matching text.
        result = SUModelSaveToFileWithVersion(
            m_model, QDir::toNativeSeparators(fileName).toUtf8().constData(), m_options.version);
        success = result == SUSuccess;
    } catch (const std::exception& failure) {
        qDebug("%s", failure.what());
    }
    progressMessage(tr("Releasing elements, please wait ..."));
    if (!project)
        progressSetBusy(true);
    // Reached after success and after a caught failure alike, so the library is shut down in both
    // cases. The file has been written by then, and nothing below needs the model.
    releaseModel();
    if (!project)
        progressSetBusy(false);
    // Finished only when the file was written; a failure's reason is the status, which the
    // caller reports once.
    if (success) {
        m_status = basic::ErrorCode(1, QString());
        progressMessage(tr("Export to SketchUp finished."));
    } else if (result == SUErrorUnsupported) {
        m_status = unsupportedStatus();
    } else {
        m_status = basic::ErrorCode(-result, errorText(result));
    }
    progressStatus(QString());
    progressValue(1.0);
    popProgress();
    return success;
}

// Sets the length format and length unit in the new model's options, reusing one typed value for
// both.
void SkpWriter::setUnitsOptions()
{
    SUOptionsManagerRef manager;
    check(SUModelGetOptionsManager(m_model, &manager));
    SUOptionsProviderRef provider;
    check(SUOptionsManagerGetOptionsProviderByName(manager, "UnitsOptions", &provider));
    SUTypedValueRef value;
    check(SUTypedValueCreate(&value));
    // Results are collected instead of checked at once so that the typed value is released before
    // check can throw. A failed format step makes the unit step fail too without calling the
    // library, so the single check at the end covers both.
    const SUResult format = SUTypedValueSetInt32(value, 0) != SUSuccess
        ? SUErrorGeneric
        : SUOptionsProviderSetValue(provider, "LengthFormat", value);
    const SUResult unit = format != SUSuccess || SUTypedValueSetInt32(value, 4) != SUSuccess
        ? SUErrorGeneric
        : SUOptionsProviderSetValue(provider, "LengthUnit", value);
    SUTypedValueRelease(&value);
    check(unit);
}

// Renames the layer that a new model already has instead of adding another one. The map key must
// stay the same as the one writeSurface and writeLines look up, otherwise they find no layer and
// skip the assignment.
void SkpWriter::createDefaultLayer()
{
    size_t count = 0;
    check(SUModelGetNumLayers(m_model, &count));
    if (count == 0)
        throw std::runtime_error("SUModelGetNumLayers");
    SULayerRef layer;
    check(SUModelGetLayers(m_model, 1, &layer, &count));
    check(SULayerSetName(layer, "Layer0"));
    check(SULayerSetVisibility(layer, true));
    m_layers.insert(QStringLiteral("Layer0"), layer);
}

// The callers read the sign: below zero excludes an element's material and a container's
// properties, while above zero is required for surfaces and lines. A value of 0 therefore keeps
// the material but drops the geometry when only visible elements are exported. Without a geometry
// project everything counts as visible.
int SkpWriter::visibility(const model::Element* element) const
{
    return m_geometryProject ? m_geometryProject->isVisible(element) : 1;
}

// Gathers each material once, in the order in which the elements first use it. The choice between
// current and original material must match materialKey, or surfaces would ask for IDs that were
// never created.
void SkpWriter::collectMaterials(const QList<domainGeometry3D::Model*>& models,
    QList<domainGeometry3D::Material*>& materials) const
{
    QSet<domainGeometry3D::Material*> seen;
    for (domainGeometry3D::Model* model : models) {
        if (!model)
            continue;
        QList<domainGeometry3D::GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(model->getRoot(), elements);
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            if (m_options.visibleOnly && visibility(element) < 0)
                continue;
            domainGeometry3D::Material* material = m_options.currentMaterials
                ? element->getMaterial()
                : element->getOriginalMaterial();
            if (!material || seen.contains(material))
                continue;
            seen.insert(material);
            materials.append(material);
        }
    }
}

// Creates one library material, adds it to the model and records it under the material's ID, the
// key used later for faces and edges.
SUMaterialRef SkpWriter::createMaterial(const domainGeometry3D::Material* material)
{
    SUMaterialRef created;
    check(SUMaterialCreate(&created));
    try {
        check(SUMaterialSetName(created, material->getName().toUtf8().constData()));
        const basic::Color4& ambient = material->getAmbient();
        SUColor colour;
        // The fraction is cut off, not rounded: a channel of 0.5 gives 127.5 and is stored as 127.
        // Alpha stays at 255 because transparency is passed separately as opacity.
        colour.red = static_cast<unsigned char>(ambient.r * 255.0f);
        colour.green = static_cast<unsigned char>(ambient.g * 255.0f);
        colour.blue = static_cast<unsigned char>(ambient.b * 255.0f);
        colour.alpha = 255;
        check(SUMaterialSetColor(created, &colour));
        // Opacity is the complement of transparency: 0.25 transparent becomes 0.75 opaque.
        const double opacity = 1.0 - double(material->getTransparency());
        check(SUMaterialSetUseOpacity(created, opacity > 0.0));
        if (opacity > 0.0)
            check(SUMaterialSetOpacity(created, opacity));
        // Once added, the material belongs to the model and is freed with it. Until this call
        // succeeds it is still owned here, which is why the handler below releases it before
        // passing the exception on.
        check(SUModelAddMaterials(m_model, 1, &created));
    } catch (const std::exception&) {
        SUMaterialRelease(&created);
        throw;
    }
    m_materials.insert(material->getID(), created);
    return created;
}

// Groups the materials by name without namespace, and lets those equal to the first of their group
// share its library material. With A, B and C under one name and only B equal to A, two library
// materials are created, and the IDs of A and B lead to the same one.
void SkpWriter::createMaterials(const QList<domainGeometry3D::Material*>& materials)
{
    QMap<QString, QList<domainGeometry3D::Material*>> groups;
    for (domainGeometry3D::Material* material : materials)
        groups[basic::removeNamespace(material->getName())].append(material);
    for (const QList<domainGeometry3D::Material*>& group : qAsConst(groups)) {
        const domainGeometry3D::Material* representative = group.first();
        const SUMaterialRef shared = createMaterial(representative);
        for (int i = 1; i < group.size(); ++i) {
            if (group.at(i)->equals(*representative))
                m_materials.insert(group.at(i)->getID(), shared);
            else
                createMaterial(group.at(i));
        }
    }
}

// Builds the set of property keys to export. A named bookmark takes precedence over the option for
// active types: its inactive keys are left out and the active state is not consulted. If the named
// bookmark is not found, nothing is excluded.
void SkpWriter::collectPropertyTypes()
{
    m_propertyKeys.clear();
    QSet<QString> excluded;
    const bool withBookmark = !m_options.propertyTypeBookmark.isEmpty();
    if (withBookmark && m_project) {
        const model::PropertyTypeBookmark* bookmark
            = m_project->getPropertyTypeModel()->getBookmarkModel()->findByName(
                m_options.propertyTypeBookmark);
        if (bookmark) {
            for (const model::PropertyTypeKey& key :
                bookmark->getInactiveKeys().value(model::DomainGeometry))
                excluded.insert(key.toString());
        }
    }
    for (model::IPropertyProvider* provider : qAsConst(m_options.propertyProviders)) {
        if (!provider)
            continue;
        QHash<QString, model::PropertyTypeKey> types;
        provider->getPropertyTypes(model::DomainGeometry, types);
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            if (withBookmark) {
                if (excluded.contains(it.key()))
                    continue;
            } else if (m_options.activePropertyTypesOnly && m_geometryProject
                && !m_geometryProject->getPropertyTypeModel()->isActive(it.key())) {
                continue;
            }
            // The first provider offering a key keeps it; later ones with the same key change
            // nothing.
            if (!m_propertyKeys.contains(it.key()))
                m_propertyKeys.insert(it.key(), provider);
        }
    }
}

void SkpWriter::reportObject()
{
    progressStatus(
        tr("Creating SketchUp Object (%1/%2) ...").arg(m_objectsDone).arg(m_objectsTotal));
    // An empty total would divide by zero, so the bar is left alone then.
    if (m_objectsTotal > 0)
        progressValue(double(m_objectsDone) / m_objectsTotal);
}

void SkpWriter::writeModelHierarchy()
{
    if (!m_currentModel)
        return;
    for (GeometricContainer* container : m_currentModel->getContainers()) {
        writeTopLevelContainer(container);
        ++m_objectsDone;
        reportObject();
    }
}

void SkpWriter::writeProjectHierarchy(const QList<domainGeometry3D::Model*>& models)
{
    QList<GeometricContainer*> containers;
    for (domainGeometry3D::Model* model : models) {
        if (model)
            containers += model->getContainers();
    }
    for (GeometricContainer* container : qAsConst(containers)) {
        writeTopLevelContainer(container);
        ++m_objectsDone;
        reportObject();
    }
}

// A top-level container becomes a plain group even if it is composite, and receives neither a GUID
// nor properties. Without the group option its children go straight into the model's entities.
void SkpWriter::writeTopLevelContainer(GeometricContainer* container)
{
    SUEntitiesRef target;
    check(SUModelGetEntities(m_model, &target));
    if (m_options.exportGroups) {
        SUGroupRef group;
        check(SUGroupCreate(&group));
        check(SUGroupSetName(group, container->getName().toUtf8().constData()));
        check(SUEntitiesAddGroup(target, group));
        // Redirects the target to the inside of the group, so the children below land in it and
        // not beside it.
        check(SUGroupGetEntities(group, &target));
    }
    for (model::IContainerObject* child : container->getChildren())
        writeChild(child, target, true);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void SkpWriter::writeChild(model::IContainerObject* child, SUEntitiesRef target, bool everyObject)
{
    // Containers are tested first and recurse through writeContainer. A child of none of the three
    // kinds writes nothing. Hidden and unknown children are still counted, so the progress does
    // not depend on what is skipped.
    if (auto* nested = dynamic_cast<GeometricContainer*>(child)) {
        if (!m_options.visibleOnly || containsVisibleElement(nested))
            writeContainer(nested, target);
    } else if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(child)) {
        if (!m_options.visibleOnly || visibility(surface) > 0)
            writeSurface(surface, target);
    } else if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(child)) {
        if (!m_options.visibleOnly || visibility(lines) > 0)
            writeLines(lines, target);
    }
    ++m_objectsDone;
    // Children of top-level containers are reported one by one; deeper ones only when the count
    // reaches a multiple of 25, which keeps display updates rare in large trees.
    if (everyObject || m_objectsDone % 25 == 0)
        reportObject();
}

// Chooses where the children go: into a new component for a composite container, into a new group,
// or, with the matching options off, into the parent's entities. In that last case the container
// leaves no trace of its own, and its properties are not written.
void SkpWriter::writeContainer(GeometricContainer* container, SUEntitiesRef target)
{
    SUEntitiesRef inner = target;
    const QByteArray name = container->getName().toUtf8();
    const QByteArray guid = basic::removeNamespace(container->getID()).toUtf8();
    if (container->isComposite() && m_options.exportComponents) {
        QString definitionName = container->getName();
        // Definition names are kept unique by numbering: three containers named Door give Door,
        // Door#2 and Door#3. The instances keep the plain name.
        for (int number = 2; m_definitionNames.contains(definitionName); ++number)
            definitionName = QStringLiteral("%1#%2").arg(container->getName()).arg(number);
        m_definitionNames.insert(definitionName);
        SUComponentDefinitionRef definition;
        check(SUComponentDefinitionCreate(&definition));
        check(SUComponentDefinitionSetName(definition, definitionName.toUtf8().constData()));
        // The definition is handed to the model before an instance is made from it. Its entities
        // are fetched and filled afterwards, so the instance shows the children written below.
        check(SUModelAddComponentDefinitions(m_model, 1, &definition));
        SUComponentInstanceRef instance;
        check(SUComponentDefinitionCreateInstance(definition, &instance));
        check(SUComponentInstanceSetName(instance, name.constData()));
        // A GUID that cannot be set is only logged; the instance is still placed and the export
        // goes on.
        if (m_options.version > 7
            && SUComponentInstanceSetGuid(instance, guid.constData()) != SUSuccess)
            qDebug("Failed to set guid [%s] to instance %s", guid.constData(), name.constData());
        check(SUEntitiesAddInstance(target, instance, nullptr));
        writeProperties(SUComponentInstanceToEntity(instance), container);
        check(SUComponentDefinitionGetEntities(definition, &inner));
    } else if (m_options.exportGroups) {
        SUGroupRef group;
        check(SUGroupCreate(&group));
        check(SUGroupSetName(group, name.constData()));
        check(SUEntitiesAddGroup(target, group));
        if (m_options.version > 7 && SUGroupSetGuid(group, guid.constData()) != SUSuccess)
            qDebug("Failed to set guid [%s] to group %s", guid.constData(), name.constData());
        writeProperties(SUGroupToEntity(group), container);
        check(SUGroupGetEntities(group, &inner));
    }
    for (model::IContainerObject* child : container->getChildren())
        writeChild(child, inner, false);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool SkpWriter::containsVisibleElement(const GeometricContainer* container) const
{
    // Looks at the direct surfaces, lines and other plain elements first and descends only if none
    // is visible, which often spares the recursion. A nested container's own visibility does not
    // count, only what it holds, so a container without visible content is left out entirely.
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(child);
        if (element && !dynamic_cast<GeometricContainer*>(child) && visibility(element) > 0)
            return true;
    }
    for (model::IContainerObject* child : children) {
        auto* nested = dynamic_cast<GeometricContainer*>(child);
        if (nested && containsVisibleElement(nested))
            return true;
    }
    return false;
}

// Returns the ID under which createMaterials stored the library material, or an empty string for
// an element without material.
QString SkpWriter::materialKey(const domainGeometry3D::GeometricElement* element) const
{
    const domainGeometry3D::Material* material
        = m_options.currentMaterials ? element->getMaterial() : element->getOriginalMaterial();
    return material ? material->getID() : QString();
}

// Writes the tessellation as separate triangular faces in one geometry input, then fills the
// target with it in a single call. A surface without triangles is reported and skipped, while a
// missing vertex throws and ends the whole export.
void SkpWriter::writeSurface(domainGeometry3D::Surface* surface, SUEntitiesRef target)
{
    const QString key = materialKey(surface);
    const QVector<domainGeometry3D::Surface::Triangle>& triangles = surface->getTriangles();
    if (triangles.isEmpty()) {
        progressError(tr("Skip Object '%3' (%1/%2), no tessellation found!")
                          .arg(m_objectsDone)
                          .arg(m_objectsTotal)
                          .arg(surface->getName()));
        return;
    }
    SUGeometryInputRef input;
    check(SUGeometryInputCreate(&input));
    try {
        const SULayerRef layer = m_layers.value(QStringLiteral("Layer0"));
        SUMaterialInput material;
        // For the default material, the input keeps its initial state and no material is looked
        // up.
        if (!isDefaultMaterial(key))
            material.material = m_materials.value(key);
        // Index of the current triangle's first vertex within the input. Corners are added anew
        // for each triangle, not shared, so the first face uses 0, 1, 2 and the second 3, 4, 5.
        size_t vertex = 0;
        for (const domainGeometry3D::Surface::Triangle& triangle : triangles) {
            for (int c = 0; c < 3; ++c) {
                const geometry3D::Point* point = surface->getVertex(int(triangle.corner(c)));
                if (!point)
                    throw std::runtime_error("vertex");
                const SUPoint3D inches = toInches(*point);
                check(SUGeometryInputAddVertex(input, &inches));
            }
            SULoopInputRef loop;
            check(SULoopInputCreate(&loop));
            check(SULoopInputAddVertexIndex(loop, vertex));
            check(SULoopInputAddVertexIndex(loop, vertex + 1));
            check(SULoopInputAddVertexIndex(loop, vertex + 2));
            vertex += 3;
            size_t face = 0;
            // The input takes over the loop here, so it is not released separately; the returned
            // face index addresses the layer and material calls below.
            check(SUGeometryInputAddFace(input, &loop, &face));
            if (layer.ptr)
                check(SUGeometryInputFaceSetLayer(input, face, layer));
            check(SUGeometryInputFaceSetFrontMaterial(input, face, &material));
            check(SUGeometryInputFaceSetBackMaterial(input, face, &material));
        }
        // The last argument asks the library to weld coinciding vertices, which reconnects
        // triangles whose shared corners were added separately.
        check(SUEntitiesFill(target, input, true));
    } catch (const std::exception&) {
        SUGeometryInputRelease(&input);
        throw;
    }
    SUGeometryInputRelease(&input);
}

// Writes each line as one edge. Edges receive the colour of the material, read back from the
// library material, rather than the material itself.
void SkpWriter::writeLines(domainGeometry3D::ObjectLines* lines, SUEntitiesRef target)
{
    const QString key = materialKey(lines);
    SUColor colour;
    bool hasColour = false;
    if (!isDefaultMaterial(key) && m_materials.contains(key))
        hasColour = SUMaterialGetColor(m_materials.value(key), &colour) == SUSuccess;
    const SULayerRef layer = m_layers.value(QStringLiteral("Layer0"));
    for (const domainGeometry3D::ObjectLines::Line line : lines->getLines()) {
        const geometry3D::Point* first = lines->getVertex(int(line.first));
        const geometry3D::Point* second = lines->getVertex(int(line.second));
        // Unlike in writeSurface, a missing vertex drops just this line and the rest are still
        // written.
        if (!first || !second)
            continue;
        const SUPoint3D start = toInches(*first);
        const SUPoint3D end = toInches(*second);
        SUEdgeRef edge;
        check(SUEdgeCreate(&edge, &start, &end));
        // Colour and layer are optional here: their results are not checked, so a failure leaves
        // the edge without them but does not stop the export.
        if (hasColour)
            SUEdgeSetColor(edge, &colour);
        if (layer.ptr)
            SUDrawingElementSetLayer(SUEdgeToDrawingElement(edge), layer);
        check(SUEntitiesAddEdges(target, 1, &edge));
    }
}

// Attaches the selected properties to the group or instance of a container. Properties without a
// valid value are left out, and a container with negative visibility gets none when only visible
// elements are exported.
void SkpWriter::writeProperties(SUEntityRef entity, GeometricContainer* container)
{
    if (m_options.visibleOnly && visibility(container) < 0)
        return;
    if (!m_geometryProject)
        return;
    for (auto it = m_propertyKeys.cbegin(); it != m_propertyKeys.cend(); ++it) {
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(it.key());
        const QVariant value = m_geometryProject->getPropertyValue(
            container, key, true, m_options.inheritedValues, nullptr, false, {});
        if (!value.isValid())
            continue;
        model::zriPropertyData data;
        data.name = key.getName();
        if (const model::PropertyType* type = model::PropertyType::lookupByKey(key)) {
            data.unit = type->getUnit();
            // Takes everything after the first separator of the key: from A##B##C it keeps B##C.
            // For a key without a registered type, unit and type name stay at their defaults.
            data.dataTypeName = it.key().section(QStringLiteral("##"), 1);
        }
        data.value = value;
        data.objectId = container->getID();
        data.dataType = key.getDataType();
        // The handler sits inside the loop, so a property that cannot be written is reported by
        // name and the next one is still tried.
        try {
            SUAttributeDictionaryRef dictionary;
            // The library adds the dictionary if the entity has none of this name, so the first
            // property creates it and later ones reuse it.
            SUEntityGetAttributeDictionary(entity, "Properties", &dictionary);
            m_attributes.setValue(dictionary, data);
        } catch (const std::exception& failure) {
            qDebug("%s", failure.what());
            progressError(tr("Error while writing property '%1' for object '%2' [%3]")
                              .arg(it.key(), container->getName(), container->getID()));
        }
    }
}

// Frees the model before the library is shut down. The maps are cleared because their layer and
// material references point into the released model, and the null pointer keeps the destructor
// from releasing it again.
void SkpWriter::releaseModel()
{
    if (m_model.ptr)
        SUModelRelease(&m_model);
    m_model.ptr = nullptr;
    m_layers.clear();
    m_materials.clear();
    SUTerminate();
}

} // namespace datamodelSKP
