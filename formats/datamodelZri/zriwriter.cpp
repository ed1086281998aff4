/*
 * Writes a zrixml document front to back through one stream writer, either for a single model or
 * for the models of a project. Both paths first reject elements that cannot be written, then open
 * the root, number the identifiers, write the sections and end in finishDocument, which settles
 * the result. The numbering has to be complete before the identifier table goes out, because the
 * table is not revisited. Cancellation is checked between the sections, and a cancelled export
 * still has its document closed. The file variant wraps the model path and commits the file only
 * after a successful write.
 */
#include <datamodelZri/zriwriter.h>

#include <datamodelZri/xmlbyteswriter.h>
#include <datamodelZri/zrinames.h>

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/leftoutelements.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QXmlStreamWriter>

namespace datamodelZri {

using domainGeometry3D::Model;

namespace {

// A null global project gives a null geometry project, which writeProject allows for. A project
// that is given must have a geometry domain, as that pointer is used unchecked.
domainGeometry3D::Project* geometryProjectOf(domainBim::BimProject* globalProject)
{
    return globalProject ? globalProject->getDomainGeometry()->getProject() : nullptr;
}

// Local time on a 24-hour clock without a zone offset: seven minutes and nine seconds past two in
// the afternoon ends in T14:07:09.
QString currentTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Leaves the root's start tag open. The callers add their own attributes next, which
// QXmlStreamWriter accepts only until the first child element or text is written.
void writeRootStart(QXmlStreamWriter& writer)
{
    writer.writeStartDocument();
    writer.writeStartElement(names::objects);
    writer.writeAttribute(names::xmlnsXsi, names::xsiNamespace);
    writer.writeAttribute(names::schemaLocation, names::schemaFile);
}

// Null when the options hold no model or one of another type, since the cast then fails.
domainBuildingStructure::BuildingStructureElement* buildingStructureRoot(
    const ExportOptions& options)
{
    auto* model = dynamic_cast<domainBuildingStructure::BuildingStructureModel*>(
        options.buildingStructureModel);
    return model ? model->getRootElement() : nullptr;
}

// Numbers the levels below the root of the export's building-structure model. The root itself
// is never written and takes no number: a model read again gets a root of a new identifier,
// which would change the document at every save.
void registerBuildingStructureLevels(ZriWriterBase& writer, const ExportOptions& options)
{
    domainBuildingStructure::BuildingStructureElement* root = buildingStructureRoot(options);
    // A null root ends the loop before its first pass, so an export without a building structure
    // numbers nothing here.
    for (int i = 0; root && i < root->countedChildCount(); ++i) {
        writer.registerBuildingStructureIds(
            dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(root->childAt(i)));
    }
}

} // namespace

ZriWriter::ZriWriter(domainBim::BimProject* globalProject)
    : ZriWriterBase(geometryProjectOf(globalProject))
    , m_globalProject(globalProject)
{
}

ZriWriter::~ZriWriter() = default;

// Once a cancellation has been seen it sticks until the next writeModel or writeProject resets it.
// The progress object is not asked again after that, so later sections are skipped even if it
// stops reporting the cancellation.
bool ZriWriter::isCancelled()
{
    if (!m_cancelled && progressCanceled())
        m_cancelled = true;
    return m_cancelled;
}

bool ZriWriter::writeModel(Model* model, QXmlStreamWriter& writer, basic::IProgress* progress)
{
    // A document without them would read back as a model that lost them, so none is begun.
    m_result = domainGeometry3D::LeftOutElements::check({model}, QStringLiteral("zrixml"));
    // Returning here bypasses finishDocument, which is right only because setProgress has not run
    // yet: there is no progress object to pop and no element to close.
    if (m_result.code < 0)
        return false;
    setProgress(progress);
    m_cancelled = false;
    m_currentModel = model;
    m_objectCounter = 0;
    const model::MetaData& metaData = model->getMetaData();
    m_writerLabel = metaData.getProjectFileName();

    writeRootStart(writer);
    writer.writeAttribute(names::projectId, metaData.getSourceModelID());
    writer.writeAttribute(names::createdBy, metaData.getExportCreatedBy());
    writer.writeAttribute(names::sourceApp, metaData.getSourceApp());
    writer.writeAttribute(names::sourceFormat, metaData.getSourceFormat());
    writer.writeAttribute(names::created, currentTimeText());
    writer.writeAttribute(names::zriVersion, metaData.getExportFormatVersion());
    writer.writeAttribute(names::sourceFileName, metaData.getSourceFileName());

    // The set survives from one export to the next, so a full export has to empty what an earlier
    // visible-only export on the same writer left in it.
    if (m_exportOptions.visibleOnly)
        collectVisibleContainers({model});
    else
        m_visibleContainers.clear();
    collectMaterialLists(model);
    // Identifiers are numbered here and in the next call, ahead of writeIdentifierTable. One that
    // got its number only while a later section is written would have no row in the table.
    setUpIdMapping(model);
    registerBuildingStructureLevels(*this, m_exportOptions);

    if (!isCancelled()) {
        progressMessage(tr("Writing content section ..."));
        writeContentSection(writer);
    }
    if (!isCancelled()) {
        progressMessage(tr("Writing ID mapping ..."));
        writeIdentifierTable(writer);
    }
    if (!isCancelled()) {
        progressMessage(tr("Writing object section ..."));
        writeObjectSection(model, writer);
    }
    if (!isCancelled())
        writeExtendedObjectSection(model, writer);
    auto* structure = dynamic_cast<domainBuildingStructure::BuildingStructureModel*>(
        m_exportOptions.buildingStructureModel);
    if (!isCancelled() && structure) {
        progressMessage(tr("Writing topology section ..."));
        writeTopologySection(structure, writer);
    }
    // Starts as true so that a cancelled export, which skips the object data, is reported as
    // aborted and not as a data failure.
    bool dataWritten = true;
    if (!isCancelled()) {
        progressMessage(tr("Writing object data ..."));
        dataWritten = writeObjectDataSection(model, writer);
    }
    return finishDocument(writer, dataWritten);
}

bool ZriWriter::writeProject(
    const QList<Model*>& models, QXmlStreamWriter& writer, basic::IProgress* progress)
{
    QList<Model*> exported;
    for (Model* model : models) {
        // A model without any geometric element counts as not shown, so a visible-only export
        // drops it while a full export keeps it.
        if (m_exportOptions.visibleOnly && !hasShownElement(model)) {
            progressMessage(tr("Model [%1] with only invisible objects removed from export list.")
                                .arg(model->getName()));
            continue;
        }
        exported.append(model);
    }
    if (exported.isEmpty()) {
        // Code 0 is also what a cancelled export reports; only the text tells the two apart.
        m_result = basic::ErrorCode(0, tr("No models"));
        return false;
    }
    m_result = domainGeometry3D::LeftOutElements::check(exported, QStringLiteral("zrixml"));
    if (m_result.code < 0)
        return false;

    setProgress(progress);
    m_cancelled = false;
    // A project document has no single current model, so the one left by an earlier writeModel
    // must not remain.
    m_currentModel = nullptr;
    m_objectCounter = 0;

    writeRootStart(writer);
    writer.writeAttribute(
        names::projectId, m_geometryProject ? m_geometryProject->getID() : QString());
    writer.writeAttribute(names::createdBy, basic::currentUserName());
    // The source application and the format version are fixed for a project document, whereas
    // writeModel takes both from the model's metadata.
    writer.writeAttribute(names::sourceApp, QStringLiteral("VELMAR QUON"));
    writer.writeAttribute(names::created, currentTimeText());
    writer.writeAttribute(names::zriVersion, QStringLiteral("1.4"));

    if (m_exportOptions.visibleOnly)
        collectVisibleContainers(exported);
    else
        m_visibleContainers.clear();
    collectMaterialLists(exported);
    setUpIdMapping(exported);
    registerBuildingStructureLevels(*this, m_exportOptions);

    if (!isCancelled()) {
        progressMessage(tr("Writing content section ..."));
        writeContentSection(writer);
    }
    QString commonRootId;
    if (m_exportOptions.useCommonRoot) {
        commonRootId = basic::createId();
        // Called for its side effect: it gives the new root identifier its number while the table
        // is still unwritten. The identifier is created anew for each export.
        getIndex(commonRootId);
    }
    if (!isCancelled()) {
        progressMessage(tr("Writing ID mapping ..."));
        writeIdentifierTable(writer);
    }
    if (!isCancelled()) {
        progressMessage(tr("Writing object section ..."));
        writeObjectSection(exported, writer, commonRootId);
    }
    // The geometry of composite containers: the object data of their reference elements
    // would otherwise name objects the document does not declare.
    if (!isCancelled())
        writeExtendedObjectSection(exported, writer);
    bool dataWritten = true;
    if (!isCancelled()) {
        progressMessage(tr("Writing object data ..."));
        dataWritten = writeObjectDataSection(exported, writer);
    }
    return finishDocument(writer, dataWritten);
}

// Rows are formatted apart from the stream writer and inserted in pieces, so a long table is not
// held in memory as a whole. Row depth 2 counts the root as 0 and the table element as 1. QMap
// iterates by key, so rows come in identifier order, not by number: with "b" numbered 1 and "a"
// numbered 2, the row of "a" comes first.
void ZriWriter::writeIdentifierTable(QXmlStreamWriter& writer)
{
    // As model::writeIdMapping writes it, a table of many rows.
    const int rowDepth = 2;
    writer.writeStartElement(names::idMapping);
    XmlBytesInsertion insertion(writer, rowDepth);
    XmlBytesWriter rows = XmlBytesWriter::forStream(writer, rowDepth);
    const QMap<QString, int>& numbers = indexes();
    for (auto number = numbers.constBegin(); number != numbers.constEnd(); ++number) {
        rows.writeEmptyElement(names::id);
        rows.writeAttribute(names::key, qint64(number.value()));
        rows.writeAttribute(names::value, number.key());
        if (rows.byteCount() >= XmlBytesInsertion::pieceBytes)
            insertion.insert(rows.takeBytes());
    }
    // Attributes are added after writeEmptyElement, so the last row is still open and has to be
    // finished before the remaining bytes are taken.
    rows.finishEmptyElement();
    insertion.insert(rows.takeBytes());
    insertion.finish();
    if (rows.hasEncodingError())
        insertion.reportEncodingError();
    writer.writeEndElement();
}

bool ZriWriter::finishDocument(QXmlStreamWriter& writer, bool dataWritten)
{
    writer.writeEndElement();
    // Also closes elements that a cancelled section left open, so the document stays well formed.
    writer.writeEndDocument();
    // A cancellation seen while writing counts even when the sink that reported it is no
    // longer the current one.
    const bool cancelled = isCancelled();
    popProgress();
    // After the pop, progressCanceled asks the caller's own progress object, so a cancellation
    // there counts too. This test precedes the one on dataWritten, so an aborted export gets code
    // 0 whatever the object data reported.
    if (cancelled || progressCanceled()) {
        m_result = basic::ErrorCode(0, tr("Aborted"));
        return false;
    }
    if (!dataWritten)
        return false;
    m_result = basic::ErrorCode(1, QString());
    return true;
}

// Stops at the first shown element.
bool ZriWriter::hasShownElement(Model* model) const
{
    QList<domainGeometry3D::GeometricElement*> elements;
    domainGeometry3D::collectGeometricElements(model->getRootContainer(), elements);
    for (const domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (isShown(element))
            return true;
    }
    return false;
}

basic::ErrorCode ZriWriter::writeModelFile(
    Model* model, const QString& fileName, basic::IProgress* progress)
{
    if (!model)
        return basic::ErrorCode(-1, tr("No model"));
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return basic::ErrorCode(
            -1, tr("Could not open file [%1] for writing: %2").arg(fileName, file.errorString()));
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    if (!writeModel(model, writer, progress)) {
        // The result already says why: 0 for a cancellation, a negative code for elements that
        // cannot be written.
        file.cancelWriting();
        return m_result;
    }
    // The commit is tried only if the stream writer had no error. A failure here replaces the code
    // 1 that writeModel has just set.
    if (writer.hasError() || !file.commitWhole()) {
        m_result = basic::ErrorCode(
            -1, tr("Could not write file [%1]: %2").arg(fileName, file.errorString()));
    }
    return m_result;
}

// Lists the sections in the order writeModel writes them. The identifier table is not listed.
void ZriWriter::writeContentSection(QXmlStreamWriter& writer)
{
    writer.writeStartElement(names::content);
    writer.writeAttribute(names::version, names::contentVersion);
    auto writeSection = [&writer](QLatin1String name) {
        writer.writeEmptyElement(names::section);
        writer.writeAttribute(names::name, name);
    };
    writeSection(names::objectSection);
    writeSection(names::extendedObjectSection);
    if (m_exportOptions.buildingStructureModel)
        writeSection(names::topologySection);
    writeSection(names::objectDataSection);
    writer.writeEndElement();
}

} // namespace datamodelZri
