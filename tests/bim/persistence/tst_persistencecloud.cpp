/*
 * Checks that a project's cloud data, kept as repo.xml and config.xml in a "Site.cloud" folder,
 * survive saving and loading. Each test builds a CloudFixture, then writes or plants files in its
 * folder and reads them back through PersistenceCloud. The outcome shows in the result code (1 for
 * success, -1 for failure), in the provider's note and times, and in the change numbers a Consumer
 * collects.
 */
#include "../testbimproject.h"

#include <domainBim/dataproviderrest.h>
#include <persistence/persistencecloud.h>

#include <basic/errorcode.h>
#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::DataProviderREST;
using domainBim::PersistenceCloud;

namespace {

class Consumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int changeNumber, const QString&) override
    {
        changes << changeNumber;
    }
    // Value changes are ignored, so the list holds nothing but announcements of changed available
    // properties.
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override { }

    QList<int> changes;
};

// A project "Site" in a folder of its own, with its cloud provider.
struct CloudFixture
{
    CloudFixture()
    {
        project.projectDirectory = folder.path();
        project.projectName = QStringLiteral("Site");
    }

    DataProviderREST& provider() { return *project.getDataProviderREST(); }
    // The literal folder name has to match the projectName set in the constructor: "repo.xml"
    // gives "<folder>/Site.cloud/repo.xml".
    QString cloudFile(const QString& name) const
    {
        return folder.filePath(QStringLiteral("Site.cloud/") + name);
    }

    // Declared before project, so the folder exists first and is destroyed only after the project
    // that points into it.
    testSupport::TempFolder folder;
    bimTestSupport::TestBimProject project;
};

// Adds the property type to the repository before setting the value. Name and data type must match
// those noteOf looks up.
void storeNote(DataProviderREST& provider, const QString& id, const QString& text)
{
    const model::PropertyType type(
        model::DataTypeString, QStringLiteral("CloudNote"), 4, QString(), false, false);
    provider.getRepository().addPropertyType(type.getKey());
    provider.setPropertyValue(id, QStringLiteral("CloudNote"), model::DataTypeString, text);
}

// Returns "-" when the object has no note, which keeps a missing note apart from an empty one.
QString noteOf(DataProviderREST& provider, const QString& id)
{
    const model::IProperty* value = provider.getRepository().getProperty(
        id, QStringLiteral("CloudNote"), model::DataTypeString);
    return value ? value->getValue().toString() : QStringLiteral("-");
}

} // namespace

class TestPersistenceCloud : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, so the rows start from reset
    // singletons too.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void cacheAndTimesSurviveARoundTrip()
    {
        CloudFixture saved;
        storeNote(saved.provider(), QStringLiteral("obj-1"), QStringLiteral("checked"));
        // Both times are whole seconds, so the later comparison does not depend on milliseconds
        // being stored.
        const QDateTime imported(QDate(2026, 3, 4), QTime(9, 30, 15));
        const QDateTime exported(QDate(2026, 3, 5), QTime(17, 0, 0));
        saved.provider().setImportTime(imported);
        saved.provider().setExportTime(exported);
        basic::ErrorCode result;
        PersistenceCloud::write(result, saved.provider(), saved.folder.path());
        QCOMPARE(result.code, 1);
        // Saving again writes the same files into the folder that is there.
        PersistenceCloud::write(result, saved.provider(), saved.folder.path());
        QCOMPARE(result.code, 1);

        CloudFixture opened;
        // The second fixture has a provider of its own, so what it returns after the read can only
        // come from the moved files. The move works because both projects are named "Site".
        QVERIFY(QDir().rename(saved.folder.filePath(QStringLiteral("Site.cloud")),
            opened.folder.filePath(QStringLiteral("Site.cloud"))));
        Consumer consumer;
        consumer.addPropertyProvider(&opened.provider(), false);
        PersistenceCloud::read(result, opened.provider(), opened.folder.path());
        QCOMPARE(result.code, 1);
        QCOMPARE(noteOf(opened.provider(), QStringLiteral("obj-1")), QStringLiteral("checked"));
        QCOMPARE(opened.provider().getImportTime(), imported);
        QCOMPARE(opened.provider().getExportTime(), exported);
        // One entry means a single announcement for the whole read.
        QCOMPARE(consumer.changes, QList<int>({model::availablePropertiesChangeNumber()}));
    }

    void timesThatNeverWereStayAbsent()
    {
        CloudFixture fixture;
        basic::ErrorCode result;
        PersistenceCloud::write(result, fixture.provider(), fixture.folder.path());
        QCOMPARE(result.code, 1);
        QFile config(fixture.cloudFile(QStringLiteral("config.xml")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray text = config.readAll();
        QVERIFY(text.contains("<proplist/>"));
        QVERIFY(text.contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));

        // Set beforehand so that the null time below proves the read cleared it.
        fixture.provider().setImportTime(QDateTime::currentDateTime());
        // Only config.xml is replaced; repo.xml from the write above stays. The empty
        // importDateTime must read as a null time, while exportDateTime gives 2 January 2025,
        // 03:04:05.
        fixture.folder.writeFile(QStringLiteral("Site.cloud/config.xml"),
            "<dataCloud><sync><proplist importDateTime=\"\" "
            "exportDateTime=\"2025-01-02T03:04:05\"/></sync></dataCloud>");
        PersistenceCloud::read(result, fixture.provider(), fixture.folder.path());
        QCOMPARE(result.code, 1);
        QVERIFY(fixture.provider().getImportTime().isNull());
        QCOMPARE(fixture.provider().getExportTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    }

    void aMissingConfigurationKeepsTheTimes()
    {
        CloudFixture fixture;
        basic::ErrorCode result;
        PersistenceCloud::write(result, fixture.provider(), fixture.folder.path());
        QVERIFY(QFile::remove(fixture.cloudFile(QStringLiteral("config.xml"))));
        // Set after the write, so this time is in no file and survives only if the read leaves it
        // alone.
        const QDateTime before(QDate(2024, 5, 6), QTime(7, 8, 9));
        fixture.provider().setExportTime(before);
        Consumer consumer;
        consumer.addPropertyProvider(&fixture.provider(), false);
        PersistenceCloud::read(result, fixture.provider(), fixture.folder.path());
        QCOMPARE(result.code, 1);
        QCOMPARE(fixture.provider().getExportTime(), before);
        QCOMPARE(consumer.changes.size(), 1);
    }

    // An empty column means that file is not planted; with both empty there is no cloud folder at
    // all. In the message, %1 stands for the fixture's folder.
    void failuresLeaveTheProviderAlone_data()
    {
        QTest::addColumn<QByteArray>("repo");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("message");
        const QByteArray goodRepo = "<dataCloud><repository><IDMapping><ID k=\"0\" v=\"obj-9\"/>"
                                    "</IDMapping></repository></dataCloud>";
        const QByteArray goodConfig = "<dataCloud><sync><proplist/></sync></dataCloud>";
        QTest::newRow("no folder")
            << QByteArray() << QByteArray() << "Directory [%1/Site.cloud] does not exist.";
        QTest::newRow("damaged repository") << QByteArray("<dataCloud><repository>") << goodConfig
                                            << "File [%1/Site.cloud/repo.xml] is damaged: ";
        // The repository is well formed here and only sync is left unclosed, so the row checks
        // that a good repository causes no announcement when the configuration fails.
        QTest::newRow("damaged configuration")
            << goodRepo << QByteArray("<dataCloud><sync><proplist/></dataCloud>")
            << "File [%1/Site.cloud/config.xml] is damaged: ";
    }
    void failuresLeaveTheProviderAlone()
    {
        QFETCH(QByteArray, repo);
        QFETCH(QByteArray, config);
        QFETCH(QString, message);
        CloudFixture fixture;
        storeNote(fixture.provider(), QStringLiteral("obj-1"), QStringLiteral("kept"));
        const QDateTime before(QDate(2024, 5, 6), QTime(7, 8, 9));
        fixture.provider().setImportTime(before);
        if (!repo.isEmpty())
            fixture.folder.writeFile(QStringLiteral("Site.cloud/repo.xml"), repo);
        if (!config.isEmpty())
            fixture.folder.writeFile(QStringLiteral("Site.cloud/config.xml"), config);
        // Attached after the note is stored, so an empty list speaks for the read alone.
        Consumer consumer;
        consumer.addPropertyProvider(&fixture.provider(), false);

        basic::ErrorCode result;
        PersistenceCloud::read(result, fixture.provider(), fixture.folder.path());
        QCOMPARE(result.code, -1);
        // Only the start is compared, because the damage messages end in a colon that details may
        // follow.
        QVERIFY2(
            result.text.startsWith(message.arg(fixture.folder.path())), qPrintable(result.text));
        QCOMPARE(fixture.provider().getImportTime(), before);
        QCOMPARE(noteOf(fixture.provider(), QStringLiteral("obj-1")), QStringLiteral("kept"));
        QVERIFY(consumer.changes.isEmpty());
    }

    void anUnwritableFolderFails()
    {
        CloudFixture fixture;
        // A plain file with the folder's name keeps repo.xml from being created beneath it.
        fixture.folder.writeFile(QStringLiteral("Site.cloud"), "a file in the folder's place");
        basic::ErrorCode result;
        PersistenceCloud::write(result, fixture.provider(), fixture.folder.path());
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text,
            QStringLiteral("Could not open file [%1] for writing")
                .arg(fixture.cloudFile(QStringLiteral("repo.xml"))));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMAR_TEST(TestPersistenceCloud)
#include "tst_persistencecloud.moc"
