#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglwidget.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

using domainGeometry3D::Model;

// A navigator in a temporary folder, storing its models as zr2. addModel builds a model "id"
// with the container "id-c" (a storey) and the triangular walls "id-w0", "id-w1", ... below
// it; wall n starts at (3n, 0, 0).
struct Project
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::LogRecordingPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    std::unique_ptr<xqtgl::xQGLWidget> view;

    explicit Project(bool withView = false)
    {
        config.storageFormat = domainBim::ApplicationConfig::StorageZr2;
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        if (withView) {
            view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
            navigator.setGLWidget(view.get());
        }
    }
    ~Project()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
        if (view)
            navigator.setGLWidget(nullptr);
    }

    QString path(const QString& name) const { return root.filePath(name); }

    domainBim::Document* addModel(const QString& id, int walls)
    {
        return testSupport::listGeometryModel(navigator,
            testSupport::createWallModel(id, id.toUpper(), walls, QStringLiteral("w"), false));
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
};

void setValue(Model* model, const QString& id, const QString& name, int dataType,
    const QVariant& value)
{
    model->getRepository()->setProperty(id,
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainGeometry, QString(), true, value));
}

// A notes archive as the notes export packs it: a stream of one compressed byte array that
// holds the base path and the entries (path, bytes).
QByteArray notesArchive(const QList<QPair<QString, QByteArray>>& entries)
{
    QByteArray plain;
    QDataStream inner(&plain, QIODevice::WriteOnly);
    inner.setVersion(QDataStream::Qt_4_8);
    inner << QStringLiteral("/elsewhere") << qint32(entries.size());
    for (const auto& entry : entries)
        inner << entry.first << entry.second;
    QByteArray archive;
    QDataStream outer(&archive, QIODevice::WriteOnly);
    outer.setVersion(QDataStream::Qt_4_8);
    outer << qCompress(plain);
    return archive;
}

} // namespace

// A project storing its models as zr2: selecting a named element, a failing value write and
// notes entries of one name.
class TestNavigatorZr2Projects : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The selection of the geometry project lives in the scene items; the selected objects
    // are reported through the view, so a project without a view lists none even though the
    // item is selected.
    void selectObjectSelectsTheNamedElement()
    {
        Project project(true);
        project.addModel(QStringLiteral("a"), 2);
        domainGeometry3D::Project* geometry = project.geometry();
        model::Element* wall = geometry->findObject(QStringLiteral("a-w1"), nullptr);
        QVERIFY(wall);

        project.navigator.selectObject(QStringLiteral("a-w1"), true);
        QCOMPARE(geometry->isSelected(wall), 1);
        QSet<model::Element*> selected;
        geometry->getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*> {wall});

        project.navigator.selectObject(QStringLiteral("nobody"), true);
        project.navigator.selectObject(QStringLiteral("a-w0"), false);
        QCOMPARE(geometry->isSelected(wall), 1);

        project.navigator.clearSelection();
        QCOMPARE(geometry->isSelected(wall), -1);

        project.navigator.selectObject(QStringLiteral("a-w1"), true);
        project.navigator.selectObject(QStringLiteral("a-w1"), false);
        QCOMPARE(geometry->isSelected(wall), -1);
    }

    // A failing value write does not stop the export, and the export does not end as done:
    // the first failure is what the user sees and what the result says, also when the later
    // writes succeed. The database's text table refuses the value "rejected".
    void failingValueWriteIsReportedFirst()
    {
        Project project;
        const QString databaseFile = project.path(QStringLiteral("P.db"));
        QVERIFY(testSupport::openProjectDatabase(
            project.navigator, project.path(QStringLiteral("P.pfs")), databaseFile));
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
            probe.setDatabaseName(databaseFile);
            QVERIFY(probe.open());
            QSqlQuery trigger(probe);
            QVERIFY2(trigger.exec(QStringLiteral(
                         "CREATE TRIGGER refuse BEFORE UPDATE OF sValue ON PropertyString WHEN "
                         "NEW.sValue = 'rejected' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
                qPrintable(trigger.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        domainBim::Document* document = project.addModel(QStringLiteral("a"), 3);
        auto* model = static_cast<Model*>(document->model);
        const QStringList first {"rejected", "kept 1", "kept 2"};
        const QStringList second {"fine 0", "rejected", "fine 2"};
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("a-w%1").arg(i);
            setValue(model, id, QStringLiteral("A"), model::DataTypeString, first.at(i));
            setValue(model, id, QStringLiteral("B"), model::DataTypeString, second.at(i));
        }
        project.prompts.enqueue(QMessageBox::Ok);
        project.prompts.enqueue(QMessageBox::Ok);
        datamodelZri::ExportOptions options;
        options.propertyProviders = {model};
        int result = 99;
        project.navigator.exportDocumentToDb(document, options, result);

        QCOMPARE(result, -1);
        QCOMPARE(project.prompts.askedTitles().count(QStringLiteral("Set Property Value")), 2);
        QCOMPARE(project.prompts.logs.size(), 1);
        const QString log = project.prompts.logs.first();
        QVERIFY2(log.contains(QLatin1String("[A] of object [a-w0] could not be written")),
            qPrintable(log));
        QVERIFY(!log.contains(QLatin1String("a-w1")));
        QVERIFY(!log.contains(QLatin1String("Properties exported to Database.")));
        // The writes around the failures went through and were committed.
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        QCOMPARE(database->transactionDepth(), 0);
        for (const auto& [wall, name, value] :
            {std::make_tuple("a-w1", "A", "kept 1"), std::make_tuple("a-w2", "B", "fine 2")}) {
            const model::IProperty* written = database->getProperty(
                model->getRepository()->getObject(QString::fromLatin1(wall)),
                QString::fromLatin1(name), model::DataTypeString, false, nullptr);
            QVERIFY(written);
            QCOMPARE(written->getValue().toString(), QString::fromLatin1(value));
        }
    }

    // Two entries of one file name leave one file, the later one, and so one note.
    void notesEntriesOfOneNameGiveOneNote()
    {
        Project project;
        const QString projectFile = project.path(QStringLiteral("P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(projectFile);
        project.navigator.setProjectInfo(info);
        const QString archive = project.path(QStringLiteral("visit.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notesArchive({{QStringLiteral("a/-1-Visit.html"), QByteArray("<p>first</p>")},
            {QStringLiteral("b/-1-Visit.html"), QByteArray("<p>second</p>")}}));
        file.close();

        project.navigator.importNotes(archive);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        const velmarCore::CommentDocumentsModel& notes
            = *project.navigator.getCommentDocumentsModel();
        QCOMPARE(notes.itemCount(), 1);
        QCOMPARE(notes.getDocumentSet(0)->document->toPlainText(), QStringLiteral("second"));
    }
};

VELMAR_TEST(TestNavigatorZr2Projects)
#include "tst_navigatorzr2projects.moc"
