#include "fuzztargets.h"

#include <skpStandIn/skpstandin.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/nesting.h>

#include <navigator/navigatorproject.h>
#include <persistence/projectsidefiles.h>

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

// The header of a 3DS chunk: its id and its length (the six bytes of the header included),
// little-endian.
QByteArray chunkHeader3ds(quint16 id, int bodySize)
{
    const quint32 length = quint32(bodySize) + 6;
    QByteArray bytes;
    bytes.append(char(id & 0xff)).append(char(id >> 8));
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((length >> shift) & 0xff));
    return bytes;
}

QByteArray chunk3ds(quint16 id, const QByteArray& body)
{
    return chunkHeader3ds(id, body.size()) + body;
}

// Chunks of one id, each inside the one before, each body beginning with the given bytes.
QByteArray nestedChunks3ds(quint16 id, const QByteArray& head, int levels)
{
    const int levelSize = head.size() + 6;
    QByteArray bytes;
    bytes.reserve(levels * levelSize);
    for (int level = 0; level < levels; ++level)
        bytes.append(chunkHeader3ds(id, (levels - level) * levelSize - 6)).append(head);
    return bytes;
}

// A 3DS file whose editor chunk holds the given chunks.
QByteArray file3ds(const QByteArray& editorChunks)
{
    return chunk3ds(0x4D4D, chunk3ds(0x3D3D, editorChunks));
}

namespace su = datamodelSKP::su;

// The SketchUp model in the tests' stand-in file format.
QByteArray fileSkp(const su::Model& model)
{
    testSupport::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("model.skp"));
    testSupport::SkpStandInFiles().save(model, path, 17);
    return testSupport::readFile(path);
}

// A model of groups, each inside the one before.
QByteArray nestedGroupsSkp(int levels)
{
    su::Model model;
    su::Entities* inner = &model.entities;
    for (int level = 0; level < levels; ++level) {
        inner->groups.push_back(std::make_unique<su::Group>());
        inner = &inner->groups.back()->entities;
    }
    return fileSkp(model);
}

// A model whose one component definition holds an instance of itself.
QByteArray selfHoldingDefinitionSkp()
{
    su::Model model;
    model.definitions.push_back(std::make_unique<su::ComponentDefinition>());
    su::ComponentDefinition* definition = model.definitions.back().get();
    definition->name = QStringLiteral("Loop");
    definition->entities.instances.push_back(std::make_unique<su::ComponentInstance>());
    definition->entities.instances.back()->definition = definition;
    return fileSkp(model);
}

// An MS Project XML plan of one task per outline level, each below the one before.
QByteArray outlinedPlanXml(int levels)
{
    QByteArray xml = "<Project><Tasks>";
    for (int level = 1; level <= levels; ++level)
        xml += QStringLiteral("<Task><UID>%1</UID><OutlineLevel>%1</OutlineLevel>"
                              "<Name>t%1</Name></Task>")
                   .arg(level)
                   .toUtf8();
    return xml + "</Tasks></Project>";
}

} // namespace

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

    // Every reader the project reaches through a list of its own is a target: the route of each
    // suffix the navigator adds files of (as its file dialog lists them), and each side file
    // of a project. A target takes the inputs of its own suffix.
    void everyReaderIsATarget()
    {
        const QStringList targets = fuzzTargets::names();
        QCOMPARE(QSet<QString>(targets.cbegin(), targets.cend()).size(), targets.size());
        const QString filter = velmarCore::NavigatorProject::modelFileFilter();
        QStringList suffixes;
        static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
        for (auto match = pattern.globalMatch(filter); match.hasNext();)
            suffixes << match.next().captured(1).toLower();
        QVERIFY(suffixes.contains(QStringLiteral("ifc")));
        for (const QString& suffix : qAsConst(suffixes)) {
            const QString target = QStringLiteral("add.") + suffix;
            QVERIFY2(targets.contains(target), qPrintable(target));
            QCOMPARE(fuzzTargets::suffix(target), suffix);
        }
        QVERIFY(!domainBim::sideFiles::all().isEmpty());
        for (const QString& suffix : domainBim::sideFiles::all()) {
            const QString target = QStringLiteral("side") + suffix;
            QVERIFY2(targets.contains(target), qPrintable(target));
            QCOMPARE(QLatin1Char('.') + fuzzTargets::suffix(target), suffix);
        }
    }

    // Besides the kept inputs, every reader meets an empty file and one of bytes that no
    // format begins with, neither of which any reader takes for a file of its format: the
    // import fails, and the opening of a project names the side file as damaged (code 2).
    void readersSurviveTheInputsFuzzingFound_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("noFile");
        for (const QString& target : fuzzTargets::names()) {
            QTest::newRow(qPrintable(target + QStringLiteral("/empty")))
                << target << QByteArray() << true;
            QTest::newRow(qPrintable(target + QStringLiteral("/all bits set")))
                << target << QByteArray(4096, '\xff') << true;
            const QDir folder(testSupport::dataPath(QStringLiteral("fuzz/") + target));
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(target + QLatin1Char('/') + name))
                    << target << testSupport::readFile(folder.filePath(name)) << false;
        }
    }
    void readersSurviveTheInputsFuzzingFound()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        QFETCH(bool, noFile);
        const int status = fuzzTargets::run(target, input);
        QVERIFY(status != -1000);
        if (!noFile)
            return;
        if (target.startsWith(QLatin1String("side.")))
            QCOMPARE(status, 2);
        else
            QVERIFY2(status <= 0, qPrintable(QString::number(status)));
    }

    // Nesting far deeper than any stack holds, made here rather than kept: each reader of a
    // nested structure refuses the file. The project's own files come with every element that
    // holds its own kind: containers, clash runs, groups, tasks and sets.
    void readersRefuseDeepNesting_data()
    {
        using testSupport::nested;
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        const int levels = 1000000;
        QTest::newRow("zrixml containers")
            << "zrixml"
            << "<objects zriversion=\"1.4\"><objectSection version=\"1.4\" unit=\"m\">"
               "<rootContainer ID=\"R\" name=\"Root\">"
                + nested("<container ID=\"c\">", {}, "</container>", levels)
                + "</rootContainer></objectSection></objects>";
        QTest::newRow("zrixml sets")
            << "zrixml"
            << "<objects zriversion=\"1.4\"><objectSection version=\"1.4\" unit=\"m\">"
               "<rootContainer ID=\"R\" name=\"Root\"/><setSection>"
                + nested("<container ID=\"s\" name=\"s\">", {}, "</container>", levels)
                + "</setSection></objectSection></objects>";
        QTest::newRow("tsxml tasks")
            << "tsxml"
            << "<objects zriversion=\"1.2\"><activitySection version=\"1.0\">"
                + nested("<task ID=\"t\" name=\"t\">", {}, "</task>", levels)
                + "</activitySection></objects>";
        QTest::newRow("clash containers") << "clash"
                                          << "<cditems ID=\"m\" name=\"Checks\"><elementSection>"
                + nested("<container ID=\"c\" name=\"c\">", {}, "</container>", levels)
                + "</elementSection></cditems>";
        QTest::newRow("clash runs") << "clash"
                                    << "<cditems ID=\"m\" name=\"Checks\"><elementSection>"
                + nested("<cdRun ID=\"r\" name=\"r\">", {}, "</cdRun>", levels)
                + "</elementSection></cditems>";
        QTest::newRow("qa containers") << "qa"
                                       << "<objectcheck ID=\"m\" name=\"Checks\"><elementSection>"
                + nested("<container ID=\"c\" name=\"c\">", {}, "</container>", levels)
                + "</elementSection></objectcheck>";
        QTest::newRow("qaattr groups")
            << "qaattr"
            << "<objectcheck><checkruns><checkrun name=\"A\" active=\"1\">"
                + nested("<c name=\"g\">", {}, "</c>", levels)
                + "</checkrun></checkruns></objectcheck>";
        QTest::newRow("vpxml") << "vpxml"
                               << "<viewpointlist><vpt ID=\"v1\" name=\"v\">"
                + nested("<camera>", {}, "</camera>", levels) + "</vpt></viewpointlist>";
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
        QTest::newRow("citygml") << "citygml"
                                 << "<CityModel><cityObjectMember><Building>"
                + nested("<consistsOfBuildingPart><BuildingPart>", {},
                    "</BuildingPart></consistsOfBuildingPart>", levels / 2)
                + "</Building></cityObjectMember></CityModel>";
        // Face lists holding face lists, and texture maps holding texture maps.
        QTest::newRow("3ds faces")
            << "3ds"
            << file3ds(chunk3ds(0x4000,
                   QByteArray("m", 2)
                       + chunk3ds(0x4100, nestedChunks3ds(0x4120, QByteArray(2, 0), levels))));
        QTest::newRow("3ds texture maps")
            << "3ds" << file3ds(chunk3ds(0xAFFF, nestedChunks3ds(0xA200, {}, levels)));
        QTest::newRow("wrl") << "wrl"
                             << "#VRML V2.0 utf8\n"
                + nested("Transform { children [ ", "Shape { geometry Box { } }", " ] }\n", levels);
        QTest::newRow("wrl switches") << "wrl"
                                      << "#VRML V2.0 utf8\n"
                + nested("Switch { whichChoice 0 choice [ ", "Shape { }", " ] }\n", levels);
        QTest::newRow("wrl declarations")
            << "wrl"
            << "#VRML V2.0 utf8\n" + nested("PROTO P [ ] { ", "Shape { }", " }\n", levels);
        // The stand-in files of the SketchUp interface and of the Asta Powerproject automation
        // hold no more than a few levels past the limit; a definition holding an instance of
        // itself nests without end.
        const int pastTheLimit = basic::maximumNestingDepth + 2;
        QTest::newRow("skp groups") << "skp" << nestedGroupsSkp(pastTheLimit);
        QTest::newRow("skp definitions") << "skp" << selfHoldingDefinitionSkp();
        QTest::newRow("astapp bars") << "astapp" << outlinedPlanXml(pastTheLimit);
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
