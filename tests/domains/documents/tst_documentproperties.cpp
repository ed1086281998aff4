/*
 * Checks how document fields are read and written as named, typed properties, on the model for
 * stored metadata and on the project for values computed from the URL or from a JSON file. Each
 * test builds its own Site, a project with one folder and one document inside it, so no written
 * value reaches the next test. Writes go through setPropertyValue with the document's ID, and the
 * tests compare its answer, the stored metadata and the number of waiting metadata requests.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;

namespace {

// Fixture with one model, one folder and one document. The elements get the fixed IDs "folder" and
// "doc" and are added to the repository by hand, which lets the tests address the document as
// "doc" in setPropertyValue.
struct Site
{
    explicit Site(const QString& directory = QStringLiteral("/data/site"))
    {
        global.projectDirectory = directory;
        global.addProject(&project);
        model = project.createModel();
        // With processing off, requests stay in the queue, which is what lets writingFields
        // compare pendingRequests() before and after a write.
        project.getMetaDataWorker()->setProcessingEnabled(false);
        folder = new Container(model->getRoot(), "folder", "Folder");
        model->getRepository()->addObject(folder);
        document = new Document(folder, "doc", "a.pdf");
        model->getRepository()->addObject(document);
    }

    // Reads a property of the document and turns a missing one (null) into an invalid QVariant, so
    // tests can ask isValid() instead of handling pointers. With inherit false only the document's
    // own value counts; inherited, if given, reports whether the value came from a container.
    QVariant modelValue(
        const QString& name, int type, bool inherit = true, bool* inherited = nullptr)
    {
        model::IProperty* value = model->getProperty(document, name, type, inherit, inherited);
        return value ? value->getValue() : QVariant();
    }

    // The order of these members matters: project takes the address of global, so global must be
    // constructed first and destroyed last.
    modelTestSupport::TestGlobalProject global;
    domainDocuments::DocumentProject project {&global, nullptr, nullptr};
    domainDocuments::DocumentModel* model = nullptr;
    Container* folder = nullptr;
    Document* document = nullptr;
};

} // namespace

class TestDocumentProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void fieldsInheritFromContainers()
    {
        Site site;
        site.folder->getLocationMetaData().setCreatedBy("X");
        bool inherited = false;
        QCOMPARE(site.modelValue("CreatedBy", model::DataTypeString, true, &inherited).toString(),
            QStringLiteral("X"));
        QVERIFY(inherited);
        // The same field without inheritance must be absent, which shows that the "X" above came
        // from the folder and was not copied into the document.
        QVERIFY(!site.modelValue("CreatedBy", model::DataTypeString, false).isValid());

        // Only the start date is set, and the finish property is still expected to answer with it.
        site.document->getLocationMetaData().setReferenceDate(
            QDateTime(QDate(2021, 5, 1), QTime(8, 0)));
        QCOMPARE(site.modelValue("RefDateTimeFinish", model::DataTypeDateTime).toDateTime(),
            QDateTime(QDate(2021, 5, 1), QTime(8, 0)));
        // An unset comment still gives a valid value, whereas an unset model location gives no
        // value at all.
        QVERIFY(site.modelValue("Comment", model::DataTypeString).isValid());
        QVERIFY(!site.modelValue("ModelLocation", model::DataTypeString).isValid());
    }

    // Qt Test calls this before writingFields and runs that function once per row. The answer
    // column is the expected return value: 1 for a value that is written, 0 for a name and type
    // that do not go together, -1 for a value that is refused.
    void writingFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("answer");
        QTest::newRow("position") << "GpsLocation" << int(model::DataTypeString)
                                  << QVariant("48.1;11.5") << 1;
        // Latitude ends at 90 degrees, so 95 must be refused although the text is well formed.
        QTest::newRow("position out of range")
            << "GpsLocation" << int(model::DataTypeString) << QVariant("95;11.5") << -1;
        QTest::newRow("position cleared")
            << "GpsLocation" << int(model::DataTypeString) << QVariant("") << 1;
        QTest::newRow("URL with a string type")
            << "URL" << int(model::DataTypeString) << QVariant("/x.pdf") << 0;
        // Read as an encoded URL, "%41" would turn into "A" and "#" would start a fragment; the
        // text must come back unchanged. One step up is accepted here, while the several steps of
        // the next row are refused.
        QTest::newRow("URL keeps its percent signs")
            << "URL" << int(model::DataTypeAnyURI) << QVariant("../a%41 #1.pdf") << 1;
        QTest::newRow("URL climbing out of its folder")
            << "URL" << int(model::DataTypeAnyURI) << QVariant("../../../etc/passwd") << -1;
        QTest::newRow("model location")
            << "ModelLocation" << int(model::DataTypeString) << QVariant("1;2;3.5") << 1;
        QTest::newRow("model location unreadable")
            << "ModelLocation" << int(model::DataTypeString) << QVariant("1;2") << -1;
        // 1e300 is a finite double, so a check for infinity alone would let it pass; the
        // coordinate needs a bound on its size.
        QTest::newRow("model location beyond any site")
            << "ModelLocation" << int(model::DataTypeString) << QVariant("1;1e300;3") << -1;
        // Every ordered comparison with NaN is false, so a test of the form "greater than the
        // limit" does not catch it.
        QTest::newRow("model location nan")
            << "ModelLocation" << int(model::DataTypeString) << QVariant("nan;2;3") << -1;
        QTest::newRow("altitude beyond any site")
            << "GpsLocation" << int(model::DataTypeString) << QVariant("48.1;11.5;1e300") << -1;
        QTest::newRow("station") << "RefLocationFrom" << int(model::DataTypeDouble)
                                 << QVariant(12.5) << 1;
        QTest::newRow("station nan")
            << "RefLocationTo" << int(model::DataTypeDouble) << QVariant(qQNaN()) << -1;
        QTest::newRow("station endless")
            << "RefLocationFrom" << int(model::DataTypeDouble) << QVariant(qInf()) << -1;
        // 1e400 exceeds the largest double, about 1.8e308, and arrives as text, so the conversion
        // itself is part of what is checked.
        QTest::newRow("station beyond any site")
            << "RefLocationTo" << int(model::DataTypeDouble) << QVariant("1e400") << -1;
        QTest::newRow("direction without reference")
            << "GpsDirectionJSON" << int(model::DataTypeString) << QVariant(R"({"Direction": 90})")
            << -1;
    }
    void writingFields()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(int, answer);
        Site site;
        // A known position is stored first, so a refused write can be shown to have left it alone.
        site.document->getLocationMetaData().setGeoLocation(basic::GeoLocation(50.0, 8.0));
        // Counted after the position is set, so only a request caused by setPropertyValue makes a
        // difference.
        const int queued = site.project.getMetaDataWorker()->pendingRequests();
        QCOMPARE(site.model->setPropertyValue("doc", name, type, value), answer);
        const model::LocationMetaData& metaData = site.document->getLocationMetaData();
        const basic::GeoLocation& gps = metaData.getGeoLocation();
        // The position may change in one case only, a successful write to GpsLocation; a row for
        // another field must still find 50.0.
        if (answer != 1 || name != "GpsLocation")
            QCOMPARE(gps.latitude, 50.0);
        if (answer != 1) {
            QVERIFY(!metaData.hasModelRefPoint());
            QCOMPARE(metaData.getBuildingStructureRefPosition(), geometry2D::Point());
        }
        // A successful write queues exactly one request; an answer of 0 or -1 queues none.
        QCOMPARE(
            site.project.getMetaDataWorker()->pendingRequests(), queued + (answer == 1 ? 1 : 0));
        if (answer == 1) {
            // Inheritance is off, so the folder cannot supply the value. A cleared position reads
            // back as absent, a model location comes back with six decimals ("1;2;3.5" as
            // "1.000000;2.000000;3.500000"), and the remaining fields return the text that was
            // written.
            const QVariant read = site.modelValue(name, type, false);
            if (value.toString().isEmpty())
                QVERIFY(!read.isValid());
            else if (name == "GpsLocation")
                QCOMPARE(basic::GeoLocation::fromString(read.toString()).latitude, 48.1);
            else if (name == "ModelLocation")
                QCOMPARE(read.toString(), QStringLiteral("1.000000;2.000000;3.500000"));
            else
                QCOMPARE(read.toString(), value.toString());
        }
    }

    void referenceLocationReplacesThePosition()
    {
        Site site;
        site.document->getLocationMetaData().setGeoLocation(basic::GeoLocation(50.0, 8.0));
        QCOMPARE(
            site.model->setPropertyValue("doc", "RefLocationID", model::DataTypeIDREF, "level-1"),
            1);
        // A document is placed either by coordinates or by a referenced structure: writing the ID
        // must drop the position stored above.
        QVERIFY(!site.document->getLocationMetaData().getGeoLocation().isValid());
        QCOMPARE(site.document->getLocationMetaData().getBuildingStructureId(),
            QStringLiteral("level-1"));
    }

    void computedProjectValues()
    {
        testSupport::TempFolder folder;
        folder.writeFile("site/zr.json", R"({"HEAD": {"ID": "p1"}, "DATA": [1, 2]})");
        // The temporary folder becomes the project directory, so the document URL "/site/zr.json"
        // is expected to resolve to the file written above.
        Site site(folder.path());
        site.document->setUrl(QUrl("/site/zr.json"));
        model::IProperty* url = site.project.getProperty(
            site.document, "GlobalURL", model::DataTypeAnyURI, true, nullptr);
        QVERIFY(url);
        QCOMPARE(url->getValue().toString(), folder.path() + "/site/zr.json");
        model::IProperty* head = site.project.getProperty(
            site.document, "doc:HEAD", model::DataTypeString, true, nullptr);
        QVERIFY(head);
        // The section comes back as compact JSON, without the space that follows the colon in the
        // file.
        QCOMPARE(head->getValue().toString(), QStringLiteral(R"({"ID":"p1"})"));
        // "DATA" that is no object gives the empty object.
        model::IProperty* data = site.project.getProperty(
            site.document, "doc:DATA", model::DataTypeString, true, nullptr);
        QVERIFY(data);
        QCOMPARE(data->getValue().toString(), QStringLiteral("{}"));
        // Both values stay valid side by side.
        QCOMPARE(head->getValue().toString(), QStringLiteral(R"({"ID":"p1"})"));
        // Sections read from the file cannot be written through the property: the answer is -1 and
        // the cached text stays "{}" instead of becoming "x".
        QCOMPARE(site.project.setPropertyValue("doc", "doc:DATA", model::DataTypeString, "x"), -1);
        QCOMPARE(site.document->getDataCache(), QStringLiteral("{}"));

        // The file is read once: the cached section answers after the file is gone.
        QVERIFY(QFile::remove(folder.path() + "/site/zr.json"));
        QVERIFY(site.project.getProperty(
            site.document, "doc:HEAD", model::DataTypeString, true, nullptr));
        // A container has no such section, even though a document inside it does.
        QVERIFY(!site.project.getProperty(
            site.folder, "doc:HEAD", model::DataTypeString, true, nullptr));
        site.folder->setUrl(QUrl());
        QVERIFY(!site.project.getProperty(
            site.folder, "GlobalURL", model::DataTypeAnyURI, true, nullptr));
    }
};

VELMAR_TEST(TestDocumentProperties)
#include "tst_documentproperties.moc"
