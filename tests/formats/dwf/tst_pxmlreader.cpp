/*
 * Feeds small pXML documents to the reader and checks the properties and objects that arrive in a
 * model, along with result codes and counters. A shared fixture builds a model with two objects,
 * registers their GUIDs with the factory, wraps each body in the pXML root element and writes it
 * to a temporary file. It also serves as the progress receiver of importFile, so messages and
 * errors collect in one list. Results are then looked up in the model's repository by object id,
 * property name and data type.
 */
#include <datamodelDWF/factory.h>
#include <datamodelDWF/pxmlreader.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A factory with the objects A and B, known by the GUIDs ga and gb.
struct Fixture : basic::IProgress
{
    // startModel has to come first, since it provides the model that the containers go into. The
    // unique_ptr then takes ownership, while factory.model keeps pointing to the same model for
    // the import.
    Fixture()
    {
        factory.startModel(QStringLiteral("m"));
        model.reset(factory.model);
        auto* top = factory.createRootContainer(QStringLiteral("top"), QStringLiteral("top"));
        factory.startContainer(top, QStringLiteral("A"), QStringLiteral("A"), true);
        factory.startContainer(top, QStringLiteral("B"), QStringLiteral("B"), true);
        factory.addGuidObjectId(QStringLiteral("ga"), QStringLiteral("A"));
        factory.addGuidObjectId(QStringLiteral("gb"), QStringLiteral("B"));
    }
    // The model belongs to the unique_ptr, which is destroyed before the factory because it is
    // declared after it. Clearing the factory's pointer keeps it from referring to a deleted
    // model.
    ~Fixture() override { factory.model = nullptr; }
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { messages << text; }

    // Every call uses the same path, so a second one replaces the first document. The QFile closes
    // on return, which flushes the text before a reader opens it.
    QString write(const QByteArray& body)
    {
        const QString path = folder.filePath(QStringLiteral("p.pxml"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<?xml version=\"1.0\"?><pXML version=\"2\">" + body + "</pXML>");
        return path;
    }
    // The data type is part of the lookup: a property of the same name but another type is not
    // found, and the tests take a null result as absence.
    const model::IProperty* value(const char* id, const QString& name, int dataType) const
    {
        return model->getRepository()->getProperty(QLatin1String(id), name, dataType);
    }

    // Declared before the model, so it is destroyed after it.
    datamodelDWF::Factory factory;
    std::unique_ptr<domainGeometry3D::Model> model;
    QTemporaryDir folder;
    QStringList messages;
};

} // namespace

class TestPxmlReader : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void readsTheFirstProjectLocation()
    {
        Fixture fixture;
        // The second projectLocation holds only nines, so a reader that let later entries
        // overwrite earlier ones would fail the checks on x and angle.
        const QString path = fixture.write(
            "<projectSection><siteLocation latitude=\"48.1\" longitude=\"11.5\" elevation=\"520\"/>"
            "<projectLocationList><projectLocation x=\"1.5\" y=\"2\" z=\"3\" angle=\"30\"/>"
            "<projectLocation x=\"9\" y=\"9\" z=\"9\" angle=\"9\"/></projectLocationList>"
            "</projectSection>");
        datamodelDWF::PxmlProjectLocation location;
        QVERIFY(datamodelDWF::PxmlReader().readProjectLocation(path, location));
        QCOMPARE(location.latitude, 48.1);
        QCOMPARE(location.elevation, 520.0);
        QCOMPARE(location.x, 1.5);
        QCOMPARE(location.angle, 30.0);
        datamodelDWF::PxmlReader missing;
        // The appended x names a file that does not exist (p.pxmlx), which gives false and code
        // -1.
        QVERIFY(!missing.readProjectLocation(path + QStringLiteral("x"), location));
        QCOMPARE(missing.result().code, -1);
    }

    // Typed values with unit factors, group prefixes, replaced string values and skipped ones.
    void attachesTypedValues()
    {
        Fixture fixture;
        model::zriPropertyData text;
        text.name = QStringLiteral("Bearing");
        text.value = QStringLiteral("yes");
        text.objectId = QStringLiteral("A");
        text.dataType = model::DataTypeString;
        // Puts a string value named Bearing on A before the import, for the boolean of the same
        // name to replace.
        fixture.factory.createProperty(text);
        // The entries vary in form: a value comes as an attribute or as element text, a type is
        // named by typeID or refID, and 1,5 has a decimal comma. Width occurs in two groups, while
        // the other names are unique. The last two entries name an unknown object and an unknown
        // type.
        const QString path = fixture.write(
            "<propertySection><pTypeList>"
            "<pType id=\"1\" name=\"Slope\" group=\"Construction\" dt=\"xs:double\" "
            "unit=\"DUT_DECIMAL_DEGREES\"/>"
            "<pType id=\"2\" name=\"Width\" group=\"Construction\" dt=\"xs:double\" unit=\"n/a\"/>"
            "<pType id=\"3\" name=\"Width\" group=\"Other\" dt=\"xs:double\" unit=\"n/a\"/>"
            "<pType id=\"4\" name=\"Count\" group=\"Dimensions\" dt=\"xs:integer\"/>"
            "<pType id=\"5\" name=\"Bearing\" group=\"\" dt=\"xs:boolean\"/>"
            "</pTypeList><pList>"
            "<p objID=\"ga\" typeID=\"1\" value=\"1,5\"/>"
            "<p objID=\"ga\" typeID=\"2\">0.3</p>"
            "<p objID=\"gb\" refID=\"4\" value=\"7\"/>"
            "<p objID=\"ga\" typeID=\"5\" value=\"true\"/>"
            "<p objID=\"unknown\" typeID=\"4\" value=\"1\"/>"
            "<p objID=\"ga\" typeID=\"99\" value=\"1\"/>"
            "</pList></propertySection>");
        datamodelDWF::PxmlReader reader;
        QVERIFY(reader.importFile(&fixture.factory, path, &fixture));
        QCOMPARE(reader.result().code, 1);
        // The four are Slope, Width and Bearing on A and Count on B.
        QCOMPARE(reader.added(), 4);
        QCOMPARE(reader.skipped(), 1);
        const model::IProperty* slope
            = fixture.value("A", QStringLiteral("Slope"), model::DataTypeDouble);
        QVERIFY(slope);
        // 1,5 is read as 1.5 and converted from radians: 1.5 * 180 / pi = 85.9437 degrees.
        QCOMPARE(slope->getValue().toDouble(), 85.94366926962348);
        QCOMPARE(slope->getUnit(), QString(QChar(0x00B0)));
        // Width needs its group in front because two types share the name; Slope, from the same
        // group, keeps its bare name.
        QVERIFY(fixture.value("A", QStringLiteral("Construction:Width"), model::DataTypeDouble));
        QVERIFY(fixture.value("B", QStringLiteral("Count"), model::DataTypeInt));
        QVERIFY(fixture.value("A", QStringLiteral("Bearing"), model::DataTypeBoolean));
        // The earlier string value is gone, so the import replaced it instead of adding a second
        // Bearing beside it.
        QVERIFY(!fixture.value("A", QStringLiteral("Bearing"), model::DataTypeString));
    }

    // Both rows make importFile return false. The first is well-formed but has no value that finds
    // its object, giving -3; the second breaks off inside a tag, giving -2.
    void resultCodes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::newRow("only unknown objects")
            << QByteArray("<pTypeList><pType id=\"1\" name=\"N\" dt=\"xs:string\"/></pTypeList>"
                          "<pList><p objID=\"x\" typeID=\"1\" value=\"v\"/></pList>")
            << -3;
        QTest::newRow("malformed") << QByteArray("<pList><p objID=\"x\"") << -2;
    }
    void resultCodes()
    {
        QFETCH(QByteArray, body);
        Fixture fixture;
        datamodelDWF::PxmlReader reader;
        // The body is written to disk while the arguments are evaluated, so the file is complete
        // before importFile starts.
        QVERIFY(!reader.importFile(&fixture.factory, fixture.write(body), &fixture));
        QTEST(reader.result().code, "code");
    }

    // The value names the material by its ID, m7, but the object is stored under its GUID, mg. The
    // ID survives as a property called Id with its own data type.
    void createsMaterialObjects()
    {
        Fixture fixture;
        // The type and value lists sit directly under the root here, without a propertySection
        // around them, and are read all the same.
        const QString path = fixture.write(
            "<elementSection><materialList><material ID=\"m7\" GUID=\"mg\" name=\"Brick\"/>"
            "</materialList></elementSection><pTypeList><pType id=\"1\" name=\"Colour\" "
            "dt=\"xs:string\"/></pTypeList><pList><p objID=\"m7\" typeID=\"1\" value=\"red\"/>"
            "</pList>");
        datamodelDWF::PxmlReader reader;
        QVERIFY(reader.importFile(&fixture.factory, path, &fixture));
        QVERIFY(fixture.value("mg", QStringLiteral("Colour"), model::DataTypeString));
        QCOMPARE(
            fixture.value("mg", QStringLiteral("Id"), model::DataTypeID)->getValue().toString(),
            QStringLiteral("m7"));
        // contains on a string list compares whole entries, so the wording must match exactly,
        // including the plural after 1.
        QVERIFY(fixture.messages.contains(QStringLiteral("1 Material Objects created.")));
    }

    // Two materials under one GUID are two objects, the later under a numbered identifier,
    // and the values named by each material's own ID reach its object.
    void materialsRepeatingAGuid()
    {
        Fixture fixture;
        // Both materials carry the GUID mg and differ in ID and name. Each gets its own colour, so
        // a value that went to the wrong object would show.
        const QString path = fixture.write(
            "<elementSection><materialList><material ID=\"m7\" GUID=\"mg\" name=\"Brick\"/>"
            "<material ID=\"m8\" GUID=\"mg\" name=\"Stone\"/></materialList></elementSection>"
            "<pTypeList><pType id=\"1\" name=\"Colour\" dt=\"xs:string\"/></pTypeList><pList>"
            "<p objID=\"m7\" typeID=\"1\" value=\"red\"/><p objID=\"m8\" typeID=\"1\" "
            "value=\"grey\"/></pList>");
        datamodelDWF::PxmlReader reader;
        QVERIFY(reader.importFile(&fixture.factory, path, &fixture));
        const model::Repository& repository = *fixture.model->getRepository();
        QVERIFY(repository.getObject(QStringLiteral("mg")));
        QVERIFY(repository.getObject(QStringLiteral("mg:2")));
        // The names pin down the order: the first material in the file keeps the plain GUID, the
        // second gets the suffix :2.
        QCOMPARE(repository.getObject(QStringLiteral("mg"))->getName(), QStringLiteral("Brick"));
        QCOMPARE(repository.getObject(QStringLiteral("mg:2"))->getName(), QStringLiteral("Stone"));
        QCOMPARE(fixture.value("mg", QStringLiteral("Colour"), model::DataTypeString)
                     ->getValue()
                     .toString(),
            QStringLiteral("red"));
        QCOMPARE(fixture.value("mg:2", QStringLiteral("Colour"), model::DataTypeString)
                     ->getValue()
                     .toString(),
            QStringLiteral("grey"));
        // The numbered identifier does not leak into the Id property, which still holds m8 as
        // written in the file.
        QCOMPARE(
            fixture.value("mg:2", QStringLiteral("Id"), model::DataTypeID)->getValue().toString(),
            QStringLiteral("m8"));
    }
};

VELMAR_TEST(TestPxmlReader)

#include "tst_pxmlreader.moc"
