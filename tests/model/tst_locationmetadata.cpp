#include <model/locationmetadata.h>

#include <basic/unitcatalog.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <limits>

namespace {

const QDateTime start(QDate(2023, 6, 1), QTime(8, 30, 0));
const QDateTime end(QDate(2023, 6, 2), QTime(17, 0, 0));
const QDateTime created(QDate(2023, 6, 3), QTime(9, 15, 42));

model::zriPropertyData entry(
    const QString& name, int dataType, const QVariant& value, const QString& unit)
{
    model::zriPropertyData data;
    data.name = name;
    data.dataType = dataType;
    data.value = value;
    data.unit = unit;
    return data;
}

model::LocationMetaData filled()
{
    model::LocationMetaData record;
    record.setID(QStringLiteral("doc-1"));
    record.setType(QStringLiteral("Photo"));
    record.setCreatedBy(QStringLiteral("anna"));
    record.setCreated(created);
    record.setReferenceDate(start);
    record.setReferenceEndDate(end);
    basic::GeoLocation location(48.137, 11.575);
    location.altitude = 519.0;
    location.hasAltitude = true;
    record.setGeoLocation(location);
    record.setDirection(basic::GpsDirection(270.0, basic::GpsDirection::TrueNorth));
    record.setModelRefPoint(geometry3D::Point(1.5, -2.0, 3.25));
    record.setBuildingStructureId(QStringLiteral("storey-2"));
    record.setBuildingStructureRefPosition(geometry2D::Point(10.0, 20.5));
    record.addPropertyEntry(
        entry(QStringLiteral("Width"), model::DataTypeDouble, 2.5, QStringLiteral("m")));
    record.addPropertyEntry(
        entry(QStringLiteral("Note"), model::DataTypeString, QStringLiteral("crack"), QString()));
    return record;
}

// The written fields, as the texts a file carries.
QStringList fields(const model::LocationMetaData& record)
{
    QStringList lines {record.getID(), record.getType(), record.getCreatedBy(),
        record.getCreated().toString(Qt::ISODate), record.getReferenceDate().toString(Qt::ISODate),
        record.getReferenceEndDate().toString(Qt::ISODate),
        QString::number(record.getGeoLocation().latitude),
        QString::number(record.getGeoLocation().longitude),
        record.hasModelRefPoint() ? QStringLiteral("ref") : QStringLiteral("no ref"),
        QString::number(record.getModelRefPoint().x), QString::number(record.getModelRefPoint().y),
        QString::number(record.getModelRefPoint().z), record.getBuildingStructureId(),
        QString::number(record.getBuildingStructureRefPosition().x),
        QString::number(record.getBuildingStructureRefPosition().y)};
    for (const model::zriPropertyData& e : record.getPropertyEntries()) {
        lines.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(e.name, QString::number(e.dataType), e.value.toString(), e.unit));
    }
    return lines;
}

// A record stored under "MetaData" in a variant-map XML file.
model::LocationMetaData readBack(const QString& path)
{
    basic::ErrorCode result;
    const QVariantMap map = basic::readXmlFileToVariantMap(result, path, true);
    model::LocationMetaData record;
    if (result.code > 0)
        record.fromVariantMap(map.value(QStringLiteral("MetaData")).toMap());
    return record;
}

} // namespace

class TestLocationMetaData : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void defaults()
    {
        const model::LocationMetaData record;
        QCOMPARE(record.getGeoLocation().latitude, 0.0);
        QCOMPARE(record.getGeoLocation().longitude, 0.0);
        QVERIFY(!record.hasModelRefPoint());
        QVERIFY(!record.getReferenceDate().isValid());
        QVERIFY(!record.getReferenceEndDate().isValid());
        QVERIFY(record.getPropertyEntries().isEmpty());
        QVERIFY(!record.toVariantMap().contains(QStringLiteral("MODELREFPOINT")));
    }

    void effectiveEndDate_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("both") << start << end << end;
        QTest::newRow("start only") << start << QDateTime() << start;
        QTest::newRow("end only") << QDateTime() << end << end;
        QTest::newRow("none") << QDateTime() << QDateTime() << QDateTime();
    }

    void effectiveEndDate()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QDateTime, expected);
        model::LocationMetaData record;
        record.setReferenceDate(from);
        record.setReferenceEndDate(to);
        QCOMPARE(record.getReferenceDate(), from);
        QCOMPARE(record.getReferenceEndDate(), expected);
    }

    void writtenMap()
    {
        model::LocationMetaData record = filled();
        record.setReferenceEndDate(QDateTime());
        const QVariantMap map = record.toVariantMap();
        QCOMPARE(map.keys(),
            (QStringList {QStringLiteral("BS_ID"), QStringLiteral("BS_REFLOCATION"),
                QStringLiteral("CREATED"), QStringLiteral("CREATEDBY"), QStringLiteral("ID"),
                QStringLiteral("LOCATION"), QStringLiteral("MODELREFPOINT"), QStringLiteral("PSET"),
                QStringLiteral("REFDATE"), QStringLiteral("TYPE")}));
        QCOMPARE(map.value(QStringLiteral("REFDATE")).toList(), (QVariantList {start, start}));
        QCOMPARE(map.value(QStringLiteral("LOCATION")).toList(),
            (QVariantList {QStringLiteral("48.137"), QStringLiteral("11.575")}));
        QCOMPARE(map.value(QStringLiteral("MODELREFPOINT")).toList(),
            (QVariantList {QStringLiteral("1.5"), QStringLiteral("-2"), QStringLiteral("3.25")}));
        QCOMPARE(map.value(QStringLiteral("BS_REFLOCATION")).toList(),
            (QVariantList {QStringLiteral("10"), QStringLiteral("20.5")}));
        QCOMPARE(map.value(QStringLiteral("CREATED")).toDateTime(), created);
        const QVariantList entries = map.value(QStringLiteral("PSET")).toList();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toMap(),
            (QVariantMap {{QStringLiteral("pName"), QStringLiteral("Width")},
                {QStringLiteral("pType"), int(model::DataTypeDouble)},
                {QStringLiteral("value"), 2.5}, {QStringLiteral("pUnit"), QStringLiteral("m")}}));

        const QVariantMap shorter
            = record.toVariantMap({QStringLiteral("PSET"), QStringLiteral("ID")});
        QVERIFY(!shorter.contains(QStringLiteral("PSET")));
        QVERIFY(!shorter.contains(QStringLiteral("ID")));
        QCOMPARE(shorter.size(), map.size() - 2);
    }

    void readMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("found");
        // Index into fields() and the text expected there afterwards; -1 for none.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty map") << QVariantMap() << false << -1 << QString();
        QTest::newRow("unknown keys")
            << QVariantMap {{QStringLiteral("Direction"), 90.0}} << false << -1 << QString();
        QTest::newRow("location of three numbers passed over")
            << QVariantMap {{QStringLiteral("LOCATION"), QVariantList {1.0, 2.0, 3.0}}} << false
            << -1 << QString();
        QTest::newRow("location of texts passed over") << QVariantMap {{QStringLiteral("LOCATION"),
            QVariantList {QStringLiteral("north"), 2.0}}}
                                                       << false << -1 << QString();
        QTest::newRow("location of number texts") << QVariantMap {{QStringLiteral("LOCATION"),
            QVariantList {QStringLiteral("47.5"), QStringLiteral("11.575")}}}
                                                  << true << 6 << QStringLiteral("47.5");
        // Coordinates that are no finite numbers are passed over like texts.
        QTest::newRow("location not a number")
            << QVariantMap {{QStringLiteral("LOCATION"), QVariantList {QStringLiteral("nan"), 2.0}}}
            << false << -1 << QString();
        QTest::newRow("location infinite") << QVariantMap {{QStringLiteral("LOCATION"),
            QVariantList {1.0, std::numeric_limits<double>::infinity()}}}
                                           << false << -1 << QString();
        QTest::newRow("reference point infinite") << QVariantMap {{QStringLiteral("MODELREFPOINT"),
            QVariantList {1.0, 2.0, QStringLiteral("-inf")}}}
                                                  << false << -1 << QString();
        QTest::newRow("reference position not a number")
            << QVariantMap {{QStringLiteral("BS_REFLOCATION"),
                   QVariantList {QStringLiteral("nan")}}}
            << false << -1 << QString();
        QTest::newRow("second reference position infinite")
            << QVariantMap {{QStringLiteral("BS_REFLOCATION"),
                   QVariantList {7.0, QStringLiteral("inf")}}}
            << true << 13 << QStringLiteral("7");
        QTest::newRow("reference point of two numbers passed over")
            << QVariantMap {{QStringLiteral("MODELREFPOINT"), QVariantList {1.0, 2.0}}} << false
            << -1 << QString();
        QTest::newRow("empty reference dates passed over")
            << QVariantMap {{QStringLiteral("REFDATE"), QVariantList()}} << false << -1
            << QString();
        QTest::newRow("start date alone keeps the end")
            << QVariantMap {{QStringLiteral("REFDATE"), QVariantList {created}}} << true << 4
            << created.toString(Qt::ISODate);
        QTest::newRow("one reference position")
            << QVariantMap {{QStringLiteral("BS_REFLOCATION"), QVariantList {7.0}}} << true << 13
            << QStringLiteral("7");
        QTest::newRow("type") << QVariantMap {{QStringLiteral("TYPE"), QStringLiteral("Scan")}}
                              << true << 1 << QStringLiteral("Scan");
    }

    void readMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, found);
        QFETCH(int, field);
        QFETCH(QString, text);

        model::LocationMetaData record = filled();
        QStringList expected = fields(record);
        if (field >= 0)
            expected[field] = text;
        QCOMPARE(record.fromVariantMap(map), found);
        QCOMPARE(fields(record), expected);
    }

    void readReferencePoint()
    {
        model::LocationMetaData record;
        QVERIFY(
            !record.fromVariantMap({{QStringLiteral("MODELREFPOINT"), QVariantList {4.0, 5.0}}}));
        QVERIFY(!record.hasModelRefPoint());
        QVERIFY(record.fromVariantMap(
            {{QStringLiteral("MODELREFPOINT"), QVariantList {4.0, 5.0, QStringLiteral("6.5")}}}));
        QVERIFY(record.hasModelRefPoint());
        QCOMPARE(record.getModelRefPoint().z, 6.5);
    }

    void propertyEntriesAppend()
    {
        const QVariantMap map {{QStringLiteral("PSET"),
            QVariantList {
                QVariantMap {{QStringLiteral("pName"), QStringLiteral("Depth")},
                    {QStringLiteral("pType"), QStringLiteral("xs:double")},
                    {QStringLiteral("value"), 0.75},
                    {QStringLiteral("pUnit"), QStringLiteral("mm")}},
                QVariantMap {{QStringLiteral("pName"), QStringLiteral("Count")},
                    {QStringLiteral("pType"), 4}, {QStringLiteral("value"), 3}},
            }}};
        basic::UnitCatalog::instance();
        model::LocationMetaData record;
        QVERIFY(record.fromVariantMap(map));
        QVERIFY(record.fromVariantMap(map));
        const QList<model::zriPropertyData> entries = record.getPropertyEntries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0).name, QStringLiteral("Depth"));
        QCOMPARE(entries.at(0).dataType, int(model::DataTypeDouble));
        QCOMPARE(entries.at(0).value.userType(), int(QMetaType::QString));
        QCOMPARE(entries.at(0).value.toString(), QStringLiteral("0.75"));
        QCOMPARE(entries.at(1).dataType, int(model::DataTypeInt));
        QVERIFY(entries.at(1).unit.isEmpty());
        QVERIFY(entries.at(1).objectId.isEmpty());
        QVERIFY(entries.at(1).dataTypeName.isEmpty());
        QCOMPARE(entries.at(2).name, QStringLiteral("Depth"));
        // A known unit keeps its record.
        QCOMPARE(basic::UnitCatalog::unitName(QStringLiteral("mm")), QStringLiteral("Millimeter"));
    }

    void copiesAreIndependent()
    {
        model::LocationMetaData record = filled();
        const model::LocationMetaData copy = record;
        record.addPropertyEntry(entry(QStringLiteral("Extra"), 2, QStringLiteral("x"), QString()));
        record.setID(QStringLiteral("other"));
        QCOMPARE(copy.getPropertyEntries().size(), 2);
        QCOMPARE(copy.getID(), QStringLiteral("doc-1"));
    }

    void roundTripsThroughFiles()
    {
        const model::LocationMetaData record = filled();
        const QStringList expected = fields(record);

        model::LocationMetaData fromJson;
        QVERIFY(fromJson.fromJson(record.toJson()));
        QCOMPARE(fields(fromJson), expected);

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("meta.xml"));
        QVERIFY(record.writeXmlFile(path, QStringLiteral("MetaData")));
        QCOMPARE(fields(readBack(path)), expected);
    }

    // Geographic and projected model coordinates alike.
    void coordinatesKeepEveryDigit()
    {
        model::LocationMetaData record;
        record.setGeoLocation(basic::GeoLocation(52.123456789, -0.000123456789012));
        record.setModelRefPoint(geometry3D::Point(4523456.789, 5412345.678, 512.3456789));
        record.setBuildingStructureRefPosition(geometry2D::Point(123456.789, -1.23456789));
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("meta.xml"));
        QVERIFY(record.writeXmlFile(path, QStringLiteral("MetaData")));
        const model::LocationMetaData back = readBack(path);
        const basic::GeoLocation read = back.getGeoLocation();
        QCOMPARE(read.latitude, 52.123456789);
        QCOMPARE(read.longitude, -0.000123456789012);
        QCOMPARE(back.getModelRefPoint().x, 4523456.789);
        QCOMPARE(back.getModelRefPoint().y, 5412345.678);
        QCOMPARE(back.getModelRefPoint().z, 512.3456789);
        QCOMPARE(back.getBuildingStructureRefPosition().x, 123456.789);
        QCOMPARE(back.getBuildingStructureRefPosition().y, -1.23456789);

        model::LocationMetaData fromJson;
        QVERIFY(fromJson.fromJson(record.toJson()));
        QCOMPARE(fromJson.getGeoLocation().latitude, 52.123456789);
    }

    void oneEntryRoundTripsThroughXml()
    {
        model::LocationMetaData record;
        record.setReferenceDate(start);
        record.addPropertyEntry(
            entry(QStringLiteral("Width"), model::DataTypeDouble, 2.5, QStringLiteral("m")));
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("meta.xml"));
        QVERIFY(record.writeXmlFile(path, QStringLiteral("MetaData")));
        const QList<model::zriPropertyData> entries = readBack(path).getPropertyEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).name, QStringLiteral("Width"));
        QCOMPARE(entries.at(0).unit, QStringLiteral("m"));
    }
};

VELMAR_TEST(TestLocationMetaData)
#include "tst_locationmetadata.moc"
