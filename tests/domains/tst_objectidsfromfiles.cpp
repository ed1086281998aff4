#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructurexml.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainBuildingStructure/typesfile.h>
#include <domainClashDetection/clashdetectionfiles.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsxml.h>
#include <domainQA/checkfiles.h>
#include <domainQA/objectcheckmodel.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentsxml.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesxml.h>
#include <domainWorkScope/workscopefile.h>
#include <domainWorkScope/workscopemodel.h>

#include <model/idmapping.h>
#include <model/repository.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Reads a file's text into a fresh model of one form and hands the model to the check.
using ReadForm
    = std::function<void(const QByteArray& text, const std::function<void(model::IModel&)>& check)>;

// The libraries whose sources add objects to repositories, but for the file formats' ones,
// which reach a repository only through model::addFileObject: their build fails when one of
// them calls Repository::addObject (cmake/CheckReaderAdditions.cmake).
const QStringList& libraryFolders()
{
    static const QStringList folders {
        "model", "scene", "bim", "core", "database", "domains", "server", "app"};
    return folders;
}

// The calls of the functions that add objects for their callers: the documents' and the clash
// results' registerElement, the geometry factories' registerObject, a model merged into another
// and a model root entered again. Their definitions and declarations are no calls; a function
// of one of these names that adds nothing is listed with that reason.
int wrapperCalls(const QString& text)
{
    const QString names
        = QStringLiteral(R"((?:registerElement|registerObject|mergeModel|replaceModelRoot)\()");
    static const QRegularExpression call(QStringLiteral(R"(\b)") + names);
    static const QRegularExpression definition(
        QStringLiteral(R"(\b(?:void|T\*)\s+(?:\w+::)?)") + names);
    int calls = 0;
    for (auto it = call.globalMatch(text); it.hasNext(); it.next())
        ++calls;
    for (auto it = definition.globalMatch(text); it.hasNext(); it.next())
        --calls;
    return calls;
}

// The helper's names: a source that adds objects under identifiers from a file asks one of them
// (the geometry factories' freeObjectId asks model::uniqueObjectId).
const QRegularExpression& helperCall()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\b(?:uniqueObjectId|FileObjectIds|takeObjectId|uniqueTaskId|freeObjectId|addFileObject)\b)"));
    return pattern;
}

// The readers that take the identifiers of the objects they add from a file through the helper,
// by the source and the number of its additions.
const QMap<QString, int>& routedSources()
{
    static const QMap<QString, int> sources {
        {"bim/domainBim/factoryrdbms.cpp", 2},
        {"bim/persistence/persistenceactivities.cpp", 1},
        {"bim/persistence/persistenceqto.cpp", 2},
        {"domains/domainActivities/activityproject.cpp", 1},
        {"domains/domainBuildingStructure/buildingstructurexml.cpp", 1},
        {"domains/domainBuildingStructure/typesfile.cpp", 1},
        {"domains/domainClashDetection/clashdetectionfiles.cpp", 4},
        // Every object of the documents project enters its repository through model::addFileObject.
        {"domains/domainDocuments/documentproject.cpp", 4},
        {"domains/domainDocuments/documentsxml.cpp", 2},
        {"domains/domainQA/checkfiles.cpp", 3},
        {"domains/domainResources/processcomponentsxml.cpp", 1},
        {"domains/domainResources/resourcesxml.cpp", 2},
        {"domains/domainWorkScope/workscopefile.cpp", 1},
        {"scene/domainGeometry3D/geometrymodel.cpp", 5},
    };
    return sources;
}

// The sources that add objects without the helper, each for the reason given, by the source and
// the number of its additions.
const QMap<QString, int>& otherSources()
{
    static const QMap<QString, int> sources {
        // Model roots, entered again after a clear or a change of root, and the repository's own
        // addition with the helper that enters a model's root again.
        {"model/model/model.h", 1},
        // The entry of the objects a reader made, which numbers a taken identifier first.
        {"model/model/fileobjectids.cpp", 1},
        {"model/model/repository.cpp", 1},
        {"model/model/repository.h", 1},
        {"domains/domainActivities/taskmodel.cpp", 3},
        {"domains/domainBuildingStructure/buildingstructuremodel.cpp", 3},
        {"domains/domainBuildingStructure/typemodel.cpp", 3},
        {"domains/domainClashDetection/clashdetectionmodel.cpp", 3},
        {"domains/domainDocuments/documentmodel.cpp", 4},
        {"domains/domainQA/objectcheckmodel.cpp", 4},
        {"domains/domainResources/processcomponentmodel.cpp", 4},
        {"domains/domainResources/resourcesmodel.cpp", 4},
        {"domains/domainWorkScope/qtomodel.cpp", 3},
        {"domains/domainWorkScope/workscopemodel.cpp", 3},
        // Objects the program makes under identifiers of its own (fresh, or derived from the
        // model's), or enters again after moving them or changing their kind: the editing
        // operations, scripts, calculations, merges and sets.
        {"bim/domainBim/automationapi.cpp", 1},
        {"bim/domainBim/automationapigeometry.cpp", 4},
        {"bim/domainBim/automationapimodels.cpp", 1},
        {"bim/domainBim/clashresultgeometry.cpp", 2},
        {"bim/domainBim/domaingeometry.cpp", 1},
        {"bim/domainBim/domaingeometrycreation.cpp", 2},
        {"bim/domainBim/objectmerger.cpp", 2},
        {"core/customerdata/dataproviderfaneksequence.cpp", 1},
        {"core/customerdata/dataproviderfanekv5.cpp", 2},
        {"core/navigator/navigatorpins.cpp", 1},
        {"core/navigator/projectstructureediting.cpp", 2},
        {"core/navigator/projectstructurewidget.cpp", 1},
        {"domains/domainBuildingStructure/buildingstructureproject.cpp", 1},
        {"domains/domainBuildingStructure/typeproject.cpp", 1},
        {"domains/domainClashDetection/clashcalculation.cpp", 2},
        {"domains/domainClashDetection/clashdetectionproject.cpp", 2},
        {"domains/domainClashDetection/clashdetectionrun.cpp", 2},
        {"domains/domainDocuments/sharepoint.cpp", 2},
        {"domains/domainDocuments/webservice.cpp", 2},
        {"domains/domainQA/objectcheckproject.cpp", 1},
        {"domains/domainResources/processcomponentproject.cpp", 1},
        {"domains/domainResources/resourcesproject.cpp", 1},
        {"domains/domainWorkScope/workscopeproject.cpp", 1},
        {"scene/domainGeometry3D/alignmentstationparts.cpp", 2},
        {"scene/domainGeometry3D/cuttingobjectscut.cpp", 1},
        {"scene/domainGeometry3D/selectionsettree.cpp", 2},
        // The documents view adds the services the user sets up under fresh identifiers.
        {"domains/domainDocuments/documentswidget.cpp", 2},
        // Synchronisation with a running scheduler: the task the peer names is looked up first
        // and updated; a new one is added only under an identifier the model does not hold.
        {"domains/domainActivities/activitysyncmpp.cpp", 1},
        {"domains/domainActivities/activitysyncpp.cpp", 1},
        // A cutting line's own set of objects, no repository.
        {"scene/domainGeometry3D/cuttingline.h", 1},
        {"scene/domainGeometry3D/cuttingobjectsfile.cpp", 1},
        // Native geometry readers: an element read again under its identifier replaces the
        // earlier one on purpose (composites and openings number their own parts and are read
        // again when their parts arrive).
        {"scene/domainGeometry3D/elementxml.cpp", 4},
    };
    return sources;
}

// Leaves the reader on the first start tag of the name.
void moveTo(QXmlStreamReader& reader, const QString& name)
{
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == name))
        reader.readNext();
}

// The objects of the repository named "A" and "B", each where the repository finds it by its
// identifier.
QString bothKept(const model::IModel& model)
{
    const model::Repository& repository = *model.getRepository();
    QStringList ids;
    for (model::Element* object : repository.getObjects()) {
        if (object->getName() != QLatin1String("A") && object->getName() != QLatin1String("B"))
            continue;
        if (repository.getObject(object->getID()) != object)
            return QStringLiteral("%1 is not found by its identifier").arg(object->getID());
        ids << object->getID();
    }
    ids.sort();
    return ids.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(ReadForm)

// A file that repeats an object's identifier gives every object it describes an identifier of
// its own: the first keeps the file's, the next is numbered, and neither displaces the other.
class TestObjectIdsFromFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void repeatedIdentifiersKeepBothObjects_data()
    {
        QTest::addColumn<ReadForm>("read");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("building structure")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainBuildingStructure::BuildingStructureModel model(
                       QStringLiteral("m"), QStringLiteral("M"), QString());
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("section"));
                   model::IdMapping mapping;
                   domainBuildingStructure::readBuildingStructureXml(
                       reader, &model, model.getRootElement(), mapping);
                   check(model);
               })
            << QByteArray("<section ID=\"a\" name=\"A\" type=\"typeBsSpace\">"
                          "<section ID=\"a\" name=\"B\" type=\"typeBsSpace\"/></section>");
        QTest::newRow("types")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainTypes::TypeModel model(QStringLiteral("m"));
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("rootItem"));
                   model::IdMapping mapping;
                   domainTypes::readTypesXml(reader, &model, model.getRootItem(), mapping);
                   check(model);
               })
            << QByteArray("<elementSection><rootItem ID=\"r\" name=\"T\">"
                          "<typeItem ID=\"a\" name=\"A\"/><typeItem ID=\"a\" name=\"B\"/>"
                          "</rootItem></elementSection>");
        QTest::newRow("resource types") << ReadForm([](const QByteArray& text, const auto& check) {
            domainResources::ResourcesModel model(
                QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
            QXmlStreamReader reader(text);
            moveTo(reader, QStringLiteral("section"));
            model::IdMapping mapping;
            domainResources::readResourceSections(reader, &model, model.getRootType(), mapping);
            check(model);
        }) << QByteArray("<section ID=\"a\" name=\"A\"><section ID=\"a\" name=\"B\"/></section>");
        QTest::newRow("resource instances")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainResources::ResourcesModel model(
                       QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("section"));
                   model::IdMapping mapping;
                   domainResources::readResourceSections(
                       reader, &model, model.getRootType(), mapping);
                   check(model);
               })
            << QByteArray("<section ID=\"s\" name=\"S\"><instance ID=\"a\" name=\"A\"/>"
                          "<instance ID=\"a\" name=\"B\"/></section>");
        QTest::newRow("process components")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   testSupport::TempFolder folder;
                   const QString path = folder.filePath(QStringLiteral("pc.xml"));
                   QFile file(path);
                   QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
                   file.close();
                   int status = 0;
                   std::unique_ptr<domainProcessComponents::ProcessComponentModel> model(
                       domainProcessComponents::readProcessComponentsXml(path, nullptr, status));
                   QVERIFY(model);
                   check(*model);
               })
            << QByteArray("<processcomponents ID=\"m\"><elementSection><rootItem ID=\"r\">"
                          "<pcItem ID=\"a\" name=\"A\"/><container ID=\"a\" name=\"B\"/>"
                          "</rootItem></elementSection></processcomponents>");
        QTest::newRow("work scope")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainWorkScope::WorkScopeModel model(
                       QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("item"));
                   domainWorkScope::readBoQElements(reader, &model, model::IdMapping());
                   check(model);
               })
            << QByteArray("<elementSection><item ID=\"r\"/><item ID=\"a\" name=\"A\"/>"
                          "<item ID=\"a\" name=\"B\"/></elementSection>");
        QTest::newRow("quality checks")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainQA::ObjectCheckModel model(
                       QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("container"));
                   domainQA::readElementSection(reader, nullptr, &model, model::IdMapping());
                   check(model);
               })
            << QByteArray("<elementSection><container ID=\"r\"><container ID=\"a\" name=\"A\"/>"
                          "<result ID=\"a\" name=\"B\"/></container></elementSection>");
        QTest::newRow("documents") << ReadForm([](const QByteArray& text, const auto& check) {
            modelTestSupport::TestGlobalProject global;
            domainDocuments::DocumentProject project(&global, nullptr, nullptr);
            global.addProject(&project);
            project.getMetaDataWorker()->setProcessingEnabled(false);
            domainDocuments::DocumentModel* model = project.createModel();
            QXmlStreamReader reader(text);
            moveTo(reader, QStringLiteral("elementSection"));
            domainDocuments::readDocumentsXml(
                reader, model->getRoot(), model, &project, model::IdMapping());
            check(*model);
        })
                                   << QByteArray("<elementSection><container ID=\"a\" name=\"A\"/>"
                                                 "<element ID=\"a\" name=\"B\"/></elementSection>");
        // A container added under an identifier that an object of the file holds: the
        // project's one entry numbers it, whoever made it.
        QTest::newRow("documents project containers")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   modelTestSupport::TestGlobalProject global;
                   domainDocuments::DocumentProject project(&global, nullptr, nullptr);
                   global.addProject(&project);
                   project.getMetaDataWorker()->setProcessingEnabled(false);
                   domainDocuments::DocumentModel* model = project.createModel();
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("elementSection"));
                   domainDocuments::readDocumentsXml(
                       reader, model->getRoot(), model, &project, model::IdMapping());
                   QVERIFY(project.createContainer(
                       model->getRoot(), QStringLiteral("B"), QStringLiteral("a")));
                   check(*model);
               })
            << QByteArray("<elementSection><element ID=\"a\" name=\"A\"/></elementSection>");
        QTest::newRow("clash detection")
            << ReadForm([](const QByteArray& text, const auto& check) {
                   domainClashDetection::ClashDetectionModel model(nullptr, QStringLiteral("m"));
                   QXmlStreamReader reader(text);
                   moveTo(reader, QStringLiteral("container"));
                   domainClashDetection::readContainerXml(
                       reader, &model, model.getRootContainer(), model::IdMapping());
                   check(model);
               })
            << QByteArray("<container ID=\"a\" name=\"A\"><resultItem ID=\"a\" name=\"B\"/>"
                          "</container>");
    }
    void repeatedIdentifiersKeepBothObjects()
    {
        QFETCH(ReadForm, read);
        QFETCH(QByteArray, text);
        QString kept;
        read(text, [&kept](model::IModel& model) { kept = bothKept(model); });
        QCOMPARE(kept, QStringLiteral("a a:2"));
    }

    // The build's check of the file formats' libraries refuses a library that calls
    // Repository::addObject (the documents library does) and lets a reader's pass: a changed
    // signature of the addition would otherwise let every library pass unseen.
    void readerLibrariesReachNoRawAddition_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("status");
        QTest::newRow("documents") << QStringLiteral(VELMAR_RAW_ADDER) << 1;
        QTest::newRow("CityGML reader") << QStringLiteral(VELMAR_FILE_READER) << 0;
    }
    void readerLibrariesReachNoRawAddition()
    {
        QFETCH(QString, library);
        QFETCH(int, status);
        QProcess check;
        check.start(QStringLiteral(VELMAR_CMAKE),
            {QStringLiteral("-DNM=" VELMAR_NM), QStringLiteral("-DLIBRARY=") + library,
                QStringLiteral("-P"),
                QStringLiteral(VELMAR_SOURCE_DIR "/cmake/CheckReaderAdditions.cmake")});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), status);
    }

    // Every source outside the file formats' libraries that adds objects to a repository is one
    // of the lists above, with as many additions; a routed one names the helper. A new reader
    // there, or a new addition in one, fails here until it is routed or listed with its reason.
    void everyAdditionIsListed()
    {
        QMap<QString, int> found;
        for (const QString& folder : libraryFolders()) {
            QDirIterator sources(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder,
                {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (sources.hasNext()) {
                const QString file = sources.next();
                QFile source(file);
                QVERIFY(source.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(source.readAll());
                const int additions = text.count(QStringLiteral("addObject(")) + wrapperCalls(text);
                if (additions == 0)
                    continue;
                const QString relative = file.mid(int(sizeof(VELMAR_SOURCE_DIR)));
                found.insert(relative, additions);
                if (routedSources().contains(relative))
                    QVERIFY2(text.contains(helperCall()), qPrintable(relative));
            }
        }
        QMap<QString, int> listed = otherSources();
        for (auto it = routedSources().cbegin(); it != routedSources().cend(); ++it)
            listed.insert(it.key(), it.value());
        QCOMPARE(listed.size(), routedSources().size() + otherSources().size());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            QVERIFY2(listed.value(it.key()) == it.value(),
                qPrintable(QStringLiteral("%1: %2 additions").arg(it.key()).arg(it.value())));
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            QVERIFY2(found.contains(it.key()), qPrintable(it.key() + QStringLiteral(": gone")));
    }
};

VELMAR_TEST(TestObjectIdsFromFiles)
#include "tst_objectidsfromfiles.moc"
