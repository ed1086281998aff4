#include "fuzztargets.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QtTest>

// Every input that once made a reader crash or hang, kept below tests/data/fuzz/<target>/,
// is read again to its end.
class TestDamagedInputs : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase()
    {
        fuzzTargets::shutDown();
        testSupport::resetSingletons();
    }

    // Besides the kept inputs, every reader meets an empty file and one of bytes that no
    // format begins with.
    void readersSurviveTheInputsFuzzingFound_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        for (const QString& target : fuzzTargets::names()) {
            QTest::newRow(qPrintable(target + QStringLiteral("/empty"))) << target << QByteArray();
            QTest::newRow(qPrintable(target + QStringLiteral("/all bits set")))
                << target << QByteArray(4096, '\xff');
            const QDir folder(testSupport::dataPath(QStringLiteral("fuzz/") + target));
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(target + QLatin1Char('/') + name))
                    << target << testSupport::readFile(folder.filePath(name));
        }
    }
    void readersSurviveTheInputsFuzzingFound()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        QVERIFY(fuzzTargets::run(target, input) != -1000);
    }

    // Nesting as deep as once exhausted the readers' stack, made here rather than kept: each
    // reader refuses the file.
    void readersRefuseDeepNesting_data()
    {
        using testSupport::nested;
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        const int levels = 100000;
        QTest::newRow("gaeb") << "gaeb"
                              << "<GAEB><Award><BoQ><BoQBody>"
                + nested("<BoQCtgy><BoQBody>", {}, "</BoQBody></BoQCtgy>", levels / 2)
                + "</BoQBody></BoQ></Award></GAEB>";
        QTest::newRow("mpx") << "mpx"
                             << "<Project><Tasks><Task><UID>1</UID><OutlineNumber>1</OutlineNumber>"
                                "<Notes>"
                + nested("<p>", "x", "</p>", levels) + "</Notes></Task></Tasks></Project>";
        QTest::newRow("tilos") << "tilos"
                               << "<LPXFData><Projects><Project><ScheduleData><Tasks><Task><UID>"
                + nested("<b>", "1", "</b>", levels)
                + "</UID></Task></Tasks></ScheduleData></Project></Projects></LPXFData>";
        QTest::newRow("citygml")
            << "citygml"
            << "<CityModel><cityObjectMember><Building>"
                + nested("<consistsOfBuildingPart><BuildingPart>", {},
                    "</BuildingPart></consistsOfBuildingPart>", levels / 2)
                + "</Building></cityObjectMember></CityModel>";
        QTest::newRow("wrl") << "wrl"
                             << "#VRML V2.0 utf8\n"
                + nested("Transform { children [ ", "Shape { geometry Box { } }", " ] }\n", levels);
    }
    void readersRefuseDeepNesting()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        QVERIFY(fuzzTargets::run(target, input) < 0);
    }
};

VELMAR_TEST(TestDamagedInputs)
#include "tst_damagedinputs.moc"
