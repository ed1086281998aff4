/*
 * Checks that readers of several file forms keep two objects written under one identifier, and
 * that the built libraries pass the check against adding objects to a repository directly. For the
 * readers, a data row pairs a short XML text with a function that reads it into a new model and
 * hands this model to a callback; bothKept() then boils it down to the identifiers found, expected
 * to be "a a:2" whatever the form. For the libraries, a row names a file and the exit code that
 * the CMake check script should give for it.
 */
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Reads a file's text into a fresh model of one form and hands the model to the check.
using ReadForm
    = std::function<void(const QByteArray& text, const std::function<void(model::IModel&)>& check)>;

// Leaves the reader on the first start tag of the name.
void moveTo(QXmlStreamReader& reader, const QString& name)
{
    // Ends at the end of the text too, so a misspelt name leaves the reader with nothing to read
    // instead of looping.
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == name))
        reader.readNext();
}

// The objects of the repository named "A" and "B", each where the repository finds it by its
// identifier.
QString bothKept(const model::IModel& model)
{
    const model::Repository& repository = *model.getRepository();
    QStringList ids;
    // Roots and enclosing sections, such as the "T" and "S" of the texts below, have other names
    // and are passed over. The objects are taken from the repository's list, so one that was
    // replaced there would be missing from the result.
    for (model::Element* object : repository.getObjects()) {
        if (object->getName() != QLatin1String("A") && object->getName() != QLatin1String("B"))
            continue;
        // Compares pointers, not names: if B had taken A's place under "a", A would still be
        // listed but the lookup would return B. The message then stands in for the identifiers and
        // shows up in the failed comparison.
        if (repository.getObject(object->getID()) != object)
            return QStringLiteral("%1 is not found by its identifier").arg(object->getID());
        ids << object->getID();
    }
    ids.sort();
    return ids.join(QLatin1Char(' '));
}

} // namespace

// Needed for a ReadForm to travel through the QVariant of a test data column; it has to stand at
// global scope and before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(ReadForm)

// A file that repeats an object's identifier gives every object it describes an identifier of
// its own: the first keeps the file's, the next is numbered, and neither displaces the other.
class TestObjectIdsFromFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, so that singletons touched by one reader are reset before the next
    // form is read.
    void cleanup() { testSupport::resetSingletons(); }

    void repeatedIdentifiersKeepBothObjects_data()
    {
        QTest::addColumn<ReadForm>("read");
        QTest::addColumn<QByteArray>("text");
        // Here the repeated identifier belongs to a child of the first object, so the number must
        // be given while the parent is still being read.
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
        // Sections within sections, as with the building structure; the next row repeats the
        // identifier among instances of one section instead.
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
                   // Closed before the reader opens the path, so that buffered bytes are on disk.
                   // This reader takes a path, not an XML stream, hence the temporary folder.
                   file.close();
                   int status = 0;
                   std::unique_ptr<domainProcessComponents::ProcessComponentModel> model(
                       domainProcessComponents::readProcessComponentsXml(path, nullptr, status));
                   // In a lambda QVERIFY leaves just the lambda, not the test. The check is then
                   // not called, and the empty result fails the comparison in the test as well.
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
                   // The reader starts on the item "r", which carries the identifier given to the
                   // model's root; A and B follow as its siblings in the text.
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
                   // A container and a result share the identifier: the numbering has to hold
                   // across kinds of objects, not within one kind.
                   domainQA::readElementSection(reader, nullptr, &model, model::IdMapping());
                   check(model);
               })
            << QByteArray("<elementSection><container ID=\"r\"><container ID=\"a\" name=\"A\"/>"
                          "<result ID=\"a\" name=\"B\"/></container></elementSection>");
        QTest::newRow("documents") << ReadForm([](const QByteArray& text, const auto& check) {
            modelTestSupport::TestGlobalProject global;
            domainDocuments::DocumentProject project(&global, nullptr, nullptr);
            global.addProject(&project);
            // Switched off before the model is made and read, so that the worker does not process
            // the documents of this text.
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
                   // The text holds A alone; B is added afterwards through the project under the
                   // taken identifier, so the number comes from the project and not from the
                   // reader.
                   QVERIFY(project.createContainer(
                       model->getRoot(), QStringLiteral("B"), QStringLiteral("a")));
                   check(*model);
               })
            << QByteArray("<elementSection><element ID=\"a\" name=\"A\"/></elementSection>");
        // The enclosing container is A itself, and the reader starts on it; its result item
        // repeats the identifier.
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
        // The model may live on the reading function's stack and be gone when read() returns, so
        // the identifiers are copied out while the callback runs. The numbered one shows how a
        // repeat is resolved: the second "a" becomes "a:2".
        read(text, [&kept](model::IModel& model) { kept = bothKept(model); });
        QCOMPARE(kept, QStringLiteral("a a:2"));
    }

    // The build checks every library and module of the program after linking it: one that
    // calls Repository::addObject fails, under whatever helper it calls it. The check is tried
    // on a module that does, and on every library and module this build made, the modules
    // loaded at their first use among them: a changed signature of the addition, or a library
    // made without the check, would otherwise pass unseen.
    void everyLibraryReachesNoRawAddition_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("status");
        // The counterexample: this module has to make the script fail with 1. Without it, a script
        // that accepts whatever it is given would pass all the other rows.
        QTest::newRow("module adding by itself") << QStringLiteral(VELMAR_RAW_ADDER) << 1;
        // The rows follow what lies in the folder, so a new library is covered without a change
        // here. The pattern takes names that end in .so, not those with a version behind it.
        const QFileInfoList built = QDir(QStringLiteral(VELMAR_LIBRARY_DIR))
                                        .entryInfoList({QStringLiteral("*.so")}, QDir::Files);
        QStringList names;
        for (const QFileInfo& library : built) {
            names << library.fileName();
            QTest::newRow(qPrintable(library.fileName())) << library.filePath() << 0;
        }
        // A listing says nothing about what is absent: with a wrong folder or a module not built,
        // its row would just not exist. These names have to be among those found, or the test
        // fails while its data is made.
        for (const char* module :
            {"libfbxImport.so", "liblaserScanE57.so", "libreferenceSystems.so", "libifcExport.so",
                "libifcImport.so", "libdomainDocuments.so", "libpersistence.so"})
            QVERIFY2(names.contains(QLatin1String(module)), module);
    }
    void everyLibraryReachesNoRawAddition()
    {
        QFETCH(QString, library);
        QFETCH(int, status);
        QProcess check;
        // CMake takes definitions for a script only if they stand before -P, so the order of these
        // arguments matters. The library's path is an argument of its own and not part of a shell
        // command, so spaces in it need no quoting.
        check.start(QStringLiteral(VELMAR_CMAKE),
            {QStringLiteral("-DNM=" VELMAR_NM), QStringLiteral("-DLIBRARY=") + library,
                QStringLiteral("-P"),
                QStringLiteral(VELMAR_SOURCE_DIR "/cmake/CheckReaderAdditions.cmake")});
        // False after a minute without an end, and also when the process could not be started, so
        // a missing CMake fails here and is not mistaken for a verdict on the library.
        QVERIFY(check.waitForFinished(60000));
        // The exit code is compared with the row's status, so 0 for the counterexample is as much
        // a failure as 1 for a library; the script's error output becomes the message.
        QVERIFY2(check.exitCode() == status, check.readAllStandardError().constData());
    }
};

VELMAR_TEST(TestObjectIdsFromFiles)
#include "tst_objectidsfromfiles.moc"
