#include <model/metadata.h>

#include <testSupport/testregistry.h>

#include <QtTest>

namespace {

// A record with every field set to a text of its own.
model::MetaData filledRecord()
{
    model::MetaData data;
    data.setSourceModelID(QStringLiteral("source id"));
    data.setExportFileName(QStringLiteral("C:/exp/model.ifc"));
    data.setExportFileNameUser(QStringLiteral("model for the client"));
    data.setExportCreated(QDateTime(QDate(2020, 5, 17), QTime(8, 30, 0, 250)));
    data.setExportCreatedBy(QStringLiteral("exporter"));
    data.setSourceApp(QStringLiteral("app"));
    data.setSourceFormat(QStringLiteral("IFC2X3"));
    data.setSourceFileName(QStringLiteral("/in/model.ifc"));
    data.setSourceModelRecID(QStringLiteral("source record"));
    data.setSourceDbLink(QStringLiteral("source db"));
    data.setSourceUrl(QStringLiteral("http://example.org/source"));
    data.setProjectFileName(QStringLiteral(" project.zri "));
    data.setProjectModelRecID(QStringLiteral("project record"));
    data.setProjectDbLink(QStringLiteral("project db"));
    data.setProjectUrl(QStringLiteral("http://example.org/project"));
    data.setImported(QDateTime(QDate(2021, 1, 2), QTime(23, 59, 58)));
    data.setImportedBy(QStringLiteral("importer"));
    data.setExportFormatName(QStringLiteral("format"));
    data.setExportFormatVersion(QStringLiteral("2.1"));
    return data;
}

QDateTime toSeconds(const QDateTime& value)
{
    return value.addMSecs(-value.time().msec());
}

} // namespace

class TestMetaData : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecordIsEmptyAndUnmodified()
    {
        const model::MetaData data;
        QCOMPARE(data.getSourceStorageKind(), int(model::MetaData::StorageNotStored));
        QCOMPARE(data.getProjectStorageKind(), int(model::MetaData::StorageNotStored));
        QVERIFY(!data.isModified());
        QCOMPARE(data.getModificationState(), 0);
        QVERIFY(data.getExportCreated().isNull());
        QVERIFY(data.getImported().isNull());

        const QVariantMap map = data.toVariantMap();
        QCOMPARE(map.size(), 19);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            QCOMPARE(it.value().type(), QVariant::String);
            QVERIFY2(it.value().toString().isEmpty(), qPrintable(it.key()));
        }

        const QVariantMap less = data.toVariantMap(
            {QStringLiteral("Imported"), QStringLiteral("ImportedBy"), QStringLiteral("Other")});
        QCOMPARE(less.size(), 17);
        QVERIFY(!less.contains(QStringLiteral("Imported")));
    }

    void storageKinds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("recordId");
        QTest::addColumn<QString>("dbLink");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");

        const QString f = QStringLiteral("model.zri");
        const QString r = QStringLiteral("record");
        const QString d = QStringLiteral("link");
        const QString u = QStringLiteral("http://host/model");
        const QString none;
        QTest::newRow("nothing") << none << none << none << none << 1;
        QTest::newRow("file") << f << none << none << none << 2;
        QTest::newRow("record") << none << r << none << none << 3;
        QTest::newRow("record beats file") << f << r << none << none << 3;
        QTest::newRow("external") << f << r << d << none << 4;
        QTest::newRow("url") << none << none << none << u << 5;
        QTest::newRow("url with file") << f << none << none << u << 5;
        QTest::newRow("url with record") << none << r << none << u << 0;
        QTest::newRow("url with link") << none << none << d << u << 0;
        QTest::newRow("link alone") << none << none << d << none << 0;
        QTest::newRow("link with file") << f << none << d << none << 0;
    }

    void storageKinds()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, recordId);
        QFETCH(QString, dbLink);
        QFETCH(QString, url);
        QFETCH(int, kind);

        // Each side is read from its own four fields only.
        model::MetaData project;
        project.setProjectFileName(fileName);
        project.setProjectModelRecID(recordId);
        project.setProjectDbLink(dbLink);
        project.setProjectUrl(url);
        QCOMPARE(project.getProjectStorageKind(), kind);
        QCOMPARE(project.getSourceStorageKind(), 1);

        model::MetaData source;
        source.setSourceFileName(fileName);
        source.setSourceModelRecID(recordId);
        source.setSourceDbLink(dbLink);
        source.setSourceUrl(url);
        QCOMPARE(source.getSourceStorageKind(), kind);
        QCOMPARE(source.getProjectStorageKind(), 1);
    }

    void mapCarriesEveryField()
    {
        model::MetaData original = filledRecord();
        original.addModification();
        const QVariantMap map = original.toVariantMap();
        QCOMPARE(map.value(QStringLiteral("ExportCreated")).toString(),
            QStringLiteral("2020-05-17T08:30:00"));
        QCOMPARE(map.value(QStringLiteral("ProjectFileName")).toString(),
            QStringLiteral(" project.zri "));

        model::MetaData copy;
        QVERIFY(copy.fromVariantMap(map));
        QCOMPARE(copy.toVariantMap(), map);
        QCOMPARE(copy.getExportCreated(), toSeconds(original.getExportCreated()));
        QCOMPARE(copy.getImported(), original.getImported());
        QCOMPARE(copy.getExportFileName(), original.getExportFileName());
        QCOMPARE(copy.getProjectStorageKind(), original.getProjectStorageKind());
        // The modification state is the owner's, not part of the stored record.
        QCOMPARE(copy.getModificationState(), 0);
    }

    void readsOnlyKeysPresent()
    {
        model::MetaData data = filledRecord();
        const QVariantMap before = data.toVariantMap();

        QVERIFY(!data.fromVariantMap(QVariantMap()));
        QVERIFY(!data.fromVariantMap({{QStringLiteral("Unknown"), QStringLiteral("x")}}));
        QCOMPARE(data.toVariantMap(), before);

        QVERIFY(data.fromVariantMap({{QStringLiteral("SourceApp"), QStringLiteral("other")}}));
        QVariantMap expected = before;
        expected.insert(QStringLiteral("SourceApp"), QStringLiteral("other"));
        QCOMPARE(data.toVariantMap(), expected);

        // Empty or unreadable date texts give null date-times.
        QVERIFY(data.fromVariantMap({{QStringLiteral("Imported"), QString()},
            {QStringLiteral("ExportCreated"), QStringLiteral("yesterday")}}));
        QVERIFY(data.getImported().isNull());
        QVERIFY(data.getExportCreated().isNull());
    }

    void modificationState()
    {
        model::MetaData data;
        data.addModification();
        QVERIFY(data.isModified());
        QCOMPARE(data.getModificationState(), 1);
        data.setModified();
        data.addModification();
        QCOMPARE(data.getModificationState(), 2);
        data.clearModified();
        QVERIFY(!data.isModified());
        QCOMPARE(data.getModificationState(), 0);

        // Setters store values without touching the state.
        data.setSourceApp(QStringLiteral("app"));
        QVERIFY(!data.isModified());
    }

    void copiesCarryTheState()
    {
        model::MetaData original = filledRecord();
        for (int i = 0; i < 3; ++i)
            original.addModification();

        model::MetaData copy(original);
        QCOMPARE(copy.getModificationState(), 1);
        QCOMPARE(copy.toVariantMap(), original.toVariantMap());
        copy.clearModified();
        copy.setSourceApp(QStringLiteral("changed"));
        QVERIFY(original.isModified());
        QCOMPARE(original.getSourceApp(), QStringLiteral("app"));

        model::MetaData assigned;
        assigned = original;
        QVERIFY(assigned.isModified());
        QCOMPARE(assigned.getExportCreated(), original.getExportCreated());
    }

    void exportFileNameWithoutPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");

        QTest::newRow("forward slashes")
            << QStringLiteral("C:/exp/model.ifc") << QStringLiteral("model.ifc");
        QTest::newRow("backslashes")
            << QStringLiteral("C:\\exp\\model.ifc") << QStringLiteral("model.ifc");
        QTest::newRow("mixed") << QStringLiteral("C:\\exp/sub\\model.v2.ifc")
                               << QStringLiteral("model.v2.ifc");
        QTest::newRow("name only") << QStringLiteral("model.ifc") << QStringLiteral("model.ifc");
        QTest::newRow("folder") << QStringLiteral("/exp/") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void exportFileNameWithoutPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        model::MetaData data;
        data.setExportFileName(path);
        QCOMPARE(data.getExportFileNameWithoutPath(), name);
    }

    void projectMetaDataCountsChanges()
    {
        model::ProjectMetaData data;
        QVERIFY(!data.isModified());
        data.markModified();
        data.markModified();
        QVERIFY(data.isModified());
        data.resetModified();
        QVERIFY(!data.isModified());
    }
};

VELMAR_TEST(TestMetaData)
#include "tst_metadata.moc"
