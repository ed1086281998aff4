/*
 * Saves a project's data as one XML document and loads it back. Saving streams the document list,
 * the view state, the project info, the connection data and the pin options into a file that is
 * committed only once the writer reports no error. Loading checks the entire text for XML damage
 * first, then parses it a second time into a temporary holder, and copies that into the project's
 * members at the end. Viewpoints and column bookmarks are the exception, going straight into their
 * models during the parse. The caller receives the documents it read as raw pointers.
 */
#include "navigatorproject.h"

#include "createobjectoptions.h"
#include "projectdatafile.h"

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <persistence/documententry.h>

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <domainActivities/activityproject.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/basedbmodel.h>
#include <model/bookmarkfiles.h>
#include <model/objecthierarchy.h>
#include <model/projectfilereads.h>
#include <model/propertydatabase.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <db/connectiondata.h>

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace velmarCore {

namespace {

// Used by both the writer and the element dispatch of the reader, so the two cannot drift apart.
const QString CreateObjectOptionsElement = QStringLiteral("createObjectOptions");
const QString RemoteDataLinkElement = QStringLiteral("VEL");

// Names the kinds that the last pass of writeDocumentListElement must leave out, so that a
// document handled by an earlier pass is not written twice.
bool isListedApart(const domainBim::Document* document)
{
    return document->kind == domainBim::Document::KindGeometry
        || document->kind == domainBim::Document::KindLaserScan
        || document->kind == domainBim::Document::KindSchedule;
}

// This entry is built from the model and its metadata alone, without a Document. The same model ID
// fills both expProjectID and modelID, and the attribute default="true" sets the entry apart from
// the others.
void writeDefaultModelEntry(QXmlStreamWriter& writer, const domainGeometry3D::Model& model)
{
    const model::MetaData& metaData = model.getMetaData();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeAttribute(QStringLiteral("default"), QStringLiteral("true"));
    writer.writeAttribute(QStringLiteral("expProjectID"), model.getID());
    writer.writeAttribute(QStringLiteral("modelID"), model.getID());
    writer.writeAttribute(QStringLiteral("modelName"), model.getName());
    writer.writeAttribute(
        QStringLiteral("prjImported"), metaData.getImported().toString(Qt::ISODate));
    writer.writeTextElement(QStringLiteral("expFileName"), metaData.getExportFileName());
    writer.writeTextElement(QStringLiteral("prfFileName"), metaData.getProjectFileName());
    writer.writeEndElement();
}

// The PNG of the first viewpoint named "home", its large thumbnail if it has one.
QByteArray homeThumbnail(const xqtgl::xQGLWidget* view)
{
    const xqtgl::xQGLViewModel* viewpoints = view ? view->getViewpointModel() : nullptr;
    const xqtgl::xQGLView* home
        = viewpoints ? viewpoints->getViewpointByName(QStringLiteral("home"), false) : nullptr;
    return home ? home->getPreviewAsPng() : QByteArray();
}

// What a project data file holds besides its documents, read whole before any of it is taken.
struct ProjectDataContent
{
    // The members without a flag are either seeded with the current value before parsing or taken
    // over whatever the file holds. The "has" flags mark the groups that replace the project's
    // members only if the file supplied them.
    QString activeMaterialMapping;
    domainBim::NavigatorProjectInfo info;
    // Owned here, so animations that were read are freed on every return path, including a failed
    // parse.
    std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> animations;
    bool hasViewOptions = false;
    xqtgl::xQGLWidgetOptions viewOptions;
    domainGeometry3DGL::PainterOptions painterOptions;
    bool hasClippingOptions = false;
    xqtgl::ClippingOptions clippingOptions;
    bool hasRemoteData = false;
    QString remoteUrl;
    db::ConnectionData connection;
    QVariantMap createObjectOptions;
};

// The parser's complaint about the file, empty when it is well-formed XML.
QString xmlDamage(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return QString();
    return QCoreApplication::translate("velmarCore::NavigatorProject", "%1 (line %2, column %3)")
        .arg(reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

} // namespace

// The order is fixed: geometry documents in the order of the loaded models, geometry documents
// without a loaded model, schedules, the default model, then the rest. With models A and B loaded,
// an unloaded geometry document C and a schedule S, the list reads A, B, C, S, default model,
// others.
void NavigatorProject::writeDocumentListElement(QXmlStreamWriter& writer) const
{
    const QList<domainBim::Document*>& documents = getDocumentModel()->getDocuments();
    // Remembers what the model pass wrote, so that the next pass adds only those geometry
    // documents it did not reach.
    QList<const domainBim::Document*> written;
    const auto write = [&writer, &written](const domainBim::Document* document) {
        domainBim::writeDocument(writer, *document, QStringLiteral("document"));
        written.append(document);
    };

    writer.writeStartElement(QStringLiteral("documentlist"));
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    for (domainGeometry3D::Model* model : geometry->getGeometricModels()) {
        if (const domainBim::Document* document = getDocumentModel()->findDocumentByModel(model))
            write(document);
    }
    // Geometry documents whose model is not loaded keep their entry.
    for (const domainBim::Document* document : documents) {
        if (document->kind == domainBim::Document::KindGeometry && !written.contains(document))
            write(document);
    }
    for (const domainBim::Document* document : documents) {
        if (document->kind == domainBim::Document::KindSchedule)
            write(document);
    }
    // The default model is optional; without one the list simply has no default entry.
    if (const domainGeometry3D::Model* defaultModel = geometry->getDefaultModel())
        writeDefaultModelEntry(writer, *defaultModel);
    for (const domainBim::Document* document : documents) {
        if (document->kind == domainBim::Document::KindBisFile)
            writeBisDocumentElement(writer, *document);
        else if (!isListedApart(document))
            write(document);
    }
    writer.writeEndElement();
}

// Writes the import data as attributes of the document element and the two IDs on an empty child.
// The project file name is left out when empty, whereas the default model entry always writes that
// element.
void NavigatorProject::writeBisDocumentElement(
    QXmlStreamWriter& writer, const domainBim::Document& document)
{
    const model::MetaData& metaData = document.getMetaData();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeAttribute(
        QStringLiteral("prjImported"), metaData.getImported().toString(Qt::ISODate));
    writer.writeAttribute(QStringLiteral("prjImportedBy"), metaData.getImportedBy());
    // The attributes that follow belong to this empty element, because the stream writer closes it
    // only when the next element begins. The two IDs must therefore come before expFileName.
    writer.writeEmptyElement(QStringLiteral("PelorBIS"));
    writer.writeAttribute(QStringLiteral("cadID"), document.cadID);
    writer.writeAttribute(QStringLiteral("bisID"), document.bisID);
    writer.writeTextElement(QStringLiteral("expFileName"), metaData.getExportFileName());
    if (!metaData.getProjectFileName().isEmpty())
        writer.writeTextElement(QStringLiteral("prfFileName"), metaData.getProjectFileName());
    writer.writeEndElement();
}

// The options come from the shared CreateObjectOptions instance, not from a member of this
// project; readProjectDataFile assigns to that same instance.
void NavigatorProject::writeCreateObjectOptionsElement(QXmlStreamWriter& writer)
{
    CreateObjectOptions::instance().writeXml(writer, CreateObjectOptionsElement);
}

// The element is written even without a schedule and then has no col children. When loading,
// skipActivityColumns passes over it without applying the columns.
void NavigatorProject::writeActivityColumnsElement(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("visiblecolumnsListActivities"));
    model::IObjectHierarchy* schedule = getDomainActivities()->getProject()->getObjectHierarchy();
    if (schedule) {
        for (const QString& key :
            schedule->getTableColumnsModel()->getVisibleModel()->getVisibleKeyTexts()) {
            writer.writeEmptyElement(QStringLiteral("col"));
            writer.writeAttribute(QStringLiteral("v"), key);
        }
    }
    writer.writeEndElement();
}

// Writes to an already open device and leaves opening and committing to the caller. The result is
// false when the stream writer met an error on the device, which writeProjectDataFile uses to
// withhold the commit.
bool NavigatorProject::writeProjectData(QIODevice* device, const SavingOptions& options) const
{
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("project"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writer.writeAttribute(QStringLiteral("activeMatMapping"), m_activeMaterialMapping);
    writer.writeAttribute(QStringLiteral("version"), getApplicationVersionText(false));
    // The stamp joins the ISO time and the user name with '#', as in 2020-01-31T12:00:00#user.
    writer.writeAttribute(QStringLiteral("saved"),
        QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
            + basic::currentUserName());

    if (options.writeDocumentList)
        writeDocumentListElement(writer);

    // The view may be null, in which case an empty animation list is passed on and the options
    // held by the project stand in for those of the view.
    xqtgl::xQGLWidget* view = getViewWidget();
    QList<const xqtgl::xQGLAnimation*> animations;
    if (view)
        animations = view->getAnimations();
    writeAnimationListElement(writer, animations);
    // Without a view the options read from the project file are kept.
    const xqtgl::xQGLWidgetOptions& viewOptions = view ? view->getOptions() : m_viewOptions;
    writeViewOptions(writer, viewOptions, getDomainGeometry()->getProject()->getPainterOptions());
    (view ? view->getClippingOptions() : m_clippingOptions).writeXml(&writer);
    writeLights(writer, viewOptions);
    writeActivityColumnsElement(writer);
    writer.writeEmptyElement(QStringLiteral("filterBML"));
    writer.writeStartElement(QStringLiteral("RemoteData"));
    writer.writeStartElement(RemoteDataLinkElement);
    writer.writeAttribute(QStringLiteral("Url"), m_remoteData.url);
    writer.writeEndElement();
    writer.writeEndElement();
    if (options.writeProjectInfo)
        writeProjectInfoElement(writer, getProjectInfo(), homeThumbnail(view));
    // The cast gives null both for no active database and for one of another type; either way the
    // file gets no connection element.
    if (const auto* database = dynamic_cast<const model::BaseDbModel*>(getActiveDatabase()))
        db::writeConnectionXml(writer, database->getConnectionData());
    writeCreateObjectOptionsElement(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

// Announces the file by its bare name, then writes it with default saving options. The status
// comes from writeProjectDataFile unchanged.
void NavigatorProject::writeProjectDataStep(const QString& fileName, int& status)
{
    addSavingLine(tr("Writing project data file [%1]").arg(QFileInfo(fileName).fileName())
        + QStringLiteral(" ... "));
    writeProjectDataFile(fileName, SavingOptions(), status);
}

// Sets status to 1 on success and to -1 when opening, writing or committing fails. Progress output
// is optional, so each message is guarded against a null progress object.
void NavigatorProject::writeProjectDataFile(
    const QString& fileName, const SavingOptions& options, int& status)
{
    basic::IProgress* out = progress();
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        status = -1;
        if (out)
            out->error(tr("Could not open file [%1]").arg(fileName));
        return;
    }
    if (out)
        out->message(tr("Write project data ..."));
    // The order matters: a failed write short-circuits the condition, so commitWhole is never
    // called on incomplete content.
    if (!writeProjectData(&file, options) || !file.commitWhole()) {
        status = -1;
        if (out)
            out->error(tr("Could not write file [%1]").arg(fileName));
        return;
    }
    status = 1;
}

// For callers that do not need the error code. An empty list then does not tell a failed read from
// a file without documents.
QList<domainBim::Document*> NavigatorProject::readProjectDataFile(
    const QString& fileName, db::ConnectionData& connection)
{
    basic::ErrorCode result;
    return readProjectDataFile(fileName, connection, result);
}

// Sets result to 1 on success, -1 when the file could not be opened and -2 when its content is
// damaged. On both failures the list is empty and connection stays as the caller passed it. A
// well-formed file without a project element counts as success with an empty list.
QList<domainBim::Document*> NavigatorProject::readProjectDataFile(
    const QString& fileName, db::ConnectionData& connection, basic::ErrorCode& result)
{
    basic::IProgress* out = progress();
    // Read through the opening's reader of project files, which keeps a damaged file as it is.
    const model::ProjectFileContent data = model::readProjectFile(fileName);
    if (data.status == 0 || data.status == -1) {
        result = basic::ErrorCode(-1, tr("Could not open file [%1]").arg(fileName));
        if (out)
            out->error(result.message());
        return {};
    }

    // A damaged file changes nothing: it is checked whole before anything is taken from it.
    QBuffer file;
    // The data must be set before the buffer is opened, since QBuffer ignores setData on an open
    // buffer.
    file.setData(data.data);
    file.open(QIODevice::ReadOnly);
    // Only a file that was really read is parsed for damage; otherwise the reader's own error text
    // serves as the complaint.
    const QString damage = data.isRead() ? xmlDamage(file) : data.error;
    if (!damage.isEmpty()) {
        result = basic::ErrorCode(-2, tr("Error reading file [%1]: %2").arg(fileName, damage));
        if (out)
            out->error(result.message());
        return {};
    }
    // The damage check left the buffer at its end; without this the second parse would find no
    // input.
    file.seek(0);
    result = basic::ErrorCode(1, QString());

    QXmlStreamReader reader(&file);
    ProjectDataContent content;
    // Start from the current values, so that whatever the file does not mention survives the
    // takeover further down. A file without connection data, for example, hands the caller's own
    // connection back.
    content.info = getProjectInfo();
    content.viewOptions = m_viewOptions;
    content.painterOptions = m_painterOptions;
    content.clippingOptions = m_clippingOptions;
    content.connection = connection;
    QList<domainBim::Document*> documents;
    // The project element, wherever it stands; a file without one changes nothing.
    bool hasProject = false;
    while (!hasProject && !reader.atEnd()) {
        reader.readNext();
        hasProject = reader.isStartElement() && reader.name() == QLatin1String("project");
    }
    if (hasProject) {
        // Copied into a QString because the name returned by the reader is only a reference that
        // the next read invalidates, while the loop compares against it until the end.
        const QString root = reader.name().toString();
        content.activeMaterialMapping
            = reader.attributes().value(QStringLiteral("activeMatMapping")).toString();
        readProjectStamp(reader, content.info);
        // An older column list can leave the reader on the next element, still to be read.
        bool onNextElement = false;
        while (!reader.atEnd()) {
            // Reading on while the reader already stands on an unhandled start element would lose
            // that element. For a column list directly followed by visoptions, the column helper
            // returns true on visoptions and this pass dispatches it without advancing.
            if (!onNextElement)
                reader.readNext();
            onNextElement = false;
            if (reader.isEndElement() && reader.name() == root)
                break;
            if (!reader.isStartElement())
                continue;
            // Valid only until the reader advances, so all comparisons come before the chosen
            // branch reads anything.
            const QStringRef name = reader.name();
            if (name == QLatin1String("documentlist")) {
                documents.append(readDocumentList(reader));
            } else if (name == QLatin1String("animationlist")) {
                for (auto& animation : readAnimationList(reader))
                    content.animations.push_back(std::move(animation));
            } else if (name == QLatin1String("visoptions")) {
                readViewOptions(reader, content.viewOptions, content.painterOptions);
                content.hasViewOptions = true;
            } else if (name == QLatin1String("clipoptions")) {
                content.hasClippingOptions = content.clippingOptions.readXml(&reader);
            } else if (name == QLatin1String("lights")) {
                readLights(reader, content.viewOptions);
                // Lights are part of the view options, so either element alone is enough to have
                // the whole group taken over.
                content.hasViewOptions = true;
            } else if (name == QLatin1String("RemoteData")) {
                bool found = false;
                const QString url = readRemoteData(reader, found);
                // The stored address is replaced only if the link was found, so an element without
                // it does not clear the current one.
                if (found) {
                    content.remoteUrl = url;
                    content.hasRemoteData = true;
                }
            } else if (name == QLatin1String("projectInfo")) {
                readProjectInfoAttributes(reader, content.info);
            } else if (name == QLatin1String("rdbms")) {
                db::readConnectionXml(reader, content.connection);
            } else if (name == CreateObjectOptionsElement) {
                content.createObjectOptions = readCreateObjectOptions(reader);
            } else if (name == QLatin1String("visiblecolumns")) {
                onNextElement = readVisibleColumns(reader);
            } else if (name == QLatin1String("visiblecolumnsListSelSets")) {
                onNextElement = readSelectionSetColumns(reader);
            } else if (name == QLatin1String("visiblecolumnsListActivities")) {
                onNextElement = skipActivityColumns(reader);
            } else if (name == QLatin1String("viewpointlist")) {
                xqtgl::xQGLWidget* view = getViewWidget();
                // Viewpoints go directly into the view's model rather than through the temporary
                // holder, which is one reason the whole file is checked for damage beforehand.
                // Without a view the element must still be skipped, or its children would be
                // dispatched as project elements.
                if (view && view->getViewpointModel())
                    xqtgl::readViewpointList(view->getViewpointModel(), &reader);
                else
                    reader.skipCurrentElement();
            }
        }
    }

    // These bytes already parsed without error once, so a failure here would have to be raised by
    // one of the element readers. The documents have not been handed over yet and are deleted
    // here.
    if (reader.hasError()) {
        qDeleteAll(documents);
        result = basic::ErrorCode(
            -2, tr("Error reading file [%1]: %2").arg(fileName, reader.errorString()));
        if (out)
            out->error(result.message());
        return {};
    }
    if (!hasProject)
        return documents;

    // From here on the parsed values replace the project's own; there is no error return after
    // this point.
    m_activeMaterialMapping = content.activeMaterialMapping;
    setProjectInfo(content.info);
    if (content.hasViewOptions) {
        m_viewOptions = content.viewOptions;
        m_painterOptions = content.painterOptions;
    }
    if (content.hasClippingOptions)
        m_clippingOptions = content.clippingOptions;
    if (content.hasRemoteData)
        m_remoteData.url = content.remoteUrl;
    connection = content.connection;
    // Stored options start from a pin of the default scale; none stored keep the current ones.
    CreateObjectOptions stored;
    if (stored.fromVariantMap(content.createObjectOptions))
        CreateObjectOptions::instance() = stored;
    // Reports a stored scale that is present but unusable. A file with no scale at all gives no
    // message.
    const auto storedScale = content.createObjectOptions.constFind(QStringLiteral("scale"));
    if (storedScale != content.createObjectOptions.constEnd()
        && !CreateObjectOptions::isUsableScale(basic::plainNumber(*storedScale)))
        progressError(tr("The pin scale [%1] of the project file is no number or lies outside "
                         "%L2 to %L3; the scale %L4 is kept.")
                          .arg(storedScale->toString())
                          .arg(CreateObjectOptions::smallestScale)
                          .arg(geometry3D::maxSiteCoordinate, 0, 'g', 3)
                          .arg(stored.scale));
    // Each animation is added under the view's current counter plus one, so with a counter of 2
    // the next is passed as 3. Existing animations are not cleared first, and without a view the
    // ones read are dropped.
    if (xqtgl::xQGLWidget* view = getViewWidget()) {
        for (const auto& animation : content.animations)
            view->addAnimation(view->getAnimationCounter() + 1, *animation);
    }
    return documents;
}

// Skips the column list on which the reader stands, then looks at the element after it. Returns
// true only if the reader has landed on a different start element that the caller still has to
// handle. Returns false if the bookmark list was dealt with or no further sibling exists. A null
// hierarchy means that the bookmarks are skipped too.
bool NavigatorProject::readColumnsAndBookmarks(
    QXmlStreamReader& reader, const QString& bookmarkListName, model::IObjectHierarchy* hierarchy)
{
    reader.skipCurrentElement();
    // Fails when the enclosing element ends here, so there is nothing for the caller to pick up.
    if (!reader.readNextStartElement())
        return false;
    if (reader.name() != bookmarkListName)
        return true;
    if (hierarchy)
        model::readBookmarks(*hierarchy->getTableColumnsModel()->getBookmarkModel(), reader, false,
            bookmarkListName);
    else
        reader.skipCurrentElement();
    return false;
}

// Only the bookmarks of the geometry hierarchy are taken; the column list itself is passed over.
// The result must reach onNextElement in the reading loop.
bool NavigatorProject::readVisibleColumns(QXmlStreamReader& reader)
{
    return readColumnsAndBookmarks(reader, QStringLiteral("cBookmarkList"),
        getDomainGeometry()->getProject()->getObjectHierarchy());
}

// Works like readVisibleColumns, but fills the bookmarks of the geometry project's second
// hierarchy.
bool NavigatorProject::readSelectionSetColumns(QXmlStreamReader& reader)
{
    return readColumnsAndBookmarks(reader, QStringLiteral("cBookmarkListSelSets"),
        getDomainGeometry()->getProject()->getSecondObjectHierarchy());
}

// The null hierarchy makes the helper discard both the columns and their bookmark list, while
// still reporting an element that follows.
bool NavigatorProject::skipActivityColumns(QXmlStreamReader& reader)
{
    return readColumnsAndBookmarks(reader, QStringLiteral("cBookmarkListActivities"), nullptr);
}

} // namespace velmarCore
