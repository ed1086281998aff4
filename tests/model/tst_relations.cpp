#include <model/relationlag.h>
#include <model/relations.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <limits>

namespace {

// The lag read back from the "lag" element the lag writes.
model::LagInfo roundTrip(const model::LagInfo& lag, QString* xml = nullptr)
{
    QString text;
    QXmlStreamWriter writer(&text);
    lag.writeXml(writer);
    writer.writeEndDocument();
    if (xml)
        *xml = text;
    QXmlStreamReader reader(text);
    reader.readNextStartElement();
    model::LagInfo read(9, 9.0, 9);
    if (!read.readXml(reader))
        return model::LagInfo(-99, 0.0, -99);
    return read;
}

} // namespace

class TestRelationLag : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndEquality()
    {
        const model::LagInfo lag;
        QCOMPARE(lag.type, 0);
        QCOMPARE(lag.value, 0.0);
        QCOMPARE(lag.unit, 10);
        QCOMPARE(lag.toString(), QStringLiteral("unknown"));

        QVERIFY(model::LagInfo(2, 1.5, 12) == model::LagInfo(2, 1.5, 12));
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(1, 1.5, 12));
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(2, 1.5, 11));
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(2, 1.25, 12));

        // A lag that is no number equals nothing but itself.
        const model::LagInfo nan(2, std::numeric_limits<double>::quiet_NaN(), 12);
        const model::LagInfo copy = nan;
        QVERIFY(nan == nan);
        QVERIFY(!(copy == nan));
    }

    void toText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("tiny lag") << 2 << 0.0005 << 12 << "FS";
        QTest::newRow("tiny negative lag") << 4 << -0.0009 << 12 << "SS";
        QTest::newRow("minutes") << 2 << 30.0 << 10 << "30 min FS";
        QTest::newRow("percent") << 3 << 25.4 << 1 << "25 % SF";
        QTest::newRow("days") << 1 << 2.5 << 12 << "2.5 d FF";
        QTest::newRow("weeks") << 4 << -1.0 << 13 << "-1.0 w SS";
        QTest::newRow("unknown codes") << 7 << 1.0 << 99 << "1.0 undefined unknown";
    }

    void toText()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, unit);
        QTEST(model::LagInfo(type, value, unit).toString(), "text");
    }

    void convertsBetweenUnits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("minutes to hours") << 90.0 << 10 << 11 << 1.5 << 1 << QString();
        QTest::newRow("same unit") << 90.0 << 10 << 10 << 90.0 << 0 << QString();
        QTest::newRow("weeks to days") << 2.0 << 13 << 12 << 14.0 << 1 << QString();
        QTest::newRow("months to days") << 1.0 << 14 << 12 << 30.0 << 1 << QString();
        QTest::newRow("from percent") << 50.0 << 1 << 12 << 0.0 << -1 << "Cannot convert from '%'";
        QTest::newRow("to percent") << 3.0 << 12 << 1 << 0.0 << -2 << "Cannot convert to '%'";
        // Codes without a length would otherwise give a negative lag.
        QTest::newRow("from an unknown unit")
            << 5.0 << 0 << 10 << 0.0 << -1 << "Cannot convert from 'undefined'";
        QTest::newRow("to an unknown unit")
            << 5.0 << 12 << 20 << 0.0 << -2 << "Cannot convert to 'undefined'";
    }

    void convertsBetweenUnits()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, target);
        basic::ErrorCode error(7, QStringLiteral("stale"));
        QTEST(model::LagInfo(2, value, unit).valueInUnit(error, target), "result");
        QTEST(error.code, "code");
        QTEST(error.text, "message");
    }

    void readsTypedLags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("days") << "3d" << 3.0 << 12;
        QTest::newRow("weeks in capitals") << "2 W" << 2.0 << 13;
        QTest::newRow("number alone") << "15" << 15.0 << 12;
        QTest::newRow("minutes") << "10min" << 10.0 << 10;
        QTest::newRow("months") << " 1.5 mon " << 1.5 << 14;
        QTest::newRow("percent") << "-20%" << -20.0 << 1;
        QTest::newRow("hours") << "4H" << 4.0 << 11;
        QTest::newRow("empty") << "" << 0.0 << 12;
        QTest::newRow("unreadable number") << "x d" << 0.0 << 12;
        QTest::newRow("comma is no decimal point") << "1,5h" << 0.0 << 11;
    }

    void readsTypedLags()
    {
        QFETCH(QString, text);
        model::LagInfo lag(3, 99.0, 99);
        lag.setFromText(text);
        QCOMPARE(lag.type, 3);
        QTEST(lag.value, "value");
        QTEST(lag.unit, "unit");
    }

    void xmlRoundTrip()
    {
        QString xml;
        const model::LagInfo read = roundTrip(model::LagInfo(4, 1.23456789, 11), &xml);
        QCOMPARE(xml.trimmed(), QStringLiteral("<lag type=\"4\" v=\"1.23457\" unit=\"11\"/>"));
        QCOMPARE(read, model::LagInfo(4, 1.23457, 11));
        QCOMPARE(roundTrip(model::LagInfo(2, -3.0, 14)), model::LagInfo(2, -3.0, 14));
    }

    void readsMissingAttributesAsZero()
    {
        QXmlStreamReader reader(QStringLiteral("<lag type=\"2\" v=\"x\"/>"));
        reader.readNextStartElement();
        model::LagInfo lag(1, 5.0, 12);
        QVERIFY(lag.readXml(reader));
        QCOMPARE(lag, model::LagInfo(2, 0.0, 0));
        // The reader is not moved.
        QVERIFY(reader.isStartElement());
        QCOMPARE(reader.name(), QLatin1String("lag"));
    }

    void refusesOtherElements()
    {
        QXmlStreamReader reader(QStringLiteral("<relation type=\"2\" v=\"1\" unit=\"12\"/>"));
        reader.readNextStartElement();
        model::LagInfo lag(1, 5.0, 13);
        QVERIFY(!lag.readXml(reader));
        QCOMPARE(lag, model::LagInfo(1, 5.0, 13));

        QXmlStreamReader empty(QString {});
        QVERIFY(!lag.readXml(empty));
        QCOMPARE(lag, model::LagInfo(1, 5.0, 13));
    }
};

VELMAR_TEST(TestRelationLag)

class TestObjectRelation : public QObject
{
    Q_OBJECT

private slots:
    void startsWithoutLinks()
    {
        model::ObjectRelation relation(nullptr);
        QCOMPARE(relation.getProject(), nullptr);
        QList<model::IObject*> sources;
        relation.getLinks()->getSourcesWithRecords(sources);
        QVERIFY(sources.isEmpty());
        QVERIFY(relation.getLinks()->getUnresolvedLinks().isEmpty());
    }

    void parsesRelationTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        // Without a link type the lag keeps its value (7) and unit (minutes).
        QTest::newRow("type in small letters") << "fs 12"
                                               << "12" << 2 << 0.0 << 12;
        QTest::newRow("lag, type, reference") << "2dSS A-7"
                                              << "A-7" << 4 << 2.0 << 12;
        QTest::newRow("lag with blanks") << " -1.5 w FF  B 2 "
                                         << "B 2" << 1 << -1.5 << 13;
        QTest::newRow("percent lag") << "50%SF x"
                                     << "x" << 3 << 50.0 << 1;
        QTest::newRow("reference alone") << " A-7 "
                                         << "A-7" << 2 << 7.0 << 10;
        QTest::newRow("type alone") << "SF"
                                    << "" << 3 << 0.0 << 12;
        QTest::newRow("reference may start with a type name") << "FF SS 3"
                                                              << "SS 3" << 1 << 0.0 << 12;
        QTest::newRow("later type names belong to the reference") << "1FS2FS3"
                                                                  << "2FS3" << 2 << 1.0 << 12;
        QTest::newRow("reference keeps its case") << "a-7"
                                                  << "a-7" << 2 << 7.0 << 10;
        QTest::newRow("case kept after a type") << "3h ss Task-b"
                                                << "Task-b" << 4 << 3.0 << 11;
        // Type names inside a reference are no link types.
        QTest::newRow("ff inside a reference") << "Staff-3"
                                               << "Staff-3" << 2 << 7.0 << 10;
        QTest::newRow("SS inside a reference") << "CLASS-2"
                                               << "CLASS-2" << 2 << 7.0 << 10;
        QTest::newRow("reference starting with type letters") << "FSA-1"
                                                              << "FSA-1" << 2 << 7.0 << 10;
        QTest::newRow("type before such a reference") << "2d SF Staff-FS"
                                                      << "Staff-FS" << 3 << 2.0 << 12;
        QTest::newRow("no lag before the letters") << "x FF 3"
                                                   << "x FF 3" << 2 << 7.0 << 10;
        QTest::newRow("empty") << ""
                               << "" << 2 << 7.0 << 10;
    }

    void parsesRelationTexts()
    {
        QFETCH(QString, text);
        model::LagInfo lag(0, 7.0, 10);
        QTEST(model::ObjectRelation::parseRelationText(text, lag), "reference");
        QTEST(lag.type, "type");
        QTEST(lag.value, "value");
        QTEST(lag.unit, "unit");
    }
};

VELMAR_TEST(TestObjectRelation)

#include "tst_relations.moc"
