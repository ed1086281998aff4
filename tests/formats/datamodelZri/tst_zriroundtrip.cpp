#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>

#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include "zritestdocument.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>
#include <utility>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using domainGeometry3D::Model;

namespace {

// One import and one write of a document within a global project, as the project's opening
// and saving do them.
class RoundTrip
{
public:
    ~RoundTrip()
    {
        domainBuildingStructure::BuildingStructureProject* structures
            = m_global.getDomainBuildingStructure()->getProject();
        structures->getLinkSet()->clear();
        structures->getSecondLinkSet()->clear();
        m_global.getDomainGeometry()->getProject()->getSelectionSets().getRoot()->deleteChildren();
        m_global.deletesDocuments = true;
        m_global.getDocumentModel()->clear();
    }

    // Imports the file; the model read, or null with the result's message.
    Model* read(const QString& path, bool generalReaderOnly = false)
    {
        m_driver = std::make_unique<DataZri>(&m_global);
        m_driver->setGeneralReaderOnly(generalReaderOnly);
        FactoryBase factory;
        // A model of the project, as the project's opening reads into; the property section
        // is written from the project's values.
        factory.model = m_global.getDomainGeometry()->createModel(QStringLiteral("read"));
        // A saved model is read with everything it holds.
        factory.options.importGenericObjects = true;
        m_driver->importFile(m_result, &factory, path, nullptr);
        // On failure the factory has deleted the model.
        return std::exchange(factory.model, nullptr);
    }

    // The model document of the model last read, with its topology, in the property form.
    QByteArray write(Model* model, const QString& propertyForm)
    {
        datamodelZri::ZriWriter writer(&m_global);
        datamodelZri::ExportOptions options;
        options.buildingStructureModel = m_driver->buildingStructureModel();
        options.propertySectionVersion = propertyForm;
        // As the project's save does: the model gives its own values.
        options.propertyProviders = {model};
        writer.setExportOptions(options);
        return zriTestSupport::writeDocument(
            [&](QXmlStreamWriter& xml) { return writer.writeModel(model, xml, nullptr); });
    }

    const basic::ErrorCode& result() const { return m_result; }
    DataZri& driver() { return *m_driver; }
    domainGeometry3D::Project* geometryProject()
    {
        return m_global.getDomainGeometry()->getProject();
    }

private:
    bimTestSupport::TestBimProject m_global;
    std::unique_ptr<DataZri> m_driver;
    basic::ErrorCode m_result;
};

// The time of writing is the only text that differs between two writes of one model.
// What importing the file gives through the general XML reader alone, or with the readers of
// the document's bytes; a model the import made is deleted.
struct ImportOutcome
{
    basic::ErrorCode result;
    bool madeModel = false;
};

ImportOutcome importWith(const QString& path, bool generalReaderOnly)
{
    FactoryBase factory;
    DataZri driver(nullptr);
    driver.setGeneralReaderOnly(generalReaderOnly);
    ImportOutcome outcome;
    driver.importFile(outcome.result, &factory, path, nullptr);
    outcome.madeModel = factory.model != nullptr;
    delete std::exchange(factory.model, nullptr);
    return outcome;
}

// Both XML readers refuse the damaged document without a model; the readers of its bytes name
// the line, and the general reader the other one given (none when negative).
void verifyRefusedOnLine(const QByteArray& document, int line, int generalLine)
{
    testSupport::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("damaged.zrixml"), document);
    for (const bool generalReaderOnly : {false, true}) {
        const ImportOutcome outcome = importWith(path, generalReaderOnly);
        QVERIFY(!outcome.madeModel);
        QCOMPARE(outcome.result.code, -2);
        const int named = generalReaderOnly ? generalLine : line;
        if (named >= 0)
            QVERIFY2(outcome.result.text.contains(QStringLiteral("(line %1,").arg(named)),
                qPrintable(outcome.result.text));
    }
}

QByteArray withoutWriteTime(QByteArray document)
{
    const QRegularExpression created(QStringLiteral(" created=\"[^\"]*\""));
    return QString::fromUtf8(document).replace(created, QString()).toUtf8();
}

template <typename T> T* object(Model* model, const QString& id)
{
    return dynamic_cast<T*>(model->getRepository()->getObject(id));
}

// The material of an element as a text: its identifier, after "stand-in" for the default that a
// reader gave it for none.
QString materialText(const domainGeometry3D::GeometricElement& element)
{
    const domainGeometry3D::Material* material = element.getMaterial();
    if (!material)
        return QStringLiteral("none");
    return (material->isStandIn() ? QStringLiteral("stand-in ") : QString()) + material->getID();
}

QString pointText(const geometry3D::Point& point)
{
    return QStringLiteral("(%1 %2 %3)").arg(point.x).arg(point.y).arg(point.z);
}

// The line sets and texts below the container, at any depth, in tree order: identifier,
// material, points and segments, or items with their places; the items' rotations about x and
// y only with tilts.
QStringList linesAndTexts(const model::IContainer* container, bool tilts)
{
    QStringList described;
    for (model::IContainerObject* child : container->getChildren()) {
        if (const auto* lines = dynamic_cast<const domainGeometry3D::ObjectLines*>(child)) {
            QString text = lines->getID() + QLatin1Char(' ') + materialText(*lines);
            for (int i = 0; i < lines->getVertexCount(); ++i)
                text += QLatin1Char(' ') + pointText(*lines->getVertex(i));
            for (const domainGeometry3D::ObjectLines::Line& line : lines->getLines())
                text += QStringLiteral(" %1-%2").arg(line.first).arg(line.second);
            described << text;
        } else if (const auto* texts = dynamic_cast<const domainGeometry3D::ObjectText*>(child)) {
            QString text = texts->getID() + QLatin1Char(' ') + materialText(*texts);
            for (const domainGeometry3D::TextItem& item : texts->getItems()) {
                text += QStringLiteral(" [%1 %2 %3 %4 %5 %6]")
                            .arg(item.text)
                            .arg(item.height)
                            .arg(tilts ? item.rx : 0.0)
                            .arg(tilts ? item.ry : 0.0)
                            .arg(item.rz)
                            .arg(pointText(*texts->getVertex(item.position)));
            }
            described << text;
        }
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            described << linesAndTexts(inner, tilts);
    }
    return described;
}

// The model of a zrb or zr2 file, or null.
std::unique_ptr<Model> readBinary(const QString& path)
{
    basic::ErrorCode result;
    if (path.endsWith(QLatin1String(".zr2"))) {
        datamodelZr2::Factory factory;
        datamodelZr2::DataZr2 driver(nullptr);
        driver.importFile(result, &factory, path, nullptr);
        return std::unique_ptr<Model>(std::exchange(factory.model, nullptr));
    }
    FactoryBase factory;
    DataZri driver(nullptr);
    driver.importFile(result, &factory, path, nullptr);
    return std::unique_ptr<Model>(std::exchange(factory.model, nullptr));
}

} // namespace

class TestZriRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void writingWhatWasReadGivesTheSameBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("propertyForm");
        const QStringList fixtures = QDir(testSupport::dataPath(QStringLiteral("formats/zrixml")))
                                         .entryList({QStringLiteral("*.zrixml")}, QDir::Files);
        // Documents that do not read, and one that gives several objects one identifier: a
        // model read from it has no single document to go back to.
        const QStringList failing {QStringLiteral("noroot.zrixml"),
            QStringLiteral("truncated.zrixml"), QStringLiteral("wrongroot.zrixml"),
            QStringLiteral("objectsection-duplicates.zrixml")};
        for (const QString& fixture : fixtures) {
            if (failing.contains(fixture))
                continue;
            for (const QString& form : {QStringLiteral("1.3"), QStringLiteral("1.7")}) {
                QTest::newRow(qPrintable(fixture + QLatin1Char(' ') + form)) << fixture << form;
            }
        }
    }

    // Saving an opened model, opening the saved file and saving it again gives the same file:
    // nothing is lost or added on the way.
    void writingWhatWasReadGivesTheSameBytes()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, propertyForm);
        testSupport::TempFolder folder;
        RoundTrip first;
        Model* read
            = first.read(testSupport::dataPath(QStringLiteral("formats/zrixml/") + fixture));
        QCOMPARE(first.result().code, 1);
        QVERIFY(read);
        const QByteArray written = first.write(read, propertyForm);

        // Under the same file name, which a root container keeps as a property.
        QDir(folder.path()).mkdir(QStringLiteral("again"));
        RoundTrip second;
        Model* readAgain
            = second.read(folder.writeFile(QStringLiteral("again/") + fixture, written));
        QCOMPARE(second.result().code, 1);
        QVERIFY(readAgain);
        const QByteArray writtenAgain = second.write(readAgain, propertyForm);
        QCOMPARE(withoutWriteTime(writtenAgain), withoutWriteTime(written));
    }

    // A document as the writer writes it reads back to a model that writes the same document:
    // its faces keep their triangles and shapes and are not grouped again, the free triangles
    // stay free, and the vertices keep their order.
    void aDocumentAsWrittenWritesBackToItsOwnBytes_data()
    {
        QTest::addColumn<bool>("generalReaderOnly");
        QTest::newRow("section reader") << false;
        QTest::newRow("general reader") << true;
    }

    void aDocumentAsWrittenWritesBackToItsOwnBytes()
    {
        QFETCH(bool, generalReaderOnly);
        const QString path
            = testSupport::dataPath(QStringLiteral("formats/zrixml/data-faces-as-written.zrixml"));
        const QByteArray stored = testSupport::readFile(path);
        QVERIFY(!stored.isEmpty());
        RoundTrip trip;
        Model* read = trip.read(path, generalReaderOnly);
        QCOMPARE(trip.result().code, 1);
        QVERIFY(read);
        const auto* wall = object<domainGeometry3D::Surface>(read, QStringLiteral("s-wall"));
        QVERIFY(wall);
        QCOMPARE(wall->getFaceCount(), 3);
        QCOMPARE(wall->getFreeTriangles().size(), 2);
        QCOMPARE(*wall->getVertex(0), geometry3D::Point(5, 0, 0));
        QCOMPARE(
            withoutWriteTime(trip.write(read, QStringLiteral("1.3"))), withoutWriteTime(stored));
    }

    void lineSetsAndTextsWriteBackToTheirOwnBytes_data()
    {
        QTest::addColumn<bool>("generalReaderOnly");
        QTest::newRow("section reader") << false;
        QTest::newRow("general reader") << true;
    }

    // Line sets and texts keep their points, segments and items; those that the document gives
    // no material are shown with the default of their kind and written again without one, and
    // the default is not written as a material of the document.
    void lineSetsAndTextsWriteBackToTheirOwnBytes()
    {
        QFETCH(bool, generalReaderOnly);
        const QString path = testSupport::dataPath(
            QStringLiteral("formats/zrixml/data-lines-texts-as-written.zrixml"));
        const QByteArray stored = testSupport::readFile(path);
        QVERIFY(!stored.isEmpty());
        RoundTrip trip;
        Model* read = trip.read(path, generalReaderOnly);
        QCOMPARE(trip.result().code, 1);
        QVERIFY(read);
        const auto* grid = object<domainGeometry3D::ObjectLines>(read, QStringLiteral("l-grid"));
        QVERIFY(grid && grid->getMaterial());
        QCOMPARE(grid->getMaterial()->getID(), QStringLiteral("default-mat-lines"));
        QCOMPARE(grid->getVertexCount(), 3);
        QCOMPARE(grid->getLines().size(), 2);
        const auto* rooms = object<domainGeometry3D::ObjectText>(read, QStringLiteral("t-rooms"));
        QVERIFY(rooms && rooms->getMaterial());
        QCOMPARE(rooms->getMaterial()->getID(), QStringLiteral("default-mat-text"));
        QCOMPARE(rooms->getItems().size(), 2);
        QCOMPARE(rooms->getItems().at(0).text, QStringLiteral("Office <1> & store"));
        const auto* signs = object<domainGeometry3D::ObjectText>(read, QStringLiteral("t-signs"));
        QVERIFY(signs);
        QCOMPARE(signs->getItems().at(0).ry, 0.3);
        QCOMPARE(
            withoutWriteTime(trip.write(read, QStringLiteral("1.3"))), withoutWriteTime(stored));

        // A default given a colour of its own is a material of the model.
        grid->getMaterial()->setDiffuse(basic::Color4(0, 255, 0, 1.0f));
        const QByteArray edited = trip.write(read, QStringLiteral("1.3"));
        QVERIFY(edited.contains("<material ID=\"2\" name=\"default-mat-lines\">"));
        QVERIFY(edited.contains("<objectLines ID=\"4\" name=\"Grid\" matID=\"2\"/>"));
        QVERIFY(edited.contains("<objectText ID=\"6\" matID=\"ERROR\" name=\"Rooms\"/>"));
    }

    void lineSetsAndTextsKeepThroughTheBinaryFormats_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("zrb") << QStringLiteral("zrb");
        QTest::newRow("zr2") << QStringLiteral("zr2");
    }

    // The binary formats give back the line sets and texts of a document as read: points,
    // segments, items, materials, and the defaults for none as defaults again. They hold one
    // rotation of a text item, about z; both writers name the others as lost.
    void lineSetsAndTextsKeepThroughTheBinaryFormats()
    {
        QFETCH(QString, suffix);
        RoundTrip trip;
        Model* read = trip.read(testSupport::dataPath(
            QStringLiteral("formats/zrixml/data-lines-texts-as-written.zrixml")));
        QVERIFY(read);
        const QStringList described = linesAndTexts(read->getRoot(), false);
        QCOMPARE(described.size(), 4);
        QVERIFY(described.at(0).startsWith(QStringLiteral("l-grid stand-in default-mat-lines ")));
        QVERIFY(linesAndTexts(read->getRoot(), true).at(3).contains(QStringLiteral(" 0.2 0.3 ")));

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("plan.") + suffix);
        if (suffix == QLatin1String("zr2")) {
            datamodelZr2::Zr2Writer writer(nullptr);
            QCOMPARE(datamodelZr2::Zr2Writer::losesData(read),
                QStringList {QStringLiteral("text rotations about x and y")});
            QCOMPARE(datamodelZr2::Zr2File::saveModel(writer, read, path, 0, nullptr).code, 1);
        } else {
            datamodelZri::ZriWriterBinary writer;
            QCOMPARE(writer.losesData(read),
                QStringList {QStringLiteral("text rotations about x and y")});
            QCOMPARE(writer.writeModelFile(read, path, nullptr).code, 1);
        }
        const std::unique_ptr<Model> again = readBinary(path);
        QVERIFY(again);
        QCOMPARE(linesAndTexts(again->getRoot(), false), described);
        QCOMPARE(again->getMaterials().size(), read->getMaterials().size());
    }

    void bothReadersGiveTheSameModel_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const QString& folder : {QStringLiteral("formats/zrixml"), QStringLiteral("fuzz/zrixml")}) {
            const QDir fixtures(testSupport::dataPath(folder));
            for (const QString& name : fixtures.entryList({QStringLiteral("*.zrixml")}, QDir::Files))
                QTest::newRow(qPrintable(folder + QLatin1Char('/') + name)) << fixtures.filePath(name);
        }
    }

    // The object data sections of a UTF-8 document are read from its bytes by a reader of their
    // own: every document reads to the same model, or fails with the same code, as through the
    // general XML reader alone.
    void bothReadersGiveTheSameModel()
    {
        QFETCH(QString, fixture);
        const int generalCode = importWith(fixture, true).result.code;
        QCOMPARE(importWith(fixture, false).result.code, generalCode);
        if (generalCode != 1)
            return;
        RoundTrip general;
        Model* generalModel = general.read(fixture, true);
        RoundTrip own;
        Model* ownModel = own.read(fixture);
        QVERIFY(generalModel && ownModel);
        QCOMPARE(withoutWriteTime(own.write(ownModel, QStringLiteral("1.7"))),
            withoutWriteTime(general.write(generalModel, QStringLiteral("1.7"))));
    }

    // The property sections of the object sections are read from the document's bytes as well:
    // values, their types, units, formulas, parts and identifiers, and what is passed over, as
    // through the general reader alone.
    void bothReadersGiveTheSameProperties_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("line");
        QTest::newRow("values of every kind")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">2.5</property>"
                          "<property refID=\"S\" name=\"Count\" datatype=\"xs:int\"> 7 </property>"
                          "<property refID=\"S\" name=\"Big\" datatype=\"xs:long\">4294967296</property>"
                          "<property refID=\"S\" name=\"Open\" datatype=\"xs:boolean\">true</property>"
                          "<property refID=\"S\" name=\"Note\" datatype=\"xs:string\" ifcType=\"IfcLabel\">a &amp; <![CDATA[<b>]]><!-- c -->d</property>\n"
                          "<property refID=\"T\" name=\"Width\" datatype=\"xs:double\" unit=\"mm\">=2*3</property>"
                          "<property refID=\"T\" name=\"Count\" datatype=\"xs:int\">many</property>"
                          "<property refID=\"T\" name=\"Odd\" datatype=\"my:kind\" unit=\"furlong\">x</property>"
                          "<property refID=\"T\" name=\"Host\" datatype=\"xs:IDREF\">S</property>"
                          "<property refID=\"T\" name=\"zriHosts\" datatype=\"xs:IDREF\"><val>S</val><val>T</val></property>"
                          "<property refID=\"T\" name=\"Note\" datatype=\"xs:string\"><x>y</x>kept</property>\n"
                          "<property refID=\"nobody\" name=\"Width\" datatype=\"xs:double\">1</property>"
                          "<property refID=\"S\" datatype=\"xs:double\">1</property>"
                          "<property refID=\"S\" refType=\"3\">1</property>"
                          "<other/>\n</propertySection>")
            << 0;
        // Attribute texts met again: the same kinds in the same order for the next object,
        // a name again with another unit, IFC type or datatype, out of order, parts, and a
        // datatype the system does not know.
        QTest::newRow("kinds met again")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">2.5</property>"
                          "<property refID=\"S\" name=\"Note\" datatype=\"xs:string\">a</property>"
                          "<property refID=\"S\" name=\"Count\" datatype=\"xs:int\">7</property>\n"
                          "<property refID=\"T\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">3.5</property>"
                          "<property refID=\"T\" name=\"Note\" datatype=\"xs:string\">a</property>"
                          "<property refID=\"T\" name=\"Count\" datatype=\"xs:int\">8</property>\n"
                          "<property refID=\"T\" name=\"Width\" datatype=\"xs:double\" unit=\"mm\">4</property>"
                          "<property refID=\"S\" name=\"Count\" datatype=\"xs:int\">9</property>"
                          "<property refID=\"S\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">5</property>"
                          "<property refID=\"S\" name=\"Width\" datatype=\"xs:double\" unit=\"m\" ifcType=\"IfcLengthMeasure\">6</property>\n"
                          "<property refID=\"T\" name=\"Note\" datatype=\"xs:string\"><val>p</val><val>q</val></property>"
                          "<property refID=\"T\" name=\"Count\" datatype=\"xs:double\">1.5</property>"
                          "<property refID=\"T\" name=\"Odd\" datatype=\"my:kind\" unit=\"furlong\">x</property>"
                          "<property refID=\"S\" name=\"Odd\" datatype=\"my:kind\" unit=\"furlong\">y</property>"
                          "<property refID=\"S\" name=\"Note\" datatype=\"xs:string\">b</property>"
                          "<property refID=\"S\" name=\"Open\" datatype=\"xs:boolean\">TRUE</property>"
                          "<property refID=\"T\" name=\"Open\" datatype=\"xs:boolean\">0</property>"
                          "<property refID=\"T\" name=\"Shut\" datatype=\"xs:boolean\">false</property>"
                          "<property refID=\"T\" name=\"Width\" datatype=\"xs:double\" unit=\"mm\">7</property>\n"
                          "</propertySection>")
            << 0;
        // Number texts in and out of the form the writers use.
        QTest::newRow("number texts")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"I1\" datatype=\"xs:int\">-0</property>"
                          "<property refID=\"S\" name=\"I2\" datatype=\"xs:int\">+5</property>"
                          "<property refID=\"S\" name=\"I3\" datatype=\"xs:int\">007</property>"
                          "<property refID=\"S\" name=\"I4\" datatype=\"xs:int\">2147483648</property>"
                          "<property refID=\"S\" name=\"I5\" datatype=\"xs:int\">-2147483648</property>"
                          "<property refID=\"S\" name=\"I6\" datatype=\"xs:int\">1.5</property>"
                          "<property refID=\"S\" name=\"I7\" datatype=\"xs:int\">1e3</property>"
                          "<property refID=\"S\" name=\"I8\" datatype=\"xs:int\">=I1+1</property>\n"
                          "<property refID=\"S\" name=\"L1\" datatype=\"xs:long\">-9223372036854775808</property>"
                          "<property refID=\"S\" name=\"L2\" datatype=\"xs:long\">9223372036854775808</property>"
                          "<property refID=\"S\" name=\"L3\" datatype=\"xs:long\">123456789012345678</property>"
                          "<property refID=\"S\" name=\"L4\" datatype=\"xs:long\">-</property>\n"
                          "<property refID=\"S\" name=\"D1\" datatype=\"xs:double\">-0</property>"
                          "<property refID=\"S\" name=\"D2\" datatype=\"xs:double\">0.1000000000000000055511151231257827</property>"
                          "<property refID=\"S\" name=\"D3\" datatype=\"xs:double\">.5</property>"
                          "<property refID=\"S\" name=\"D4\" datatype=\"xs:double\">5.</property>"
                          "<property refID=\"S\" name=\"D5\" datatype=\"xs:double\">1e400</property>"
                          "<property refID=\"S\" name=\"D6\" datatype=\"xs:double\">-1.25E-3</property>"
                          "<property refID=\"S\" name=\"D7\" datatype=\"xs:double\">nan</property>"
                          "<property refID=\"S\" name=\"D8\" datatype=\"xs:double\">0x10</property>"
                          "<property refID=\"S\" name=\"D9\" datatype=\"xs:double\">1,5</property>"
                          "<property refID=\"S\" name=\"F1\" datatype=\"xs:float\">3.4028235677973366e38</property>"
                          "<property refID=\"S\" name=\"F2\" datatype=\"xs:float\">123456789.123456789</property>\n"
                          "</propertySection>")
            << 0;
        QTest::newRow("instances")
            << QByteArray("<propertySection version=\"1.7\">\n"
                          "<propInst nr=\"1\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">2.5</propInst>"
                          "<propInst nr=\"2\" name=\"Note\" datatype=\"xs:string\">n</propInst>\n"
                          "<propSet refID=\"S\">1 2</propSet><propSet refID=\"T\"> 2 9 x </propSet>"
                          "<propSet refID=\"nobody\">1</propSet>\n</propertySection>")
            << 0;
        // Elements in and out of the simplest form, which is read from the bytes at once.
        QTest::newRow("element forms")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID='S' name='Quoted' datatype='xs:string'>q</property>"
                          "<property refID=\"S\" name = \"Spaced\" datatype=\"xs:string\">s</property>"
                          "<property\trefID=\"S\"\nname=\"Blanks\"\r\ndatatype=\"xs:string\" >b</property>\n"
                          "<property refID=\"S\" name=\"Tab\tin name\" datatype=\"xs:string\">t</property>"
                          "<property refID=\"S\" name=\"a&gt;b\" datatype=\"xs:string\">e</property>"
                          "<property refID=\"S\" name=\"a>b\" datatype=\"xs:string\">g</property>"
                          "<property refID=\"S\" name=\"M\xc3\xbcller\" datatype=\"xs:string\">u</property>\n"
                          "<property refID=\"S\" name=\"Nine\" datatype=\"xs:string\" a=\"1\" b=\"2\" c=\"3\" "
                          "d=\"4\" e=\"5\" f=\"6\">n</property>"
                          "<property refID=\"S\" name=\"Extra\" datatype=\"xs:string\" other=\"x\">x</property>"
                          "<property refID=\"S\" name=\"Empty\" datatype=\"xs:string\"/>"
                          "<property refID=\"S\" name=\"None\" datatype=\"xs:string\"></property>"
                          "<property refID=\"S\" name=\"Closed\" datatype=\"xs:string\">c</property >\n"
                          "<property refID=\"S\" name=\"Lines\" datatype=\"xs:string\">a\n\tb</property>"
                          "<property refID=\"S\" name=\"Returns\" datatype=\"xs:string\">a\r\nb</property>"
                          "<property refID=\"S\" name=\"Entity\" datatype=\"xs:string\">&lt;&#65;</property>"
                          "<property refID=\"S\" name=\"Entities\" datatype=\"xs:string\">&amp;a &lt;b&gt; &apos;&quot;&gt;</property>"
                          "<properties refID=\"S\" name=\"Other\" datatype=\"xs:string\">o</properties>"
                          "<property refID=\"T\" datatype=\"xs:string\" name=\"Order\">r</property>"
                          "<property name=\"Nobody\" datatype=\"xs:string\">z</property>\n"
                          "</propertySection>")
            << 0;
        QTest::newRow("attribute twice")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"W\" datatype=\"xs:int\" name=\"V\">1</property>\n"
                          "</propertySection>")
            << 5;
        QTest::newRow("unterminated reference")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"W\" datatype=\"xs:string\">a &ampb</property>\n"
                          "</propertySection>")
            << 5;
        QTest::newRow("instances of kinds met again")
            << QByteArray("<propertySection version=\"1.7\">\n"
                          "<propInst nr=\"1\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">2.5</propInst>"
                          "<propInst nr=\"2\" name=\"Width\" datatype=\"xs:double\" unit=\"mm\">3</propInst>"
                          "<propInst nr=\"3\" name=\"Width\" datatype=\"xs:double\" unit=\"m\">4</propInst>"
                          "<propInst nr=\"4\" name=\"Note\" datatype=\"xs:string\">n</propInst>\n"
                          "<propSet refID=\"S\">1 4</propSet><propSet refID=\"T\">2 4</propSet>"
                          "<propSet refID=\"S\">3</propSet>\n</propertySection>")
            << 0;
        QTest::newRow("tag mismatch")
            << QByteArray("<propertySection version=\"1.3\">\n\n"
                          "<property refID=\"S\" name=\"W\" datatype=\"xs:int\">1</Property>\n"
                          "</propertySection>")
            << 6;
        QTest::newRow("no end tag")
            << QByteArray("<propertySection version=\"1.3\">\n"
                          "<property refID=\"S\" name=\"W\" datatype=\"xs:int\">1</property>\n")
            << 0;
    }

    void bothReadersGiveTheSameProperties()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, line);
        const bool closed = section.endsWith("</propertySection>");
        const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<objects projectID=\"P\">\n"
                                    "  <objectSection version=\"1.4\"><rootContainer ID=\"R\" name=\"R\">"
                                    "<object3D ID=\"S\" name=\"S\"/><object3D ID=\"T\" name=\"T\"/>"
                                    "</rootContainer>\n"
            + section + (closed ? "</objectSection>\n</objects>\n" : QByteArray());
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("properties.zrixml"), document);
        const basic::ErrorCode generalResult = importWith(path, true).result;
        const basic::ErrorCode ownResult = importWith(path, false).result;
        QCOMPARE(ownResult.code, generalResult.code);
        if (line > 0)
            QVERIFY2(ownResult.text.contains(QStringLiteral("(line %1,").arg(line)),
                qPrintable(ownResult.text));
        if (generalResult.code != 1)
            return;
        // Units and IFC types belong to the registered types, which both reads share: each
        // model is written before the other is read.
        const QStringList forms {QStringLiteral("1.3"), QStringLiteral("1.7")};
        RoundTrip general;
        Model* generalModel = general.read(path, true);
        QVERIFY(generalModel);
        QByteArrayList generalWritten;
        for (const QString& form : forms)
            generalWritten << withoutWriteTime(general.write(generalModel, form));
        RoundTrip own;
        Model* ownModel = own.read(path);
        QVERIFY(ownModel);
        for (int form = 0; form < forms.size(); ++form) {
            const QByteArray written = withoutWriteTime(own.write(ownModel, forms.at(form)));
            QVERIFY(written.contains("propertySection"));
            QCOMPARE(written, generalWritten.at(form));
        }
    }

    // A damaged object data section fails the import with the line of the fault in the file.
    void aDamagedSectionNamesItsLine_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("line");
        QTest::newRow("tag mismatch") << QByteArray("<data3D refID=\"S\">\n<p x=\"0\"/>\n</data3d>") << 7;
        QTest::newRow("unterminated tag") << QByteArray("<data3D refID=\"S\">\n\n<p x=\"0\"") << 7;
        QTest::newRow("undeclared entity") << QByteArray("<data3D refID=\"&nbsp;\"/>") << 5;
        QTest::newRow("attribute twice") << QByteArray("\n<data3D refID=\"S\" refID=\"T\"/>") << 6;
    }

    void aDamagedSectionNamesItsLine()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, line);
        const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<objects projectID=\"P\">\n"
                                    "  <objectSection version=\"1.4\"><rootContainer ID=\"R\" name=\"R\">"
                                    "<object3D ID=\"S\" name=\"S\"/></rootContainer></objectSection>\n"
                                    "  <objectDataSection version=\"1.4\">\n"
            + section + "\n  </objectDataSection>\n</objects>\n";
        verifyRefusedOnLine(document, line, -1);
    }

    // The hierarchy of a root container is read from the document's bytes too: a damage in it
    // fails the read, on the line the general reader names (an unterminated tag on the line it
    // starts, where the general reader names the line where it noticed).
    void aDamagedHierarchyNamesItsLine_data()
    {
        QTest::addColumn<QByteArray>("hierarchy");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("generalLine");
        QTest::newRow("tag mismatch")
            << QByteArray("<container ID=\"C\" name=\"C\">\n<object3D ID=\"S\" name=\"S\"/>\n</containr>")
            << 7 << 7;
        QTest::newRow("unterminated tag")
            << QByteArray("<container ID=\"C\" name=\"C\">\n\n<object3D") << 7 << 8;
        QTest::newRow("undeclared entity")
            << QByteArray("\n<object3D ID=\"&nbsp;\" name=\"S\"/>") << 6 << 6;
        QTest::newRow("end tag of the section first")
            << QByteArray("<container ID=\"C\" name=\"C\">\n</objectSection>") << 6 << 6;
    }

    void aDamagedHierarchyNamesItsLine()
    {
        QFETCH(QByteArray, hierarchy);
        QFETCH(int, line);
        QFETCH(int, generalLine);
        const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<objects projectID=\"P\">\n"
                                    "  <objectSection version=\"1.4\">\n"
                                    "    <rootContainer ID=\"R\" name=\"R\">\n"
            + hierarchy + "\n    </rootContainer>\n  </objectSection>\n</objects>\n";
        verifyRefusedOnLine(document, line, generalLine);
    }

    // The medium model holds one of everything; its first read already shows each feature.
    void mediumModelReadsEveryFeature()
    {
        RoundTrip trip;
        Model* model = trip.read(testSupport::dataPath("formats/zrixml/medium-everything.zrixml"));
        QCOMPARE(trip.result().code, 1);
        QVERIFY(model);

        // Materials with transparency and texture.
        const auto* glass = model->getMaterialById(QStringLiteral("mat-glass"));
        QVERIFY(glass);
        QCOMPARE(glass->getTransparency(), 0.25f);
        const auto* wood = model->getMaterialById(QStringLiteral("mat-wood"));
        QVERIFY(wood && !wood->getTexture().isNull());

        // Millimetres to metres, then the root's quarter turn and its translation of (1, 2, 0) m.
        const auto* survey = object<domainGeometry3D::ObjectPoint>(model, "survey");
        QVERIFY(survey);
        QVERIFY(qAbs(survey->getPoint()->x - (1.0 - 2.0)) < 1e-9);
        QVERIFY(qAbs(survey->getPoint()->y - (2.0 + 1.0)) < 1e-9);
        QVERIFY(qAbs(survey->getPoint()->z - 3.0) < 1e-9);

        // Openings and parts hang below their hosts; the composite has its own geometry.
        auto* wall = object<domainGeometry3D::Surface>(model, "wall");
        auto* door = object<domainGeometry3D::Surface>(model, "door");
        QVERIFY(wall && door);
        QCOMPARE(door->getParent(), static_cast<model::IContainer*>(wall));
        QVERIFY(door->isOpening());
        auto* slabPart = object<domainGeometry3D::Surface>(model, "slab-part");
        QVERIFY(slabPart && slabPart->isCompositePart());
        auto* stair = object<domainGeometry3D::GeometricContainer>(model, "stair");
        QVERIFY(stair && stair->isComposite() && stair->getReference());
        QCOMPARE(stair->getReference()->getID(), QStringLiteral("stair-shape"));

        // Proxies resolve; generic objects are read, as a saved model is read whole.
        auto* proxy = object<domainGeometry3D::GeometricProxy>(model, "wall-proxy");
        QVERIFY(proxy);
        QCOMPARE(proxy->getReferencedObject(), static_cast<model::IObject*>(wall));
        QVERIFY(object<domainGeometry3D::GenericElement>(model, "generic"));

        // Lines, texts and the alignment carry their data.
        QCOMPARE(object<domainGeometry3D::ObjectLines>(model, "grid")->getLineCount(), 2);
        QCOMPARE(object<domainGeometry3D::ObjectText>(model, "label")->getItems().size(), 1);
        QCOMPARE(object<domainGeometry3D::ObjectAlignment>(model, "axis")->getSegments().size(), 1);

        // Properties of both kinds of value, a 64-bit one among them.
        const model::Repository* repository = model->getRepository();
        QCOMPARE(
            repository->getProperty("wall", "Count", model::DataTypeLong)->getValue().toLongLong(),
            Q_INT64_C(4294967296));
        QCOMPARE(repository->getProperty("door", "Host", model::DataTypeIDREF)->toString(),
            QStringLiteral("wall"));

        // Levels with the objects linked to them, and the set in the project's set tree.
        QVERIFY(trip.driver().buildingStructureModel());
        QVERIFY(trip.geometryProject()->getSelectionSets().getRoot()->childCount() > 0);
    }
};

VELMAR_TEST(TestZriRoundTrip)
#include "tst_zriroundtrip.moc"
