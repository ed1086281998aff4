/*
 * Brings model files into the open project along two routes. Some formats are read here through a
 * factory or the IFC module, and their result goes through adoptImportedModel; the others are
 * looked up by a format key among the registered importers and go through runImporter and
 * addImport. Both routes meet in addImportedModel, which wraps the model in a document, hands it
 * to the project of its domain, lists the document and reports where a geometry model lies among
 * the others. Until then a unique_ptr holds the model, so a failed import frees it. A status above
 * 0 means success; 0 and negative values add nothing.
 */
#include "ifcmodules.h"
#include "projectbase.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>
#include <datamodelDWGGui/importdwgdialog.h>
#include <datamodelZriGui/importzr2dialog.h>
#include <datamodelZriGui/importzridialog.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>

#include <ifcShared/importmodule.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/toolsifc.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basicGui/promptservice.h>

#include <basic/range.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <utility>

namespace velmarCore {

namespace {

// Runs one reader or dialog call; what it throws becomes a failure of the status, so that no
// exception of a format library leaves the import.
template <typename Call>
void runGuarded(ProjectBase& project, basic::ErrorCode& status, const QString& file, Call&& call)
{
    // The call reports ordinary failures through the status it captured, and these pass through
    // untouched. An exception overwrites whatever the call had stored there with -1, so the
    // callers need only look at the status afterwards.
    try {
        call();
        return;
    } catch (const std::exception& exception) {
        // Both texts go into one arg call, so a file name that itself contains "%2" is not taken
        // for the second placeholder.
        status = basic::ErrorCode(-1,
            ProjectBase::tr("The import of [%1] failed: %2")
                .arg(file, QString::fromLocal8Bit(exception.what())));
    } catch (...) {
        status = basic::ErrorCode(-1, ProjectBase::tr("The import of [%1] failed.").arg(file));
    }
    // Reached only from the two handlers, as the normal path has returned. The failure is thus
    // already in the progress log when the caller sees the status, and the caller need not report
    // it again.
    project.progressError(status.message());
}

// Whether the file to import exists; its absolute path, else status -1 "File does not exist.".
bool findImportFile(const QString& file, basic::ErrorCode& status, QString& path)
{
    // Clears what an earlier import may have left in the caller's status, so that the reader
    // starts from a fresh one.
    status = basic::ErrorCode();
    const QFileInfo info(file);
    if (!info.exists()) {
        status = basic::ErrorCode(-1, ProjectBase::tr("File does not exist."));
        return false;
    }
    // The absolute path is what the readers get and what some models keep as their export file
    // name, so it does not depend on the working directory. Messages go on showing the name as the
    // caller gave it.
    path = info.absoluteFilePath();
    return true;
}

// The name a format family is shown under: the file's own suffix, so that a DXF file is not
// called a DWG file; the family's name for a file without one.
QString suffixFormatName(const QString& file, const char* familyName)
{
    // "plan.dxf" gives "DXF", and "plan" gives the family name. Only the part after the last dot
    // counts.
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix.isEmpty() ? QString::fromLatin1(familyName) : suffix;
}

} // namespace

// The options travel inside the factory, where the dialog or the reader may change them. The
// changed set is returned only when a model was added; after a failure the caller gets its own
// options back, without the user name stamped on the copy.
domainBim::ImportOptions ProjectBase::importZri(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    basic::ErrorCode& status)
{
    // Cleared first because the later steps set the model only on success; each early return then
    // leaves the caller with null.
    model = nullptr;
    QString path;
    if (!findImportFile(file, status, path))
        return options;
    datamodelZri::FactoryBase factory;
    factory.options = options;
    factory.options.importedBy = m_appConfig.userName;
    runGuarded(*this, status, file, [&] {
        if (interactive) {
            datamodelZriGui::showImportDialog(status, this, &factory, path);
        } else {
            datamodelZri::DataZri reader(this);
            reader.importFile(status, &factory, path, progress());
        }
    });
    // Takes the model out of the factory whatever the status says, so there is one owner from here
    // on. If the reader failed halfway, the part it had built is freed when this pointer goes.
    std::unique_ptr<domainGeometry3D::Model> imported(std::exchange(factory.model, nullptr));
    if (!adoptImportedModel(std::move(imported), factory.options, status, model))
        return options;
    return factory.options;
}

// Runs like importZri, but the dialog and the reader work on the geometry project instead of this
// project object, and the model remembers the file it came from.
domainBim::ImportOptions ProjectBase::importZr2(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    basic::ErrorCode& status)
{
    model = nullptr;
    QString path;
    if (!findImportFile(file, status, path))
        return options;
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    datamodelZr2::Factory factory;
    factory.options = options;
    factory.options.importedBy = m_appConfig.userName;
    runGuarded(*this, status, file, [&] {
        if (interactive) {
            datamodelZr2Gui::showImportDialog(status, geometry, &factory, path);
        } else {
            datamodelZr2::DataZr2 reader(geometry);
            reader.importFile(status, &factory, path, progress());
        }
    });
    factory.setObjectProvider(nullptr);
    std::unique_ptr<domainGeometry3D::Model> imported(std::exchange(factory.model, nullptr));
    // Has to happen before the adoption, which takes the pointer away. The check is needed because
    // a failed or cancelled read may leave no model.
    if (imported)
        imported->getMetaData().setExportFileName(path);
    if (!adoptImportedModel(std::move(imported), factory.options, status, model))
        return options;
    return factory.options;
}

// The reader sits in a module that is obtained at run time, so its absence is an ordinary failure
// with a message. What the module throws comes back as fields of the result rather than as an
// exception, which is why runGuarded is not used here.
domainBim::ImportOptions ProjectBase::importIfc(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    basic::ErrorCode& status)
{
    model = nullptr;
    QString path;
    if (!findImportFile(file, status, path))
        return options;
    datamodelIFC::ImportModule* module = ifcImportModule();
    if (!module) {
        status = basic::ErrorCode(-1,
            tr("The import of [%1] failed: the IFC reader could not be loaded.").arg(file));
        progressError(status.message());
        return options;
    }
    domainBim::ImportOptions given = options;
    given.importedBy = m_appConfig.userName;
    datamodelIFC::ImportModule::ModelRead read
        = module->importModel(path, given, interactive, progress(), status);
    // A thrown failure replaces the status the module may have set, so the adoption below refuses
    // the model. An empty failure text selects the shorter message, without a dangling colon.
    if (read.thrown) {
        status = basic::ErrorCode(-1,
            read.failure.isEmpty()
                ? tr("The import of [%1] failed.").arg(file)
                : tr("The import of [%1] failed: %2").arg(file, read.failure));
        progressError(status.message());
    }
    if (!adoptImportedModel(std::move(read.model), read.options, status, model))
        return options;
    // Runs after the adoption because it works on the model as part of the project. It follows the
    // options that came back from the module, so a choice changed during the import counts, not
    // the one the caller passed in.
    if (read.options.createBuildingStructure) {
        progressMessage(tr("Creating Building Structure from IFC Model ..."));
        domainBim::ToolsIFC tools(this);
        tools.createBuildingStructure(model, read.options);
        progressMessage(tr("Building Structure created."));
    }
    return read.options;
}

// Uses the same factory and reader as importZri, but has no dialog and returns no options.
void ProjectBase::importZrb(const QString& file, const domainBim::ImportOptions& options,
    domainGeometry3D::Model*& model, basic::ErrorCode& status)
{
    model = nullptr;
    QString path;
    if (!findImportFile(file, status, path))
        return;
    datamodelZri::FactoryBase factory;
    factory.options = options;
    factory.options.importedBy = m_appConfig.userName;
    runGuarded(*this, status, file, [&] {
        datamodelZri::DataZri reader(this);
        reader.importFile(status, &factory, path, progress());
    });
    std::unique_ptr<domainGeometry3D::Model> imported(std::exchange(factory.model, nullptr));
    if (imported)
        imported->getMetaData().setExportFileName(path);
    // The return value can be dropped: status and model already carry the outcome to the caller.
    adoptImportedModel(std::move(imported), factory.options, status, model);
}

// Finds the importer by the format key and runs it; formatName serves only the message for a
// missing one. Nothing is added to the project here, the result still owns its model, and
// addImport decides what becomes of it.
ModelImport ProjectBase::runImporter(const QString& format, const QString& formatName,
    const QString& file, const domainBim::ImportOptions& options, bool interactive)
{
    ModelImport result;
    // Set beforehand so that a result without a run still carries the options it was asked for.
    result.options = options;
    const ModelImporter importer = m_importers.find(format);
    if (!importer) {
        result.status = -1;
        const QString text
            = tr("%1 files cannot be imported: this program has no importer for them.")
                  .arg(formatName);
        progressError(text);
        // A run without dialogs (a script, a batch) must not wait for anyone.
        if (m_importsMayAsk)
            basicGui::warning(nullptr, tr("Import Error"), text);
        return result;
    }
    basic::ErrorCode failure;
    runGuarded(*this, failure, file,
        [&] { result = importer(*this, file, options, interactive, progress()); });
    // Negative only when the importer threw, since its own failures are in result.status. The
    // model is dropped and the code copied, so that addImport sees a plain failure; runGuarded has
    // already logged the text.
    if (failure.code < 0) {
        result.model.reset();
        result.status = failure.code;
    }
    return result;
}

// Moves the model from the run into the project. On a status of 0 or below the model, if there is
// one, stays in the run and is freed with it. A success without a model is turned into a failure:
// status 1 with a null model leaves as -1, which the caller reads back from the run.
model::IModel* ProjectBase::addImport(ModelImport& run, const QString& successLine)
{
    if (run.status <= 0)
        return nullptr;
    if (!run.model) {
        warnNoModel();
        run.status = -1;
        return nullptr;
    }
    model::IModel* model = run.model.release();
    addImportedModel(model, run.options, successLine);
    return model;
}

// Hands the model back as the general interface, because a registered importer may also deliver a
// schedule or a work scope, which createDocumentForModel sorts into their own projects.
domainBim::ImportOptions ProjectBase::importRegistered(const QString& format,
    const QString& formatName, const QString& file, const domainBim::ImportOptions& options,
    model::IModel*& model, bool interactive, int& status)
{
    return importThrough(
        format, formatName, file, options, model, interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importThrough(const QString& format,
    const QString& formatName, const QString& file, const domainBim::ImportOptions& options,
    model::IModel*& model, bool interactive, int& status, const QString& successLine)
{
    // The user name goes onto a copy, so that a failed import can return the caller's options
    // unchanged.
    domainBim::ImportOptions given = options;
    given.importedBy = m_appConfig.userName;
    ModelImport run = runImporter(format, formatName, file, given, interactive);
    model = addImport(run, successLine);
    // Read after addImport, which may have lowered a success to -1 for want of a model.
    status = run.status;
    return model ? run.options : options;
}

domainBim::ImportOptions ProjectBase::importGeometry(const QString& format,
    const QString& formatName, const QString& file, const domainBim::ImportOptions& options,
    domainGeometry3D::Model*& model, bool interactive, int& status, const QString& successLine)
{
    model::IModel* added = nullptr;
    const domainBim::ImportOptions result
        = importThrough(format, formatName, file, options, added, interactive, status, successLine);
    // The cast gives null for a model that is not geometry, although that model has been added and
    // the status stays positive.
    model = dynamic_cast<domainGeometry3D::Model*>(added);
    return result;
}

// This and the other one-line imports below differ only in the key, the shown name and the success
// line. The file name is passed on as given, without the existence check of the built-in readers.
domainBim::ImportOptions ProjectBase::import3ds(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("3ds"), QStringLiteral("3DS"), file, options, model,
        interactive, status, tr("Model imported."));
}

// The drawing reader reports through a plain number, which is translated to an ErrorCode for
// runGuarded and adoptImportedModel and back to a number for the caller.
domainBim::ImportOptions ProjectBase::importDwg(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    model = nullptr;
    basic::ErrorCode result;
    QString path;
    if (!findImportFile(file, result, path)) {
        status = result.code;
        return options;
    }
    datamodelDWG::FactoryBase factory;
    factory.options = options;
    factory.options.importedBy = m_appConfig.userName;
    // Starts at 0, which counts as not imported, so a dialog that closes without setting it adds
    // nothing.
    int drawingStatus = 0;
    runGuarded(*this, result, file, [&] {
        // The dialog runs the reader itself, with its own log.
        if (interactive) {
            datamodelDWGGui::execImportDialog(&factory, path, drawingStatus);
            return;
        }
        datamodelDWG::DataDWG reader;
        reader.importFile(&factory, path, drawingStatus, progress());
    });
    // Skipped after an exception, so that its -1 and message are not overwritten. Otherwise the
    // drawing's own number takes over: 1 goes on to the adoption, 0 stops there and reaches the
    // caller as 0.
    if (result.code >= 0)
        result = basic::ErrorCode(drawingStatus,
            drawingStatus > 0 ? QString() : tr("The drawing [%1] was not imported.").arg(file));
    std::unique_ptr<domainGeometry3D::Model> imported(std::exchange(factory.model, nullptr));
    status = result.code;
    if (!adoptImportedModel(std::move(imported), factory.options, result, model)) {
        // Copied again because the adoption may change the code: a drawing status of 1 without a
        // model becomes -1.
        status = result.code;
        return options;
    }
    return factory.options;
}

domainBim::ImportOptions ProjectBase::importDwf(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("dwf"), QStringLiteral("DWF"), file, options, model,
        interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importObj(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("obj"), QStringLiteral("OBJ"), file, options, model,
        interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importFbx(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    // The key stays "fbx" whatever the suffix is; only the name shown when no importer is
    // registered follows the file.
    return importGeometry(QStringLiteral("fbx"), suffixFormatName(file, "FBX"), file, options,
        model, interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importVrml(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("wrl"), QStringLiteral("VRML"), file, options, model,
        interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importSkp(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("skp"), QStringLiteral("SKP"), file, options, model,
        interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importLandXml(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("landxml"), QStringLiteral("LandXML"), file, options,
        model, interactive, status, tr("Model imported (LandXML)."));
}

// The importer is registered under "shapexml", while the message for a missing importer speaks of
// "GIS" files.
domainBim::ImportOptions ProjectBase::importShapeXml(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("shapexml"), QStringLiteral("GIS"), file, options, model,
        interactive, status, tr("Model imported (ShapeXML)."));
}

domainBim::ImportOptions ProjectBase::importReb(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("reb"), QStringLiteral("REB"), file, options, model,
        interactive, status, tr("Model imported."));
}

domainBim::ImportOptions ProjectBase::importCityGml(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    int& status)
{
    return importGeometry(QStringLiteral("citygml"), QStringLiteral("CityGML"), file, options,
        model, interactive, status, tr("Model imported (CityGML)."));
}

// Makes the document and hands the model to the project of its domain, chosen by the model's
// actual type. The document is not yet listed: addImportedModel fills in the rest and does that. A
// model of none of the three types gets a document with its default kind and joins no domain
// project.
domainBim::Document* ProjectBase::createDocumentForModel(model::IModel* model)
{
    // The progress sink is optional, so it is tested at both ends.
    if (basic::IProgress* sink = progress())
        sink->setBusy(true);
    auto* document = new domainBim::Document;
    document->model = model;
    model->getMetaData().addModification();
    if (auto* geometry = dynamic_cast<domainGeometry3D::Model*>(model)) {
        progressMessage(tr("Adding model to project structure and painter ..."));
        document->kind = domainBim::Document::KindGeometry;
        // The boxes are brought up to date before the project takes the model;
        // tellPlacementAmongOthers later compares them.
        geometry->updateBoundingBoxes();
        getDomainGeometry()->getProject()->addModel(geometry);
    } else if (auto* schedule = dynamic_cast<domainActivities::TaskModel*>(model)) {
        progressMessage(tr("Adding schedule and resetting activities ..."));
        document->kind = domainBim::Document::KindSchedule;
        getDomainActivities()->getProject()->addModel(schedule);
    } else if (auto* workScope = dynamic_cast<domainWorkScope::WorkScopeModel*>(model)) {
        document->kind = domainBim::Document::KindWorkScope;
        getDomainBoq()->getProject()->addModel(workScope);
    }
    if (basic::IProgress* sink = progress())
        sink->setBusy(false);
    return document;
}

// Last step of the built-in readers. It takes the model by value, so a refused one is freed here.
// On false the caller's model pointer is left alone, which is why the importers clear it at their
// start.
bool ProjectBase::adoptImportedModel(std::unique_ptr<domainGeometry3D::Model> imported,
    const domainBim::ImportOptions& options, basic::ErrorCode& status,
    domainGeometry3D::Model*& model)
{
    // 0 is refused as well as negative codes, even if a model was delivered.
    if (status.code <= 0)
        return false;
    if (!imported) {
        warnNoModel();
        status = basic::ErrorCode(-1, tr("No Model!"));
        return false;
    }
    // From here on the project holds the model, and the caller's pointer is only a view of it.
    model = imported.release();
    addImportedModel(model, options, tr("Model imported."));
    return true;
}

void ProjectBase::addImportedModel(
    model::IModel* model, const domainBim::ImportOptions& options, const QString& successLine)
{
    // The document is filled completely before it is added, so whoever is told of the addition
    // finds its ID, name and options in place.
    domainBim::Document* document = createDocumentForModel(model);
    document->modelID = model->getID();
    document->modelName = model->getName();
    document->importOptions = options;
    getDocumentModel()->addDocument(document);
    progressMessage(successLine);
    // Needs the model to be in the geometry project already, as the comparison runs over that
    // project's list and skips the model itself.
    if (auto* geometry = dynamic_cast<domainGeometry3D::Model*>(model))
        tellPlacementAmongOthers(*geometry);
    // Lets waiting events run before the import returns, so slots may be called while the
    // importing function is still at work.
    QCoreApplication::processEvents();
}

namespace {

// Whether the boxes share some of their inside on every axis: boxes that only meet at a face, an
// edge or a corner do not; a flat box lying across another does.
bool sharesInside(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b)
{
    // On one axis, 0 to 10 against 8 to 20 shares the stretch from 8 to 10, while 0 to 10 against
    // 10 to 20 shares only the value 10 and fails. One failing axis is enough to keep the boxes
    // apart.
    return basic::RangeD(a.minX, a.maxX).overlaps(basic::RangeD(b.minX, b.maxX), false)
        && basic::RangeD(a.minY, a.maxY).overlaps(basic::RangeD(b.minY, b.maxY), false)
        && basic::RangeD(a.minZ, a.maxZ).overlaps(basic::RangeD(b.minZ, b.maxZ), false);
}

// The L in the placeholders formats by the default locale: with an English one, 1234.5 becomes
// "1,234.500".
QString pointText(const geometry3D::Point& p)
{
    return QStringLiteral("%L1, %L2, %L3")
        .arg(p.x, 0, 'f', 3)
        .arg(p.y, 0, 'f', 3)
        .arg(p.z, 0, 'f', 3);
}

geometry3D::Point maxPoint(const geometry3D::BoundingBox& box)
{
    return geometry3D::Point(box.maxX, box.maxY, box.maxZ);
}

} // namespace

// Compares the new model's box with that of every other geometry model in the project and reports
// containment or overlap. It only informs: nothing is moved or refused. The boxes stand in for the
// shapes, so two models may be reported although their bodies do not touch.
void ProjectBase::tellPlacementAmongOthers(const domainGeometry3D::Model& added)
{
    const geometry3D::BoundingBox box = added.getBoundingBox();
    // A model without a valid box has no place to compare, so nothing is said about it.
    if (!box.isValid())
        return;
    const geometry3D::Point low = box.minPoint();
    const geometry3D::Point high = maxPoint(box);
    QStringList told;
    for (model::IModel* other : getDomainGeometry()->getProject()->getModels()) {
        auto* geometry = dynamic_cast<domainGeometry3D::Model*>(other);
        if (!geometry || geometry == &added)
            continue;
        const geometry3D::BoundingBox around = geometry->getBoundingBox();
        if (!around.isValid())
            continue;
        // For boxes along the axes, holding the lowest and the highest corner means holding the
        // whole box. This is asked first because a model lying inside another would usually pass
        // the overlap test as well.
        if (around.contains(low, 0.0) && around.contains(high, 0.0)) {
            // The names and points are filled in by one call, so a model name containing a percent
            // sign and a digit is left as it is.
            told << tr("The model '%1' lies inside the model '%2': it reaches from (%3) to (%4) m.")
                        .arg(added.getName(), geometry->getName(), pointText(low), pointText(high));
        } else if (sharesInside(box, around)) {
            // Also covers a new model that encloses an existing one. On one axis, a new 0 to 10
            // around an existing 2 to 4 gives a common part of 2 to 4, while the reach is told as
            // 0 to 10.
            const geometry3D::BoundingBox common
                = geometry3D::BoundingBox::intersection(box, around);
            told << tr("The model '%1' overlaps the model '%2' from (%3) to (%4) m: it reaches "
                       "from (%5) to (%6) m.")
                        .arg(added.getName(), geometry->getName(), pointText(common.minPoint()),
                            pointText(maxPoint(common)), pointText(low), pointText(high));
        }
    }
    // Each finding is a progress line of its own, but they share one box, so a model that meets
    // several others interrupts the user once.
    for (const QString& line : qAsConst(told))
        progressMessage(line);
    // The status line passes by: the person who added the model is told in a box.
    if (!told.isEmpty() && m_importsMayAsk)
        basicGui::information(nullptr, tr("Model Placement"), told.join(QLatin1Char('\n')));
}

// Only reports. Its callers, addImport and adoptImportedModel, set the status to -1 themselves.
void ProjectBase::warnNoModel()
{
    progressError(tr("No Model!"));
    basicGui::warning(nullptr, tr("Import Error"), tr("No Model!"));
}

} // namespace velmarCore
