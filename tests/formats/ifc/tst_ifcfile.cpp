/*
 * Runs the STEP reader over fixtures and over small files written on the spot, then checks the
 * instances, attributes, inverse attributes, log lines and progress that result. Most tests go
 * through parsed(), which hands back an IfcFile that owns its entities; the entity pointers are
 * valid as long as that file lives. Attributes are typed when they are first read, so the order of
 * reading, changing, writing and releasing matters in many of these tests. The Logger is static
 * and shared by the files, so tests that compare a whole log take care of what was logged before.
 */
#include <ifcparse/exception.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>
#include <ifcparse/schema.h>
#include <ifcparse/steplexer.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <sstream>

using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::IfcFile;
using IfcParse::Logger;
namespace Type = Ifc4x1::Type;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/ifc/") + name);
}

// Null means that init refused the file. A file whose parse broke off midway still comes back,
// with the instances read so far, so tests that need a whole file also look at the log.
std::unique_ptr<IfcFile> parsed(const QString& path)
{
    auto file = std::make_unique<IfcFile>();
    if (!file->init(QFile::encodeName(path).toStdString()))
        return nullptr;
    return file;
}

// The order of the list is kept, so comparing the result checks the order of the instances as well
// as their numbers. The entities must not be null.
QList<unsigned int> ids(const std::vector<IfcEntity*>& entities)
{
    QList<unsigned int> result;
    for (const IfcEntity* e : entities)
        result << e->id();
    return result;
}

// Trimming removes the line break after the last message, which lets tests compare a single line
// exactly or ask how the log ends.
QString logText()
{
    return QString::fromStdString(Logger::log()).trimmed();
}

const QByteArray header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                          "FILE_NAME('t.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n";

} // namespace

// Goes from lookup and typed access through changes, release and older schemas to damaged input
// and whole sample files.
class TestIfcFile : public QObject
{
    Q_OBJECT

private slots:
    // The log and other shared state must not carry over from one test to the next, even after a
    // test that failed halfway.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void indexesInstancesByNumberAndByTypeInFileOrder()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        QCOMPARE(QString::fromStdString(file->schemaName()), QStringLiteral("IFC4"));
        QCOMPARE(file->instanceCount(), size_t(19));
        QCOMPARE(QString::fromStdString(file->entityById(10)->typeName()), QStringLiteral("IfcWall"));
        QCOMPARE(file->entityById(10), file->findEntity(10));
        // Asking by type includes subtypes: #11 is an IfcWallStandardCase and is listed among the
        // walls, while the call that excludes subtypes gives #10 alone.
        QCOMPARE(ids(file->instancesByType(Type::IfcWall)), (QList<unsigned int>{10, 11}));
        QCOMPARE(ids(file->instancesByTypeExcludingSubtypes(Type::IfcWall)), QList<unsigned int>{10});
        QCOMPARE(ids(file->instancesByType(Type::IfcProduct)), (QList<unsigned int>{10, 11, 12, 13}));
        // The lookup by name ignores case.
        QCOMPARE(ids(file->instancesByTypeName("ifcwallstandardcase")), QList<unsigned int>{11});
        QVERIFY(file->instancesByType(Type::IfcDoor).empty());
        // Unknown entities carry the type -1, and this file holds one, yet -1 is no type to ask
        // for and gives an empty list.
        QVERIFY(file->instancesByType(-1).empty());
        // The two lookups differ in how they fail: findEntity returns null, entityById throws. Use
        // the first where a number may be absent.
        QVERIFY(!file->findEntity(999));
        QVERIFY(!file->findEntity(0));
        try {
            file->entityById(999);
            QFAIL("no exception");
        } catch (const IfcException& e) {
            QCOMPARE(QString(e.what()), QStringLiteral("No entity with id #999 available in file!"));
        }
        // Looks for this one message instead of an empty log, since the fixture's unknown entity
        // leaves a warning there.
        QVERIFY(!logText().contains(QStringLiteral("Parsing terminated")));
    }

    void typesAttributesWhenTheyAreRead()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        IfcEntity* project = file->entityById(1);
        QCOMPARE(QString::fromStdString(project->getString("Name")), QStringLiteral("Project M\u00fcller"));
        // Instance 1 refers to instance 20, which stands later in the file, so references are
        // resolved when they are asked for and not while the line is parsed.
        QCOMPARE(ids(project->getEntities("RepresentationContexts")), QList<unsigned int>{20}); // forward
        QCOMPARE(project->getEntity("UnitsInContext")->id(), 30u);
        IfcEntity* context = file->entityById(20);
        QCOMPARE(context->getDouble("Precision"), 1e-5);
        QCOMPARE(context->getInt("CoordinateSpaceDimension"), 3LL);
        // The file writes these as 0., -1.5E3 and +2.; an exponent and a leading plus sign are
        // both understood.
        QCOMPARE(file->entityById(22)->getDoubles("Coordinates"), (std::vector<double>{0.0, -1500.0, 2.0}));
        IfcEntity* wall = file->entityById(10);
        QCOMPARE(QString::fromStdString(wall->getEnum("PredefinedType")), QStringLiteral("SOLIDWALL"));
        QCOMPARE(QString::fromStdString(wall->getString("Tag")), QStringLiteral("T-17"));
        QVERIFY(wall->is(Type::IfcElement));
        QVERIFY(!wall->is(Type::IfcWallStandardCase));
        // isSet answers false for an attribute without a value and also for a name the entity does
        // not have, where get would throw.
        QVERIFY(!file->entityById(11)->isSet("Tag"));
        QVERIFY(!file->entityById(11)->isSet("NoSuchAttribute"));

        // A typed value such as IFCPOSITIVELENGTHMEASURE(240) keeps the name of its type, and the
        // conversions reach through it to the value inside.
        const Argument& width = file->entityById(40)->get("NominalValue");
        QCOMPARE(QString::fromStdString(width.typeName()), QStringLiteral("IfcPositiveLengthMeasure"));
        QCOMPARE(width.toDouble(), 240.0); // written without a point
        QVERIFY(file->entityById(41)->get("NominalValue").toBool());
        // The asterisk in the file is a kind of its own, distinct from an attribute that is not
        // set.
        QCOMPARE(file->entityById(31)->get("Dimensions").kind(), Argument::Kind::Derived);
        const Argument& points = file->entityById(60)->get("CoordList");
        QCOMPARE(points.items().size(), size_t(3));
        // The list is nested: the third point, then its second coordinate.
        QCOMPARE(points.items()[2].items()[1].toDouble(), 1.0);
    }

    // The attribute column also selects the call: a plain name is read as a string, a trailing
    // !enum reads an enumeration, and a leading inverse: asks for an inverse attribute.
    void wrongAccessThrowsWithTheInstanceAndAttribute_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("message");
        QTest::newRow("unset") << 11u << "Tag" << "#11 IfcWallStandardCase.Tag: the attribute is not set";
        QTest::newRow("other kind") << 10u << "Name!enum" << "#10 IfcWall.Name: expected an enumeration, found a string";
        QTest::newRow("no such attribute") << 10u << "Height" << "#10 IfcWall has no attribute Height";
        QTest::newRow("no such inverse") << 10u << "inverse:Height" << "#10 IfcWall has no inverse attribute Height";
    }

    void wrongAccessThrowsWithTheInstanceAndAttribute()
    {
        QFETCH(unsigned int, id);
        QFETCH(QString, attribute);
        QFETCH(QString, message);
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        const IfcEntity* entity = file->entityById(id);
        try {
            // The markers are cut off again before the call: Name!enum loses its last 5
            // characters, inverse:Height its first 8.
            if (attribute.startsWith(QStringLiteral("inverse:")))
                entity->getInverse(attribute.mid(8).toStdString());
            else if (attribute.endsWith(QStringLiteral("!enum")))
                entity->getEnum(attribute.chopped(5).toStdString());
            else
                entity->getString(attribute.toStdString());
            // Reached when the call did not throw, so a silent success fails the test.
            QFAIL("no exception");
        } catch (const IfcException& e) {
            QCOMPARE(QString(e.what()), message);
        }
    }

    void inverseAttributesFollowTheFileAndItsChanges()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        IfcEntity* wall = file->entityById(10);
        QCOMPARE(ids(wall->getInverse("IsDefinedBy")), QList<unsigned int>{43}); // listed twice, once here
        QCOMPARE(ids(file->entityById(11)->getInverse("IsDefinedBy")), QList<unsigned int>{43});
        QCOMPARE(ids(wall->getInverse("IsTypedBy")), QList<unsigned int>{45});
        QCOMPARE(ids(file->entityById(44)->getInverse("Types")), QList<unsigned int>{45});
        QCOMPARE(ids(file->entityById(40)->getInverse("PartOfPset")), QList<unsigned int>{42});
        // Product 12 starts without a relation, which makes its appearance after the change below
        // meaningful.
        QVERIFY(file->entityById(12)->getInverse("IsDefinedBy").empty());

        IfcEntity* relation = file->entityById(43);
        // The inverse attributes of the wall have been asked for already. After the change they
        // must be worked out anew: the relation leaves the wall and appears at product 12, though
        // neither product was touched itself.
        relation->set("RelatedObjects", Argument::list({Argument::reference(12)}));
        QVERIFY(wall->getInverse("IsDefinedBy").empty());
        QCOMPARE(ids(file->entityById(12)->getInverse("IsDefinedBy")), QList<unsigned int>{43});
        QCOMPARE(ids(relation->getEntities("RelatedObjects")), QList<unsigned int>{12});
    }

    void changedAttributesAndStepText()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        IfcEntity* point = file->entityById(22);
        // An instance whose attributes nobody has read is written with the text of the file, here
        // with -1.5E3 and +2. as they stand.
        QCOMPARE(QString::fromStdString(point->toString()), QStringLiteral("#22=IFCCARTESIANPOINT((0.,-1.5E3,+2.));"));
        point->getDoubles("Coordinates");
        // After one read the text comes from the typed values, so the same numbers appear in the
        // writer's own form: -1500. and 2. instead.
        QCOMPARE(QString::fromStdString(point->toString()), QStringLiteral("#22=IFCCARTESIANPOINT((0.,-1500.,2.));"));

        IfcEntity* wall = file->entityById(11);
        wall->set("Name", Argument::string("Wand \u00c4'1"));
        // Index 8 is PredefinedType, the ninth and last attribute of the entity, so index 9 below
        // is out of range and throws.
        wall->setArgument(8, Argument::enumeration("PARTITIONING"));
        QCOMPARE(QString::fromStdString(wall->getString("Name")), QStringLiteral("Wand \u00c4'1"));
        QCOMPARE(QString::fromStdString(wall->toString()),
                 QStringLiteral("#11=IFCWALLSTANDARDCASE('1kTvXnbbzCWw8lcMd1dR4o',$,'Wand \\X2\\00C4\\X0\\''1',"
                                "$,$,$,$,$,.PARTITIONING.);"));
        QVERIFY_EXCEPTION_THROWN(wall->setArgument(9, Argument()), IfcException);
        // An entity outside the schema cannot be changed, not even at index 0, where it does have
        // a value.
        QVERIFY_EXCEPTION_THROWN(file->entityById(50)->setArgument(0, Argument()), IfcException);
        const Argument real = Argument::list({Argument::real(1e-5), Argument::real(2), Argument::real(-0.25)});
        // A real is written with a point even when it is whole, so 2 becomes 2. and cannot be read
        // back as an integer; 1e-5 becomes 1.E-05.
        QCOMPARE(QString::fromStdString(real.toStep()), QStringLiteral("(1.E-05,2.,-0.25)"));
    }

    // Freed attributes are typed again from the file and read as before, through the same
    // handles; attributes changed in memory stay, and the inverse attributes that follow them.
    void releasedAttributesReadAsBefore()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        // Both changes come before the release, one to a reference list and one to a string,
        // because the file's text knows neither and could not restore them.
        IfcEntity* relation = file->entityById(43);
        relation->set("RelatedObjects", Argument::list({Argument::reference(12)}));
        file->entityById(11)->set("Name", Argument::string("Wand 2"));
        const std::vector<IfcEntity*> handles = file->instances();
        // Copies every argument by value. References into the entities would not outlast the
        // release that this snapshot is compared across.
        const auto values = [&handles] {
            std::vector<std::vector<Argument>> result;
            for (const IfcEntity* entity : handles) {
                result.emplace_back();
                for (int a = 0; a < entity->argumentCount(); ++a)
                    result.back().push_back(entity->argument(a));
            }
            return result;
        };
        const std::vector<std::vector<Argument>> before = values();

        QVERIFY(file->releaseAttributes());
        // The text given back is paged in again when the attributes are read anew.
        file->releaseText();
        // Entities stay at the same addresses; it is their typed values that go, so pointers held
        // elsewhere remain usable.
        QVERIFY(file->instances() == handles);
        QVERIFY(values() == before);
        QCOMPARE(QString::fromStdString(file->entityById(11)->getString("Name")), QStringLiteral("Wand 2"));
        QCOMPARE(ids(file->entityById(12)->getInverse("IsDefinedBy")), QList<unsigned int>{43});
        // The change to the relation still counts after the release: had it been typed again from
        // the file, the wall would be back in it.
        QVERIFY(file->entityById(10)->getInverse("IsDefinedBy").empty());

        // One instance alone: a changed one keeps its attributes.
        IfcEntity* width = file->entityById(40);
        // Reading the value first makes sure that there is something typed to free.
        QCOMPARE(width->get("NominalValue").toDouble(), 240.0);
        QVERIFY(width->releaseArguments());
        QCOMPARE(width->get("NominalValue").toDouble(), 240.0);
        // False tells the caller that nothing was freed. The changed list exists in memory alone,
        // so dropping it would bring back the objects written in the file.
        QVERIFY(!relation->releaseArguments());
        QCOMPARE(ids(relation->getEntities("RelatedObjects")), QList<unsigned int>{12});
    }

    // Nothing is freed while other threads may read the attributes: a reference taken before
    // stays valid.
    void attributesStayWhileThreadsRead()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        IfcEntity* project = file->entityById(1);
        // A reference into the entity, not a copy, so it would dangle if the attributes were freed
        // while the block below runs.
        const Argument& name = project->get("Name");
        {
            // The guard works by its lifetime: while it exists both release calls refuse and
            // return false, and leaving the block allows them again.
            const IfcFile::ReadingThreads reading(*file);
            QVERIFY(!file->releaseAttributes());
            QVERIFY(!project->releaseArguments());
            QCOMPARE(QString::fromStdString(name.toString()), QStringLiteral("Project M\u00fcller"));
        }
        // With the guard gone the release succeeds and name may no longer be used, so the last
        // check reads the attribute anew through the entity.
        QVERIFY(project->releaseArguments());
        QVERIFY(file->releaseAttributes());
        QCOMPARE(QString::fromStdString(project->getString("Name")), QStringLiteral("Project M\u00fcller"));
    }

    // An IFC2X3 file through the IFC4X1 schema: a missing attribute throws when it is read, a
    // surplus one is kept without a name.
    void readsOlderSchemasLeniently()
    {
        auto file = parsed(fixture("small_ifc2x3.ifc"));
        QVERIFY(file);
        QCOMPARE(QString::fromStdString(file->schemaName()), QStringLiteral("IFC2X3"));
        IfcEntity* wall = file->entityById(1);
        // The count is that of the values written in the file, one less than the IFC4X1 entity has
        // attributes.
        QCOMPARE(wall->argumentCount(), 8);
        QCOMPARE(QString::fromStdString(wall->getString("Name")), QStringLiteral("Wall"));
        // Reading an attribute that the older schema lacks throws, whereas isSet reports false, so
        // code that has to accept older files can ask first.
        QVERIFY_EXCEPTION_THROWN(wall->get("PredefinedType"), IfcException);
        QVERIFY(!wall->isSet("PredefinedType"));
        IfcEntity* concrete = file->entityById(2);
        QCOMPARE(QString::fromStdString(concrete->getString("Name")), QStringLiteral("Concrete"));
        QVERIFY_EXCEPTION_THROWN(concrete->getString("Category"), IfcException);
        IfcEntity* steel = file->entityById(3);
        // The fourth value has no counterpart in the schema's material and can be reached by index
        // alone, as the call to argument(3) shows.
        QCOMPARE(steel->argumentCount(), 4);
        QCOMPARE(QString::fromStdString(steel->getString("Category")), QStringLiteral("Structural"));
        QCOMPARE(QString::fromStdString(steel->argument(3).toString()), QStringLiteral("surplus"));
        QCOMPARE(ids(wall->getInverse("HasAssociations")), QList<unsigned int>{4});
    }

    void keepsInstancesOfUnknownEntities()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        IfcEntity* unknown = file->entityById(50);
        QCOMPARE(unknown->type(), -1);
        // A known type reports its name in the schema's spelling, as with IfcWall; an unknown one
        // reports the upper case spelling of the file.
        QCOMPARE(QString::fromStdString(unknown->typeName()), QStringLiteral("IFCVELMARPRIVATEENTITY"));
        QVERIFY(!unknown->is(Type::IfcRoot));
        // Without a schema entry there are no attribute names: values are read by index, and get
        // with a name throws.
        QCOMPARE(unknown->argument(1).toInt(), 1LL);
        QVERIFY_EXCEPTION_THROWN(unknown->get("Name"), IfcException);
        QCOMPARE(ids(file->instancesByTypeName("IfcVelmarPrivateEntity")), QList<unsigned int>{50});
        QCOMPARE(QString::fromStdString(unknown->toString()), QStringLiteral("#50=IFCVELMARPRIVATEENTITY('x',1);"));
        QVERIFY(logText().contains(QStringLiteral("[Warning] Entity IFCVELMARPRIVATEENTITY is not in the IFC4X1 schema")));
    }

    // Products of IFC2X3 and IFC4X3 that IFC4X1 lacks are read as the nearest supertype it has,
    // in files of their own schema only, and keep their own type name.
    void readsForeignProductsAsTheirStandIn_data()
    {
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<int>("standIn"); // -1: unknown
        QTest::addColumn<QString>("typeName");
        const QByteArray point = "#1=IFCELECTRICDISTRIBUTIONPOINT('2O2Fr$t4X7Zf8NOew3FLOH',$,'Panel',$,$,$,$,$,.ALARMPANEL.,$);";
        const QByteArray road = "#1=IFCROAD('2O2Fr$t4X7Zf8NOew3FLOH',$,'Panel',$,$,$,$,$,.ELEMENT.,.MOTORWAY.);";
        QTest::newRow("IFC2X3 product") << QByteArray("IFC2X3") << point << int(Type::IfcFlowController)
                                        << "IfcElectricDistributionPoint";
        QTest::newRow("IFC4X3 facility") << QByteArray("IFC4X3_ADD2") << road << int(Type::IfcFacility) << "IfcRoad";
        QTest::newRow("IFC4X3 built element")
            << QByteArray("IFC4X3") << QByteArray("#1=IFCCOURSE('2O2Fr$t4X7Zf8NOew3FLOH',$,'Panel',$,$,$,$,$,.ARMOUR.);")
            << int(Type::IfcElement) << "IfcCourse";
        // The file's schema decides, not the name alone: the same IFCROAD statement that is read
        // as a facility from an IFC4X3 file stays unknown in an IFC4 one.
        QTest::newRow("another schema's product in an IFC4 file") << QByteArray("IFC4") << road << -1 << "IFCROAD";
        QTest::newRow("IFC2X3 product in an IFC4X3 file") << QByteArray("IFC4X3") << point << -1
                                                          << "IFCELECTRICDISTRIBUTIONPOINT";
    }

    void readsForeignProductsAsTheirStandIn()
    {
        QFETCH(QByteArray, schema);
        QFETCH(QByteArray, statement);
        QFETCH(int, standIn);
        QFETCH(QString, typeName);
        testSupport::TempFolder folder;
        // The header is spelled out here because its schema name changes from row to row, while
        // the shared constant names IFC4.
        const QString path = folder.writeFile(QStringLiteral("foreign.ifc"),
            "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t.ifc','',(''),(''),'','','');\n"
            "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + statement + "\nENDSEC;\nEND-ISO-10303-21;\n");
        auto file = parsed(path);
        QVERIFY(file);
        IfcEntity* entity = file->entityById(1);
        QCOMPARE(entity->type(), standIn);
        QCOMPARE(QString::fromStdString(entity->typeName()), typeName);
        QCOMPARE(ids(file->instancesByTypeName(typeName.toStdString())), QList<unsigned int>{1});
        QVERIFY(QString::fromStdString(entity->toString()).startsWith("#1=" + typeName.toUpper() + "("));
        const std::vector<std::string> unknown = file->unknownTypeNames();
        QCOMPARE(unknown.size(), size_t(standIn < 0 ? 1 : 0));
        if (standIn < 0) {
            QVERIFY(!entity->is(Type::IfcProduct));
            return;
        }
        QVERIFY(entity->is(Type::IfcProduct));
        QCOMPARE(ids(file->instancesByType(Type::IfcProduct)), QList<unsigned int>{1});
        QCOMPARE(QString::fromStdString(entity->getString("Name")), QStringLiteral("Panel"));
        // Its own attributes beyond the stand-in's are kept by index.
        QVERIFY(entity->argumentCount() > IfcParse::Schema::entity(standIn).attributeCount);
    }

    // Follows an alignment from the product down to its horizontal and vertical segments, and back
    // up through the inverse attributes.
    void readsAlignmentEntities()
    {
        auto file = parsed(fixture("alignment_ifc4x1.ifc"));
        QVERIFY(file);
        IfcEntity* alignment = file->entityById(1);
        IfcEntity* curve = alignment->getEntity("Axis");
        QVERIFY(curve->is(Type::IfcAlignmentCurve));
        QCOMPARE(ids(curve->getInverse("PositioningElement")), QList<unsigned int>{1});
        IfcEntity* horizontal = curve->getEntity("Horizontal");
        QCOMPARE(ids(horizontal->getEntities("Segments")), (QList<unsigned int>{12, 14, 16, 18}));
        QCOMPARE(ids(file->entityById(14)->getInverse("ToHorizontal")), QList<unsigned int>{11});
        // The four segments are of different curve types and are gathered here through their
        // common supertype.
        QCOMPARE(ids(file->instancesByType(Type::IfcCurveSegment2D)), (QList<unsigned int>{13, 15, 17, 19}));
        IfcEntity* clothoid = file->entityById(17);
        QVERIFY(clothoid->getBool("IsEntry"));
        QVERIFY(!clothoid->getBool("IsCCW"));
        QCOMPARE(clothoid->getDouble("ClothoidConstant"), 173.2);
        QCOMPARE(clothoid->getDouble("SegmentLength"), 40.0);
        IfcEntity* transition = file->entityById(19);
        QCOMPARE(QString::fromStdString(transition->getEnum("TransitionCurveType")), QStringLiteral("CLOTHOIDCURVE"));
        // The optional radius is absent in the file, which isSet tells without an exception.
        QVERIFY(!transition->isSet("StartRadius"));
        QCOMPARE(file->entityById(31)->getDouble("StartGradient"), 0.01);
        QCOMPARE(ids(file->entityById(31)->getInverse("ToVertical")), QList<unsigned int>{30});
    }

    // Line breaks between the tokens of a statement change nothing.
    void readsAStatementOnOneLineAndOnThree()
    {
        const QByteArray oneLine = "#5=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site, north',$,$,#6,$,$,.ELEMENT.,(47,3,1,5000),(8,32,2),431.5,$,$);\n";
        // Uses both line endings, a plain line feed and a carriage return with line feed, and puts
        // the semicolon on a line by itself.
        const QByteArray threeLines = "#5=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site, north',\n$,$,#6,$,$,.ELEMENT.,\r\n(47,3,1,5000),(8,32,2),431.5,$,$)\n;\n";
        const QByteArray rest = "#6=IFCLOCALPLACEMENT($,#7);\n#7=IFCAXIS2PLACEMENT3D(#8,$,$);\n#8=IFCCARTESIANPOINT((10.,20.,0.));\nENDSEC;\nEND-ISO-10303-21;\n";
        testSupport::TempFolder folder;
        std::string texts[2];
        int i = 0;
        for (const QByteArray& site : {oneLine, threeLines}) {
            auto file = parsed(folder.writeFile(QStringLiteral("site%1.ifc").arg(i), header + "DATA;\n" + site + rest));
            QVERIFY(file);
            IfcEntity* entity = file->entityById(5);
            QCOMPARE(QString::fromStdString(entity->getString("Name")), QStringLiteral("Site, north"));
            // Three references are followed in a row, site to placement to axes to point, so the
            // instances after the broken statement have to be read correctly too.
            QCOMPARE(entity->getEntity("ObjectPlacement")->getEntity("RelativePlacement")->getEntity("Location")->getDoubles("Coordinates"),
                     (std::vector<double>{10.0, 20.0, 0.0}));
            QCOMPARE(entity->get("RefLatitude").items().size(), size_t(4));
            texts[i++] = entity->toString();
        }
        // Each instance has been read before it is written, so the texts come from the typed
        // values and the line breaks of the source are gone from both.
        QCOMPARE(texts[0], texts[1]);
    }

    // Parsed values write back as the file wrote them, and a copy of them is equal and writes the
    // same.
    void parsedValuesWriteBackAsWritten_data()
    {
        // The numbers are given in the form the writer itself uses, such as 2.5 and -1.E-05;
        // another spelling like +2. would come back changed after the attributes are read.
        QTest::addColumn<QByteArray>("parameters");
        QTest::newRow("empty lists") << QByteArray("((),$,((),()),*)");
        // 4294967295 is the largest number that fits an unsigned 32-bit integer, and so the
        // largest instance number.
        QTest::newRow("nested lists") << QByteArray("(((1,2),(#3,(4.5,'x'))),((((($))))),(-7,#4294967295))");
        QTest::newRow("typed values in a list")
            << QByteArray("('g',$,(IFCLABEL('a'),IFCPOSITIVELENGTHMEASURE(2.5),IFCBOOLEAN(.T.)),IFCREAL(-1.E-05))");
        QTest::newRow("typed list") << QByteArray("(IFCCOMPLEXNUMBER((1.,2.)),IFCLABEL(''),$)");
        QTest::newRow("empty strings") << QByteArray("('',$,'',(''))");
        QTest::newRow("escapes kept as written") << QByteArray("('O''Neil \\\\ \\X2\\00C4\\X0\\','M\\S\\|ller')");
        QTest::newRow("binary") << QByteArray("(\"0FF\",\"\",(\"30123456789ABCDEF0123456789\"))");
        // Lengths of 7, 8 and 9 characters, with enumerations on both sides of eight as well.
        QTest::newRow("texts around eight characters")
            << QByteArray("('1234567','12345678','123456789',.ELEMENT.,.NOTDEFINED.,.T.)");
        QTest::newRow("long string") << "('" + QByteArray(5000, 'w') + "',(." + QByteArray(300, 'E') + ".))";
    }
    void parsedValuesWriteBackAsWritten()
    {
        QFETCH(QByteArray, parameters);
        testSupport::TempFolder folder;
        auto file = parsed(folder.writeFile(QStringLiteral("values.ifc"), header + "DATA;\n#1=IFCPROPERTYSINGLEVALUE"
                                                + parameters + ";\nENDSEC;\nEND-ISO-10303-21;\n"));
        QVERIFY(file);
        IfcEntity* entity = file->entityById(1);
        // Reading each argument here makes the text compared next come from typed values and not
        // straight from the file.
        std::vector<Argument> values;
        for (int i = 0; i < entity->argumentCount(); ++i)
            values.push_back(entity->argument(i));
        QCOMPARE(QString::fromStdString(entity->toString()),
                 QString::fromLatin1("#1=IFCPROPERTYSINGLEVALUE" + parameters + ";"));

        const Argument list = Argument::list(values);
        Argument copy = list;
        QVERIFY(copy == list);
        QCOMPARE(QString::fromStdString(copy.toStep()), QString::fromLatin1(parameters));
        // After the move copy is given a new value before it is read again; nothing is assumed
        // about what the move leaves behind.
        const Argument moved = std::move(copy);
        QCOMPARE(QString::fromStdString(moved.toStep()), QString::fromLatin1(parameters));
        copy = moved;
        // The source lies inside the target. An assignment that freed the old items before copying
        // would read freed memory, so the order inside operator= matters.
        copy = copy.items().front(); // a part of the value itself
        QVERIFY(copy == values.front());
        const Argument& alias = copy;
        // Assigning a value to itself must leave it as it was.
        copy = alias;
        QVERIFY(copy == values.front());
    }

    void valuesAreEqualOnlyInKindAndValue_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("string and enumeration") << QByteArray("('T')") << QByteArray("(.T.)") << false;
        QTest::newRow("string and binary") << QByteArray("('0F')") << QByteArray("(\"0F\")") << false;
        QTest::newRow("empty list and no value") << QByteArray("(())") << QByteArray("($)") << false;
        QTest::newRow("reference and integer") << QByteArray("(#1)") << QByteArray("(1)") << false;
        // Kind comes before value: 1 and 1. are the same number but an integer and a real, so they
        // differ. 2.5E3 and 2500. are both reals with one value and are equal, whatever their
        // spelling.
        QTest::newRow("integer and real") << QByteArray("(1)") << QByteArray("(1.)") << false;
        QTest::newRow("same real") << QByteArray("(2.5E3)") << QByteArray("(2500.)") << true;
        // These differ in the eighth and last character, so a comparison that stops one character
        // early would call them equal.
        QTest::newRow("short strings") << QByteArray("('12345678')") << QByteArray("('12345679')") << false;
        QTest::newRow("long strings") << QByteArray("('123456789')") << QByteArray("('123456789')") << true;
        QTest::newRow("longer list") << QByteArray("((1,2))") << QByteArray("((1,2,3))") << false;
        QTest::newRow("nested lists") << QByteArray("(((1),(2)))") << QByteArray("(((1),(2)))") << true;
        QTest::newRow("typed names") << QByteArray("(IFCLABEL('a'))") << QByteArray("(IFCTEXT('a'))") << false;
        QTest::newRow("typed values") << QByteArray("(IFCLABEL('a'))") << QByteArray("(IFCLABEL('b'))") << false;
        QTest::newRow("typed and plain") << QByteArray("(IFCLABEL('a'))") << QByteArray("('a')") << false;
        QTest::newRow("same typed") << QByteArray("(IFCLABEL('a'))") << QByteArray("(IFCLABEL('a'))") << true;
    }
    void valuesAreEqualOnlyInKindAndValue()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const Argument first = Argument::list(IfcParse::step::parseParameterList(a.toStdString()));
        const Argument second = Argument::list(IfcParse::step::parseParameterList(b.toStdString()));
        // Compared in both directions, because a list that is a prefix of the other could pass in
        // one of them alone.
        QCOMPARE(first == second, equal);
        QCOMPARE(second == first, equal);
        QVERIFY(first == Argument(first));
    }

    // Setting an attribute the file does not write pads the instance with $ up to it.
    void settingAnUnwrittenAttributePads()
    {
        testSupport::TempFolder folder;
        auto file = parsed(folder.writeFile(QStringLiteral("short.ifc"), header + "DATA;\n#1=IFCWALL('g',$,'Wall 123456789');\n"
                                                                         "ENDSEC;\nEND-ISO-10303-21;\n"));
        QVERIFY(file);
        IfcEntity* wall = file->entityById(1);
        QCOMPARE(wall->argumentCount(), 3);
        // PredefinedType has index 8 and the file writes indexes 0 to 2, so five $ are filled in
        // for 3 to 7 and the count rises from 3 to 9.
        wall->set("PredefinedType", Argument::enumeration("SOLIDWALL"));
        QCOMPARE(wall->argumentCount(), 9);
        QCOMPARE(QString::fromStdString(wall->toString()),
                 QStringLiteral("#1=IFCWALL('g',$,'Wall 123456789',$,$,$,$,$,.SOLIDWALL.);"));
        // The values that were there before the padding must survive it, this longer string among
        // them.
        QCOMPARE(QString::fromStdString(wall->getString("Name")), QStringLiteral("Wall 123456789"));
    }

    // An instance's attributes are read from its parameter list alone, wherever blanks, line
    // breaks and comments (brackets in them too) stand between the tokens before it.
    void attributesAreReadWhateverStandsBeforeTheList_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::newRow("plain") << QByteArray("#2=IFCDIRECTION((1.,0.,0.5));");
        QTest::newRow("blanks") << QByteArray("#2 = IFCDIRECTION ( ( 1. , 0. , 0.5 ) ) ;");
        QTest::newRow("line breaks") << QByteArray("#2\n=\nIFCDIRECTION\n((1.,0.,0.5));");
        // The comments hold brackets, a false instance start and a false list ((2.)), each of
        // which a plain search for a bracket would take for the real one.
        QTest::newRow("comments") << QByteArray("#2/*(*/=/*#3=IFCX(*/IFCDIRECTION/*((2.))*/((1.,0.,0.5))/*)*/;");
    }

    void attributesAreReadWhateverStandsBeforeTheList()
    {
        QFETCH(QByteArray, statement);
        testSupport::TempFolder folder;
        auto file = parsed(folder.writeFile(QStringLiteral("direction.ifc"),
            header + "DATA;\n#1=IFCCARTESIANPOINT((0.,0.,0.));\n" + statement + "\n#3=IFCDIRECTION((0.,1.,0.));\nENDSEC;\n"));
        QVERIFY(file);
        // One parameter, which is itself a list; taking the inner bracket for the start of the
        // parameters would give three.
        QCOMPARE(file->entityById(2)->argumentCount(), 1);
        QCOMPARE(file->entityById(2)->getDoubles("DirectionRatios"), (std::vector<double>{1.0, 0.0, 0.5}));
        // The neighbour is read as well, to show that the statement before it ended at its own
        // semicolon.
        QCOMPARE(file->entityById(3)->getDoubles("DirectionRatios"), (std::vector<double>{0.0, 1.0, 0.0}));
    }

    // The columns separate three outcomes: whether init accepts the file, whether the parse broke
    // off, and how many instances remain. Broken content still counts as initialised; a file that
    // does not start as STEP is refused.
    void badInputEndsTheParseWithALogLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<int>("instances");
        const QByteArray data = header + "DATA;\n#1=IFCCARTESIANPOINT((1.,2.,3.));\n";
        const QByteArray end = "ENDSEC;\nEND-ISO-10303-21;\n";
        // Instance 3 is well formed but stands after the broken one. The count of 1 shows that the
        // reader stops at the first error and does not resume.
        QTest::newRow("broken token") << data + "#2=IFCCARTESIANPOINT((1.,@));\n#3=IFCDIRECTION((1.,0.,0.));\n" + end << true << true << 1;
        QTest::newRow("missing value") << data + "#2=IFCCARTESIANPOINT((0.,,1.));\n" + end << true << true << 1;
        QTest::newRow("trailing comma") << data + "#2=IFCCARTESIANPOINT((0.,1.,));\n" + end << true << true << 1;
        QTest::newRow("unbalanced bracket") << data + "#2=IFCCARTESIANPOINT((0.,0.)));\n" + end << true << true << 1;
        QTest::newRow("missing semicolon") << data + "#2=IFCCARTESIANPOINT((0.,0.))\n#3=IFCDIRECTION((1.,0.));\n" + end << true << true << 1;
        QTest::newRow("typed value of two values") << data + "#2=IFCPROPERTYSINGLEVALUE('a',$,IFCLABEL('b','c'),$);\n" + end << true << true << 1;
        QTest::newRow("empty typed value") << data + "#2=IFCPROPERTYSINGLEVALUE('a',$,IFCLABEL(),$);\n" + end << true << true << 1;
        QTest::newRow("malformed number") << data + "#2=IFCCARTESIANPOINT((1.E,0.));\n" + end << true << true << 1;
        QTest::newRow("reference without number") << data + "#2=IFCLOCALPLACEMENT($,#);\n" + end << true << true << 1;
        // 99999999999 exceeds 4294967295 and does not fit an instance number, which ends the parse
        // instead of wrapping round to another instance.
        QTest::newRow("instance number too large") << data + "#99999999999=IFCDIRECTION((1.,0.));\n" + end << true << true << 1;
        // Two hundred levels exceed the nesting that the reader allows, so hostile depth ends as
        // an ordinary parse error.
        QTest::newRow("nested too deeply") << data + "#2=IFCDIRECTION(" + QByteArray(200, '(') + QByteArray(200, ')') + ");\n" + end << true << true << 1;
        QTest::newRow("truncated in a string") << data + "#2=IFCPROJECT('0YvctVUK" << true << true << 1;
        QTest::newRow("truncated in a list") << data + "#2=IFCCARTESIANPOINT((1.,2." << true << true << 1;
        QTest::newRow("truncated between instances") << data << true << true << 1;
        QTest::newRow("unterminated comment") << data + "/* no end" << true << true << 1;
        QTest::newRow("no data section") << header << true << true << 0;
        QTest::newRow("broken header") << QByteArray("ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4');\nENDSEC;\n") << true << true << 0;
        // The closing ENDSEC is what makes a data section complete; the end line of the file may
        // be absent.
        QTest::newRow("no trailer") << data + "ENDSEC;\n" << true << false << 1;
        // Both instances are held and counted, but number 1 leads to the first, the point whose
        // coordinates are checked below.
        QTest::newRow("duplicate number, first kept") << data + "#1=IFCDIRECTION((1.,0.));\n" + end << true << false << 2;
        QTest::newRow("complex instance kept") << data + "#2=(IFCA(1)IFCB('x',#1));\n" + end << true << false << 2;
        QTest::newRow("comments and blanks") << data + "/* a */ #2 = IFCDIRECTION ( ( 1. , 0. ) ) ; /**/\n" + end << true << false << 2;
        QTest::newRow("not a STEP file") << QByteArray("<?xml version=\"1.0\"?>") << false << false << 0;
        QTest::newRow("empty file") << QByteArray() << false << false << 0;
    }

    void badInputEndsTheParseWithALogLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, initialised);
        QFETCH(bool, terminated);
        QFETCH(int, instances);
        testSupport::TempFolder folder;
        IfcFile file;
        // The file is initialised directly and not through parsed(), since its state after a
        // refusal is checked too.
        QCOMPARE(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("bad.ifc"), text)).toStdString()), initialised);
        QCOMPARE(logText().endsWith(QStringLiteral("Parsing terminated")), terminated);
        if (!initialised)
            QVERIFY(logText().startsWith(QStringLiteral("[Error] ")));
        QCOMPARE(int(file.instanceCount()), instances);
        if (instances > 0)
            QCOMPARE(file.entityById(1)->getDoubles("Coordinates"), (std::vector<double>{1.0, 2.0, 3.0}));
        // What was read before the error must still be writable, including the complex instance.
        for (IfcEntity* e : file.instances())
            QVERIFY(!e->toString().empty());
    }

    // Every prefix of a file, read as a whole file: no crash, and no data section cut short
    // passes for a complete one. Every attribute and inverse of what was read can be asked for.
    void everyTruncationIsReported()
    {
        const QByteArray whole = testSupport::readFile(fixture("small_ifc4.ifc"));
        // The last ENDSEC closes the data section; the first one belongs to the header.
        const int dataEnd = whole.lastIndexOf("ENDSEC;");
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("cut.ifc"));
        for (int length = 0; length < whole.size(); ++length) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(whole.left(length));
            out.close();
            // The log grows from one file to the next, so without clearing it the message of the
            // previous cut could satisfy the check for this one.
            Logger::clear();
            IfcFile file;
            const bool initialised = file.init(QFile::encodeName(path).toStdString());
            // ENDSEC; has 7 characters, so below dataEnd + 7 the section's end is incomplete and
            // the parse must be refused or reported. Longer prefixes lack just the trailer, which
            // is tolerated.
            if (length < dataEnd + 7)
                QVERIFY2(!initialised || logText().endsWith(QStringLiteral("Parsing terminated")),
                         qPrintable(QString::number(length)));
            for (IfcEntity* entity : file.instances()) {
                QVERIFY(!entity->toString().empty());
                // A reference may lead to an instance that was cut off, so an IfcException is a
                // valid answer here. Anything else that is thrown fails the test.
                try {
                    for (int i = 0; i < entity->argumentCount(); ++i)
                        entity->argument(i).toStep();
                    if (entity->is(Type::IfcObject))
                        entity->getInverse("IsDefinedBy");
                } catch (const IfcException&) {
                }
            }
        }
    }

    void unreadableTokenIsNamedWithItsLine()
    {
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("bad.ifc"),
                          header + "DATA;\n#1=IFCDIRECTION((1.,0.));\n#2=IFCWALL('a',{b});\nENDSEC;\n")).toStdString()));
        QCOMPARE(logText(), QStringLiteral("[Error] Unreadable token at line 9, offset %1 (unexpected character) near '{b});': Parsing terminated")
                               .arg(header.size() + 47));
    }

    void missingFileIsNotInitialised()
    {
        IfcFile file;
        QVERIFY(!file.init("/nonexistent/folder/file.ifc"));
        // A file that cannot be opened logs this line alone, without the message about a
        // terminated parse, and the queries below answer with empty lists.
        QCOMPARE(logText(), QStringLiteral("[Error] Unable to open file /nonexistent/folder/file.ifc"));
        QVERIFY(file.instances().empty());
        QVERIFY(file.instancesByType(Type::IfcWall).empty());
    }

    void reportsProgressEveryThousandInstances()
    {
        QByteArray text = header + "DATA;\n";
        for (int i = 1; i <= 2500; ++i)
            text += "#" + QByteArray::number(i) + "=IFCCARTESIANPOINT((" + QByteArray::number(i) + ".,0.,0.));\n";
        text += "ENDSEC;\nEND-ISO-10303-21;\n";
        testSupport::TempFolder folder;
        testSupport::RecordingProgress progress;
        IfcFile file;
        // The receiver has to be set before init, which does the whole parse.
        file.setProgress(&progress);
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("points.ifc"), text)).toStdString()));
        // For 2500 instances there are two reports on the way, after 1000 and 2000 of them, and
        // one at the end.
        QCOMPARE(progress.fractions.size(), 3);
        const double bytes = text.size();
        // Progress is measured in bytes, not in instances. The line break before #1001 is the
        // position just behind the statement of instance 1000.
        QCOMPARE(progress.fractions[0], double(text.indexOf("\n#1001=")) / bytes);
        QCOMPARE(progress.fractions[1], double(text.indexOf("\n#2001=")) / bytes);
        QCOMPARE(progress.fractions[2], 1.0);
    }

    void logLinesCarryTheProductAndTheEntity()
    {
        auto file = parsed(fixture("small_ifc4.ifc"));
        QVERIFY(file);
        // Parsing the fixture has logged a warning about its unknown entity, which would otherwise
        // stand in front of the expected text.
        Logger::clear();
        std::ostringstream out;
        Logger::setOutput(&out);
        Logger::message(Logger::Notice, "No element created, go to next shape.");
        // The current product stays in force for later messages and puts its GlobalId in braces in
        // front of them. An entity passed with the message is added on a line of its own as STEP
        // text.
        Logger::setCurrentProduct(file->entityById(10));
        Logger::message(Logger::Warning, "Opening not subtracted", file->entityById(22));
        // A point has no GlobalId, so the message that follows gets no prefix instead of an empty
        // pair of braces.
        Logger::setCurrentProduct(file->entityById(22)); // no GlobalId
        Logger::message(Logger::Error, "Caught exception");
        Logger::setCurrentProduct(nullptr);
        const std::string expected = "[Notice] No element created, go to next shape.\n"
                                     "[Warning] {2O2Fr$t4X7Zf8NOew3FLOH} Opening not subtracted\n"
                                     "#22=IFCCARTESIANPOINT((0.,-1.5E3,+2.));\n"
                                     "[Error] Caught exception\n";
        QCOMPARE(QString::fromStdString(Logger::log()), QString::fromStdString(expected));
        QCOMPARE(QString::fromStdString(out.str()), QString::fromStdString(expected));
        // The stream is detached before it goes out of scope, as the static Logger would otherwise
        // keep a pointer to it. Messages after this reach the kept log alone.
        Logger::setOutput(nullptr);
        Logger::clear();
        Logger::message(Logger::Notice, "only kept");
        QCOMPARE(QString::fromStdString(out.str()), QString::fromStdString(expected));
        QCOMPARE(logText(), QStringLiteral("[Notice] only kept"));
    }

    // The public sample files parse whole, with the number of instances of each type that the
    // files hold.
    void parsesTheSampleFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("products");
        QTest::addColumn<QStringList>("counts"); // type=count, without subtypes
        // One type in this list, IFCELECTRICDISTRIBUTIONPOINT, is not in the IFC4X1 schema, so it
        // is counted by name instead of by type.
        QTest::newRow("IFC2X3") << "Sample_entities.ifc" << 466 << 10
                                << QStringList{"IfcPropertySingleValue=81", "IfcCartesianPoint=58", "IfcPolyLoop=41",
                                               "IfcRelDefinesByProperties=24", "IfcSIUnit=14", "IfcBuildingStorey=2",
                                               "IfcDistributionPort=4", "IfcPresentationStyleAssignment=4",
                                               "IFCELECTRICDISTRIBUTIONPOINT=2"};
        QTest::newRow("IFC4") << "IfcOpenHouse_IFC4.ifc" << 2885 << 47
                              << QStringList{"IfcFace=570", "IfcCartesianPoint=512", "IfcDirection=172",
                                             "IfcShapeRepresentation=47", "IfcMember=20", "IfcWallStandardCase=4",
                                             "IfcWindow=5", "IfcStyledItem=20", "IfcRelVoidsElement=4"};
    }

    void parsesTheSampleFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, total);
        QFETCH(int, products);
        QFETCH(QStringList, counts);
        auto file = parsed(fixture(name));
        QVERIFY(file);
        QVERIFY2(!logText().contains(QStringLiteral("Parsing terminated")), qPrintable(logText()));
        QCOMPARE(int(file->instanceCount()), total);
        QCOMPARE(int(file->instancesByType(Type::IfcProduct).size()), products);
        for (const QString& entry : counts) {
            const QStringList parts = entry.split('=');
            const int type = IfcParse::Schema::findEntity(parts[0].toStdString());
            // Subtypes are left out so that each count stands for one keyword in the file. A
            // negative type means the schema does not know the name, and the lookup by name takes
            // over.
            const size_t found = type >= 0 ? file->instancesByTypeExcludingSubtypes(type).size()
                                           : file->instancesByTypeName(parts[0].toStdString()).size();
            QCOMPARE(int(found), parts[1].toInt());
        }
        for (IfcEntity* product : file->instancesByType(Type::IfcProduct)) {
            QCOMPARE(int(product->getString("GlobalId").size()), 22);
            // Walks from the product over the inverse attribute to the relation and on to its
            // definition, so both directions are tried on real files.
            for (IfcEntity* relation : product->getInverse("IsDefinedBy"))
                QVERIFY(relation->getEntity("RelatingPropertyDefinition")->is(Type::IfcPropertySetDefinition));
        }
    }
};

// As the class lives in this source file, its moc output is included right after the registration.
VELMAR_TEST(TestIfcFile)
#include "tst_ifcfile.moc"
