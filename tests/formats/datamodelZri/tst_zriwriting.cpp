/*
 * Imports a sample model document, writes it back and checks the outcome, mostly on the written
 * XML itself. A fixture holds one project for the length of a test: its import hands the caller a
 * model to own, and its write enters borrowed models in the geometry project, writes them and
 * takes them out again. Two helpers parse the written document with a plain XML reader, so
 * identifiers and references are checked without the importer. Documents that have to be read
 * again go through a temporary folder, because import takes a path.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <model/objectlinks.h>
#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include "zritestdocument.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>
#include <vector>

using datamodelZri::ExportOptions;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Model;

namespace {

using ModelPointer = std::unique_ptr<Model>;

// A global project whose geometry project shows the models handed to it.
struct Global
{
    // Members are built in this order and destroyed in reverse, so the scene exists before the
    // project and outlives it.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    bimTestSupport::TestBimProject project;
    // Borrowed from the project, whose member has to stand above this one because the initializer
    // calls it.
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();

    // Gives null when the factory ends up with no model or with one of another type. An error code
    // alone does not make the result null, so callers test the pointer.
    ModelPointer import(const QString& path)
    {
        datamodelZri::DataZri driver(&project);
        datamodelZri::FactoryBase factory;
        factory.options.importGenericObjects = true;
        testSupport::RecordingProgress progress;
        basic::ErrorCode result;
        driver.importFile(result, &factory, path, &progress);
        // The cast gives null for a null pointer as well as for a foreign type, so both cases
        // reach the caller as an empty pointer.
        ModelPointer model(dynamic_cast<Model*>(factory.model));
        // The returned pointer owns the model from here on, so the factory, which goes out of
        // scope at the end of this method, must no longer refer to it.
        factory.model = nullptr;
        // Code 1 counts as success; any other code is only logged, which also happens in the tests
        // that expect a refusal.
        if (result.code != 1)
            qWarning() << result.message() << progress.errors;
        return model;
    }

    // The model document, or with several models the project document, as the callers write
    // it, with the time of writing blanked.
    QByteArray write(
        const QList<Model*>& models, ExportOptions options, const QStringList& hidden = {})
    {
        // Visibility is set after the model has been added. Each hidden identifier is looked up in
        // each model, and one that a model lacks is skipped, so a single list serves several
        // models.
        for (Model* model : models) {
            geometry->addModel(model);
            for (const QString& id : hidden) {
                if (model::Element* element = model->getRepository()->getObject(id))
                    geometry->setVisible(element, false);
            }
        }
        // The options came in by value, so this replaces any providers in the copy only; the
        // caller's options stay as they were.
        options.propertyProviders = {geometry};
        datamodelZri::ZriWriter writer(&project);
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        // Exactly one model gives a model document. Any other count goes to the project document,
        // so a test that wants one has to pass at least two models.
        const QByteArray bytes = zriTestSupport::writeDocument([&](QXmlStreamWriter& xml) {
            return models.size() == 1 ? writer.writeModel(models.first(), xml, &progress)
                                      : writer.writeProject(models, xml, &progress);
        });
        // The callers own the models and may destroy them while the project lives on, as the round
        // trip does after each pass, so none may stay registered.
        for (Model* model : models)
            geometry->removeModel(model);
        // Two writes of the same model can differ in the second they were made, which would spoil
        // a byte comparison. A value such as created="12:30:05" becomes created=""; a value with
        // characters other than digits, T, colon and minus is left as it is.
        return QString::fromUtf8(bytes)
            .replace(QRegularExpression(QStringLiteral(" created=\"[0-9T:-]*\"")),
                QStringLiteral(" created=\"\""))
            .toUtf8();
    }
};

// The identifiers of "IDMapping" by their index text.
QMap<QString, QString> idMappingOf(const QByteArray& document)
{
    // An element <ID k="7" v="s-1"/> gives the entry 7 to s-1, wherever it stands in the document.
    // With a repeated index the last entry wins. A parse error also ends the loop, so a broken
    // document yields the entries read up to that point.
    QMap<QString, QString> ids;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("ID"))
            ids.insert(reader.attributes().value("k").toString(),
                reader.attributes().value("v").toString());
    }
    return ids;
}

// What a document declares does not match what it refers to: one line per dangling reference,
// "element attribute value". Every identifier is a number of the document's mapping, and a
// reference names a declared object of its kind.
QStringList danglingReferences(const QByteArray& document)
{
    // Tags that share a kind may refer to each other: data3D has to name an object3D,
    // dataContainer either a container or a rootContainer. A tag missing from this table is
    // neither recorded nor checked.
    static const QHash<QString, QString> kinds {{"object3D", "surface"}, {"container", "container"},
        {"rootContainer", "container"}, {"objectLines", "lines"}, {"objectText", "text"},
        {"objectAlignment", "alignment"}, {"objectPoint", "point"}, {"genericObject", "generic"},
        {"objectProxy", "proxy"}, {"material", "material"}, {"data3D", "surface"},
        {"dataLines", "lines"}, {"dataText", "text"}, {"dataAlignment", "alignment"},
        {"dataContainer", "container"}};
    const QMap<QString, QString> mapping = idMappingOf(document);
    // Declarations and references are collected first and compared after the loop, so a reference
    // may stand ahead of the element it names.
    QHash<QString, QString> declared;
    QStringList references;
    QStringList dangling;
    QXmlStreamReader reader(document);
    bool inData = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString tag = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        // The flag is never cleared again: from the data section to the end of the document,
        // listed tags count as references. This relies on the declarations standing ahead of that
        // section.
        if (tag == QLatin1String("objectDataSection"))
            inData = true;
        if (!kinds.contains(tag))
            continue;
        if (inData) {
            // The fourth word is the kind expected of the target, as in "data3D refID 12 surface".
            // A missing refID leaves an empty third word, which the split below keeps, so it is
            // reported too.
            references << QStringLiteral("%1 refID %2 %3")
                              .arg(tag, attributes.value("refID").toString(), kinds.value(tag));
            continue;
        }
        const QString id = attributes.value("ID").toString();
        // One identifier used for two kinds keeps the later kind, and references to the earlier
        // one then show up as dangling.
        declared.insert(id, kinds.value(tag));
        // This needs no second look at the declarations, so it is reported at once.
        if (!mapping.contains(id))
            dangling << QStringLiteral("%1 ID %2").arg(tag, id);
        // An empty matID and the text ERROR both count as having no material, so neither becomes a
        // reference.
        const QString material = attributes.value("matID").toString();
        if (!material.isEmpty() && material != QLatin1String("ERROR"))
            references << QStringLiteral("%1 matID %2 material").arg(tag, material);
        // An object3D with a refID points to another surface, so the target must be declared as
        // one.
        if (attributes.hasAttribute("refID") && tag == QLatin1String("object3D"))
            references << QStringLiteral("%1 refID %2 surface")
                              .arg(tag, attributes.value("refID").toString());
    }
    for (const QString& reference : qAsConst(references)) {
        const QStringList parts = reference.split(QLatin1Char(' '));
        // With 12 declared as a surface, "objectLines matID 12 material" compares surface with
        // material and is reported as "objectLines matID 12". An undeclared identifier gives an
        // empty kind, which differs as well. The split relies on identifiers without spaces.
        if (declared.value(parts.at(2)) != parts.at(3))
            dangling << parts.mid(0, 3).join(QLatin1Char(' '));
    }
    return dangling;
}

// True only if the file opened and took all the bytes. Opening for writing drops earlier content,
// so one path can be used over and over, as the cut test does. The file is closed on return and
// can be imported right away.
bool saveAs(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Writing native model documents: byte-exact read-back, references, composite geometry,
// deep nesting and the relations of the written structure.
class TestZriWriting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // singletons left by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void writtenDocumentReadsBackToTheSameBytes_data()
    {
        QTest::addColumn<QString>("propertyVersion");
        QTest::addColumn<int>("surfaceMode");
        QTest::addColumn<bool>("currentMaterials");
        // Whether the first document already holds all of the model: then it is written again
        // unchanged; otherwise from the second document on.
        QTest::addColumn<bool>("whole");
        QTest::newRow("instances") << "1.7" << 0 << false << true;
        QTest::newRow("per property") << "1.3" << 0 << false << true;
        QTest::newRow("current materials") << "1.7" << 0 << true << true;
        QTest::newRow("parts as composites") << "1.7" << 1 << false << false;
        QTest::newRow("parts left out") << "1.7" << 2 << false << false;
    }

    void writtenDocumentReadsBackToTheSameBytes()
    {
        QFETCH(QString, propertyVersion);
        QFETCH(int, surfaceMode);
        QFETCH(bool, currentMaterials);
        QFETCH(bool, whole);
        ExportOptions options;
        options.propertySectionVersion = propertyVersion;
        options.surfaceMode = surfaceMode;
        options.currentMaterials = currentMaterials;

        // One project serves all three passes; each pass's model dies at the end of its pass,
        // after write has taken it out of the project.
        Global global;
        QTemporaryDir folder;
        QString path = testSupport::dataPath("formats/zrixml/writer-document.zrixml");
        QByteArrayList documents;
        // Pass 0 reads the sample, pass 1 reads what pass 0 wrote and pass 2 what pass 1 wrote, so
        // document n is document n-1 read and written again.
        for (int pass = 0; pass < 3; ++pass) {
            ModelPointer model = global.import(path);
            QVERIFY(model);
            documents << global.write({model.get()}, options);
            path = folder.filePath(QStringLiteral("pass%1.zrixml").arg(pass));
            QVERIFY(saveAs(path, documents.last()));
        }
        // Without this, a reader that dropped the generic objects would still give equal
        // documents.
        QVERIFY(documents.first().contains("<genericObject"));
        // Holds for each row: once a document has been through the writer twice, a further round
        // must not change it.
        QCOMPARE(QString::fromUtf8(documents.at(2)), QString::fromUtf8(documents.at(1)));
        if (whole)
            QCOMPARE(QString::fromUtf8(documents.at(1)), QString::fromUtf8(documents.at(0)));
    }

    void writtenReferencesNameDeclaredObjects_data()
    {
        // A model document, or a project document of two models, with or without a common root.
        QTest::addColumn<int>("models");
        QTest::addColumn<bool>("commonRoot");
        QTest::addColumn<bool>("visibleOnly");
        QTest::addColumn<bool>("keptContainersOnly");
        QTest::addColumn<int>("surfaceMode");
        QTest::addColumn<bool>("firstRootOnly");
        QTest::addColumn<bool>("currentMaterials");
        // The values follow the order of the columns above. "project, visible" thus means two
        // models without a common root, visible objects and kept containers only, surface mode 0,
        // all roots and no current materials.
        QTest::newRow("all") << 1 << false << false << false << 0 << false << false;
        QTest::newRow("visible") << 1 << false << true << false << 0 << false << false;
        QTest::newRow("visible, current materials")
            << 1 << false << true << false << 0 << false << true;
        QTest::newRow("visible, kept containers")
            << 1 << false << true << true << 0 << false << false;
        QTest::newRow("visible, parts left out")
            << 1 << false << true << false << 2 << false << false;
        QTest::newRow("first root only") << 1 << false << false << false << 0 << true << false;
        QTest::newRow("kept containers, all objects")
            << 1 << false << false << true << 0 << false << false;
        QTest::newRow("project") << 2 << false << false << false << 0 << false << false;
        QTest::newRow("project, visible") << 2 << false << true << true << 0 << false << false;
        QTest::newRow("project, common root") << 2 << true << true << false << 0 << false << false;
        QTest::newRow("project, common root, current materials")
            << 2 << true << false << false << 0 << false << true;
    }

    void writtenReferencesNameDeclaredObjects()
    {
        QFETCH(int, models);
        QFETCH(bool, commonRoot);
        QFETCH(bool, visibleOnly);
        QFETCH(bool, keptContainersOnly);
        QFETCH(int, surfaceMode);
        QFETCH(bool, firstRootOnly);
        QFETCH(bool, currentMaterials);
        Global global;
        const QString path = testSupport::dataPath("formats/zrixml/writer-document.zrixml");
        // Owns the models; the list beside it only borrows them, so this has to outlive the write.
        std::vector<ModelPointer> imported;
        QList<Model*> written;
        for (int i = 0; i < models; ++i) {
            // Both models of a project row come from the same file and so bring the same
            // identifiers, which makes a mix-up between them possible in the written document.
            imported.push_back(global.import(path));
            QVERIFY(imported.back());
            written << imported.back().get();
        }
        ExportOptions options;
        options.useCommonRoot = commonRoot;
        options.visibleOnly = visibleOnly;
        options.keptContainersOnly = keptContainersOnly;
        options.surfaceMode = surfaceMode;
        options.firstRootContainerOnly = firstRootOnly;
        options.currentMaterials = currentMaterials;
        // The three objects are hidden in each row, also where visibleOnly is false. In the
        // visible rows they give the writer something to leave out that other parts of the
        // document might still name.
        const QByteArray document = global.write(written, options, {"t-1", "l-1", "s-2"});
        const QStringList dangling = danglingReferences(document);
        QVERIFY2(dangling.isEmpty(), qPrintable(dangling.join(", ")));
    }

    void projectDocumentKeepsTheGeometryOfCompositeContainers_data()
    {
        QTest::addColumn<bool>("commonRoot");
        QTest::newRow("model roots") << false;
        QTest::newRow("common root") << true;
    }

    void projectDocumentKeepsTheGeometryOfCompositeContainers()
    {
        QFETCH(bool, commonRoot);
        Global global;
        ModelPointer model
            = global.import(testSupport::dataPath("formats/zrixml/writer-document.zrixml"));
        QVERIFY(model);
        // The second model is there to bring the count to two, which makes write choose the
        // project document.
        ModelPointer other(new Model(QStringLiteral("other")));
        new GeometricContainer(other->getRoot(), QStringLiteral("o-root"), QStringLiteral("O"));
        ExportOptions options;
        options.useCommonRoot = commonRoot;
        const QByteArray document = global.write({model.get(), other.get()}, options);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("project.zrixml"));
        QVERIFY(saveAs(path, document));
        ModelPointer project = global.import(path);
        QVERIFY(project);
        // The file refers to objects by index, so finding c-1 here also shows that the reader
        // turned the index back into the original identifier.
        const auto* walls = dynamic_cast<GeometricContainer*>(
            project->getRepository()->getObject(QStringLiteral("c-1")));
        QVERIFY(walls);
        QVERIFY(walls->getReference());
        // The count tells real geometry from an element that came back empty.
        QCOMPARE(walls->getReference()->getVertexCount(), 3);
    }

    // The scene shows the parts of a surface instead of the surface itself; a visible-only export
    // still writes the surface for them, with its properties.
    void surfaceWrittenForItsPartsKeepsItsProperties()
    {
        Global global;
        ModelPointer model
            = global.import(testSupport::dataPath("formats/zrixml/writer-document.zrixml"));
        QVERIFY(model);
        ExportOptions options;
        options.visibleOnly = true;
        options.propertySectionVersion = QStringLiteral("1.3");
        const QByteArray document = global.write({model.get()}, options);
        // Looks the mapping up backwards: with an entry 7 to s-1 the result is 7. If the surface
        // is not mapped, the fallback s-1 is searched for instead.
        const QString wall
            = idMappingOf(document).key(QStringLiteral("s-1"), QStringLiteral("s-1"));
        // The closing quote belongs to the search text, so index 7 does not match an element with
        // index 71.
        QVERIFY(document.contains("<object3D ID=\"" + wall.toUtf8() + "\""));
        QVERIFY(document.contains(
            "<property refID=\"" + wall.toUtf8() + "\" name=\"Fire\" datatype=\"xs:string\""));
    }

    // Each level of containers, proxies and sets is read by a call of its own.
    void deeplyNestedDocumentIsRefused_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<bool>("inSets");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        // The %1 takes the level number, so each nested element has an identifier of its own. The
        // proxy below refers to r, the root container of the document.
        const QByteArray container("<container ID=\"c%1\" name=\"C\">");
        const QByteArray proxy("<objectProxy ID=\"x%1\" name=\"X\" refID=\"r\">");
        // A hundred levels must still be read, while a hundred thousand must be refused before the
        // nested calls use up the stack. The limit itself may lie anywhere between.
        QTest::newRow("containers")
            << container << QByteArray("</container>") << false << 100 << true;
        QTest::newRow("containers, too deep")
            << container << QByteArray("</container>") << false << 100000 << false;
        QTest::newRow("proxies, too deep")
            << proxy << QByteArray("</objectProxy>") << false << 100000 << false;
        QTest::newRow("sets, too deep")
            << container << QByteArray("</container>") << true << 100000 << false;
    }

    void deeplyNestedDocumentIsRefused()
    {
        QFETCH(QByteArray, level);
        QFETCH(QByteArray, end);
        QFETCH(bool, inSets);
        QFETCH(int, depth);
        QFETCH(bool, read);
        // Opens all levels and then closes them, so depth 2 gives c0 around c1 followed by two end
        // tags. The document is well formed, and depth is the only reason to refuse it.
        QByteArray nested;
        for (int i = 0; i < depth; ++i)
            nested += QString::fromLatin1(level).arg(i).toLatin1();
        for (int i = 0; i < depth; ++i)
            nested += end;
        QByteArray document = "<?xml version=\"1.0\"?><objects><objectSection unit=\"m\">"
                              "<rootContainer ID=\"r\" name=\"R\" mRot=\"1 0 0 0 1 0 0 0 1\" "
                              "vTrans=\"0 0 0\">";
        // For sets the root container is closed empty and the levels go into the set section
        // beside it; otherwise they hang below the root.
        if (inSets)
            document
                += "</rootContainer><setSection version=\"quon_1.4\">" + nested + "</setSection>";
        else
            document += nested + "</rootContainer>";
        document += "</objectSection></objects>";
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("deep.zrixml"));
        QVERIFY(saveAs(path, document));
        Global global;
        // Refused means a null model here; a crash on the deep rows would end the test program
        // instead.
        QCOMPARE(bool(global.import(path)), read);
    }

    // A document cut anywhere between two elements imports nothing.
    void cutDocumentHandsOnNoModel()
    {
        Global global;
        ModelPointer model
            = global.import(testSupport::dataPath("formats/zrixml/writer-document.zrixml"));
        QVERIFY(model);
        // Without the geometry element of the composite container: a failed import leaves such
        // elements behind (nothing owns an element that hangs in no container).
        auto* walls = dynamic_cast<GeometricContainer*>(
            model->getRepository()->getObject(QStringLiteral("c-1")));
        QVERIFY(walls && walls->getReference());
        // Takes over the element, which is freed before the model because it is declared later.
        // The container and the repository therefore both have to let go of it first, or they
        // would keep a pointer to freed memory.
        std::unique_ptr<GeometricElement> geometry(walls->getReference());
        walls->setReference(nullptr);
        model->getRepository()->removeObject(geometry.get());
        ExportOptions options;
        options.propertySectionVersion = QStringLiteral("1.7");
        const QByteArray document = global.write({model.get()}, options);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.zrixml"));
        int cuts = 0;
        // Tries a cut after each '>' but the last one, since the whole document would import. For
        // "<a><b/></a>" with a line break after it, the trimmed size is 11 and '>' stands at 2, 6
        // and 10: the cuts keep 3 and 7 bytes, and 10 + 1 is no longer below 11.
        for (int end = document.indexOf('>'); end >= 0 && end + 1 < document.trimmed().size();
             end = document.indexOf('>', end + 1)) {
            QVERIFY(saveAs(path, document.left(end + 1)));
            QVERIFY2(!global.import(path), qPrintable(QString::number(end)));
            ++cuts;
        }
        // An empty or very short document would pass the loop with next to nothing checked.
        QVERIFY(cuts > 100);
    }

    void relationsNameLevelsOfTheWrittenStructure_data()
    {
        QTest::addColumn<bool>("visibleOnly");
        QTest::addColumn<QString>("object");
        QTest::newRow("container") << false << "c-1";
        QTest::newRow("surface") << false << "s-1";
        // The scene shows the parts of the surface instead; it is written for them.
        QTest::newRow("surface written for its parts") << true << "s-1";
    }

    void relationsNameLevelsOfTheWrittenStructure()
    {
        QFETCH(QString, object);
        Global global;
        domainBuildingStructure::BuildingStructureProject* structures
            = global.project.getDomainBuildingStructure()->getProject();
        // Only this structure is named in the export options; the other one supplies levels that
        // must not turn up in the relation.
        domainBuildingStructure::BuildingStructureModel* written = structures->createModel();
        domainBuildingStructure::BuildingStructureModel* other = structures->createModel();
        auto level = [structures](domainBuildingStructure::BuildingStructureModel* structure,
                         const QString& id) {
            return structures->createElement(
                domainBuildingStructure::typeBsLevel, structure->getRootElement(), id, id);
        };
        domainBuildingStructure::BuildingStructureElement* ground = level(written, "bs::L1");
        domainBuildingStructure::BuildingStructureElement* roof = level(written, "bs::L2");
        // Levels of another structure that sort first by identifier.
        domainBuildingStructure::BuildingStructureElement* otherGround = level(other, "bs::A1");
        domainBuildingStructure::BuildingStructureElement* otherRoof = level(other, "bs::A2");

        ModelPointer model
            = global.import(testSupport::dataPath("formats/zrixml/writer-document.zrixml"));
        QVERIFY(model);
        model::Element* wall = model->getRepository()->getObject(object);
        QVERIFY(wall);
        // One time for all four links, so it cannot decide which of them the writer picks.
        const QDateTime now = QDateTime::currentDateTime();
        // In both link sets the foreign level is added first and also sorts first. Taking the
        // first link or the lowest identifier would therefore give bs::A1 and bs::A2 instead of
        // the expected levels.
        structures->getLinkSet()->addLink(otherGround, wall, "test", now);
        structures->getLinkSet()->addLink(ground, wall, "test", now);
        structures->getSecondLinkSet()->addLink(otherRoof, wall, "test", now);
        structures->getSecondLinkSet()->addLink(roof, wall, "test", now);

        ExportOptions options;
        options.buildingStructureModel = written;
        QFETCH(bool, visibleOnly);
        options.visibleOnly = visibleOnly;
        const QByteArray document = global.write({model.get()}, options);
        // The model is destroyed before the project, so the links to its element are dropped while
        // both ends exist. This comes ahead of the checks below, because a failing one leaves the
        // function.
        structures->getLinkSet()->clear();
        structures->getSecondLinkSet()->clear();

        const QMap<QString, QString> ids = idMappingOf(document);
        // Takes the first relation in the document and depends on this order of attributes. The
        // level texts may be empty in the match; the comparisons below then fail with the values
        // shown.
        const QRegularExpressionMatch relation
            = QRegularExpression(QStringLiteral("<hRefRel refID=\"(\\w+)\" hRefL=\"([^\"]*)\" "
                                                "hRefU=\"([^\"]*)\"/>"))
                  .match(QString::fromUtf8(document));
        QVERIFY2(relation.hasMatch(), document.constData());
        // With refID="7" hRefL="20" hRefU="21", the mapping has to lead from 7 to the linked
        // object, from 20 to bs::L1 out of the first link set and from 21 to bs::L2 out of the
        // second.
        QCOMPARE(ids.value(relation.captured(1)), object);
        QCOMPARE(ids.value(relation.captured(2)), QStringLiteral("bs::L1"));
        QCOMPARE(ids.value(relation.captured(3)), QStringLiteral("bs::L2"));
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included here, after
// its definition.
VELMAR_TEST(TestZriWriting)
#include "tst_zriwriting.moc"
