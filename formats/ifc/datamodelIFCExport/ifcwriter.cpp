/*
 * Turns geometric objects of the program into one IFC file, building all content in memory in an
 * IfcFileBuilder and putting it on disk as the last step. Each of the three export operations
 * resets the state with begin(), sets the options and models, and then has the header and project
 * written, since these read that state. The document and project exports go on to a spatial
 * structure, a flat list of objects and runElementLoop(), which finds a parent for an object and
 * hands both to writeElement(). The properties export has its own loop and creates products
 * without a parent. All of them end in writeFile(), and the outcome is left in m_errorCode. IFC
 * types come from an object's own property first and from the rules of a mapping file second.
 */
#include "ifcwriter.h"

#include "elementpropertykeys.h"

#include <ifcShared/ifchelper.h>

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/propertylistoptions.h>

#include <domainBuildingStructure/buildingstructuremodel.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/leftoutelements.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/filterevaluation.h>
#include <model/metadata.h>
#include <model/property.h>
#include <model/propertyprovider.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace datamodelIFC {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Surface;

namespace {

// Depth first in child order; a container stands before its content.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectObjects(model::IContainer* container, QList<model::Element*>& objects)
{
    // A model without a root container therefore adds nothing, and callers need no check of their
    // own.
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // A child that is no GeometryBaseElement is left out together with whatever it may
        // contain. Containers are listed as objects themselves, so whoever uses the list has to
        // tell plain containers from composite ones.
        if (auto* object = dynamic_cast<GeometryBaseElement*>(child)) {
            objects.append(object);
            if (auto* inner = dynamic_cast<GeometricContainer*>(child))
                collectObjects(inner, objects);
        }
    }
}

} // namespace

IfcTypeMappingRule::IfcTypeMappingRule(
    const QString& pattern, const model::PropertyTypeKey& key, const QString& ifcType)
    : model::Filter(pattern, key, true)
    , m_ifcType(ifcType)
{
}

// The pattern is parsed into filter items, and the kind reported with them decides how the value
// is read: as text, number, date or identifier. A kind outside these four matches nothing.
bool IfcTypeMappingRule::check(
    model::IPropertyProvider* provider, model::IContainerObject* object) const
{
    if (!provider || !object)
        return false;
    // The fourth argument asks for inherited values too, unlike the lookups in getIfcType(), which
    // pass false. A rule can thus match an object through a value that stands on one of its
    // containers.
    const model::IProperty* property
        = provider->getProperty(object, getKey().getName(), getKey().getDataType(), true, nullptr);
    if (!property) {
        qDebug("<%s> No property '%s' available for object!", Q_FUNC_INFO,
            qUtf8Printable(getKey().toString()));
        return false;
    }
    QList<model::FilterItem*> items;
    int kind = 0;
    createFilterItems(items, kind);
    const QVariant value = property->getValue();
    bool matches = false;
    switch (kind) {
    case model::Filter::FilterKindText:
        matches = model::anyTextConditionMatches(value.toString(), items);
        break;
    // A value that is no plain number is passed on as null instead of as 0, so that it cannot be
    // mistaken for a real zero. The tolerance is 1e-5: a condition for 2.5 accepts 2.500001 but
    // not 2.501.
    case model::Filter::FilterKindNumber: {
        bool ok = false;
        const double number = basic::plainNumber(value, &ok);
        matches = model::anyNumberConditionMatches(ok ? &number : nullptr, items, 1e-5);
        break;
    }
    // As with numbers, a value that gives no valid date reaches the conditions as null.
    case model::Filter::FilterKindDate: {
        const QDateTime time = value.toDateTime();
        matches = model::anyDateConditionMatches(time.isValid() ? &time : nullptr, items);
        break;
    }
    case model::Filter::FilterKindIdentifier:
        matches = model::anyIdConditionMatches(value.toString(), items);
        break;
    default:
        break;
    }
    // The items belong to this call and are released here, after the switch; a return added inside
    // the switch would leak them.
    qDeleteAll(items);
    return matches;
}

// Without a geometry project exportProject() refuses with -3, while exportDocument() still works:
// isVisible() then gives 0 for each object and the mapping rules match nothing.
IfcWriter::IfcWriter(domainBim::BimProject* globalProject)
    : m_navigatorProject(globalProject)
{
    if (globalProject && globalProject->getDomainGeometry())
        m_geometryProject = globalProject->getDomainGeometry()->getProject();
}

IfcWriter::~IfcWriter() = default;

// Clears what the previous steps of an export leave behind: assigned and written spatial elements,
// the cached fallback and the products by ID. These hold pointers to instances of one builder, so
// they must not outlive it into another export. The callers set m_currentModel,
// m_buildingStructureModel and m_options afterwards. Each way out of an export after this call
// runs popProgress() once.
void IfcWriter::begin(basic::IProgress* progress, const QString& fileName)
{
    setProgress(progress);
    m_fileName = fileName;
    m_processedElements.clear();
    m_spatialElementOf.clear();
    m_writtenSpatialElements.clear();
    m_fallbackSpatialElement = nullptr;
    m_fallbackSpatialElementFound = false;
    m_productsById.clear();
    m_providersRanked = false;
}

// m_currentModel is set in a document export only. In the other exports the namespace stays part
// of the ID, so objects of different models whose IDs differ in nothing else remain distinct.
QString IfcWriter::exportedId(const model::Element* element) const
{
    return m_currentModel ? basic::removeNamespace(element->getID()) : element->getID();
}

IfcWriter::Instance* IfcWriter::parentOf(const model::Element* element, IfcFileBuilder& builder)
{
    if (Instance* assigned = m_spatialElementOf.value(element))
        return assigned;
    // Climbs from the direct container upwards, so the nearest ancestor with an entry wins. At
    // each level the spatial element written for the container itself goes before the one the
    // container is assigned to. The climb ends at the first container that is not an Element.
    for (const model::IContainer* container = element->getParent(); container;) {
        const auto* above = dynamic_cast<const model::Element*>(container);
        if (!above)
            break;
        if (Instance* written = m_writtenSpatialElements.value(above))
            return written;
        if (Instance* assigned = m_spatialElementOf.value(above))
            return assigned;
        container = above->getParent();
    }
    // An object outside the structure still belongs to the file's first spatial element.
    if (!m_fallbackSpatialElementFound) {
        // The flag is set before the search so that an empty result is remembered as well;
        // otherwise a file without spatial elements would be searched again for each such object.
        // The result stays fixed, so the spatial structure must be complete before the first call.
        m_fallbackSpatialElementFound = true;
        // Tried from the most specific type to the least: a file with one site and two buildings
        // but no storey gives the first building.
        for (const int type :
            {Ifc4x1::Type::IfcBuildingStorey, Ifc4x1::Type::IfcBuilding, Ifc4x1::Type::IfcSite}) {
            const std::vector<Instance*> elements = builder.instancesOfType(type);
            if (!elements.empty()) {
                m_fallbackSpatialElement = elements.front();
                break;
            }
        }
    }
    return m_fallbackSpatialElement;
}

// A negative result means hidden; writtenModels() counts 0 and above as not hidden. Without a
// geometry project the result is 0.
int IfcWriter::isVisible(const model::Element* element) const
{
    return m_geometryProject ? m_geometryProject->isVisible(element) : 0;
}

bool IfcWriter::recordsEveryElement(const QList<domainGeometry3D::Model*>& models)
{
    // A file without them would read back as a model that lost them, so none is written.
    const basic::ErrorCode refused
        = domainGeometry3D::LeftOutElements::check(models, QStringLiteral("IFC"));
    // Only a code above 0 lets the export go on. Any other is kept as the result of the export,
    // which ends before begin() and so before the progress or the builder is touched.
    if (refused.code > 0)
        return true;
    m_errorCode = refused;
    return false;
}

QList<domainGeometry3D::Model*> IfcWriter::writtenModels(
    const QList<domainGeometry3D::Model*>& models, bool visibleOnly) const
{
    // Without the restriction the list goes back unchanged, null entries included. With it, null
    // models drop out, and so does a model without geometric elements, because any_of is false for
    // an empty list.
    if (!visibleOnly)
        return models;
    QList<domainGeometry3D::Model*> written;
    for (domainGeometry3D::Model* model : models) {
        if (!model)
            continue;
        QList<domainGeometry3D::GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(model->getRootContainer(), elements);
        if (std::any_of(elements.cbegin(), elements.cend(),
                [this](const model::Element* element) { return isVisible(element) >= 0; }))
            written.append(model);
    }
    return written;
}

// The spatial structure comes from the first source available: the building structure model of the
// options, else the ifcType properties of the model, else a default structure. It has to exist
// before the element loop, which looks up parents in it.
bool IfcWriter::exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
    const QString& fileName, basic::IProgress* progress)
{
    if (!model) {
        qDebug("No Geometry Model!");
        m_errorCode = basic::ErrorCode(-2, QStringLiteral("No Geometry Model"));
        return false;
    }
    if (!recordsEveryElement({model}))
        return false;
    begin(progress, fileName);
    // These members are set after begin() and before writeHeaderAndProject(), which takes the
    // schema from the options and the project's name and ID from the two models.
    m_currentModel = model;
    m_buildingStructureModel = options.buildingStructureModel;
    m_options = options;
    readTypeMappingFile(options.typeMappingFile);

    IfcFileBuilder builder;
    writeHeaderAndProject(builder);
    m_processedElements.clear();
    QHash<QString, model::PropertyTypeKey> ifcTypes;
    // Only whether the model has such a property type matters here; the types found are not used
    // further.
    model->getPropertyTypesMatching(QStringLiteral("ifcType"), model::DomainAll, ifcTypes);
    if (m_buildingStructureModel) {
        progressMessage(tr("Creating spatial containment from building structure model '%1' ...")
                            .arg(m_buildingStructureModel->getName()));
        createSpatialContainmentFromBuildingStructure(builder, m_buildingStructureModel);
    } else if (!ifcTypes.isEmpty()) {
        progressMessage(tr("Creating spatial containment from property 'ifcType' ..."));
        createSpatialContainmentFromIfcType(builder, model->getRootContainer(), nullptr);
    } else {
        progressMessage(
            tr("No building structure model set, creating default spatial containment ..."));
        createDefaultSpatialStructure(builder);
    }
    progressMessage(tr("Converting model data ..."));
    QList<model::Element*> objects;
    collectObjects(model->getRootContainer(), objects);
    progressMessage(tr("Processing %1 elements ...").arg(objects.size()));
    // The list is built from one model, and the loose assignment lets plain containers outside the
    // building structure through to writeElement().
    if (!runElementLoop(builder, objects, false))
        return false;
    return finish(builder);
}

// Unlike exportDocument(), this leaves m_currentModel null, so IDs keep their namespace, the
// project takes its name from the building structure model or the default, and ifcType properties
// are not used to build the spatial structure. Objects of all models go through one loop, with one
// progress range and one set of processed elements.
bool IfcWriter::exportProject(const QList<domainGeometry3D::Model*>& models,
    const ExportOptions& options, const QString& fileName, basic::IProgress* progress)
{
    if (!m_geometryProject) {
        qDebug("No Geometry Project!");
        m_errorCode = basic::ErrorCode(-3, QStringLiteral("No Geometry Project"));
        return false;
    }
    // A model whose geometric elements are all hidden gives the file none of them, so a point
    // cloud among them is not lost.
    if (!recordsEveryElement(writtenModels(models, options.visibleOnly)))
        return false;
    begin(progress, fileName);
    m_currentModel = nullptr;
    m_buildingStructureModel = options.buildingStructureModel;
    m_options = options;
    if (!options.typeMappingFile.isEmpty())
        readTypeMappingFile(options.typeMappingFile);

    IfcFileBuilder builder;
    writeHeaderAndProject(builder);
    m_processedElements.clear();
    if (m_buildingStructureModel) {
        progressMessage(tr("Creating spatial containment from building structure model '%1' ...")
                            .arg(m_buildingStructureModel->getName()));
        createSpatialContainmentFromBuildingStructure(builder, m_buildingStructureModel);
    } else {
        progressMessage(
            tr("No building structure model set, creating default spatial containment ..."));
        createDefaultSpatialStructure(builder);
    }
    progressMessage(tr("Converting model data ..."));
    QList<model::Element*> objects;
    // Null entries are passed over here, yet they still count in the number of models shown in the
    // message below.
    for (domainGeometry3D::Model* model : models) {
        if (model)
            collectObjects(model->getRootContainer(), objects);
    }
    progressMessage(tr("Processing a total of %1 elements from %2 models ...")
                        .arg(objects.size())
                        .arg(models.size()));
    if (!runElementLoop(builder, objects, true))
        return false;
    return finish(builder);
}

// Works without geometry, spatial structure or parents: each product is created with a null parent
// and gets just the selected properties. Domains are handled in ascending key order, and one is
// passed over when the application project has no projects in it or no property keys were selected
// for it.
bool IfcWriter::exportProperties(const QMap<int, QSet<model::Element*>>& objectsByDomain,
    const QMap<int, QSet<model::PropertyTypeKey>>& propertyKeysByDomain,
    const domainBim::ExportOptionsProperties& propertiesOptions, basic::IProgress* progress)
{
    begin(progress, propertiesOptions.fileName);
    m_currentModel = nullptr;
    m_buildingStructureModel = nullptr;
    m_options = ExportOptions();
    progressMessage(tr("Starting export to IFC ..."));
    IfcFileBuilder builder;
    writeHeaderAndProject(builder);
    const bool geometrySelected = !propertyKeysByDomain.value(model::DomainGeometry).isEmpty();
    progressMessage(
        tr("Exporting %1 objects ...")
            .arg(geometrySelected ? objectsByDomain.value(model::DomainGeometry).size() : 0));
    for (auto domain = objectsByDomain.cbegin(); domain != objectsByDomain.cend(); ++domain) {
        const bool known
            = m_navigatorProject && !m_navigatorProject->getProjects(domain.key()).isEmpty();
        if (!known || !propertyKeysByDomain.contains(domain.key()))
            continue;
        progressMessage(tr("Exporting domain %1 ...").arg(model::domainsToString(domain.key())));
        QList<model::Element*> objects = domain.value().values();
        // A QSet has no dependable iteration order. Sorting by ID makes the order of the products
        // in the file repeatable.
        std::sort(
            objects.begin(), objects.end(), [](const model::Element* a, const model::Element* b) {
                return a->getID() < b->getID();
            });
        for (model::Element* object : qAsConst(objects)) {
            if (progressCanceled()) {
                progressMessage(tr("Export to file [%1] as IFC aborted.").arg(m_fileName));
                progressValue(0.0);
                progressStatus(QString());
                // Cancelling inside the loop gives -4, while a cancel noticed only after the loop
                // gives 0 "Aborted". Callers that compare codes must handle both.
                m_errorCode = basic::ErrorCode(-4, tr("Export aborted."));
                popProgress();
                return false;
            }
            if (!dynamic_cast<GeometryBaseElement*>(object))
                continue;
            // A plain container only groups objects and gets no product; a composite one stands
            // for an object of its own.
            auto* container = dynamic_cast<GeometricContainer*>(object);
            if (container && !container->isComposite())
                continue;
            const QString type = getIfcType(object);
            // Spatial elements are left out, since this export writes no spatial structure.
            // IfcSpace is the exception and is created through its own builder call.
            if (type == QLatin1String("IfcSite") || type == QLatin1String("IfcBuilding")
                || type == QLatin1String("IfcBuildingStorey"))
                continue;
            Instance* product = nullptr;
            if (type == QLatin1String("IfcSpace")) {
                product = builder.createSpace(
                    nullptr, object->getID().toStdString(), object->getName());
            } else {
                product = builder.createProductByIfcType(
                    nullptr, type, object->getID(), object->getName(), false);
                m_productsById.insert(object->getID(), product);
                setTag(object, product, builder);
            }
            IfcFileBuilder::PropertyRecords records;
            QVector<QByteArray> valueTypes;
            collectSelectedProperties(
                object, propertyKeysByDomain, propertiesOptions, records, &valueTypes);
            // The product has already been created at this point, so an object without selected
            // properties still appears in the file, just without property sets.
            if (records.empty()) {
                progressMessage(
                    tr("No properties available for object '%1' ...").arg(object->getName()));
                continue;
            }
            // The names are gathered for the message alone; writePropertySets() does its own
            // grouping. The message must come first, because the records are moved away in the
            // call after it.
            QSet<QString> setNames;
            for (const model::zriPropertyData& record : records)
                setNames.insert(setNameOf(record));
            progressMessage(tr("Writing %1 properties (in %2 sets) for object '%3' ...")
                                .arg(records.size())
                                .arg(setNames.size())
                                .arg(object->getName()));
            writePropertySets(std::move(records), std::move(valueTypes), product, builder);
        }
    }
    if (progressCanceled()) {
        popProgress();
        m_errorCode = basic::ErrorCode(0, QStringLiteral("Aborted"));
        return false;
    }
    progressValue(1.0);
    return writeFile(builder);
}

// Writes the objects in list order and gives false only on cancellation, with the progress already
// popped and the error code set, so callers simply return.
bool IfcWriter::runElementLoop(
    IfcFileBuilder& builder, const QList<model::Element*>& objects, bool strictAssignment)
{
    // Lower ranks first; equal ranks keep the order given.
    std::stable_sort(m_options.propertyProviders.begin(), m_options.propertyProviders.end(),
        [](const model::IPropertyProvider* a, const model::IPropertyProvider* b) {
            return a && b && a->getProviderRank() < b->getProviderRank();
        });
    // Set once the order is final. The sort works on the writer's own copy of the options and has
    // to precede the first writeElement(), so that properties are collected from providers in rank
    // order.
    m_providersRanked = true;
    const int n = objects.size();
    for (int i = 0; i < n; ++i) {
        if (progressCanceled()) {
            popProgress();
            m_errorCode = basic::ErrorCode(0, QStringLiteral("Aborted"));
            return false;
        }
        model::Element* object = objects.at(i);
        // An object recorded as processed, for instance one that stands twice in the list, is not
        // written again.
        if (m_processedElements.contains(object))
            continue;
        // Applies only with a building structure model. The strict form, used for projects, skips
        // each unassigned object. The loose form lets unassigned plain containers pass without a
        // warning, and parentOf() then finds a parent for them through their ancestors or the
        // fallback.
        if (m_buildingStructureModel && !m_spatialElementOf.contains(object)) {
            if (strictAssignment) {
                progressMessage(tr("Object '%1' (%2) is not assigned to the building structure and "
                                   "will be skipped.")
                                    .arg(object->getName(), object->getID()));
                continue;
            }
            auto* container = dynamic_cast<GeometricContainer*>(object);
            if ((!m_options.visibleOnly || isVisible(object) != 0)
                && (!container || container->isComposite())) {
                progressMessage(tr("Warning, object '%1' (%2) is not assigned to building "
                                   "structure and will be skipped.")
                                    .arg(object->getName(), object->getID()));
                continue;
            }
        }
        // Runs from 0 to just below 1: with 200 objects, the one at index 50 reports 0.25. The
        // final 1.0 is set by finish(). An empty list never gets here, so n is not 0 in the
        // division.
        progressValue(double(i) / double(n));
        writeElement(object, parentOf(object, builder), builder);
    }
    // Catches a cancel that arrives while the last object is being written, which the check at the
    // top of the loop would no longer see. Without it the file would still be written.
    if (progressCanceled()) {
        popProgress();
        m_errorCode = basic::ErrorCode(0, QStringLiteral("Aborted"));
        return false;
    }
    return true;
}

bool IfcWriter::finish(IfcFileBuilder& builder)
{
    progressValue(1.0);
    // Changes the project inside the builder, so it has to happen before writeFile() puts the
    // content on disk.
    if (m_options.applyGlobalCoordinates)
        setGlobalCoordinatesToProject(builder);
    return writeFile(builder);
}

// The flag carries the outcome through open, write and commit, each step running only if the one
// before it succeeded. The file under the target name is replaced by commitWhole() alone; a failed
// open or write goes to cancelWriting() instead.
bool IfcWriter::writeFile(IfcFileBuilder& builder)
{
    progressMessage(tr("Writing data to file, please wait ..."));
    progressSetBusy(true);
    // Has to come before write(), so that the relations gathered during the export are part of the
    // output.
    builder.finishRelations();
    basic::WholeFile file(m_fileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written)
        written = builder.write(file);
    if (written)
        written = file.commitWhole();
    else
        file.cancelWriting();
    progressSetBusy(false);
    if (!written) {
        // One error text serves all three steps, as the reason is read from the file object after
        // whichever of them failed.
        const QString reason = file.errorString();
        progressError(tr("The file [%1] cannot be written: %2").arg(m_fileName, reason));
        popProgress();
        m_errorCode = basic::ErrorCode(
            -5, tr("The file [%1] cannot be written: %2").arg(m_fileName, reason));
        return false;
    }
    progressMessage(tr("Done."));
    popProgress();
    m_errorCode = basic::ErrorCode(1, QString());
    return true;
}

// Relies on m_fileName, m_options and the two model members being set. The schema is changed only
// for IFC4; with the option ifc4x1 the header keeps the value the builder gave it.
void IfcWriter::writeHeaderAndProject(IfcFileBuilder& builder)
{
    IfcModelFile::Header& header = builder.header();
    header.name = QFileInfo(m_fileName).fileName().toStdString();
    if (!m_options.ifc4x1)
        header.schema = "IFC4";
    const QString applicationName = QCoreApplication::applicationName();
    const QString applicationVersion = QCoreApplication::applicationVersion();
    if (m_navigatorProject) {
        header.preprocessorVersion = applicationVersion.toStdString();
        header.originatingSystem = applicationName.toStdString();
        builder.createOwnerHistory(basic::currentUserName(), QStringLiteral("lorquist GmbH"),
            applicationName, applicationVersion, QDateTime::currentSecsSinceEpoch());
    } else {
        builder.getOwnerHistory();
    }

    QString name;
    QString id;
    if (m_buildingStructureModel) {
        name = m_buildingStructureModel->getName();
        // The prefix is removed from a copy, so the model keeps its ID: "bs::A1" becomes "A1" for
        // the project.
        id = QString(m_buildingStructureModel->getID()).remove(QStringLiteral("bs::"));
    } else if (m_currentModel) {
        const model::MetaData& metaData = m_currentModel->getMetaData();
        // For a model that came from IFC, the first container directly below the root supplies the
        // project's name and ID, the ID without its namespace. If there is no such container, or
        // the model has another origin, the model's own name and ID are used.
        const bool fromIfc = metaData.getSourceFormat().toLower() == QLatin1String("ifc")
            || metaData.getExportFormatName().toLower() == QLatin1String("ifc");
        GeometricContainer* top = nullptr;
        model::IContainer* root = m_currentModel->getRootContainer();
        for (int i = 0; fromIfc && root && i < root->childCount() && !top; ++i)
            top = dynamic_cast<GeometricContainer*>(root->childAt(i));
        if (top) {
            name = top->getName();
            id = basic::removeNamespace(top->getID());
        } else {
            name = m_currentModel->getName();
            id = m_currentModel->getID();
        }
    }
    if (name.isEmpty())
        name = tr("Project");
    // An empty ID is passed on as an empty string instead of being turned into a global ID. That
    // is the case in a project or properties export without a building structure model.
    builder.createProject(id.isEmpty() ? std::string() : globalIdForIfc(id), name);
}

// --- types ----------------------------------------------------------------------------------

bool IfcWriter::readTypeMappingFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.exists()) {
        progressMessage(tr("Warning: Mapping file [%1] not found.").arg(fileName));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        progressMessage(tr("Warning: Mapping file [%1] cannot be opened.").arg(fileName));
        return false;
    }
    // Reads the file as a stream and takes map entries only inside a mapping element; other
    // elements are passed over. On malformed XML atEnd() becomes true, which ends both loops.
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("mapping"))
            continue;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("mapping"))
                break;
            if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("map")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                // Rules are appended in file order, which is also their order of precedence. Those
                // read before a parsing error stay in force, and the exports go on whatever this
                // method returns.
                m_typeMappingRules.push_back(std::make_unique<IfcTypeMappingRule>(
                    attributes.value(QLatin1String("pattern")).toString(),
                    model::PropertyTypeKey::fromString(
                        attributes.value(QLatin1String("propKey")).toString()),
                    attributes.value(QLatin1String("ifcType")).toString()));
            }
        }
    }
    file.close();
    if (reader.hasError()) {
        progressError(tr("Parsing error: %1").arg(reader.errorString()));
        return false;
    }
    return true;
}

// The object's own ifcType goes before the mapping rules, even when its text is empty. Only when
// neither gives a type does a composite container become an IfcElementAssembly; for other objects
// the result is then empty.
QString IfcWriter::getIfcType(model::IContainerObject* object)
{
    QVariant value;
    // True with an invalid value means the object surely has no such property, so the project is
    // not asked again and the rules decide. Only on false is the project asked directly, or the
    // current model when there is no project.
    if (readProjectValue(object, QStringLiteral("ifcType"), model::DataTypeString, value)) {
        if (value.isValid())
            return value.toString();
    } else if (m_geometryProject) {
        if (const model::IProperty* property = m_geometryProject->getProperty(
                object, QStringLiteral("ifcType"), model::DataTypeString, false, nullptr))
            return property->getValue().toString();
    } else if (m_currentModel) {
        if (const model::IProperty* property = m_currentModel->getProperty(
                object, QStringLiteral("ifcType"), model::DataTypeString, false, nullptr))
            return property->getValue().toString();
    }
    QString type = getIfcTypeFromMappingRules(object);
    if (type.isEmpty()) {
        auto* container = dynamic_cast<GeometricContainer*>(object);
        if (container && container->isComposite())
            type = QStringLiteral("IfcElementAssembly");
    }
    return type;
}

// The first matching rule wins, so a specific rule must stand before a general one in the mapping
// file. Values are read through the geometry project; without one check() fails for each rule and
// the result is empty.
QString IfcWriter::getIfcTypeFromMappingRules(model::IContainerObject* object)
{
    for (const std::unique_ptr<IfcTypeMappingRule>& rule : m_typeMappingRules) {
        if (rule->check(m_geometryProject, object))
            return rule->getIfcType();
    }
    return QString();
}

} // namespace datamodelIFC
