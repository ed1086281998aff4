/*
 * Runs a whole IFC import: parse the file, read the units, build the object hierarchy, create
 * geometry and properties, then release the file. importFile() is the outer shell that turns
 * exceptions into an error code; runImportSteps() holds the sequence, in which each step builds on
 * the one before. The steps share the factory with its model, the parsed file, the helper that
 * reads it and importedEntities, which tells the property passes what to work on. Parsed
 * attributes and text are released between steps and during the long passes to limit memory.
 * Cancelling is tested between steps and leads through cleanUp().
 */
#include "dataifc.h"

#include "factory.h"
#include "leftoutproducts.h"
#include <ifcShared/ifchelper.h>
#include <ifcShared/prescan.h>

#include <basicGui/promptservice.h>
#include <domainGeometry3D/geometrymodel.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <ifcparse/argument.h>
#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

namespace {

// Depth written for an extrusion of depth 0: 1 mm.
const double repairedDepthInMetres = 0.001;

// One line of the property passes.
QString readingLine(const QString& text)
{
    return QStringLiteral("- ") + text;
}

} // namespace

// The code in result tells the outcome: 1 for a complete import, 2 for one with remarks, -3 for no
// project, -4 for a failed project structure, -5 for an exception; a failed parse passes on its
// own code. After a cancelled import result stays as reset() left it.
void DataIFC::importFile(basic::ErrorCode& result, Factory* importFactory,
    const QString& fileName, basic::IProgress* importProgress)
{
    result.reset();
    factory = importFactory;
    setProgress(importProgress);
    // Nothing a step throws may unwind further: callers without the dialog run this from Qt
    // slots.
    QString failure;
    // Both handlers swallow what they catch, so control comes to popProgress() at the end on this
    // path too and the progress set above is taken off again.
    try {
        runImportSteps(result, fileName);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = tr("unknown error");
    }
    // The test is for null, not for empty: an exception with an empty message gives an empty but
    // non-null string and still counts as a failure.
    if (!failure.isNull()) {
        qWarning("<%s> %s", Q_FUNC_INFO, qUtf8Printable(failure));
        result = basic::ErrorCode(-5, tr("ERROR: The IFC import stopped: %1").arg(failure));
        progressError(result.text);
        ifcHelper.reset();
        releaseFile();
    }
    popProgress();
}

void DataIFC::runImportSteps(basic::ErrorCode& result, const QString& fileName)
{
    // The libraries' log is the process's: without this every import would keep, and dump at
    // the end of its geometry, the lines of all earlier imports of the session as well.
    IfcParse::Logger::clear();
    // These lists feed the closing remarks, so entries of an earlier import with the same object
    // must not stay in them.
    m_incompleteProducts.clear();
    m_incompleteIds.clear();
    QString schema;
    // An unreadable schema does not stop the import; the string is needed later just for the
    // model's metadata.
    if (!readFileSchema(fileName, schema))
        progressError(tr("Failed to get IFC schema version."));

    qDebug() << "init file" << fileName << "...";
    progressMessage(tr("Initializing IFC data from file ..."));
    // The decoder's modes are set through static calls, not on an object, so they have to be in
    // place before parse() and before any name of the file is decoded.
    IfcParse::CharacterDecoder::setConversionMode(IfcParse::CharacterDecoder::Default);
    IfcParse::CharacterDecoder::setCompatibilityMode(factory->options.ifcCharCM);

    // Every code below 1 counts as failure. The user is told in reportParseFailure(), and the code
    // goes unchanged to the caller.
    const basic::ErrorCode parsed = parse(fileName, progress());
    if (parsed.code < 1) {
        result = parsed;
        reportParseFailure(parsed, fileName);
        return;
    }
    if (!progressCanceled()) {
        progressValue(1.0);
        progressMessage(tr("... initialized, ok."));
    }
    // The helper works on the parsed file and can be made no earlier; setModelMetaData() needs it
    // further down.
    ifcHelper = std::make_unique<IfcHelper>(file());
    reportRedefinedInstances();

    const std::vector<IfcEntity*> projects = file()->instancesByType(Type::IfcProject);
    if (projects.empty()) {
        progressError(tr("ERROR: No Project found within IFC File."));
        result = basic::ErrorCode(-3, QString());
        return;
    }
    if (projects.size() > 1)
        progressMessage(tr("WARNING: More than one Project found within IFC File."));
    // With several projects the first one in the file's list supplies the units and the hierarchy.
    const IfcEntity* project = projects.front();

    // Has to come before the repair of the depths, which converts its length with the factory's
    // unit factor.
    readUnitAssignment(project);

    if (const int repaired = repairZeroExtrusionDepths()) {
        progressMessage(tr("WARNING: Found %1 illegal zero values of IfcExtrudedAreaSolid::Depth!")
                            .arg(repaired));
    }

    qDebug("start model and get object data ...");
    const QString modelName = QStringLiteral("IFC Model [%1]").arg(QFileInfo(fileName).fileName());
    // Leaving here or at one of the later tests for cancelling does not set result; it just
    // releases the file.
    if (progressCanceled()) {
        cleanUp();
        return;
    }
    factory->initModel(modelName);
    setModelMetaData(modelName, fileName, schema);

    // Counted before the walk, because createObjectHierarchyFromEntity() divides by it to report
    // progress.
    productCount = static_cast<int>(file()->instancesByType(Type::IfcProduct).size());
    const size_t shapes = file()->instancesByType(Type::IfcProductDefinitionShape).size();
    progressMessage(tr("File contains %1 products with %2 shape representations.")
                        .arg(productCount)
                        .arg(shapes));

    progressMessage(tr("Creating Project Structure ..."));
    progressValue(0.0);
    try {
        // Level 0 without a parent marks the top of the walk, which empties the set of walked
        // entities.
        createObjectHierarchyFromEntity(project->id(), nullptr, 0);
    } catch (...) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
            QStringLiteral("Import IFC File"), QStringLiteral("Error while creating Project Structure!"),
            QMessageBox::Ok, QMessageBox::Ok);
        result = basic::ErrorCode(-4, QString());
        return;
    }
    progressMessage(tr("... done."));
    createGrids();
    if (progressCanceled()) {
        cleanUp();
        return;
    }
    if (factory->options.ifcImportAnnotations) {
        createAnnotations();
        if (progressCanceled()) {
            cleanUp();
            return;
        }
    }
    if (factory->options.ifcImportAlignments) {
        createAlignments();
        if (progressCanceled()) {
            cleanUp();
            return;
        }
    }

    // Between the steps nothing holds a reference into the parsed attributes: each step's
    // attributes are freed after it, so that they do not add up until the file goes, and the
    // pages of the file's text it read are given back.
    releaseParsedFile();
    if (!createGeometryWithIfcGeom(true)) {
        cleanUp();
        return;
    }
    releaseParsedFile();
    if (!createFacetedGeometry()) {
        cleanUp();
        return;
    }
    // Both geometry passes are over by now, so a product without a shape will not get one any
    // more. The lists are kept until the end, where they decide the result code.
    const LeftOutProducts leftOut = collectLeftOutProducts();
    reportLeftOutProducts(leftOut);
    appendToImportLog(leftOut.productLines());
    releaseParsedFile();

    if (!createProperties()) {
        cleanUp();
        return;
    }
    releaseParsedFile();

    const int beyond = factory->leaveOutBeyondSite();
    if (beyond > 0)
        progressError(factory->beyondSiteMessage(beyond));
    progressMessage(tr("Post Processing ..."));
    factory->postProcess(progress());
    progressMessage(tr("... done."));
    progressValue(1.0);
    progressStatus(QString());
    // Code 1 needs all four to be clean: nothing left out, nothing beyond the site, nothing
    // incomplete. One entry in any of them gives code 2 with a text.
    if (leftOut.isEmpty() && beyond == 0 && m_incompleteProducts.isEmpty()) {
        result = basic::ErrorCode(1, QString());
    } else {
        // Each remark is a sentence of its own and they are joined by blanks; within a remark the
        // entries are separated by semicolons.
        QStringList remarks;
        if (beyond > 0)
            remarks << factory->beyondSiteMessage(beyond);
        if (!m_incompleteProducts.isEmpty())
            remarks << tr("%1 products were imported incompletely: %2.")
                           .arg(m_incompleteProducts.size())
                           .arg(m_incompleteProducts.join(QStringLiteral("; ")));
        if (leftOut.total() > 0)
            remarks << tr("%1 products were imported without geometry: %2.")
                           .arg(leftOut.total())
                           .arg(leftOut.namedLines().join(QStringLiteral("; ")));
        if (leftOut.notImportedTotal() > 0)
            remarks << tr("%1 products were not imported: %2.")
                           .arg(leftOut.notImportedTotal())
                           .arg(leftOut.notImportedNamedLines().join(QStringLiteral("; ")));
        result = basic::ErrorCode(2, remarks.join(QLatin1Char(' ')));
    }
    cleanUp();
    progressMessage(tr("The geometry log is written to '%1'.")
                        .arg(QDir::toNativeSeparators(importLogPath())));
}

// Limits the output for files with many such numbers: with 12 of them and a limit of 10 there
// would be ten single lines and one that speaks of 2 more.
void DataIFC::reportRedefinedInstances()
{
    // A product among them is named again with the products left out.
    const std::vector<unsigned int>& redefined = file()->redefinedIds();
    const size_t shown = std::min<size_t>(redefined.size(), maximumRedefinitionLines);
    for (size_t i = 0; i < shown; ++i) {
        progressError(tr("WARNING: Instance #%1 is defined more than once; its first definition is "
                         "used and the others are left out.")
                          .arg(redefined[i]));
    }
    if (redefined.size() > shown)
        progressError(tr("WARNING: %1 more instance numbers are defined more than once.")
                          .arg(redefined.size() - shown));
}

// Called with a running count from inside a pass; what is released has to be readable again from
// the file. With attributes false just the text goes, on its own interval, and the parsed
// attributes stay for the following entities.
void DataIFC::releaseDuringPass(int visited, bool attributes)
{
    if (attributes && visited % productsPerAttributeRelease == 0)
        file()->releaseAttributes();
    if (visited % productsPerTextRelease == 0)
        file()->releaseText();
}

// Unlike releaseFile() this leaves the parsed file in use: the next step goes on reading through
// file().
void DataIFC::releaseParsedFile()
{
    file()->releaseAttributes();
    file()->releaseText();
}

void DataIFC::readUnitAssignment(const IfcEntity* ifcProject)
{
    try {
        if (ifcProject->isSet("UnitsInContext")) {
            QList<IfcEntity*> units;
            for (IfcEntity* unit : ifcProject->getEntity("UnitsInContext")->getEntities("Units")) {
                if (unit)
                    units << unit;
            }
            // Handed over after the whole list has been read, so an exception on the way leaves
            // the factory's units as they were instead of half replaced.
            factory->setUnitAssignment(units);
        }
    } catch (const IfcException&) {
        progressError(tr("ERROR: IfcUnitAssignment raised an exception, using default units!"));
        qDebug("<%s> ERROR: IfcUnitAssignment raised an exception!", Q_FUNC_INFO);
    }
}

void DataIFC::reportParseFailure(const basic::ErrorCode& parsed, const QString& fileName)
{
    progressError(parsed.text);
    QString text = parsed.text;
    // Closes the message with a full stop if it lacks one and puts the hint on a new line: "Bad
    // token" becomes "Bad token." followed by the hint. An empty message gets no full stop.
    const auto appendHint = [&text](const QString& hint) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        text += QLatin1Char('\n') + hint;
    };
    // The hint about the name is given when the name does not survive the way to the local 8-bit
    // encoding and back, that is, when it holds characters that encoding lacks. A syntax error
    // comes first, so at most one hint is shown.
    if (parsed.code == -2)
        appendHint(tr("Unexpected token found, maybe the file is corrupt."));
    else if (QString::fromLocal8Bit(fileName.toLocal8Bit()) != fileName)
        appendHint(tr("File name has bad encoding, please rename file."));
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
        QStringLiteral("IFC Import"), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Returns how many solids were changed. The file's own unit counts: with a factor of 0.001 for
// millimetres the depth written is 1, with a factor of 1 for metres it is 0.001.
int DataIFC::repairZeroExtrusionDepths()
{
    const double depth = repairedDepthInMetres / factory->lengthUnitFactor();
    int repaired = 0;
    for (IfcEntity* solid : file()->instancesByType(Type::IfcExtrudedAreaSolid)) {
        try {
            // An exact comparison is meant here: very thin solids such as 0.00001 and negative
            // depths keep their value.
            if (solid->getDouble("Depth") == 0.0) {
                solid->set("Depth", IfcParse::Argument::real(depth));
                ++repaired;
            }
        } catch (const IfcException& e) {
            qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        }
    }
    return repaired;
}

// Needs the model from initModel() and the helper, so it runs after both. The file's modification
// time serves as the time of export, and the current time as that of the import.
void DataIFC::setModelMetaData(
    const QString& modelName, const QString& fileName, const QString& schema)
{
    model::MetaData& data = factory->model->getMetaData();
    data.setSourceModelID(modelName);
    data.setExportFileName(fileName);
    data.setExportCreated(QFileInfo(fileName).lastModified());
    data.setExportFormatName(QStringLiteral("ifc"));
    data.setExportFormatVersion(schema);
    data.setImportedBy(factory->options.importedBy);
    data.setImported(QDateTime::currentDateTime());
    QString developer;
    QString version;
    QString fullName;
    QString identifier;
    ifcHelper->getIfcApplicationData(developer, version, fullName, identifier);
    data.setExportCreatedBy(developer);
    data.setSourceApp(fullName + QLatin1Char(' ') + version);
}

// Runs the property passes over the imported entities and then over the file's relations. False
// means cancelled, and the caller then cleans up.
bool DataIFC::createProperties()
{
    QElapsedTimer timer;
    timer.start();
    progressMessage(tr("Creating Properties ..."));
    // In instance order, so that every run writes the same values in the same order.
    QList<unsigned int> entities = importedEntities.keys();
    std::sort(entities.begin(), entities.end());
    const int n = entities.size();
    // Gives about a hundred progress steps: 1000 entities report at every 10th, 40 at every one.
    // The minimum of 1 keeps the modulo below from dividing by zero.
    const int stride = qMax(n / 100, 1);

    progressMessage(readingLine(tr("Reading Default Properties ...")));
    for (int i = 1; i <= n; ++i) {
        // In this pass cancelling is noticed at a progress step; the next pass looks for it at
        // each entity.
        if (i % stride == 0) {
            progressValue(static_cast<double>(i) / n);
            if (progressCanceled())
                return false;
        }
        createDefaultPropertiesFromEntity(entities.at(i - 1));
        // The representations read for the defaults are read by no later pass.
        releaseDuringPass(i, true);
    }
    progressMessage(readingLine(tr("Reading Product Specific Properties ...")));
    for (int i = 1; i <= n; ++i) {
        if (progressCanceled())
            return false;
        if (i % stride == 0)
            progressValue(static_cast<double>(i) / n);
        createProductSpecificPropertiesFromEntity(entities.at(i - 1));
        // Passes false, so this pass gives back the text it has read but keeps the parsed
        // attributes; the caller frees those when all properties are done.
        releaseDuringPass(i, false);
    }
    progressMessage(readingLine(tr("Reading Layer Assignments ...")));
    // From here on this method no longer tests for cancelling and returns true. The layers,
    // materials and quantities are read in every import, the passes below them just when all
    // properties are wanted.
    createPropertiesFromPresentationLayerAssignments();
    progressMessage(readingLine(tr("Reading Material Assignments ...")));
    createPropertiesFromAssociatedMaterials();
    progressMessage(readingLine(tr("Reading Element Quantities ...")));
    createPropertiesFromElementQuantities(true);
    if (factory->options.readAllProperties) {
        progressMessage(readingLine(tr("Reading Type Properties ...")));
        createTypeProperties(true);
        progressMessage(readingLine(tr("Reading Property Sets ...")));
        createPropertiesFromPropertySets(true);
        progressMessage(readingLine(tr("Reading Classifications ...")));
        createPropertiesFromClassifications();
        progressMessage(readingLine(tr("Reading Groups ...")));
        createPropertiesFromGroups();
        progressMessage(readingLine(tr("Reading Connections ...")));
        createPropertiesFromRelConnects();
    }
    progressMessage(tr("... done."));
    progressStatus(QString());
    progressValue(1.0);
    progressMessage(tr("%1 Properties created (%2 secs).")
                        .arg(factory->model->getRepository()->propertyCount())
                        .arg(timer.elapsed() / 1000.0, 0, 'g'));
    return true;
}

// Ends the work with the parsed file, after a finished import as well as a cancelled one. Nothing
// may call file() or use the helper afterwards, so it has to stay behind the last step that reads.
void DataIFC::cleanUp()
{
    progressMessage(tr("Cleaning up temporary IFC data, please wait ..."));
    progressSetBusy(true);
    // The helper reads the parsed file: it goes with it.
    ifcHelper.reset();
    releaseFile();
    progressMessage(tr("... done."));
    progressSetBusy(false);
    progressValue(1.0);
}

} // namespace datamodelIFC
