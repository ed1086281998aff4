#include "fuzztargets.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <navigator/projectarchive.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifcfile.h>

#include <domainBim/document.h>
#include <domainBim/importoptions.h>

#include <db/connectiondata.h>

#include <basic/packedstream.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <memory>

namespace fuzzTargets {

namespace {

// The scratch folder every run writes its input into, and the navigator the model targets
// import into; both live as long as the process.
struct Scratch
{
    QTemporaryDir folder;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    std::unique_ptr<velmarCore::NavigatorProject> navigator;

    velmarCore::NavigatorProject& project()
    {
        if (!navigator) {
            navigator = std::make_unique<velmarCore::NavigatorProject>();
            config.versionMajor = 3;
            navigator->setApplicationConfig(&config);
        }
        return *navigator;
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

} // namespace

QStringList names()
{
    return {QStringLiteral("ifc"), QStringLiteral("zrixml"), QStringLiteral("zrb"),
        QStringLiteral("zr2"), QStringLiteral("pfs"), QStringLiteral("zra")};
}

QString suffix(const QString& target)
{
    return target;
}

int run(const QString& target, const QByteArray& data)
{
    if (!names().contains(target))
        return -1000;
    const QString path = scratch().write(target, data);
    if (target == QLatin1String("ifc"))
        return runIfc(path);
    if (target == QLatin1String("pfs"))
        return runProjectData(path);
    if (target == QLatin1String("zra"))
        return runArchive(path);
    return runModel(target, path);
}

void shutDown()
{
    scratch().navigator.reset();
}

} // namespace fuzzTargets
