/*
 * Checks parsing, and the reading of entities, against fixture files with known contents. Most
 * tests parse a fixture with an IfcParseWrapper, build an IfcHelper on the file it holds, and
 * query by entity number, the number after # in the file. The helper works on the wrapper's file,
 * so the wrapper is declared first and outlives it. Results come back through reference arguments,
 * which many tests reuse between calls on purpose, to see what a call overwrites, adds to or
 * leaves alone.
 */
#include <ifcShared/ifchelper.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <basic/identifiers.h>

#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <sstream>

using datamodelIFC::IfcHelper;
using datamodelIFC::IfcParseWrapper;
using IfcParse::IfcEntity;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/ifc/") + name);
}

// Keeps the order and any duplicates of the list, so comparing the names also checks the order in
// which a reader returned the entities.
QStringList namesOf(const QList<IfcEntity*>& entities)
{
    QStringList names;
    for (const IfcEntity* entity : entities)
        names << QString::fromStdString(entity->getString("Name"));
    return names;
}

} // namespace

// The parse wrapper that owns a parsed file, and the readers that answer questions about it.
class TestIfcReaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every test function, and around each row of a
    // data-driven one, so the rows do not share singleton state either.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void parseKeepsTheFileAndReportsProgress()
    {
        std::ostringstream importLog;
        IfcParse::Logger::setOutput(&importLog);
        IfcParseWrapper wrapper;
        testSupport::RecordingProgress progress;
        const basic::ErrorCode result = wrapper.parse(fixture("entities_ifc4.ifc"), &progress);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QVERIFY(wrapper.file());
        // The progress object is declared after the wrapper and destroyed before it. The null
        // checked here means that the file, which lives longer, keeps no pointer to it once
        // parsing is over.
        QCOMPARE(wrapper.file()->progress(), nullptr);
        QVERIFY(!progress.fractions.isEmpty());
        QCOMPARE(progress.fractions.last(), 1.0);
        QCOMPARE(wrapper.getEntity(10)->typeName(), std::string("IfcWall"));
        // A number the file does not use gives null, not an error.
        QCOMPARE(wrapper.getEntity(9999), nullptr);
        // The output set before the parse is set again afterwards.
        QCOMPARE(IfcParse::Logger::output(), &importLog);
        // The stream is a local of this function, so the logger is given null before the stream
        // goes away.
        IfcParse::Logger::setOutput(nullptr);
    }

    void parseFailuresLeaveNoFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no STEP text") << QByteArray("hello") << -1 << "Could not initialize file.";
        QTest::newRow("empty file") << QByteArray() << -1 << "Could not initialize file.";
        // Entity #1 is well formed and the @ in #2 belongs to no STEP token, so parsing breaks off
        // inside the data section, after an entity that can be read. That gives -2, whereas text
        // that is no STEP file at all gives -1.
        QTest::newRow("unreadable token")
            << QByteArray("ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                          "#1=IFCWALL('2O2Fr$t4X7Zf8NOew3FLOH',$,'Wall',$,$,$,$,$,$);\n#2=IFCWALL(@);\n"
                          "ENDSEC;\nEND-ISO-10303-21;\n")
            << -2 << "Parsing terminated.";
    }

    void parseFailuresLeaveNoFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        QFETCH(QString, message);
        testSupport::TempFolder folder;
        IfcParseWrapper wrapper;
        // A good file is parsed first, so the wrapper already holds one when the bad text arrives.
        // The null file below then shows that a failed parse drops the earlier file too, instead
        // of leaving its entities to be found.
        QCOMPARE(wrapper.parse(fixture("entities_ifc4.ifc"), nullptr).code, 1);
        const basic::ErrorCode result = wrapper.parse(folder.writeFile("bad.ifc", text), nullptr);
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, message);
        QCOMPARE(wrapper.file(), nullptr);
        QCOMPARE(wrapper.getEntity(1), nullptr);
        // Only bad.ifc was written to the folder, so this path does not exist. It gives -1, like a
        // file without STEP text.
        QCOMPARE(wrapper.parse(folder.filePath("missing.ifc"), nullptr).code, -1);
    }

    void readsApplicationAndOwnerHistory()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("entities_ifc4.ifc"), nullptr).code, 1);
        IfcHelper helper(wrapper.file());
        QString developer, version, fullName, identifier;
        QVERIFY(helper.getIfcApplicationData(developer, version, fullName, identifier));
        QCOMPARE(developer, QStringLiteral("M\u00FCller Bau"));
        QCOMPARE(version, QStringLiteral("2.1"));
        QCOMPARE(fullName, QStringLiteral("Planner \u00DCber"));
        QCOMPARE(identifier, QStringLiteral("PLN"));

        QString text;
        // The text is built as person, developer in brackets, then change action. The history of
        // 10 yields no person, so the text starts at the bracket, without a leading space; 11
        // below has all three parts.
        QVERIFY(helper.getOwnerHistoryText(10, text));
        QCOMPARE(text, QStringLiteral("(M\u00FCller Bau) : ADDED"));
        text.clear();
        QVERIFY(helper.getOwnerHistoryText(11, text));
        QCOMPARE(text, QStringLiteral("Anna (M\u00FCller Bau) : MODIFIED"));
        // Appended to what the text held; without owner history, or for no root, false.
        text = QStringLiteral("x");
        // The space between x and the bracket is put in because the text was not empty: the same
        // call on an empty text gave none.
        QVERIFY(helper.getOwnerHistoryText(10, text));
        QCOMPARE(text, QStringLiteral("x (M\u00FCller Bau) : ADDED"));
        text.clear();
        QVERIFY(!helper.getOwnerHistoryText(12, text));
        QVERIFY(!helper.getOwnerHistoryText(42, text));
        QVERIFY(text.isEmpty());
        // A history without change action cannot be read whole: what was read stays.
        QVERIFY(!helper.getOwnerHistoryText(13, text));
        QCOMPARE(text, QStringLiteral("Anna (M\u00FCller Bau)"));

        IfcParseWrapper empty;
        QVERIFY(empty.parse(fixture("small_ifc4.ifc"), nullptr).succeeded());
        QVERIFY(!IfcHelper(empty.file()).getIfcApplicationData(developer, version, fullName, identifier));
        // The failed call leaves the developer read from the first file in place, so a caller has
        // to go by the return value and not by the strings.
        QCOMPARE(developer, QStringLiteral("M\u00FCller Bau"));
    }

    void readsPropertySetsAndQuantities()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("entities_ifc4.ifc"), nullptr).code, 1);
        IfcHelper helper(wrapper.file());
        // Its own sets in file order (a relation without definition passed over, a set of two
        // read whole), then those of its type; quantities apart.
        QList<IfcEntity*> sets;
        QVERIFY(helper.getIfcPropertySets(10, sets));
        QCOMPARE(namesOf(sets),
            QStringList({"Pset_WallCommon", "Pset_First", "Pset_Second", "Pset_Type"}));
        QList<IfcEntity*> quantities;
        QVERIFY(helper.getIfcElementQuantities(10, quantities));
        QCOMPARE(namesOf(quantities), QStringList({"Qto_WallBaseQuantities"}));
        // A product without relations answers true with nothing; no product answers false.
        QVERIFY(helper.getIfcPropertySets(11, sets));
        QCOMPARE(sets.size(), 4);
        QVERIFY(!helper.getIfcPropertySets(20, sets));
        QVERIFY(!helper.getIfcElementQuantities(9999, quantities));
        QCOMPARE(sets.size(), 4);
        QCOMPARE(quantities.size(), 1);
    }

    void readsGeometryLayersAndGrids()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("entities_ifc4.ifc"), nullptr).code, 1);
        IfcHelper helper(wrapper.file());

        QList<geometry3D::Point> points;
        QVERIFY(helper.getPolylinePoints(42, points));
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0), geometry3D::Point(0, 0, 0));
        QCOMPARE(points.at(1), geometry3D::Point(1, 2, 3));
        // Entity 41 is refused as a polyline, and the two points read from 42 stay in the list.
        QVERIFY(!helper.getPolylinePoints(41, points));
        QCOMPARE(points.size(), 2);

        QSet<QString> layers;
        helper.getLayerNames(10, layers);
        QCOMPARE(layers, QSet<QString>({"A-WALL", "A-AXIS"}));
        // The names go into the same set as before; 11 brings no new one, and the two from 10 are
        // kept.
        helper.getLayerNames(11, layers);
        QCOMPARE(layers.size(), 2);

        // The starting values differ from the expected ones, so each comparison proves a write.
        // Axis 71 then works the other way round: the tag A and the true left by axis 70 must turn
        // into an empty tag and false.
        QString tag = QStringLiteral("old");
        int curve = 0;
        bool sameSense = false;
        QVERIFY(helper.getGridAxisData(70, tag, curve, sameSense));
        QCOMPARE(tag, QStringLiteral("A"));
        QCOMPARE(curve, 42);
        QVERIFY(sameSense);
        QVERIFY(helper.getGridAxisData(71, tag, curve, sameSense));
        QVERIFY(tag.isEmpty());
        QVERIFY(!sameSense);
        // 72 is a grid, read as such below, and not a grid axis.
        QVERIFY(!helper.getGridAxisData(72, tag, curve, sameSense));

        QString globalId, name, description, objectType;
        // Starts at -1 so that the 0 expected from grid 72 must have been written by the call.
        // Grid 73 gives the entity number 80 instead.
        int placement = -1;
        int representation = -1;
        QList<int> u, v, w;
        QVERIFY(helper.getGridData(
            72, globalId, name, description, objectType, placement, representation, u, v, w));
        QCOMPARE(globalId, QStringLiteral("2O2Fr$t4X7Zf8NOew3FLOI"));
        QCOMPARE(name, QStringLiteral("Grid"));
        QCOMPARE(description, QStringLiteral("Main grid"));
        QVERIFY(objectType.isEmpty());
        QCOMPARE(placement, 0);
        QCOMPARE(representation, 0);
        QCOMPARE(u, QList<int>({70}));
        QCOMPARE(v, QList<int>({71}));
        QVERIFY(w.isEmpty());
        // Without UAxes the other lists are still read.
        u.clear();
        v.clear();
        QVERIFY(helper.getGridData(
            73, globalId, name, description, objectType, placement, representation, u, v, w));
        // The name still held Grid from 72, so an absent attribute empties the string.
        QVERIFY(name.isEmpty());
        QCOMPARE(objectType, QStringLiteral("Site grid"));
        QCOMPARE(placement, 80);
        QVERIFY(u.isEmpty());
        QCOMPARE(v, QList<int>({70}));
        // The axes keep the order of the file, 71 before 70, and are not sorted by number.
        QCOMPARE(w, QList<int>({71, 70}));
        QVERIFY(!helper.getGridData(
            70, globalId, name, description, objectType, placement, representation, u, v, w));
    }

    void takesDecodedTextAsItIs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("utf-8") << QByteArray("M\xC3\xBCller") << QStringLiteral("M\u00FCller");
        // In the encoding of STEP files these would be directives: \X\FC stands for the character
        // 0xFC, a u with umlaut, and \S\D for the one 128 above D, an A with umlaut. Decoding them
        // a second time would damage text such as a Windows path.
        QTest::newRow("backslashes stay") << QByteArray("C:\\S\\Data \\X\\FC")
                                          << QStringLiteral("C:\\S\\Data \\X\\FC");
    }

    void takesDecodedTextAsItIs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, decoded);
        QCOMPARE(IfcHelper::decodeStepString(text.toStdString()), decoded);
    }

    void decodesInTheCompatibilityMode()
    {
        IfcParse::CharacterDecoder::setCompatibilityMode(true);
        // The byte 0xFC alone is not valid UTF-8. In this mode it is read as the character of the
        // same number, U+00FC.
        const QString decoded = IfcHelper::decodeStepString(std::string("M\xFCller"));
        // The mode is set on the class and not on an object. It is switched back before the
        // comparison because a failing QCOMPARE returns at once and would skip a reset placed
        // after it.
        IfcParse::CharacterDecoder::setCompatibilityMode(false);
        QCOMPARE(decoded, QStringLiteral("M\u00FCller"));
    }

    void makesGlobalIds()
    {
        const QString globalId = QStringLiteral("2O2Fr$t4X7Zf8NOew3FLOH");
        // A valid 22-character IFC id is passed through unchanged, while an ordinary GUID, below,
        // is converted to the same id that toIfcGuid gives.
        QCOMPARE(QString::fromStdString(datamodelIFC::globalIdForIfc(globalId)), globalId);
        const QString guid = basic::createGuid();
        QCOMPARE(QString::fromStdString(datamodelIFC::globalIdForIfc(guid)), basic::toIfcGuid(guid));
        for (const QString& other : {QStringLiteral("wall-17"), QString(),
                 QStringLiteral("00000000-0000-0000-0000-000000000000")}) {
            // For these inputs just the form of the result is checked, not its value; a failure
            // prints the input concerned.
            const QString made = QString::fromStdString(datamodelIFC::globalIdForIfc(other));
            QVERIFY2(basic::isIfcGuid(made), qPrintable(other));
        }
    }
};

VELMAR_TEST(TestIfcReaders)
#include "tst_ifcreaders.moc"
