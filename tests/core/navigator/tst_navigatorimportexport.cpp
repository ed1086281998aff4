/*
 * Runs a navigator project inside a temporary folder and checks what adding files and exporting
 * models leave behind. The tests share a fixture that owns the folder, the navigator, a recording
 * progress and scripted prompts; they write or forge a file, hand it to the navigator, then
 * compare document counts, asked texts, logs, change records and the last export result. Round
 * trips export a wall model, take its document off the list and add the file again, so that what
 * is counted afterwards can come from the file alone. Many tests are table-driven: a function
 * ending in _data fills the columns and its partner fetches them by name, so both must agree on
 * names and types. Failure rows check the return to export depth 0 in several places.
 */
#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>
#include <domainBim/propertylistoptions.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/globalproject.h>
#include <model/repository.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDialog>
#include <QTextBrowser>
#include <basic/modules.h>

#include <QtTest>

namespace {

using domainGeometry3D::Model;

// A project in a temporary folder whose geometry models are walls below one storey.
struct Project
{
    // Members are destroyed in reverse order, so the folder outlives the navigator, whereas
    // progress, prompts and config are gone before the navigator's own destructor runs. The
    // destructor body below therefore does its work while all of them still exist.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::LogRecordingPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    // The config has to be filled before it is passed on, and the progress is registered by
    // address, so a Project must stay where it was built while the navigator uses it.
    Project()
    {
        config.storageFormat = domainBim::ApplicationConfig::StorageZr2;
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
    }
    // Closes the project while the progress is still registered, then takes the progress off
    // before the member it points to is destroyed.
    ~Project()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    // Turns a name relative to the temporary folder into the path that the navigator sees. The
    // expected messages are built with it as well, so both sides of a comparison carry the same
    // spelling.
    QString path(const QString& name) const { return root.filePath(name); }

    domainBim::Document* addModel(const QString& id, int walls)
    {
        return testSupport::listGeometryModel(navigator,
            testSupport::createWallModel(id, id.toUpper(), walls, QStringLiteral("w"), false));
    }

    // Writes the model of a new document to the file and takes the document off the list.
    void writeZrixml(const QString& name, int walls)
    {
        // The id comes from the wall count, so 2 walls give "m2". Two files written with the same
        // count in one project would hold models of the same id.
        domainBim::Document* document = addModel(QStringLiteral("m%1").arg(walls), walls);
        datamodelZri::ExportOptions options;
        options.propertyProviders = {document->model};
        navigator.exportDocumentToZri(document, path(name), options);
        // With the document off the list, documentCount() starts again from zero and counts just
        // what a later add() brings in.
        navigator.getDocumentModel()->removeDocument(document);
        // The export itself may ask or log something. Both stores are emptied so that later checks
        // see the import alone.
        prompts.clear();
        prompts.logs.clear();
        // Taken last, so that records made by the export and by the removal fall before the mark
        // and changes() leaves them out.
        recordsBefore = navigator.getChangeRecords().size();
    }

    // Passes all names in a single call and in the given order. The tests for duplicates and for
    // the ortho image depend on that, since they are about the files of one call.
    void add(const QStringList& names)
    {
        QStringList files;
        for (const QString& name : names)
            files << path(name);
        navigator.addDocuments(files, false, domainBim::ImportOptions());
    }

    int documentCount() const { return navigator.getDocumentModel()->getDocuments().size(); }

    // The change records since the last file was written.
    QStringList changes() const
    {
        // Skips the first recordsBefore records. If nothing was added since the mark, mid() starts
        // at the end and the list is empty.
        QStringList texts;
        for (const model::ChangeRecord& record : navigator.getChangeRecords().mid(recordsBefore))
            texts << record.getText();
        return texts;
    }

    // Stays 0 until writeZrixml() has run, and changes() then returns every record of the project.
    int recordsBefore = 0;
};

// Answers -1 for a null model or one that is not a geometry model, because dynamic_cast gives null
// in both cases. That keeps a wrong model type apart from a geometry model with 0 surfaces.
int countSurfaces(const model::IModel* model)
{
    const auto* geometry = dynamic_cast<const Model*>(model);
    if (!geometry)
        return -1;
    int count = 0;
    for (const model::Element* element : geometry->getRepository()->getObjects())
        count += dynamic_cast<const domainGeometry3D::Surface*>(element) ? 1 : 0;
    return count;
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. Callers
// use this to check in one step that nothing was written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Adding files to the project and exporting its models: the file type from the XML root and
// the suffix, duplicates, cut files, and exports to unwritable places.
class TestNavigatorImportExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. The Project is a local
    // of the test, so it is already destroyed when the singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    void xmlTypeOfRootsWithPrologues_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("version");
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF<LandXML version=\"1.2\"/>") << "LandXML"
            << "1.2";
        // The length is given because the text has zero bytes, at the first of which QByteArray
        // would otherwise end. It is 2 bytes of mark plus 11 characters of 2 bytes, which makes
        // 24.
        QTest::newRow("UTF-16 with byte order mark")
            << QByteArray("\xFF\xFE<\0L\0P\0X\0F\0D\0a\0t\0a\0/\0>\0", 24) << "Tilos"
            << "";
        // The root comes after a declaration, two comments, an instruction and a doctype, all of
        // which have to be passed over. It carries no version, so the version is expected to be
        // cleared to an empty text.
        QTest::newRow("declaration, comments, instructions and doctype") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- a -->\n"
            "<?pi data?><!DOCTYPE boqExport><!-- b --><boqExport/>") << "VelmarBoQ"
                                                                         << "";
        QTest::newRow("LandXML in its default namespace") << QByteArray(
            "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
            "version=\"1.2\"><Units/></LandXML>") << "LandXML"
                                                          << "1.2";
        // The version is taken from the schema location, whose text "a/citygml/1.0" ends in 1.0.
        // The root tag is complete, so the break in a later element does no harm to the result.
        QTest::newRow("root whose file breaks off after it") << QByteArray(
            "<CityModel xmlns:xsi=\"urn:x\" xsi:schemaLocation=\"a/citygml/1.0\">"
            "<cityObjectMember><Bu") << "CityGML"
                                                             << "1.0";
        // Without a complete root tag there is no answer, and both output arguments must keep the
        // values they came in with.
        QTest::newRow("file breaking off inside the root tag")
            << QByteArray("<?xml version=\"1.0\"?><LandXML vers") << "kept"
            << "kept";
        QTest::newRow("damage after the root is not read")
            << QByteArray("<AX_Bestandsdatenauszug><a></b></c>") << "AlkisXML"
            << "";
        // Here the root alone is not enough, as the version stands in a SaveVersion element behind
        // Name and Tasks. Reading has to go on up to there but must end before the unclosed Broken
        // element, which would be an error.
        QTest::newRow("MS Project version behind other elements") << QByteArray(
            "<?xml version=\"1.0\"?><Project "
            "xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name>"
            "<Tasks><Task><UID>1</UID></Task></Tasks>"
            "<SaveVersion>12</SaveVersion><Broken></Project>") << "MSProject"
                                                                  << "12";
        // The same namespace with a prefix is not mapped to "MSProject": the expected type is the
        // bare local name, with an empty version.
        QTest::newRow("prefixed MS Project root is named by its local name")
            << QByteArray("<p:Project xmlns:p=\"http://schemas.microsoft.com/project\"/>")
            << "Project"
            << "";
    }
    void xmlTypeOfRootsWithPrologues()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, type);
        QFETCH(QString, version);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("file.xml"), xml);
        // The start value differs from an empty text, so the rows can tell an output that was
        // cleared from one that was never touched.
        QString foundType = QStringLiteral("kept");
        QString foundVersion = QStringLiteral("kept");
        velmarCore::ProjectBase::detectXmlFileType(path, foundType, foundVersion);
        QCOMPARE(foundType, type);
        QCOMPARE(foundVersion, version);
    }

    // A large file is typed by its first element: what follows it is never parsed.
    void xmlTypeOfHugeFileFromItsRoot()
    {
        testSupport::TempFolder folder;
        QByteArray xml("<LPXFData>");
        // These 32 MiB of '<' are not well-formed XML. A reader that went past the root would run
        // into an error or spend its time here.
        xml.append(QByteArray(32 * 1024 * 1024, '<'));
        const QString path = folder.writeFile(QStringLiteral("huge.xml"), xml);
        QString type;
        QString version = QStringLiteral("kept");
        // Started after the file has been written, so the limit of 2000 ms covers the detection
        // and not the creation of the test data.
        QElapsedTimer clock;
        clock.start();
        velmarCore::ProjectBase::detectXmlFileType(path, type, version);
        QCOMPARE(type, QStringLiteral("Tilos"));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    void duplicatesOfOneFile_data()
    {
        // An empty text in the second column means that no question is expected and that both
        // files are added.
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("same path twice in one call") << "house.zrixml"
                                                     << "Document [%1] already added.";
        // The two paths differ as texts but lead to the same file, so the check for duplicates has
        // to resolve the folder step. The message still names the path in the form it was given.
        QTest::newRow("same file through a folder step") << "sub/../house.zrixml"
                                                         << "Document [%1] already added.";
        // Needs a file system that tells upper from lower case, as is usual on Linux.
        QTest::newRow("another case is another file") << "House.zrixml"
                                                      << "";
    }
    void duplicatesOfOneFile()
    {
        QFETCH(QString, second);
        QFETCH(QString, text);
        Project project;
        project.writeZrixml(QStringLiteral("house.zrixml"), 2);
        // The folder must exist, since the system cannot follow "sub/.." through a folder that is
        // not there.
        QDir(project.root.path()).mkpath(QStringLiteral("sub"));
        // The copy has the same content and so the same model, yet two documents are expected.
        // Duplicates are therefore judged by path, not by content.
        QFile::copy(project.path("house.zrixml"), project.path("House.zrixml"));
        project.add({QStringLiteral("house.zrixml"), second});
        QCOMPARE(project.documentCount(), text.isEmpty() ? 2 : 1);
        QCOMPARE(project.prompts.askedTexts(),
            text.isEmpty() ? QStringList() : QStringList {text.arg(project.path(second))});
    }

    // Suffixes are compared lower-cased; the GAEB range is a comparison of texts.
    void suffixRouting_data()
    {
        // The expected record names the route a file took: each importer reports its failure in
        // its own words. An empty record means that no change record may appear at all.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("record");
        QTest::newRow("upper-case native suffix") << "A.ZRIXML"
                                                  << "File added: [%1]";
        // As a number 850 would lie far above 87, but as text "x850" sorts before "x87" because
        // '5' comes before '7'. Changing the comparison to numbers would break this row.
        QTest::newRow("GAEB range as text") << "boq.x850"
                                            << "Bill of Quantity [%1] could not be added";
        QTest::newRow("GAEB lower bound") << "boq.d81"
                                          << "Bill of Quantity [%1] could not be added";
        QTest::newRow("above the GAEB range") << "boq.x87"
                                              << "";
        // A text sorts before every longer text that begins with it, so "x8" comes ahead of "x81"
        // and falls below the range.
        QTest::newRow("below the GAEB range") << "boq.x8"
                                              << "";
        QTest::newRow("no suffix") << "README"
                                   << "";
        // "Timeschedule" here and "Time schedule" in the next row are different texts and are
        // compared exactly.
        QTest::newRow("pro-Plan schedule") << "plan.ppl"
                                           << "Timeschedule [%1] could not be added";
        QTest::newRow("damaged schedule") << "plan.tsxml"
                                          << "Time schedule [%1] could not be added";
        QTest::newRow("point cloud that fails records nothing") << "scan.pts"
                                                                << "";
        QTest::newRow("polygon file that fails") << "scan.ply"
                                                 << "File [%1] could not be added";
    }
    void suffixRouting()
    {
        QFETCH(QString, name);
        QFETCH(QString, record);
        Project project;
        // Just the native suffix gets a real model file, and the comparison is case-sensitive, so
        // it matches the upper-case name. The other names get a tiny XML text, which is enough to
        // see which importer takes the file and how it reports the failure.
        if (name.endsWith(QLatin1String("ZRIXML")))
            project.writeZrixml(name, 1);
        else
            project.root.writeFile(name, "<x/>");
        project.add({name});
        QCOMPARE(project.changes(),
            record.isEmpty() ? QStringList() : QStringList {record.arg(project.path(name))});
    }

    // A zrixml file that breaks off adds no model and is recorded as not added.
    void truncatedZrixmlIsNotAdded()
    {
        Project project;
        project.writeZrixml(QStringLiteral("cut.zrixml"), 4);
        const QByteArray bytes = readAll(project.path("cut.zrixml"));
        // Guards the test itself: readAll() gives an empty array if the export failed, and half of
        // nothing would not be a file that breaks off. Above 200 bytes, the cut file keeps at
        // least 100.
        QVERIFY(bytes.size() > 200);
        project.root.writeFile(QStringLiteral("cut.zrixml"), bytes.left(bytes.size() / 2));
        project.add({QStringLiteral("cut.zrixml")});
        QCOMPARE(project.documentCount(), 0);
        // The document count alone would not show a model that was read halfway and stayed in the
        // geometry project, so the project's own list is checked too.
        QVERIFY(
            project.navigator.getDomainGeometry()->getProject()->getGeometricModels().isEmpty());
        QCOMPARE(project.changes(),
            QStringList {
                QStringLiteral("File [%1] could not be added").arg(project.path("cut.zrixml"))});
    }

    // The binary document export reads back with every surface.
    void zrbExportReimportsWithSameElementCount()
    {
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("z"), 3);
        // Counted before the export and the removal, because the document and its model should not
        // be used once they are off the list.
        const int objects = document->model->getRepository()->getObjects().size();
        project.navigator.exportDocumentToZrb(document, project.path("z.zrb"));
        // A successful ZRB export also asks something. The titles are compared here, before the
        // import can add prompts of its own.
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Export ZRB")});
        project.navigator.getDocumentModel()->removeDocument(document);
        project.add({QStringLiteral("z.zrb")});
        QCOMPARE(project.documentCount(), 1);
        const model::IModel* model
            = project.navigator.getDocumentModel()->getDocuments().first()->model;
        QCOMPARE(countSurfaces(model), 3);
        // Beyond the three surfaces, the total has to match as well, so that containers or other
        // elements lost or doubled on the way are noticed.
        QCOMPARE(model->getRepository()->getObjects().size(), objects);
        // After the import the model is named after its file and not after the model that was
        // exported.
        QCOMPARE(model->getName(), QStringLiteral("ZRB [z.zrb]"));
        QCOMPARE(model->getMetaData().getExportFileName(), project.path("z.zrb"));
    }

    // Exports that cannot open their file say so in the dialog, which then waits for the user,
    // and leave no file.
    void exportsToUnwritablePlaces_data()
    {
        // The line is a template in which %1 becomes the target path. The csv export words its
        // message differently, without quotes and with trailing dots, so it has a row text of its
        // own.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("zrixml document") << "zri"
                                         << "Unable to write to file '%1'!";
        QTest::newRow("zr2 document") << "zr2"
                                      << "Unable to write to file '%1'!";
        QTest::newRow("zrixml project") << "zri project"
                                        << "Unable to write to file '%1'!";
        QTest::newRow("zr2 project") << "zr2 project"
                                     << "Unable to write to file '%1'!";
        QTest::newRow("csv") << "csv"
                             << "Unable to write to file %1 ...";
    }
    void exportsToUnwritablePlaces()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("u"), 1);
        auto* model = static_cast<Model*>(document->model);
        // A path below a regular file cannot be opened by anyone. Taking away write permission
        // would not do, because a superuser could still write there.
        project.root.writeFile(QStringLiteral("plain"), "a file, not a folder");
        const QString path = project.path("plain/u.out");
        datamodelZri::ExportOptions zri;
        zri.propertyProviders = {model};
        datamodelZr2::ExportOptions zr2;
        zr2.propertyProviders = {model};
        // The final else takes whatever kind is left, which is csv for the present rows. A new row
        // needs a branch of its own, here and in exportsPrepareTheCaches(), or it would run the
        // csv export.
        if (kind == QLatin1String("zri"))
            project.navigator.exportDocumentToZri(document, path, zri);
        else if (kind == QLatin1String("zr2"))
            project.navigator.exportDocumentToZr2(document, path, zr2);
        else if (kind == QLatin1String("zri project"))
            project.navigator.exportProjectToZri(path, {model}, zri);
        else if (kind == QLatin1String("zr2 project"))
            project.navigator.exportProjectToZr2(path, {model}, zr2);
        else
            project.navigator.exportDocumentToCsv(document, path, zri);
        // Exactly one log is expected, so the error and the success line cannot be spread over two
        // dialogs.
        QCOMPARE(project.prompts.logs.size(), 1);
        QVERIFY2(project.prompts.logs.first().contains(line.arg(path)),
            qPrintable(project.prompts.logs.first()));
        // The success marker and line, not a bare "OK" that the temporary path may contain.
        QVERIFY(!project.prompts.logs.first().contains(QLatin1String(">OK<")));
        QVERIFY(!project.prompts.logs.first().contains(QLatin1String("exported to file")));
        QVERIFY(!QFile::exists(path));
        // A failed export has to undo its nesting count too, or the project would go on looking as
        // if an export were running.
        QCOMPARE(project.navigator.getExportDepth(), 0);
    }

    // Every export gets its providers ready for fast reading and puts them back: a script
    // that computes its values afresh caches them during the export only.
    void exportsPrepareTheCaches_data() { exportsToUnwritablePlaces_data(); }
    void exportsPrepareTheCaches()
    {
        // The rows are borrowed from the unwritable exports, so a kind added there is tested here
        // as well. Their second column, the message, is not fetched because these exports are
        // meant to succeed.
        QFETCH(QString, kind);
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("c"), 2);
        auto* model = static_cast<Model*>(document->model);
        domainBim::DataProviderGeometry* geometry
            = project.navigator.getDomainGeometry()->getDataProvider();
        domainBim::PropertyCodeModel* scripts = geometry->getPropertyCodeModel();
        const int row = scripts->addPropertyCode(QStringLiteral("fresh"), model::DataTypeDouble,
            QString(), QStringLiteral("1"), QString(), false);
        domainBim::PropertyCode* script = scripts->getPropertyCode(row);
        // The cache holds one entry under the null key before the export. Finding it empty
        // afterwards shows that the export cleared it; without the entry, a cache that was never
        // used would pass too.
        script->valueCache().insert(nullptr, domainBim::PropertyCode::CachedValue());
        const QString path = project.path(QStringLiteral("c.out"));
        datamodelZri::ExportOptions zri;
        // The script belongs to the property codes of the geometry provider, so this provider has
        // to be in the list along with the model for the export to prepare the script.
        zri.propertyProviders = {model, geometry};
        datamodelZr2::ExportOptions zr2;
        zr2.propertyProviders = {model, geometry};
        if (kind == QLatin1String("zri"))
            project.navigator.exportDocumentToZri(document, path, zri);
        else if (kind == QLatin1String("zr2"))
            project.navigator.exportDocumentToZr2(document, path, zr2);
        else if (kind == QLatin1String("zri project"))
            project.navigator.exportProjectToZri(path, {model}, zri);
        else if (kind == QLatin1String("zr2 project"))
            project.navigator.exportProjectToZr2(path, {model}, zr2);
        else
            project.navigator.exportDocumentToCsv(document, path, zri);
        // Makes sure that the export really ran, since an export that stopped early might leave
        // the script untouched and pass the next check.
        QVERIFY(QFile::exists(path));
        QVERIFY(!script->isCached());
        QVERIFY(script->valueCache().isEmpty());
    }

    // The property export reached through the project's virtual operation, as its callers
    // reach it: the chosen types of the chosen objects become property sets of IFC products;
    // a cancelled or unwritable export answers the writer's code and leaves no file.
    void propertiesExportToIfc_data()
    {
        // A cancelFromQuery of -1 lets the export run through, and 0 cancels from the first query
        // on. The expected codes are 1 for written, -4 for cancelled and -5 for a place that
        // cannot be written.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("cancelFromQuery");
        QTest::addColumn<int>("expected");
        QTest::newRow("written") << "p.ifc" << -1 << 1;
        QTest::newRow("cancelled in the object loop") << "p.ifc" << 0 << -4;
        QTest::newRow("unwritable place") << "plain/p.ifc" << -1 << -5;
    }
    void propertiesExportToIfc()
    {
        QFETCH(QString, file);
        QFETCH(int, cancelFromQuery);
        QFETCH(int, expected);
        Project project;
        project.root.writeFile(QStringLiteral("plain"), "a file, not a folder");
        domainBim::Document* document = testSupport::listGeometryModel(project.navigator,
            testSupport::createWallModel(QStringLiteral("p"), QStringLiteral("P"), 2));
        // The repository also holds elements that are not surfaces, so the walls are picked by
        // type. The size check below makes sure that both were found before anything is exported.
        QSet<model::Element*> walls;
        for (model::Element* element :
            static_cast<Model*>(document->model)->getRepository()->getObjects()) {
            if (dynamic_cast<domainGeometry3D::Surface*>(element))
                walls.insert(element);
        }
        QCOMPARE(walls.size(), 2);
        domainBim::ExportOptionsProperties options;
        options.fileName = project.path(file);
        // The export gets a progress of its own, so the cancelling does not act on the one
        // registered with the navigator.
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = cancelFromQuery;
        domainBim::BimProject& bim = project.navigator;
        // No row expects -99, so an export that returns without setting the result fails the
        // comparison.
        int result = -99;
        // Objects and property types are both grouped by domain. Just Height is chosen, which is
        // why the content must not mention the fire rating further down.
        bim.exportPropertiesIFC(result, {{model::DomainGeometry, walls}},
            {{model::DomainGeometry,
                {model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble)}}},
            options, &progress);
        QCOMPARE(result, expected);
        QCOMPARE(project.prompts.askedTexts(), QStringList());
        const QByteArray content = readAll(options.fileName);
        // A missing file and an empty one both read as empty, so this covers the rows in which
        // nothing may be written.
        QCOMPARE(content.isEmpty(), expected != 1);
        if (expected != 1)
            return;
        // Two walls with one chosen property each give two sets and two values.
        QCOMPARE(content.count("IFCPROPERTYSET("), 2);
        QCOMPARE(content.count("IFCPROPERTYSINGLEVALUE('Height'"), 2);
        QVERIFY(content.contains("'Wall 0'") && content.contains("'Wall 1'"));
        QVERIFY(!content.contains("Fire rating"));
        // No triangulated faces may appear: the products carry their properties without the wall
        // geometry.
        QVERIFY(!content.contains("IFCTRIANGULATEDFACESET"));
        // The writer came with its module, without the import's geometry kernel.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libifcExport.so")));
    }

    void zrbExportToUnwritablePlaceIsReported()
    {
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("u"), 1);
        project.root.writeFile(QStringLiteral("plain"), "a file, not a folder");
        project.navigator.exportDocumentToZrb(document, project.path("plain/u.zrb"));
        // The warning tells why.
        QCOMPARE(project.prompts.askedTexts().size(), 1);
        // The dialog text has several lines: the first is the general message and the last gives
        // the reason. The reason is compared by its beginning, since more text may follow the
        // path.
        const QStringList lines = project.prompts.askedTexts().first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Something went wrong. Export fails."));
        QVERIFY2(lines.last().startsWith(
                     QStringLiteral("Could not write file [%1]").arg(project.path("plain/u.zrb"))),
            qPrintable(lines.last()));
        // The reason shown to the user and the one kept as the last result have to be the same
        // text.
        QCOMPARE(project.navigator.getLastExportResult().message(), lines.last());
    }

    // An export that cannot start is its own outcome, not the one of the export before it: a
    // document whose geometry model is not loaded, or a property export without a database.
    void anExportThatCannotStartIsTheLastResult_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        const QString noModel = QStringLiteral("The document has no geometry model to export.");
        // Without a loaded model all six kinds stop with the same message, even "db", although the
        // project has no database either. The missing model is thus reported ahead of the missing
        // connection.
        for (const char* kind : {"zrixml", "zr2", "csv", "zrb", "obj", "db"})
            QTest::newRow(kind) << kind << false << noModel;
        QTest::newRow("db without a database")
            << "db" << true << "The project is not connected to a database.\nPlease connect first.";
    }
    void anExportThatCannotStartIsTheLastResult()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("d"), 1);
        datamodelZri::ExportOptions zri;
        zri.propertyProviders = {document->model};
        // A successful export comes first, so the last result holds code 1. If the failing export
        // did not store its own outcome, this 1 would still be there at the end.
        project.navigator.exportDocumentToZri(document, project.path("before.zrixml"), zri);
        QCOMPARE(project.navigator.getLastExportResult().code, 1);
        // Has the geometry kind but is given no model, like a listed document that is not loaded.
        // It is a local and is never added to the document model.
        domainBim::Document listed;
        listed.kind = domainBim::Document::KindGeometry;
        domainBim::Document* exported = loaded ? document : &listed;
        const QString path = project.path(QStringLiteral("d.") + kind);
        // The loaded row asks the user, so an answer is queued for it. The check for 0 pending
        // answers at the end shows that the question was really asked.
        if (loaded)
            project.prompts.enqueue(QMessageBox::Ok);
        // Starts with the success code, so the -1 expected for "db" must have been set by the
        // export.
        int result = 1;
        if (kind == QLatin1String("zrixml"))
            project.navigator.exportDocumentToZri(exported, path, zri);
        else if (kind == QLatin1String("zr2"))
            project.navigator.exportDocumentToZr2(exported, path, datamodelZr2::ExportOptions());
        else if (kind == QLatin1String("csv"))
            project.navigator.exportDocumentToCsv(exported, path, zri);
        else if (kind == QLatin1String("zrb"))
            project.navigator.exportDocumentToZrb(exported, path);
        else if (kind == QLatin1String("obj"))
            project.navigator.exportDocumentToObj(exported, path, domainBim::ExportOptions());
        else
            project.navigator.exportDocumentToDb(exported, zri, result);
        const basic::ErrorCode& last = project.navigator.getLastExportResult();
        QCOMPARE(last.code, -1);
        QCOMPARE(last.message(), message);
        if (kind == QLatin1String("db"))
            QCOMPARE(result, -1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(project.navigator.getExportDepth(), 0);
        QCOMPARE(project.prompts.pendingAnswers(), 0);
    }

    // The first model placed in real-world coordinates gives the project its global point and
    // GPS position; a later one with other coordinates changes neither.
    void zrixmlTranslationBecomesGlobalPointOnce()
    {
        Project project;
        domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        datamodelZri::ExportOptions options;
        options.writeTranslation = true;
        const QList<QPair<QString, double>> files {
            {QStringLiteral("east.zrixml"), 3500000.0}, {QStringLiteral("west.zrixml"), 3400000.0}};
        for (const auto& file : files) {
            domainBim::Document* document = project.addModel(file.first.left(4), 2);
            options.propertyProviders = {document->model};
            // The point is set before each export so that each file carries its own translation: x
            // is 3500000 for east and 3400000 for west. The first four letters of the file name
            // serve as the model id.
            location.setGlobalRefPoint(file.second, 5600000.0, 10.0);
            project.navigator.exportDocumentToZri(document, project.path(file.first), options);
            project.navigator.getDocumentModel()->removeDocument(document);
        }
        // A point of three zeros counts as not set. Without this step the point of the last export
        // would remain and the import would have nothing to fill in.
        location.setGlobalRefPoint(0, 0, 0);
        QVERIFY(!location.globalRefPointSet());
        project.progress.messages.clear();

        project.add({QStringLiteral("east.zrixml"), QStringLiteral("west.zrixml")});
        QCOMPARE(project.documentCount(), 2);
        QVERIFY(location.globalRefPointSet());
        // East is first in the list, so its 3500000 has to stay. A value of 3400000 would mean
        // that the second file had overwritten the point.
        QCOMPARE(location.globalRefPoint().x, 3500000.0);
        QCOMPARE(location.globalRefPoint().y, 5600000.0);
        // A northing of 5600000 m, at roughly 111000 m per degree, lies a little above 50 degrees
        // of latitude.
        QVERIFY(location.latitude() > 50.0 && location.latitude() < 51.0);
        // Both files carry a translation, but the message may appear just once. The messages were
        // cleared before the import, so none can stem from the exports.
        QCOMPARE(project.progress.messages.filter(QStringLiteral("Global coordinates")),
            QStringList {QStringLiteral("Global coordinates set from ZRIXML file!")});
        for (const domainBim::Document* document :
            project.navigator.getDocumentModel()->getDocuments())
            QCOMPARE(countSurfaces(document->model), 2);
    }

    // A zr2 export written without compression reads back as well as a compressed one.
    void zr2ExportReimports_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("raw stream") << 0;
        QTest::newRow("compressed") << 9;
    }
    void zr2ExportReimports()
    {
        QFETCH(int, level);
        Project project;
        // The level is changed after the constructor has already passed the config on, so the
        // config is handed over once more.
        project.config.compressionLevel = level;
        project.navigator.setApplicationConfig(&project.config);
        domainBim::Document* document = project.addModel(QStringLiteral("r"), 4);
        const int objects = document->model->getRepository()->getObjects().size();
        datamodelZr2::ExportOptions options;
        options.propertyProviders = {document->model};
        project.navigator.exportDocumentToZr2(document, project.path("r.zr2"), options);
        project.navigator.getDocumentModel()->removeDocument(document);
        project.add({QStringLiteral("r.zr2")});
        QCOMPARE(project.documentCount(), 1);
        const model::IModel* model
            = project.navigator.getDocumentModel()->getDocuments().first()->model;
        QCOMPARE(countSurfaces(model), 4);
        QCOMPARE(model->getRepository()->getObjects().size(), objects);
    }

    // With texture drawing off, the last file of a call being an ortho image brings a note.
    void orthoImageLastInListNotesDisabledTextures_data()
    {
        // What counts is the file at the end of the list: "b.png" after "a.zrb" brings the note,
        // "c.tif" before "d.zrb" does not.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("drawTextures");
        QTest::addColumn<int>("notes");
        QTest::newRow("image last") << QStringList {"a.zrb", "b.png"} << false << 1;
        QTest::newRow("image not last") << QStringList {"c.tif", "d.zrb"} << false << 0;
        QTest::newRow("textures drawn") << QStringList {"e.jpg"} << true << 0;
    }
    void orthoImageLastInListNotesDisabledTextures()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, drawTextures);
        QFETCH(int, notes);
        Project project;
        domainGeometry3D::Project* geometry = project.navigator.getDomainGeometry()->getProject();
        domainGeometry3DGL::PainterOptions options = geometry->getPainterOptions();
        options.drawTextures = drawTextures;
        geometry->setPainterOptions(options);
        // The content is no valid image or model, so the note depends on the file's name and place
        // in the list and not on a successful import.
        for (const QString& name : names)
            project.root.writeFile(name, "x");
        project.add(names);
        // Counts one title instead of comparing the whole list, because the unreadable files may
        // raise questions of their own.
        QCOMPARE(project.prompts.askedTitles().count(QStringLiteral("Import Ortho-Image")), notes);
        if (notes > 0) {
            QCOMPARE(project.prompts.askedTexts().last(),
                QStringLiteral("Note: Drawing of textures is disabled.\n\nTo display ortho-images "
                               "correctly, please enable drawing of textures in menu view, "
                               "drawing options!"));
        }
    }

    // An exporter that is aborted before it replaces the target leaves the file that was there.
    void abortedProjectExportKeepsTheOldFile()
    {
        Project project;
        domainBim::Document* document = project.addModel(QStringLiteral("o"), 1);
        // Registers an exporter for "obj" that answers -1 at once and never touches the target
        // path. Whatever happens to the old file would then be the doing of the code around the
        // exporter.
        project.navigator.getExporters().add(QStringLiteral("obj"),
            [](velmarCore::ProjectBase&, const QList<Model*>&, const QString&,
                const domainBim::ExportOptions&, basic::IProgress*) {
                return basic::ErrorCode(-1, QStringLiteral("Aborted by the user."));
            });
        const QString path = project.root.writeFile(QStringLiteral("site.obj"), "old");
        project.navigator.exportProjectToFormat(QStringLiteral("obj"), path,
            {static_cast<Model*>(document->model)}, domainBim::ExportOptions());
        QCOMPARE(readAll(path), QByteArray("old"));
        // The aborted export still shows its dialog, with one log, and the depth below has to be
        // back at 0.
        QCOMPARE(project.prompts.logs.size(), 1);
        QCOMPARE(project.navigator.getExportDepth(), 0);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it. Without
// that include the code behind Q_OBJECT would be missing when linking.
VELMAR_TEST(TestNavigatorImportExport)
#include "tst_navigatorimportexport.moc"
