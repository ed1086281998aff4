/*
 * Imports a drawing into the factory's model and reports the outcome as a status code. importDwg
 * drives the run: readDatabase opens the file, readDrawing takes over header, layers and entities,
 * and the hierarchy is built once the drawing has been released. Model space entities can also
 * arrive during readDatabase through ModelSpaceStream; a set m_streamBlock marks that case, and
 * the header and layer steps are then left out. Factory, file information and progress are members
 * shared by all steps, so importDwg sets them before it reads.
 */
#include "datadwg.h"
#include "factorybase.h"
#include "kitprogress.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/metadata.h>

#include <basic/unitcatalog.h>

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace datamodelDWG {

namespace {

// The drawing layer is initialised for the span of one reading and released again on every
// path out of it.
class KitSession
{
public:
    // The constructor and destructor form a pair, so leaving the block by return or by exception
    // also ends the session.
    KitSession() { drawing::Kit::initialize(); }
    ~KitSession() { drawing::Kit::uninitialize(); }
    // A copy would uninitialize the drawing layer a second time for a single initialize.
    KitSession(const KitSession&) = delete;
    KitSession& operator=(const KitSession&) = delete;
};

// Formats numbers for messages with six significant digits: 12.5 gives "12.5", and 1234567.8 gives
// "1.23457e+06". It is too coarse for values that are calculated with.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// Hands the model space's entities to the importer as the drawing is read.
class DataDWG::ModelSpaceStream : public drawing::EntityStream
{
public:
    // Keeps a reference, so the importer must outlive the stream. readDatabase creates the stream
    // locally for one call, which ensures this.
    explicit ModelSpaceStream(DataDWG& importer)
        : m_importer(importer)
    {
    }
    // The importer's answer goes back to the drawing reader unchanged.
    bool beginModelSpace(drawing::Database& database) override
    {
        return m_importer.beginModelSpace(database);
    }
    void modelSpaceEntity(const drawing::Entity& entity) override
    {
        m_importer.takeModelSpaceEntity(entity);
    }

private:
    DataDWG& m_importer;
};

DataDWG::DataDWG() = default;

DataDWG::~DataDWG() = default;

// The suffix test ignores case, so "PLAN.DGN" counts as DGN. Both branches end in importDwg; which
// reader opens the file is decided in readDatabase.
void DataDWG::importFile(
    FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    if (fileName.toLower().endsWith(QLatin1String(".dgn")) && !useDgnConversion)
        importDgn(factory, fileName, status, progress);
    else
        importDwg(factory, fileName, status, progress);
}

void DataDWG::importDgn(
    FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    importDwg(factory, fileName, status, progress);
}

// Leaves 1 in status after a complete import, 0 after a cancelled one, -5 when the file could not
// be read and -1 after an exception. Exceptions thrown while reading or building are caught here
// and become error messages.
void DataDWG::importDwg(
    FactoryBase* factoryIn, const QString& fileName, int& status, basic::IProgress* progressIn)
{
    status = 0;
    setProgress(progressIn);
    const KitProgressScope meter(this);
    // Clears what an earlier run on the same object may have left. A stale m_streamBlock would
    // make readDrawing and getObjects skip the header and the layers of the new file.
    skipMissingXrefs = false;
    xrefFolders.clear();
    factory = factoryIn;
    factory->modelSpaceContainer = nullptr;
    factory->modelSpaceBlock = nullptr;
    m_streamBlock = nullptr;
    m_streamExtents.reset();

    // readHeader and writeMetaData take the file's name, path and date from this member, so it is
    // set before any reading.
    fileInfo = QFileInfo(fileName);
    progressSetPrefix(
        tr("Import") + QLatin1Char(' ') + fileInfo.suffix().toUpper() + QStringLiteral(": "));
    progressMessage(tr("Import file: %1").arg(fileName));
    progressStatus(QString());
    // The options' namespace stands for the model file name (an external reference's import
    // sets it to the referenced file's name).
    modelName
        = factory->options.nameSpace.isEmpty() ? fileInfo.fileName() : factory->options.nameSpace;
    // Removes blanks from the name, so "Plan A.dxf" becomes "PlanA.dxf".
    modelName.remove(QLatin1Char(' '));

    // Tells the handlers below which message fits: false while the drawing is being read, true
    // once it has been released and the model is being built.
    bool read = false;
    try {
        std::unique_ptr<drawing::Database> database;
        {
            const KitSession session;
            // readDatabase has already reported the error and set the status. This path returns
            // early and does not reach the cleanup at the end, so it clears the pointers and calls
            // popProgress() itself.
            if (!readDatabase(fileName, status, database)) {
                // Nothing of a drawing that did not read reaches the project.
                if (m_streamBlock) {
                    factory->deleteModel();
                    factory->modelSpaceContainer = nullptr;
                    factory->modelSpaceBlock = nullptr;
                }
                m_streamBlock = nullptr;
                m_database = nullptr;
                progressStatus(QString());
                popProgress();
                return;
            }
            // A cancelled run skips the drawing but still goes through the release below.
            if (database && !progressCanceled())
                readDrawing(*database);
            qDebug() << "leaving region ... ";
            progressStatus(QString());
            progressValue(1.0);
            progressMessage(tr("Cleaning database, please wait ... "));
            // The database is declared outside the session's block, so it is released by hand
            // while the drawing layer is still initialised. m_database pointed to it and is
            // cleared with it.
            database.reset();
            m_database = nullptr;
        }
        read = true;
        if (progressCanceled()) {
            // A cancelled import reports 0 and so does not enter the cleanup for negative status
            // below.
            status = 0;
        } else {
            // The model is built from the factory's records, after the drawing itself has gone.
            // The check against the site follows the user's transformation, and a count of 0
            // prints no message.
            createHierarchy();
            applyUserTransformation();
            releaseTexts();
            if (const int beyond = factory->leaveOutBeyondSite())
                progressMessage(factory->beyondSiteMessage(beyond));
            progressMessage(tr("DWG import: ok."));
            status = 1;
        }
    } catch (const std::exception& exception) {
        const QString text = read
            ? tr("The drawing model could not be built: %1")
                  .arg(QString::fromLocal8Bit(exception.what()))
            : tr("The drawing could not be read: %1").arg(QString::fromLocal8Bit(exception.what()));
        progressError(text);
        qDebug() << text;
        status = -1;
    } catch (...) {
        // Catches what is not derived from std::exception; there is no text to quote, so the
        // message names the stage alone.
        const QString text = read ? tr("The drawing model could not be built.")
                                  : tr("The drawing could not be read.");
        progressError(text);
        qDebug() << text;
        status = -1;
    }
    m_database = nullptr;
    // Negative here means -1 from a handler above, since a file that could not be read has already
    // returned. Texts still held back are dropped together with the model.
    if (status < 0) {
        // Nothing half-read reaches the project.
        m_heldTexts.clear();
        factory->deleteModel();
        factory->modelSpaceContainer = nullptr;
        factory->modelSpaceBlock = nullptr;
    }
    progressStatus(QString());
    progressValue(1.0);
    popProgress();
}

// Returns true with the database filled in and status untouched, or false with the error reported
// and status set to -5.
bool DataDWG::readDatabase(
    const QString& fileName, int& status, std::unique_ptr<drawing::Database>& database)
{
    progressMessage(tr("Initializing database ..."));
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    drawing::Error error;
    if (suffix == QLatin1String("dgn")) {
        // The DGN conversion counts on its own meter.
        drawing::ProgressMeter* drawingMeter = drawing::progressMeter();
        // The meter is a setting of the whole drawing layer, so the previous one is remembered and
        // put back after the call. Otherwise later readings would count on the DGN meter.
        drawing::setProgressMeter(&MyDgnHostAppServices::instance());
        error = drawing::readDgnDrawing(fileName, database);
        drawing::setProgressMeter(drawingMeter);
    } else {
        // The model space's entities become records as they are read.
        ModelSpaceStream stream(*this);
        error = drawing::readDrawing(fileName, database, streamModelSpace ? &stream : nullptr);
    }
    if (error.isOk()) {
        progressMessage(tr("Done."));
        return true;
    }
    QString text;
    // The two unsupported formats get advice on how to save the drawing; other errors show the
    // code and its description. All of them end in the same status.
    if (error.code == drawing::eDwgNotSupported) {
        text = tr("DWG files cannot be read by this build: it reads DXF drawings and DGN v7 "
                  "files. Save the drawing as DXF and import that file.");
    } else if (error.code == drawing::eDgnV8NotSupported) {
        text = tr("DGN v8 files cannot be read by this build: it reads DGN v7 files. Save the "
                  "drawing as DGN v7 or DXF and import that file.");
    } else {
        text = tr("Model file invalid? Teigha Error Code %1 (%2)")
                   .arg(error.code)
                   .arg(error.description);
    }
    progressError(text);
    qDebug() << text;
    status = -5;
    return false;
}

void DataDWG::readDrawing(drawing::Database& database)
{
    // With a set m_streamBlock the records already depend on the model, and readHeader would call
    // initModel again.
    if (!m_streamBlock)
        readHeader(database);
    getObjects(database);
    factory->addMaterials();
}

// The order matters: the unit is settled before initModel, and writeMetaData comes last because it
// does nothing without a model.
void DataDWG::readHeader(drawing::Database& database)
{
    // A borrowed pointer; importDwg owns the database and clears this member when it releases it.
    m_database = &database;
    const drawing::Header& header = database.header;
    m_versionText = tr("DWG Version %1").arg(header.version);
    progressMessage(m_versionText);
    qDebug() << QStringLiteral("Reference GPS Location: Latitude %1, Longitude %2, Altitude %3")
                    .arg(
                        number(header.latitude), number(header.longitude), number(header.altitude));
    qDebug() << QStringLiteral("WCS Insertion Base Point: (%1/%2/%3)")
                    .arg(number(header.insertionBase.x), number(header.insertionBase.y),
                        number(header.insertionBase.z));
    progressMessage(tr("Extends: Min (%1/%2/%3), Max (%4/%5/%6)")
                        .arg(number(header.extentsMin.x), number(header.extentsMin.y),
                            number(header.extentsMin.z), number(header.extentsMax.x),
                            number(header.extentsMax.y), number(header.extentsMax.z)));
    // A unit that is already set in the options wins, and the scale beside it is then left as it
    // is.
    if (factory->options.unit.isEmpty())
        determineUnit(database);
    factory->initModel(fileInfo.fileName());
    writeMetaData(database, fileInfo.filePath());
}

// Translates the header's unit code into a catalogue unit and stores it with its scale in the
// options. Codes without a case of their own, such as 0, become metres. All three limits must hold
// for the correction of millimetres: a drawing in mm with a maximum of (450000, 5400000, 300) is
// taken as metres, while one with a maximum of (450000, 3000, 300) stays in mm.
void DataDWG::determineUnit(const drawing::Database& database)
{
    const drawing::Header& header = database.header;
    // The default catalogue registers its units when it is first asked for.
    basic::UnitCatalog::instance();
    QString code;
    switch (header.insertionUnits) {
    case 1:
        code = QStringLiteral("in");
        break;
    case 2:
        code = QStringLiteral("ft");
        break;
    case 3:
        code = QStringLiteral("mi");
        break;
    case 4:
        code = QStringLiteral("mm");
        break;
    case 5:
        code = QStringLiteral("cm");
        break;
    case 7:
        code = QStringLiteral("km");
        break;
    case 9:
        // The catalogue knows no mils: one of its own, a thousandth of an inch.
        code = basic::UnitCatalog::registerUnit(
            QStringLiteral("Mil"), QStringLiteral("mil"), 1, 6, QStringLiteral("m"), 0.0000254);
        basic::UnitCatalog::instance()->addUnit(code);
        break;
    case 10:
        code = QStringLiteral("yd");
        break;
    case 14:
        code = QStringLiteral("dm");
        break;
    case 15:
        // The last argument is the length in metres: 10 for this unit and 100 for the hectometre
        // below. The returned code is then added to the catalogue.
        code = basic::UnitCatalog::registerUnit(
            QStringLiteral("Dekameter"), QStringLiteral("dam"), 1, 2, QStringLiteral("m"), 10.0);
        basic::UnitCatalog::instance()->addUnit(code);
        break;
    case 16:
        code = basic::UnitCatalog::registerUnit(
            QStringLiteral("Hektometer"), QStringLiteral("hm"), 1, 2, QStringLiteral("m"), 100.0);
        basic::UnitCatalog::instance()->addUnit(code);
        break;
    default:
        code = QStringLiteral("m");
        break;
    }
    // Millimetres with map coordinates are metres in fact.
    if (code == QLatin1String("mm") && header.extentsMax.x > 200000.0
        && header.extentsMax.y > 5000000.0 && header.extentsMax.z < 10000.0)
        code = QStringLiteral("m");
    // The unit has to be known to the catalogue before its scale factor is asked for below.
    basic::UnitCatalog::ensureUnit(code);
    // The message names the unit from the file's header, so after the correction above it still
    // speaks of millimetres while the options say metres.
    progressMessage(
        tr("Unit: %1 (%2)")
            .arg(unitsName(header.insertionUnits).remove(QStringLiteral("kUnits")).toLower(),
                measurementName(header.measurement).remove(QLatin1Char('k')).toLower()));
    // Once this is written, a later readHeader with the same options finds a unit and does not
    // determine it again.
    factory->options.unit = code;
    factory->options.scale = basic::UnitCatalog::scaleFactor(code);
}

// Records where the model came from. It relies on m_versionText and fileInfo, which are set
// earlier in the run, and returns quietly when there is no model.
void DataDWG::writeMetaData(const drawing::Database& database, const QString& fileName)
{
    Q_UNUSED(database);
    if (!factory->model)
        return;
    model::MetaData& metaData = factory->model->getMetaData();
    // For plan.dxf the untranslated text is "DWG Model [plan.dxf]".
    metaData.setSourceModelID(
        tr("DWG Model") + QStringLiteral(" [") + fileInfo.fileName() + QLatin1Char(']'));
    metaData.setExportFormatVersion(m_versionText);
    metaData.setExportFormatName(QStringLiteral("dwg"));
    metaData.setExportFileName(fileName);
    // The file's last modification stands for the time of the export, while the next line records
    // the time of this import.
    metaData.setExportCreated(fileInfo.lastModified());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(factory->options.importedBy);
    metaData.setSourceFileName(fileName);
    metaData.setSourceFormat(QStringLiteral("dwg"));
}

void DataDWG::getObjects(drawing::Database& database)
{
    // Layers come before entities. When the model space was streamed, this block is skipped and
    // getEntities follows directly.
    if (!m_streamBlock) {
        progressMessage(tr("Getting layers ..."));
        getLayers(database);
        if (progressCanceled())
            return;
        progressMessage(tr("Got %1 layers from file.").arg(factory->layerList().size()));
        progressStatus(QString());
        progressMessage(tr("Getting objects ..."));
    }
    getEntities(database);
    // Returns without an error on cancelling; importDwg asks progressCanceled() again and sets the
    // status.
    if (progressCanceled())
        return;
    progressStatus(QString());
    progressMessage(tr("Got objects from file."));
    // A missing model space is noted in the debug output and does not stop the import.
    if (factory->modelSpaceBlock) {
        qDebug() << "got model space";
        qDebug("%d entities in model space", int(factory->modelSpaceBlock->entities.size()));
    } else {
        qDebug() << "did not get model space!!!!!";
    }
    // Adds up the entities of all blocks in the factory's list, for the debug output below.
    int entities = 0;
    for (const Block* block : factory->blockList())
        entities += block->entities.size();
    qDebug("%d layers", int(factory->layerList().size()));
    qDebug("%d blocks.", int(factory->blockList().size()));
    qDebug("%d entities.", entities);
}

} // namespace datamodelDWG
