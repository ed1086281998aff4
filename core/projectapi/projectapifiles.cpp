/*
 * Does the file work of scripts: opening, saving and archiving the project, importing models and
 * BCF viewpoints, and exporting models, properties and viewpoints. Each slot casts the project to
 * the navigator's class, stops if it is of another kind, and leaves the actual reading and writing
 * to the navigator and its models. Model exports resolve the identifiers before anything is
 * written, fill an options structure from the script's map and then read the navigator's last
 * export result. Failure takes a different form from slot to slot: a code, false, an empty text
 * or, for opening, a script error.
 */
#include "projectapi.h"

#include <navigator/navigatorproject.h>
#include <viewpoints/viewpointmodel.h>

#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/propertylistoptions.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglview.h>

#include <model/globalproject.h>

#include <basic/scriptedcall.h>
#include <basic/zip.h>

#include <QDir>
#include <QFileInfo>
#include <QScriptContext>
#include <QScriptEngine>
#include <QSet>

// The opening, saving, import and BCF slots of the project API.

namespace velmarCore {

namespace {

NavigatorProject* navigatorOf(domainBim::BimProject* project)
{
    return qobject_cast<NavigatorProject*>(project);
}

// The identifiers of the list that the earlier list lacks.
QStringList addedIds(const QStringList& now, const QStringList& before)
{
    // The set serves only the lookup, so the result keeps the order of the newer list: a, c, b, d
    // against a, b gives c, d.
    const QSet<QString> earlier(before.cbegin(), before.cend());
    QStringList added;
    for (const QString& id : now) {
        if (!earlier.contains(id))
            added.append(id);
    }
    return added;
}

// The code of the navigator's last export for a script. A failed export is one the script's
// caller hears of as well (a remote command answers its failure), whatever the script went on
// to do; an abort by the user is none.
int exportCodeForScript(const NavigatorProject& navigator)
{
    // This is the result of the latest export, so it must be read directly after the export call,
    // before another one replaces it.
    const basic::ErrorCode& result = navigator.getLastExportResult();
    // Only a negative code is passed on as a failure; zero and above are just returned.
    if (result.code < 0)
        basic::ScriptedCall::fail(result.message());
    return result.code;
}

constexpr int AllDomains = 0xffffff;
// This bit is also contained in AllDomains, so a snapshot taken with the wide mask covers the
// geometry models too.
constexpr int GeometryDomain = 1;

} // namespace

// Success is silent. A failure ends the running script, either as the user's own choice or as a
// script error.
void ProjectAPI::openProject(const QString& url, bool useSessionData)
{
    model::OpenProjectOptions options;
    options.flags[0] = false;
    options.flags[1] = false;
    options.flags[5] = useSessionData;
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return;
    // Noted before the read, which may replace the project; the comparison below needs the old
    // name.
    const QString before = navigator->getProjectInfo().getFileName();
    const basic::ErrorCode opened = navigator->readProjectFile(url, options);
    QScriptEngine* engine = navigator->getScriptingModel().getScriptEngine();
    // Throwing and aborting need a running evaluation, so a failed call made outside of one ends
    // here without a message.
    if (opened.succeeded() || !engine->isEvaluating())
        return;
    // The user chose to stay (the save question's Cancel, the lock question's): that is told
    // as the choice it was, and the script, which meant to go on in the other project, ends
    // here. A failure is the script's error, and so is a question that an unattended call
    // could not ask.
    if (opened.code == -2 && !basic::ScriptedCall::unattended()) {
        // The project counts as kept only if it still has content and still bears the same file
        // name. If it was closed before the user cancelled, one of the tests fails and the shorter
        // message is used.
        const bool stays = navigator->hasProjectContent()
            && navigator->getProjectInfo().getFileName() == before;
        const QString choice = stays ? tr("Opening cancelled: the project stays open.")
                                     : tr("Opening cancelled.");
        progressMessage(choice);
        // Ends the script with the message as its result and without an exception. The return that
        // follows keeps the error below from being thrown as well.
        engine->abortEvaluation(QScriptValue(choice));
        return;
    }
    // The simplified call folds line breaks and runs of spaces into single spaces, so the error
    // reads as one line.
    engine->currentContext()->throwError(
        tr("Project [%1] not opened: %2").arg(url, opened.message().simplified()));
}

// Returns 1 when saved, and -1 for a project of another class, a project without a file or a
// failed save.
int ProjectAPI::saveProject()
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return -1;
    // In place only: a project without a file would need the file dialog.
    const QString file = navigator->getProjectInfo().getFileName();
    if (file.isEmpty())
        return -1;
    return navigator->saveProjectWait(3000, false, false, file) ? 1 : -1;
}

int ProjectAPI::saveZRA(const QString& zra_filename, const QString& pack_bookmark)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return -1;
    // A separate code tells the script that the project has no file yet and must be saved under a
    // name first.
    if (navigator->getProjectInfo().getFileName().isEmpty())
        return -2;
    QString archive = zra_filename;
    // The test ignores case: Site.ZRA stays as it is, site becomes site.zra, and site.zip becomes
    // site.zip.zra.
    if (!archive.toLower().endsWith(QLatin1String(".zra")))
        archive += QStringLiteral(".zra");
    basic::ErrorCode result;
    navigator->compressProject(result, archive, pack_bookmark);
    // A code of 0 counts as failure here, unlike in exportCodeForScript.
    return result.code >= 1 ? 1 : -1;
}

int ProjectAPI::saveDomain(const QString& domainName)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return -1;
    // The documents are the one domain accepted, and the name is compared with case; anything else
    // gives -2.
    if (domainName != QLatin1String("documents"))
        return -2;
    // Nothing is written for a project without a file; that is no success either.
    return navigator->saveDocumentsConfig() > 0 ? 1 : -1;
}

// The variant holds the identifier of a new model as text, or the number -1 if the import added no
// model, so a script has to tell the two types apart.
QVariant ProjectAPI::importModel(const QString& filename, bool showDialog, const QVariantMap&)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return -1;
    domainBim::ImportOptions options;
    // The test is for part of the suffix, so zri and zrixml both leave the openings out.
    if (QFileInfo(filename).suffix().toLower().contains(QLatin1String("zri")))
        options.importOpenings = false;
    // The import is judged by what it added, not by a return value, so the identifiers must be
    // listed before the document is added.
    const QStringList before = navigator->getModelIds(AllDomains);
    navigator->addDocument(filename, showDialog, options);
    // A new geometry model is preferred. Only when the file brought none does the search widen to
    // the other domains.
    QStringList added = addedIds(navigator->getModelIds(GeometryDomain), before);
    if (added.isEmpty())
        added = addedIds(navigator->getModelIds(AllDomains), before);
    if (added.isEmpty())
        return -1;
    // A file may add several models; the script gets the first identifier in the navigator's
    // order.
    return added.first();
}

// Any suffix that begins with bcf will do, such as bcf or bcfzip, in either case. Another suffix
// gives false before the viewpoint model is touched.
bool ProjectAPI::importBCF(const QString& sourceFilePath)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator
        || !QFileInfo(sourceFilePath).suffix().toLower().startsWith(QLatin1String("bcf")))
        return false;
    basic::ErrorCode result;
    navigator->getViewPointModel()->importViewpoints(result, sourceFilePath);
    return result.code > 0;
}

// Returns the path of the written file on success, the text "invalid arguments" for an empty path
// or base name, and an empty text for the other failures. A text that is not empty is therefore no
// proof of an export.
QString ProjectAPI::exportBCF(const QStringList& sourceIds, const QString& targetPath,
    const QString& targetFileBaseName, const QString& bcfVersion)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return QString();
    if (targetPath.isEmpty() || targetFileBaseName.isEmpty())
        return QStringLiteral("invalid arguments");
    const int code = basic::bcfVersionCode(bcfVersion);
    // Code 0 stands for a version that is not known, and then nothing is exported.
    if (code == 0)
        return QString();
    // Only the directory part of the target path is used, so a closing slash matters: out/bcf/
    // writes into out/bcf, whereas out/bcf writes into out.
    const QString target = QFileInfo(targetPath).absolutePath() + QLatin1Char('/')
        + targetFileBaseName + QLatin1Char('.') + basic::bcfSuffix(code);
    ViewPointModel* viewpoints = navigator->getViewPointModel();
    QList<xqtgl::xQGLView*> chosen;
    for (const QString& id : sourceIds) {
        // Unknown identifiers are passed over, so some of the viewpoints may be exported; only a
        // list without a single match stops the call.
        if (xqtgl::xQGLView* viewpoint = viewpoints->getViewpointById(id))
            chosen.append(viewpoint);
    }
    if (chosen.isEmpty())
        return QString();
    basic::ErrorCode result;
    viewpoints->exportBcfTopics(result, chosen, target, code);
    return result.code > 0 ? target : QString();
}

namespace {

// The options that every export of a script shares, the geometry project's values exported.
void readExportOptions(
    const QVariantMap& map, NavigatorProject& navigator, domainBim::ExportOptions& options)
{
    // The parameter is the base type, so the options of the zrixml, zr2 and csv exports, which
    // derive from it, are filled here too. Fields that they add keep their defaults.
    options.propertyProviders = {navigator.getDomainGeometry()->getProject()};
    // The fallback applies when the key is missing. An empty map thus evaluates formulas and
    // leaves the other flags off.
    const auto flag = [&map](const char* key, bool fallback) {
        return map.value(QLatin1String(key), fallback).toBool();
    };
    options.visibleOnly = flag("visibleOnly", false);
    options.currentMaterials = flag("currentMaterials", false);
    options.activePropertyTypesOnly = flag("activePropertyTypesOnly", false);
    options.inheritedValues = flag("inheritedValues", false);
    options.evaluateFormulas = flag("evaluateFormulas", true);
    options.keptContainersOnly = flag("keptContainersOnly", false);
    options.writeTranslation = flag("writeTranslation", false);
    options.columnNamePrefix = map.value(QStringLiteral("columnNamePrefix")).toString();
    options.propertyTypeBookmark = map.value(QStringLiteral("propertyTypeBookmark")).toString();
}

domainGeometry3D::Model* geometryModelOf(NavigatorProject& navigator, const QString& id)
{
    // Null means an unknown identifier or a model of another domain; callers treat both alike.
    return dynamic_cast<domainGeometry3D::Model*>(navigator.getModelById(id));
}

} // namespace

// Returns -1 when the request is refused before any export begins, and otherwise the code of the
// export itself. The suffix of the target picks the format and the number of models picks the
// exporter.
int ProjectAPI::exportModels(
    const QStringList& modelIds, const QString& targetPath, const QVariantMap& options)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator || modelIds.isEmpty() || targetPath.isEmpty())
        return -1;
    // The two lists run in parallel. A single model is exported through its document, several
    // through the list of models.
    QList<domainGeometry3D::Model*> models;
    QList<domainBim::Document*> documents;
    for (const QString& id : modelIds) {
        domainGeometry3D::Model* model = geometryModelOf(*navigator, id);
        domainBim::Document* document
            = model ? navigator->getDocumentModel()->findDocumentByModel(model) : nullptr;
        // One identifier without a geometry model or a document refuses the whole request, so no
        // partial export is written.
        if (!document)
            return -1;
        models.append(model);
        documents.append(document);
    }
    // Only the part after the last dot counts, in lower case: house.v2.OBJ is exported as obj.
    const QString format = QFileInfo(targetPath).suffix().toLower();
    // Counts the identifiers as given, so the same one listed twice goes the way of several
    // models.
    const bool one = models.size() == 1;
    if (format == QLatin1String("zrixml")) {
        datamodelZri::ExportOptions zri;
        readExportOptions(options, *navigator, zri);
        if (one)
            navigator->exportDocumentToZri(documents.first(), targetPath, zri);
        else
            navigator->exportProjectToZri(targetPath, models, zri);
    } else if (format == QLatin1String("zr2")) {
        datamodelZr2::ExportOptions zr2;
        readExportOptions(options, *navigator, zr2);
        if (one)
            navigator->exportDocumentToZr2(documents.first(), targetPath, zr2);
        else
            navigator->exportProjectToZr2(targetPath, models, zr2);
    } else if (format == QLatin1String("obj") || format == QLatin1String("skp")) {
        // These two formats use the shared options as they are, without a type of their own.
        domainBim::ExportOptions shared;
        readExportOptions(options, *navigator, shared);
        // The outer condition leaves just obj and skp, so each plain else below stands for one
        // certain case: first skp for one model, at the end skp for several.
        if (one && format == QLatin1String("obj"))
            navigator->exportDocumentToObj(documents.first(), targetPath, shared);
        else if (one)
            navigator->exportDocumentToSkp(documents.first(), targetPath, shared);
        else if (format == QLatin1String("obj"))
            navigator->exportProjectToObj(targetPath, models, shared);
        else
            navigator->exportProjectToSkp(targetPath, models, shared);
    } else if (one && format == QLatin1String("csv")) {
        // This format and zrb take exactly one model. Two models with a csv target fail both
        // conditions and end in the -1 below. The csv export takes its options in the type of the
        // zrixml export.
        datamodelZri::ExportOptions csv;
        readExportOptions(options, *navigator, csv);
        navigator->exportDocumentToCsv(documents.first(), targetPath, csv);
    } else if (one && format == QLatin1String("zrb")) {
        navigator->exportDocumentToZrb(documents.first(), targetPath);
    } else {
        return -1;
    }
    return exportCodeForScript(*navigator);
}

int ProjectAPI::exportPropertiesToDb(const QString& modelId, const QVariantMap& options)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    domainGeometry3D::Model* model = navigator ? geometryModelOf(*navigator, modelId) : nullptr;
    domainBim::Document* document
        = model ? navigator->getDocumentModel()->findDocumentByModel(model) : nullptr;
    // Also covers a missing navigator and an unknown model, since each leaves the document null.
    if (!document)
        return -1;
    datamodelZri::ExportOptions database;
    readExportOptions(options, *navigator, database);
    int result = 0;
    // The code comes back through the argument, not through the navigator's last export result; it
    // stays 0 if the exporter does not set it.
    navigator->exportDocumentToDb(document, database, result);
    return result;
}

// Checks its whole input first: a single unknown object or unreadable property key returns -1
// before the exporter is called.
int ProjectAPI::exportPropertiesToIfc(const QStringList& objectIds,
    const QStringList& propertyTypeKeys, const QString& targetPath, const QVariantMap& options)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator || objectIds.isEmpty() || propertyTypeKeys.isEmpty() || targetPath.isEmpty())
        return -1;
    domainGeometry3D::Project* geometry = navigator->getDomainGeometry()->getProject();
    QSet<model::Element*> elements;
    for (const QString& id : objectIds) {
        model::Element* element = geometry->findObject(id, nullptr);
        if (!element)
            return -1;
        // The set drops repeated identifiers, so an object listed twice is exported once.
        elements.insert(element);
    }
    QSet<model::PropertyTypeKey> keys;
    for (const QString& text : propertyTypeKeys) {
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(text);
        if (!key.isValid())
            return -1;
        keys.insert(key);
    }
    domainBim::ExportOptionsProperties properties;
    properties.fileName = targetPath;
    // Same key names and defaults as in readExportOptions: inherited values off, formulas
    // evaluated. Other keys of the map are not read here.
    properties.exportInheritedProperties
        = options.value(QStringLiteral("inheritedValues"), false).toBool();
    properties.evaluateProperties = options.value(QStringLiteral("evaluateFormulas"), true).toBool();
    // Starts as a failure, so an exporter that leaves the argument alone is not taken for a
    // success.
    int result = -1;
    domainBim::BimProject& project = *navigator;
    // Objects and property keys are filed under the same domain, which is how the exporter can
    // match them.
    project.exportPropertiesIFC(result, {{model::DomainGeometry, elements}},
        {{model::DomainGeometry, keys}}, properties, navigator->progress());
    return result;
}

// The suffix of the target plays no part here, unlike in exportModels; the output is IFC in any
// case.
int ProjectAPI::exportIFC(
    const QStringList& modelIds, const QString& targetPath, const QVariantMap& options)
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator || modelIds.isEmpty())
        return -1;
    QList<domainGeometry3D::Model*> models;
    QList<domainBim::Document*> documents;
    for (const QString& id : modelIds) {
        domainGeometry3D::Model* model = geometryModelOf(*navigator, id);
        domainBim::Document* document
            = model ? navigator->getDocumentModel()->findDocumentByModel(model) : nullptr;
        // As in exportModels, one identifier that cannot be resolved refuses the whole export.
        if (!document)
            return -1;
        models.append(model);
        documents.append(document);
    }
    // Only the providers and two flags are set by hand; the other shared fields keep their
    // defaults, and the rest of the script's map travels in formatOptions.
    domainBim::ExportOptions shared;
    shared.propertyProviders = {navigator->getDomainGeometry()->getProject()};
    shared.visibleOnly = options.value(QStringLiteral("visibleOnly"), false).toBool();
    shared.currentMaterials = options.value(QStringLiteral("currentMaterials"), false).toBool();
    // The IFC exporter reads its own options by name.
    shared.formatOptions = options;
    // One model goes through its document, several go as a project export.
    if (models.size() == 1)
        navigator->exportDocumentToIfc(documents.first(), targetPath, shared);
    else
        navigator->exportProjectToIfc(targetPath, models, shared);
    return exportCodeForScript(*navigator);
}

} // namespace velmarCore
