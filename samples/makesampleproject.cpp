// Makes a project in its own folder from one IFC file, the way a user does it in the program:
// a new project, the IFC file added to it, the project saved.
//
//   makeSampleProject [--replace] [--strict] [--construction-schedule <start day>]
//                     [--scripts <folder>] <IFC file> <parent folder> <project name>
//
// The project is "<parent folder>/<name>/<name>.pfs", with a copy of the IFC file beside it
// so that the folder holds everything the project needs. A project that stands there already
// is kept as it is (the user may have worked in it); only --replace, for the build's own
// sample, makes it anew. A folder of that name that holds no project is left alone and
// refused. The navigator's lines go to the standard output, its errors to the error output.
// Exit code 0 when the project was written or stands; 1, with the reason on the error output,
// when the arguments are wrong, the IFC file gives no model or the project cannot be saved,
// and with --strict also when the import reported an error or asked a question; then no
// folder of the project is left behind. Nobody answers questions here: a prompt of the
// program is written out and answered as dismissed.
//
// With --construction-schedule the project also gets the schedule "Construction of the house"
// from the start day (yyyy-MM-dd) on, its tasks linked to the imported building's parts, so
// that the 4D simulation shows the building going up; --strict then also refuses a building
// that no task fits. With --scripts the project's script table gets every "<name>.js" of the
// folder, in name order, each under its name. The building's spaces start hidden.

#include "constructionschedule.h"
#include "ifcobjects.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>
#include <model/repository.h>

#include <viewpoints/viewpointmodel.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglview.h>

#include <basic/identifiers.h>

#include <basicGui/promptservice.h>

#include <basic/progress.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The bodies of the IFC spaces. A space that holds elements is a container of its own with
// the body inside it: only the body is taken, not what the room contains.
QList<model::Element*> spacesOf(domainGeometry3D::Project& geometry)
{
    QList<model::Element*> spaces;
    for (model::Element* object : ifcTypedObjects(geometry)) {
        if (ifcTextOf(geometry, object, "ifcType") != QLatin1String("IfcSpace"))
            continue;
        if (dynamic_cast<domainGeometry3D::Surface*>(object)) {
            spaces.append(object);
            continue;
        }
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
        if (!container)
            continue;
        for (model::IContainerObject* child : container->getChildren()) {
            auto* body = dynamic_cast<domainGeometry3D::Surface*>(child);
            if (body && body->getID() + QLatin1String(":c") == container->getID())
                spaces.append(body);
        }
    }
    return spaces;
}

// The home viewpoint: the whole building, everything of it shown but the hidden objects.
void addHomeViewpoint(velmarCore::NavigatorProject& navigator, domainGeometry3D::Project& geometry,
    const QList<model::Element*>& hidden, const QString& user)
{
    auto* home = new xqtgl::xQGLView(basic::createGuid(), user, QDateTime::currentDateTime());
    home->setName(QStringLiteral("Home"));
    xqtgl::xQGLCamera camera;
    // Framed for a square view, the building fits any wider one too.
    camera.setAspectRatio(1.0);
    geometry3D::BoundingBox box;
    for (domainGeometry3D::Model* model : geometry.getGeometricModels()) {
        model->updateBoundingBoxes();
        box.extend(model->getBoundingBox());
    }
    if (box.isValid())
        camera.frameBox(box);
    home->setCamera(camera);
    home->saveVis = true;
    xqtgl::ViewpointData* data = home->getViewpointData(true);
    for (domainGeometry3D::Model* model : geometry.getGeometricModels()) {
        data->addVisible(model->getRoot());
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (!hidden.contains(object))
                data->addVisible(object);
        }
    }
    navigator.getViewPointModel()->addViewpoint(0, home);
}

// Without a view the project's save leaves the viewpoints out: they are written here.
bool writeViewpoints(velmarCore::NavigatorProject& navigator, const QString& path)
{
    int status = 0;
    navigator.writeViewpointsFile(status, path);
    return status > 0;
}

QTextStream& errorOutput()
{
    static QTextStream stream(stderr);
    return stream;
}

// Writes every line of the navigator's progress out; remembers whether one was an error.
class ConsoleProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { QTextStream(stdout) << text << '\n'; }
    void error(const QString& text) override
    {
        failed = true;
        errorOutput() << text << Qt::endl;
    }

    bool failed = false;
};

// Answers every question as a dismissal, after writing it out.
class RefusingPrompts : public basicGui::IPromptService
{
public:
    QMessageBox::StandardButton message(QWidget*, Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        refuse(title + QStringLiteral(": ") + text);
        return QMessageBox::NoButton;
    }
    void notice(QWidget*, Icon, const QString& title, const QString& text) override
    {
        refuse(title + QStringLiteral(": ") + text);
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        refuse(caption);
        return QString();
    }
    QStringList openFileNames(
        QWidget*, const QString& caption, const QString&, const QString&) override
    {
        refuse(caption);
        return QStringList();
    }
    QString saveFileName(
        QWidget*, const QString& caption, const QString&, const QString&, QString*) override
    {
        refuse(caption);
        return QString();
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        refuse(caption);
        return QString();
    }
    QString text(QWidget*, const QString& title, const QString&, const QString&, bool* ok) override
    {
        return refuseInput(title, ok, QString());
    }
    QString item(QWidget*, const QString& title, const QString&, const QStringList&, int, bool,
        bool* ok) override
    {
        return refuseInput(title, ok, QString());
    }
    int integer(
        QWidget*, const QString& title, const QString&, int value, int, int, bool* ok) override
    {
        return refuseInput(title, ok, value);
    }
    double number(QWidget*, const QString& title, const QString&, double value, double, double, int,
        bool* ok) override
    {
        return refuseInput(title, ok, value);
    }
    bool pageSetup(QWidget*, QPrinter*) override { return false; }
    bool print(QWidget*, const QString& title, QPrinter*) override
    {
        refuse(title);
        return false;
    }
    void printPreview(
        QWidget*, QPrinter*, const QSize&, const std::function<void(QPrinter*)>&) override
    {
    }
    // The program's own dialogs here are the logs of finished saves, whose lines the
    // progress has written out already: taken as read.
    int runDialog(QDialog*) override { return QDialog::Accepted; }

    bool asked = false;

private:
    void refuse(const QString& what)
    {
        asked = true;
        errorOutput() << "Unanswered prompt: " << what << Qt::endl;
    }
    template <typename Value> Value refuseInput(const QString& title, bool* ok, Value value)
    {
        refuse(title);
        if (ok)
            *ok = false;
        return value;
    }
};

int fail(const QString& text)
{
    errorOutput() << text << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool replace = arguments.removeAll(QStringLiteral("--replace")) > 0;
    const bool strict = arguments.removeAll(QStringLiteral("--strict")) > 0;
    QDate scheduleStart;
    const int scheduleOption = arguments.indexOf(QStringLiteral("--construction-schedule"));
    if (scheduleOption >= 0) {
        scheduleStart = QDate::fromString(arguments.value(scheduleOption + 1), Qt::ISODate);
        if (!scheduleStart.isValid())
            return fail(QStringLiteral("No start day [%1] of the construction schedule")
                            .arg(arguments.value(scheduleOption + 1)));
        arguments.erase(arguments.begin() + scheduleOption, arguments.begin() + scheduleOption + 2);
    }
    QString scriptsFolder;
    const int scriptsOption = arguments.indexOf(QStringLiteral("--scripts"));
    if (scriptsOption >= 0) {
        scriptsFolder = arguments.value(scriptsOption + 1);
        if (!QFileInfo(scriptsFolder).isDir())
            return fail(QStringLiteral("No scripts folder [%1]").arg(scriptsFolder));
        arguments.erase(arguments.begin() + scriptsOption, arguments.begin() + scriptsOption + 2);
    }
    if (arguments.size() != 3)
        return fail(
            QStringLiteral("usage: makeSampleProject [--replace] [--strict] "
                           "[--construction-schedule <start day>] [--scripts <folder>] <IFC file> "
                           "<parent folder> <name>"));
    const QFileInfo source(arguments.at(0));
    const QString parentFolder = QDir(arguments.at(1)).absolutePath();
    const QString name = arguments.at(2);
    if (!source.isFile())
        return fail(QStringLiteral("No IFC file [%1]").arg(source.filePath()));
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return fail(QStringLiteral("No project name [%1]").arg(name));

    QDir folder(parentFolder + QLatin1Char('/') + name);
    const QString projectFile = folder.filePath(name + QStringLiteral(".pfs"));
    if (folder.exists() && !replace) {
        if (!QFileInfo(projectFile).isFile())
            return fail(QStringLiteral("The folder [%1] is in the way: it holds no project [%2]")
                            .arg(folder.path(), projectFile));
        QTextStream(stdout) << QStringLiteral("The project stands already [%1]").arg(projectFile)
                            << '\n';
        return 0;
    }
    if (folder.exists() && !folder.removeRecursively())
        return fail(QStringLiteral("Could not remove the earlier project [%1]").arg(folder.path()));
    if (!QDir().mkpath(folder.path()))
        return fail(QStringLiteral("Could not create directory [%1]").arg(folder.path()));
    // From here on the folder is this run's own: a failure takes it away again.
    const auto failInFolder = [&folder](const QString& text) {
        folder.removeRecursively();
        return fail(text);
    };
    const QString ifcCopy = folder.filePath(source.fileName());
    if (!QFile::copy(source.absoluteFilePath(), ifcCopy))
        return failInFolder(
            QStringLiteral("Could not copy [%1] to [%2]").arg(source.filePath(), ifcCopy));

    RefusingPrompts prompts;
    basicGui::setPromptService(&prompts);
    ConsoleProgress progress;
    // The program's version and defaults, whatever the configuration of the user who builds;
    // the shipped files name no builder.
    velmarCore::setConfigurationFolderOverride(folder.path());
    velmarCore::AppConfig config = velmarCore::readApplicationConfig(
        QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    velmarCore::setConfigurationFolderOverride(QString());
    config.userName = QStringLiteral("velmar");

    int result = 0;
    {
        velmarCore::NavigatorProject navigator;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);

        velmarCore::NewProjectOptions options;
        options.parentFolder = parentFolder;
        options.folderName = name;
        options.projectName = name;
        options.shortDescription = source.completeBaseName();
        navigator.newProject(options);
        const int modelsBefore = navigator.getDocumentModel()->countGeometryModels();
        navigator.addDocuments({ifcCopy}, false, domainBim::ImportOptions());

        // The sample shows the house as built: its openings are voids, not boxes drawn over
        // the windows they hold. A tap selects the product that IFC names (a window, not its
        // frame members and panes); a second tap on it picks the part.
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        domainGeometry3DGL::PainterOptions painter = geometry->getPainterOptions();
        painter.drawNegative = false;
        painter.selectCompositeParts = false;
        geometry->setPainterOptions(painter);
        // Spaces are the air of the rooms: drawn, they are pale boxes over the building. The
        // project opens on a home view of the building without them, as the openings are
        // hidden, until the user shows them.
        const QList<model::Element*> spaces = spacesOf(*geometry);
        const bool homeView = !spaces.isEmpty();
        if (homeView) {
            geometry->setVisibleList(spaces, false);
            addHomeViewpoint(navigator, *geometry, spaces, config.userName);
        }

        bool scriptsRead = true;
        if (!scriptsFolder.isEmpty()) {
            const QDir scripts(scriptsFolder);
            for (const QFileInfo& script :
                scripts.entryInfoList({QStringLiteral("*.js")}, QDir::Files, QDir::Name)) {
                QFile file(script.filePath());
                if (!file.open(QIODevice::ReadOnly)) {
                    scriptsRead = false;
                    continue;
                }
                navigator.getScriptingModel().appendScript(
                    QString::fromUtf8(file.readAll()), script.completeBaseName());
            }
        }

        const bool imported = navigator.getDocumentModel()->countGeometryModels() > modelsBefore;
        const int tasks = imported && scheduleStart.isValid()
            ? ConstructionSchedule(QStringLiteral("Construction of the house"), scheduleStart)
                  .addTo(navigator, config.userName)
            : 0;
        if (!imported)
            result = fail(QStringLiteral("The IFC file gave no model [%1]").arg(ifcCopy));
        else if (!scriptsRead)
            result = fail(QStringLiteral("Could not read the scripts of [%1]").arg(scriptsFolder));
        else if (strict && scheduleStart.isValid() && tasks == 0)
            result = fail(QStringLiteral("No part of the building fits a construction task [%1]")
                              .arg(ifcCopy));
        else if (!navigator.saveProjectWait(0, false, false, projectFile))
            result = fail(QStringLiteral("Could not save the project [%1]").arg(projectFile));
        else if (homeView && !writeViewpoints(navigator, folder.filePath(name + ".vp.xml")))
            result = fail(QStringLiteral("Could not save the viewpoints [%1]").arg(projectFile));
        else if (strict && (progress.failed || prompts.asked))
            result = fail(QStringLiteral("The project was made with errors [%1]").arg(projectFile));
        navigator.closeProject(false, false);
        navigator.removeProgress(&progress);
    }
    basicGui::setPromptService(nullptr);
    if (result != 0)
        folder.removeRecursively();
    return result;
}
