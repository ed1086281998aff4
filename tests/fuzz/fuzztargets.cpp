#include "fuzztargets.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <navigator/projectarchive.h>
#include <viewpoints/commentdocumentsmodel.h>
#include <viewpoints/viewpointmodel.h>

#include <persistence/persistenceclashdetection.h>
#include <persistence/persistenceqa.h>
#include <persistence/projectsidefiles.h>

#include <datamodel3DS/data3ds.h>
#include <datamodel3DS/factorybase.h>
#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>
#include <datamodelDWF/datadwf.h>
#include <datamodelDWF/factory.h>
#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>
#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelGAEB/datagaeb.h>
#include <datamodelLaserScan/importfile.h>
#include <datamodelLaserScan/zrlsfile.h>
#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelSKP/dataskp.h>
#include <datamodelSKP/factory.h>
#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriactivitysectionreader.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>
#include <domainBim/domains.h>
#include <domainBim/factoryworkscope.h>
#include <domainBim/importoptions.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainLaserScan/laserscanmodel.h>
#include <domainQA/attributecheckmodel.h>
#include <domainQA/objectcheckmodel.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <schedulingStandIn/standinprogram.h>
#include <skpStandIn/skpstandin.h>
#include <testSupport/scriptedprompts.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifcfile.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/importoptions.h>

#include <db/connectiondata.h>

#include <basic/packedstream.h>
#include <basic/zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace fuzzTargets {

namespace {

const QLatin1String AddedPrefix("add.");
const QLatin1String SidePrefix("side");

// The suffixes of the files the navigator adds to a project, as its file dialog lists them.
const QStringList& addedSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList found;
        const QString filter
            = velmarCore::NavigatorProject::modelFileFilter().section(QStringLiteral(";;"), 0, 0);
        static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9]+))"));
        for (auto match = pattern.globalMatch(filter); match.hasNext();)
            found << match.next().captured(1).toLower();
        found.removeDuplicates();
        return found;
    }();
    return suffixes;
}

// The scratch folder every run writes its input into, and the navigator the model targets
// import into; both live as long as the process.
struct Scratch
{
    QTemporaryDir folder;
    // A reader's warning box is answered at once.
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    std::unique_ptr<velmarCore::NavigatorProject> navigator;

    velmarCore::NavigatorProject& project()
    {
        if (!navigator) {
            navigator = std::make_unique<velmarCore::NavigatorProject>();
            config.versionMajor = 3;
            // With the costing interface, whose quantity take-off list a project's opening
            // reads too.
            config.costingInterface10 = true;
            navigator->setApplicationConfig(&config);
        }
        return *navigator;
    }
    // The project data file "P.pfs" of an empty project, written at the first call, beside
    // which a side file is opened.
    QString sideProject()
    {
        const QString file = folder.filePath(QStringLiteral("project/P.pfs"));
        if (QFile::exists(file))
            return file;
        QDir().mkpath(QFileInfo(file).path());
        // The version the project file carries, which the opening checks.
        config.versionMajor = 3;
        config.versionBuild = 17;
        velmarCore::NavigatorProject writer;
        writer.setApplicationConfig(&config);
        domainBim::NavigatorProjectInfo info;
        info.setFileName(file);
        writer.setProjectInfo(info);
        int status = 0;
        writer.writeProjectDataFile(file, velmarCore::SavingOptions(), status);
        return file;
    }
    QString write(const QString& target, const QByteArray& data) const
    {
        const QString path = folder.filePath(QStringLiteral("input.") + suffix(target));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(data);
        return path;
    }
};

Scratch& scratch()
{
    static Scratch state;
    return state;
}

int runIfc(const QString& path)
{
    IfcParse::IfcFile file;
    if (!file.init(QFile::encodeName(path).toStdString()))
        return 0;
    int read = 0;
    for (IfcParse::IfcEntity* entity : file.instances()) {
        try {
            for (int i = 0; i < entity->argumentCount(); ++i)
                entity->argument(i);
            read += int(entity->toString().size() > 0);
        } catch (const std::exception&) {
            // Attributes that do not read are reported by the parser's exception.
        }
    }
    return read;
}

// The project import reads an object data section of up to 512 KB in one piece, so inputs of
// the size a fuzzer makes would never reach the piece reader: read them again in pieces of a
// few hundred bytes on several threads, one wave of a few pieces at a time.
void readZrixmlInPieces(const QString& path)
{
    datamodelZri::FactoryBase factory;
    factory.threadCount = 4;
    factory.options.importGenericObjects = true;
    datamodelZri::DataZri driver(nullptr);
    driver.setObjectDataPieceBytes(256);
    driver.setObjectDataWaveBytes(1024);
    basic::ErrorCode result;
    driver.importFile(result, &factory, path, nullptr);
    delete std::exchange(factory.model, nullptr);
}

int runModel(const QString& target, const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    domainBim::ImportOptions options;
    domainGeometry3D::Model* model = nullptr;
    basic::ErrorCode status;
    if (target == QLatin1String("zrb"))
        navigator.importZrb(path, options, model, status);
    else if (target == QLatin1String("zr2"))
        navigator.importZr2(path, options, model, false, status);
    else
        navigator.importZri(path, options, model, false, status);
    navigator.closeProject(false);
    if (target == QLatin1String("zrixml"))
        readZrixmlInPieces(path);
    return status.code;
}

int runProjectData(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    db::ConnectionData connection;
    basic::ErrorCode result;
    const QList<domainBim::Document*> documents
        = navigator.readProjectDataFile(path, connection, result);
    qDeleteAll(documents);
    navigator.closeProject(false);
    return result.code;
}

int runArchive(const QString& path)
{
    QByteArray contents;
    velmarCore::ProjectArchive::projectDataFileContents(path, contents);
    QTemporaryDir target(scratch().folder.filePath(QStringLiteral("out-XXXXXX")));
    // Whatever the archive announces, a run writes no more than a few megabytes.
    basic::ZipUnzip::setFreeSpaceFunction([](const QString&) { return qint64(8) << 20; });
    const velmarCore::ProjectArchive::Unpacked unpacked
        = velmarCore::ProjectArchive::unpack(path, target.path(), nullptr);
    basic::ZipUnzip::setFreeSpaceFunction(nullptr);
    return unpacked.result.code;
}

// The input as the markup and the viewpoint file of one topic of a BCF archive: of version 2.1
// for an odd number of bytes, of 1.0 (no version file) for an even one.
int runBcf(const QByteArray& data)
{
    const QString root = scratch().folder.filePath(QStringLiteral("bcf"));
    QDir(root).removeRecursively();
    const QString topic = root + QStringLiteral("/topic");
    QDir().mkpath(topic);
    for (const QString& name : {QStringLiteral("markup.bcf"), QStringLiteral("viewpoint.bcfv")}) {
        QFile file(topic + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
    if (data.size() % 2 == 1)
        basic::writeBcfVersionFile(root + QStringLiteral("/bcf.version"), 21);
    const QString archive = scratch().folder.filePath(QStringLiteral("input.bcfzip"));
    if (!basic::compressFolderToZip(root, archive, nullptr, true))
        return -1;
    basic::ErrorCode result;
    velmarCore::NavigatorProject& navigator = scratch().project();
    navigator.getViewPointModel()->importViewpoints(result, archive);
    navigator.closeProject(false);
    return result.code;
}

int runViewpoints(const QString& path)
{
    basic::ErrorCode result;
    velmarCore::NavigatorProject& navigator = scratch().project();
    navigator.getViewPointModel()->importViewpoints(result, path);
    navigator.closeProject(false);
    return result.code;
}

int runClashModel(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    int status = 0;
    std::unique_ptr<domainClashDetection::ClashDetectionModel> model(
        domainBim::PersistenceClashDetection(&navigator)
            .readModelFile(path, navigator.getDomainClashDetection()->getProject(), status));
    model.reset();
    navigator.closeProject(false);
    return status;
}

int runQualityCheckModel(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    int status = 0;
    std::unique_ptr<domainQA::ObjectCheckModel> model(
        domainBim::PersistenceQA(&navigator)
            .readModelFile(path, navigator.getDomainQA()->getProject(), status));
    model.reset();
    navigator.closeProject(false);
    return status;
}

int runAttributeChecks(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    const bool read = navigator.getAttributeCheckModel()->readFromFile(path);
    navigator.closeProject(false);
    return read ? 1 : -1;
}

int runSchedule(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    datamodelZri::ZriActivitySectionReader reader;
    std::unique_ptr<domainActivities::TaskModel> schedule(
        reader.importScheduleFile(path, navigator.getDomainActivities()->getProject(), nullptr));
    // A damaged file gives the tasks read before the damage, and is still no schedule read.
    const int status = schedule && reader.readToEnd() ? 1 : -1;
    schedule.reset();
    navigator.closeProject(false);
    return status;
}

// The mesh readers on their own factories; the model is deleted after each run.
int runMesh(const QString& target, const QString& path)
{
    int status = 0;
    if (target == QLatin1String("obj")) {
        datamodelOBJ::Factory factory;
        status = datamodelOBJ::DataOBJ().importFile(&factory, path, nullptr);
        factory.deleteModel();
    } else {
        datamodel3DS::FactoryBase factory;
        datamodel3DS::Data3ds().importFile(&factory, path, status, nullptr);
        factory.deleteModel();
    }
    return status;
}

// A SketchUp model in the tests' stand-in file format, read through the SketchUp interface and
// built on a factory of its own; the model is deleted after the run.
int runSkp(const QString& path)
{
    testSupport::SkpStandInFiles files;
    datamodelSKP::Factory factory;
    const int status = datamodelSKP::DataSKP().importFile(&factory, path, nullptr);
    factory.deleteModel();
    return status;
}

// The mesh readers of the scene formats on their own factories: Collada and FBX through the
// library that reads them, VRML through the reader of its own. The model is deleted after each
// run.
int runScene(const QString& target, const QString& path)
{
    int status = 0;
    if (target == QLatin1String("wrl")) {
        datamodelVRML::Factory factory;
        status = datamodelVRML::DataVRML().importFile(&factory, path, nullptr);
        factory.deleteModel();
    } else {
        // assimp reads in a worker: one that hangs or grows is stopped well before the hang
        // limit and the sanitizers' memory, and the file counts as read badly.
        basic::WorkerLimits limits;
        limits.time = std::chrono::seconds(10);
        limits.memoryBytes = uint64_t(2) << 30;
        datamodelFBX::Factory factory;
        datamodelFBX::DataFBX reader;
        reader.setReaderLimits(limits);
        status = reader.importFile(&factory, path, nullptr);
        factory.deleteModel();
    }
    return status;
}

// A GAEB DA XML bill of quantities into a work-scope model of its own, deleted after the run.
int runGaeb(const QString& path)
{
    domainWorkScope::WorkScopeProject project(nullptr, nullptr);
    domainBim::FactoryWorkScope factory(&project);
    const int status = datamodelGAEB::DataGAEB().importFile(&factory, path, nullptr);
    delete factory.getModel();
    return status;
}

// A CityGML file through the import driver on its own factory; the model is deleted after the
// run.
int runCityGml(const QString& path)
{
    datamodelCityGML::Factory factory;
    basic::ErrorCode status;
    datamodelCityGML::DataCityGML(nullptr).importFile(&factory, path, status, nullptr);
    delete factory.model;
    factory.model = nullptr;
    return status.code;
}

// A DXF drawing through the drawing importer on its own factory; the model is deleted after the
// run.
int runDxf(const QString& path)
{
    datamodelDWG::FactoryBase factory;
    int status = 0;
    datamodelDWG::DataDWG().importFile(&factory, path, status, nullptr);
    factory.deleteModel();
    return status;
}

// A DWF or DWFx package through the reader on its own factory; the model is deleted after
// each run.
int runDwf(const QString& path)
{
    datamodelDWF::Factory factory;
    factory.options.importAdditionalProperties = false;
    int status = 0;
    datamodelDWF::DataDWF().importFile(&factory, path, status, nullptr);
    factory.deleteModel();
    return status;
}

// A schedule file through the reader the navigator registers under the key ("mpx", "tilos",
// "ppl", "astapp"); what a failed import leaves is taken back by the importer. Asta Powerproject
// is the automation stand-in, which opens the file as an MS Project XML plan.
int runScheduleFile(const QString& target, const QString& path)
{
    std::optional<schedulingStandIn::StandInProgram> program;
    if (target == QLatin1String("astapp"))
        program.emplace();
    velmarCore::NavigatorProject& navigator = scratch().project();
    velmarCore::ModelImport result = navigator.getImporters().find(target)(
        navigator, path, domainBim::ImportOptions(), false, nullptr);
    const int status = result.status;
    result.model.reset();
    navigator.closeProject(false);
    return status;
}

// A file added to an empty project through the navigator's route for its suffix (an ".xml"
// file by its content), without dialogs; the project is closed after the run.
int runAdded(const QString& path)
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    navigator.addDocument(path, false, domainBim::ImportOptions());
    const int documents = navigator.getDocumentModel()->itemCount();
    navigator.closeProject(false);
    return documents > 0 ? 1 : -1;
}

// The input as the side file of the suffix beside an empty project, which is opened and closed
// again; the side file and what the opening left beside it are removed after the run.
int runSideFile(const QString& suffix, const QByteArray& data)
{
    const QString project = scratch().sideProject();
    QDir folder = QFileInfo(project).dir();
    const QString path = folder.filePath(QStringLiteral("P") + suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
    file.close();
    velmarCore::NavigatorProject& navigator = scratch().project();
    model::OpenProjectOptions options;
    options.flags[0] = false;
    const basic::ErrorCode opened = navigator.readProjectFile(project, options);
    navigator.closeProject(false);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name != QLatin1String("P.pfs"))
            folder.remove(name);
    }
    return opened.code;
}

// The point-cloud readers; the model is deleted after each run.
int runPointCloud(const QString& target, const QString& path)
{
    int status = 0;
    std::unique_ptr<domainLaserScan::Model> model(target == QLatin1String("zrls")
            ? datamodelLaserScan::importFileZRLS(path, nullptr)
            : datamodelLaserScan::importFile(path, domainBim::ImportOptions(), status, nullptr));
    return model ? 1 : qMin(status, -1);
}

// The targets of the readers' own entries, each with a route of its own below.
QStringList ownRoutes()
{
    return {QStringLiteral("ifc"), QStringLiteral("zrixml"), QStringLiteral("zrb"),
        QStringLiteral("zr2"), QStringLiteral("pfs"), QStringLiteral("zra"), QStringLiteral("bcf"),
        QStringLiteral("vpxml"), QStringLiteral("clash"), QStringLiteral("qa"),
        QStringLiteral("qaattr"), QStringLiteral("tsxml"), QStringLiteral("obj"),
        QStringLiteral("3ds"), QStringLiteral("mpx"), QStringLiteral("tilos"),
        QStringLiteral("ppl"), QStringLiteral("ply"), QStringLiteral("pts"), QStringLiteral("zrls"),
        QStringLiteral("e57"), QStringLiteral("dwf"), QStringLiteral("gaeb"),
        QStringLiteral("citygml"), QStringLiteral("dae"), QStringLiteral("fbx"),
        QStringLiteral("wrl"), QStringLiteral("dxf"), QStringLiteral("skp"),
        QStringLiteral("astapp")};
}

} // namespace

QStringList names()
{
    QStringList all = ownRoutes();
    for (const QString& suffix : addedSuffixes())
        all << AddedPrefix + suffix;
    for (const QString& suffix : domainBim::sideFiles::all())
        all << SidePrefix + suffix;
    return all;
}

QString suffix(const QString& target)
{
    if (target.startsWith(AddedPrefix))
        return target.mid(AddedPrefix.size());
    if (target.startsWith(SidePrefix + QLatin1Char('.')))
        return target.mid(SidePrefix.size() + 1);
    if (target == QLatin1String("clash"))
        return QStringLiteral("modCD.xml");
    if (target == QLatin1String("qa"))
        return QStringLiteral("modQA.xml");
    if (target == QLatin1String("qaattr"))
        return QStringLiteral("qa.xml");
    if (target == QLatin1String("mpx") || target == QLatin1String("tilos"))
        return QStringLiteral("xml");
    if (target == QLatin1String("gaeb"))
        return QStringLiteral("x83");
    if (target == QLatin1String("citygml"))
        return QStringLiteral("gml");
    return target;
}

namespace {

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A model of the stand-in's format with a face, a group and a component instance.
QByteArray writtenSkp()
{
    namespace su = datamodelSKP::su;
    su::Model model;
    auto face = std::make_unique<su::Face>();
    face->outer = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    model.entities.faces.push_back(std::move(face));
    model.entities.groups.push_back(std::make_unique<su::Group>());
    model.definitions.push_back(std::make_unique<su::ComponentDefinition>());
    su::ComponentDefinition* definition = model.definitions.back().get();
    definition->name = QStringLiteral("Box");
    model.entities.instances.push_back(std::make_unique<su::ComponentInstance>());
    model.entities.instances.back()->definition = definition;
    const QString path = scratch().folder.filePath(QStringLiteral("seed.skp"));
    testSupport::SkpStandInFiles().save(model, path, 17);
    return fileContents(path);
}

QByteArray writtenImage(const char* format)
{
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 32, 128));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Two notes, one with an image, as the navigator writes them beside a project.
QByteArray writtenNotes()
{
    velmarCore::NavigatorProject& navigator = scratch().project();
    velmarCore::CommentDocumentsModel* notes = navigator.getCommentDocumentsModel();
    for (const QString& title : {QStringLiteral("Site"), QStringLiteral("Roof")}) {
        auto set = std::make_unique<velmarCore::DocumentSet>();
        set->document->setHtml(QStringLiteral("<p>%1 <b>notes</b></p><img src=\"a.png\"/>").arg(title));
        set->setTitle(title);
        notes->addDocumentSet(std::move(set));
    }
    const QString path = scratch().folder.filePath(QStringLiteral("seed.cdoc"));
    const bool written = navigator.writeNotesData(path);
    navigator.closeProject(false);
    return written ? fileContents(path) : QByteArray();
}

// A SQLite file with a table of properties, as a property database holds them.
QByteArray writtenDatabase()
{
    const QString path = scratch().folder.filePath(QStringLiteral("seed.db"));
    QFile::remove(path);
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzzSeed"));
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            query.exec(QStringLiteral("CREATE TABLE props (id INTEGER PRIMARY KEY, "
                                      "name TEXT, value TEXT)"));
            query.exec(QStringLiteral("INSERT INTO props (name, value) VALUES ('Height', '2.5')"));
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzzSeed"));
    return fileContents(path);
}

} // namespace

QList<QByteArray> writtenSeeds(const QString& target)
{
    QList<QByteArray> seeds;
    if (target == QLatin1String("skp") || target == QLatin1String("add.skp"))
        seeds << writtenSkp();
    else if (target == QLatin1String("add.tif") || target == QLatin1String("add.tiff"))
        seeds << writtenImage("TIFF");
    else if (target == QLatin1String("add.bmp"))
        seeds << writtenImage("BMP");
    else if (target == QLatin1String("side.cdoc"))
        seeds << writtenNotes();
    else if (target == QLatin1String("add.db") || target == QLatin1String("add.mdb")
        || target == QLatin1String("add.accdb"))
        seeds << writtenDatabase();
    seeds.removeAll(QByteArray());
    return seeds;
}

int run(const QString& target, const QByteArray& data)
{
    if (!names().contains(target))
        return -1000;
    if (target.startsWith(SidePrefix + QLatin1Char('.')))
        return runSideFile(target.mid(SidePrefix.size()), data);
    const QString path = scratch().write(target, data);
    if (target.startsWith(AddedPrefix))
        return runAdded(path);
    if (target == QLatin1String("ifc"))
        return runIfc(path);
    if (target == QLatin1String("pfs"))
        return runProjectData(path);
    if (target == QLatin1String("zra"))
        return runArchive(path);
    if (target == QLatin1String("bcf"))
        return runBcf(data);
    if (target == QLatin1String("vpxml"))
        return runViewpoints(path);
    if (target == QLatin1String("clash"))
        return runClashModel(path);
    if (target == QLatin1String("qa"))
        return runQualityCheckModel(path);
    if (target == QLatin1String("qaattr"))
        return runAttributeChecks(path);
    if (target == QLatin1String("tsxml"))
        return runSchedule(path);
    if (target == QLatin1String("obj") || target == QLatin1String("3ds"))
        return runMesh(target, path);
    if (target == QLatin1String("mpx") || target == QLatin1String("tilos")
        || target == QLatin1String("ppl") || target == QLatin1String("astapp"))
        return runScheduleFile(target, path);
    if (target == QLatin1String("skp"))
        return runSkp(path);
    if (target == QLatin1String("dwf"))
        return runDwf(path);
    if (target == QLatin1String("dae") || target == QLatin1String("fbx")
        || target == QLatin1String("wrl"))
        return runScene(target, path);
    if (target == QLatin1String("gaeb"))
        return runGaeb(path);
    if (target == QLatin1String("citygml"))
        return runCityGml(path);
    if (target == QLatin1String("dxf"))
        return runDxf(path);
    if (target == QLatin1String("ply") || target == QLatin1String("pts")
        || target == QLatin1String("zrls") || target == QLatin1String("e57"))
        return runPointCloud(target, path);
    return runModel(target, path);
}

void shutDown()
{
    scratch().navigator.reset();
}

} // namespace fuzzTargets
