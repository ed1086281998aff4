/*
 * Runs whole imports of small IFC files and checks the result code, the logged lines, the message
 * boxes and the model left in the factory. The tests wrap a data section in a STEP header, often
 * after replacing a few bytes of a shared base text, write it to a temporary directory and run it
 * through a fixture that holds prompts, factory and importer. The codes checked are 1 for a whole
 * import, 2 for one with losses, 0 for a cancelled one and negative numbers for failures. Progress
 * sinks record the log, throw at a chosen line or inspect the importer in mid-run.
 */
#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <ifcparse/entity.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>
#include <ifcparse/logger.h>
#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextCodec>
#include <QtTest>

#include <functional>
#include <stdexcept>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;

namespace {

// Two projects (the first is imported), a storey with a wall and two extrusions of depth 0
// (one written -0.) beside one of depth 5.
const QByteArray SmallFile = R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,#2);
#2=IFCUNITASSIGNMENT((#3));
#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#5=IFCPROJECT('0prj00000000000000000b',$,'Second',$,$,$,$,$,$);
#6=IFCAXIS2PLACEMENT3D(#4,$,$);
#7=IFCDIRECTION((0.,0.,1.));
#8=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);
#9=IFCEXTRUDEDAREASOLID(#8,#6,#7,0.);
#10=IFCEXTRUDEDAREASOLID(#8,#6,#7,-0.);
#11=IFCEXTRUDEDAREASOLID(#8,#6,#7,5.);
#12=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#9,#10,#11));
#13=IFCPRODUCTDEFINITIONSHAPE($,$,(#12));
#20=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level 1',$,$,$,$,$,$,$);
#21=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#20));
#22=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,$,#13,$,$);
#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#22),#20);
)";

// A storey with a wall of two extrusions, placed at the origin.
const QByteArray WallOfTwoItems = R"(
#1=IFCCARTESIANPOINT((0.,0.,0.));
#2=IFCDIRECTION((0.,0.,1.));
#4=IFCAXIS2PLACEMENT3D(#1,$,$);
#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);
#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#7=IFCUNITASSIGNMENT((#6));
#8=IFCPROJECT('0prj00000000000000000a',$,'P',$,$,$,$,(#5),#7);
#9=IFCLOCALPLACEMENT($,#4);
#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);
#11=IFCEXTRUDEDAREASOLID(#10,#4,#2,3.);
#12=IFCEXTRUDEDAREASOLID(#10,#4,#2,2.);
#13=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#11,#12));
#14=IFCPRODUCTDEFINITIONSHAPE($,$,(#13));
#15=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,#9,#14,$,$);
#20=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level 1',$,$,$,$,$,$,$);
#21=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#8,(#20));
#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#15),#20);
)";

// Puts a data section between a fixed header declaring IFC4 and the closing lines, so the test
// data holds instances alone. The file object is destroyed on return, which flushes and closes the
// file before the caller opens it. If the file cannot be opened, the path returned is empty.
QString writeIfc(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
               "FILE_NAME('x.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
               "DATA;\n");
    file.write(data);
    file.write("\nENDSEC;\nEND-ISO-10303-21;\n");
    return path;
}

// A sink that throws at the first message line equal to the text it is given, as a slot
// connected to the log might.
class ThrowingProgress : public testSupport::RecordingProgress
{
public:
    explicit ThrowingProgress(const QString& at) : m_at(at) { }
    void message(const QString& text) override
    {
        // Compares the start of the line, so a prefix such as "-> IfcBuildingStorey" catches the
        // full line with the storey's name and element count. It throws before the line is
        // recorded.
        if (text.startsWith(m_at))
            throw std::runtime_error("the log is gone");
        RecordingProgress::message(text);
    }

private:
    QString m_at;
};

// A sink that runs a probe of the importer's state when it logs the given line.
class ProbingProgress : public testSupport::RecordingProgress
{
public:
    ProbingProgress(const QString& at, std::function<void()> probe)
        : m_at(at)
        , m_probe(std::move(probe))
    {
    }
    void message(const QString& text) override
    {
        if (text == m_at) {
            m_probe();
            ++probed;
        }
        RecordingProgress::message(text);
    }
    // Lets a test check that its line was logged; without this count, a probe that did not run
    // would look like one that passed.
    int probed = 0;

private:
    QString m_at;
    std::function<void()> m_probe;
};

// One import of a file into a factory whose model the fixture owns.
struct Import
{
    // readAllProperties starts as false; a test that needs the values of property sets turns it on
    // before run().
    Import() { factory.options.readAllProperties = false; }
    // The importer leaves the model to its caller, also after a cancelled import that kept one.
    // Where no model was made the pointer is null and delete does nothing.
    ~Import() { delete factory.model; }
    void run(const QString& path, basic::IProgress* sink)
    {
        importer.importFile(result, &factory, path, sink);
    }

    QTemporaryDir dir;
    testSupport::ScopedPrompts prompts;
    Factory factory;
    DataIFC importer;
    // Starts with a code and a text that no test expects, so the checks show that importFile() set
    // the result itself, as with code 0 after a cancellation.
    basic::ErrorCode result {7, QStringLiteral("stale")};
};

} // namespace

// The import of a whole IFC file: its sequence of steps, the lines it logs, where it can be
// cancelled and what it answers.
class TestIfcImportFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void importsSmallFile()
    {
        Import i;
        testSupport::RecordingProgress progress;
        i.run(writeIfc(i.dir, "small.ifc", SmallFile), &progress);
        // The wall's shape lies in no representation context: it is reported.
        QCOMPARE(i.result.code, 2);
        QCOMPARE(i.result.text,
            QStringLiteral("1 products were imported without geometry: 1 IfcWall: conversion "
                           "failed (#22 'Wall')."));
        QCOMPARE(progress.errors,
            (QStringList{"WARNING: 1 products were imported without geometry:", "- 1 IfcWall: conversion failed"}));
        QVERIFY(i.factory.model);
        // The importer lets go of the sink and the file when it ends, but keeps the map from
        // instance numbers to object ids, which other tests use to find an object in the
        // repository.
        QVERIFY(!i.importer.progress());
        QVERIFY(!i.importer.file());
        QVERIFY(i.importer.importedEntities.contains(22));

        QStringList lines = progress.messages;
        QCOMPARE(lines.size(), 26);
        for (int at : {10, 12, 20}) {
            QVERIFY2(QRegularExpression("^\\d+ (Properties created|objects processed) "
                                        "\\([0-9.e+-]+ secs\\)\\.$")
                         .match(lines.at(at))
                         .hasMatch(),
                qPrintable(lines.at(at)));
            lines[at] = "count";
        }
        // The expected lines follow from the data: the two products are the storey and the wall,
        // the one representation is #12, and the two zero depths are #9 and #10, since -0. equals
        // 0.
        QCOMPARE(lines,
            QStringList({"Initializing IFC data from file ...", "... initialized, ok.",
                "WARNING: More than one Project found within IFC File.",
                "WARNING: Found 2 illegal zero values of IfcExtrudedAreaSolid::Depth!",
                "File contains 2 products with 1 shape representations.",
                "Creating Project Structure ...", "-> IfcBuildingStorey 'Level 1' (1 elements)",
                "... done.", "Creating geometry from extrusions and boolean operations ...",
                "WARNING: No 3D objects found.", "count",
                "Creating faceted geometry ...", "count",
                "Creating Properties ...", "- Reading Default Properties ...",
                "- Reading Product Specific Properties ...", "- Reading Layer Assignments ...",
                "- Reading Material Assignments ...", "- Reading Element Quantities ...",
                "... done.", "count", "Post Processing ...", "... done.",
                "Cleaning up temporary IFC data, please wait ...", "... done.",
                QStringLiteral("The geometry log is written to '%1'.")
                    .arg(QDir::toNativeSeparators(DataIFC::importLogPath()))}));
        QCOMPARE(progress.fractions.last(), 1.0);
    }

    void modelData_data()
    {
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<QString>("sourceApp");
        QTest::addColumn<QString>("createdBy");
        // The source application is name, blank and version, so with neither given a single blank
        // remains. The creator comes from the organization that the application refers to.
        QTest::newRow("without application") << QByteArray() << " " << "";
        QTest::newRow("with application")
            << QByteArray("#50=IFCAPPLICATION(#51,'2.1','Planner Pro','PP');\n"
                          "#51=IFCORGANIZATION($,'Acme',$,$,$);")
            << "Planner Pro 2.1" << "Acme";
    }
    void modelData()
    {
        QFETCH(QByteArray, application);
        QFETCH(QString, sourceApp);
        QFETCH(QString, createdBy);
        Import i;
        i.factory.options.importedBy = QStringLiteral("anna");
        const QString path = writeIfc(i.dir, "small.ifc", SmallFile + application);
        i.run(path, nullptr);
        // The same data answers 2 in importsSmallFile(), because the wall has no geometry;
        // succeeded() counts that as success as well.
        QVERIFY(i.result.succeeded());
        const model::MetaData& data = i.factory.model->getMetaData();
        QCOMPARE(data.getSourceModelID(), QStringLiteral("IFC Model [small.ifc]"));
        QCOMPARE(i.factory.model->getRoot()->getName(), QStringLiteral("IFC Model [small.ifc]"));
        QCOMPARE(data.getExportFileName(), path);
        QCOMPARE(data.getExportCreated(), QFileInfo(path).lastModified());
        QCOMPARE(data.getExportFormatName(), QStringLiteral("ifc"));
        // The version is what follows IFC in the header's schema name, IFC4; the length unit
        // checked below comes from #3, a metre with the prefix milli.
        QCOMPARE(data.getExportFormatVersion(), QStringLiteral("4"));
        QCOMPARE(data.getImportedBy(), QStringLiteral("anna"));
        QVERIFY(data.getImported().isValid());
        QCOMPARE(data.getSourceApp(), sourceApp);
        QCOMPARE(data.getExportCreatedBy(), createdBy);
        QCOMPARE(i.factory.lengthUnit, QStringLiteral("mm"));
    }

    // Extrusions of depth 0 get 1 mm in the file's length unit before any geometry is built;
    // the repair outlasts the steps that free the parsed attributes.
    void zeroDepthsRepaired_data()
    {
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<double>("depth");
        QTest::addColumn<QString>("step");
        // 1 mm is 1.0 where the file counts in millimetres and 0.001 where it has no unit
        // assignment and metres apply. The last row looks again at a later step, when the geometry
        // is done.
        QTest::newRow("millimetres") << QByteArray("#2") << 1.0 << "Creating Project Structure ...";
        QTest::newRow("metres by default") << QByteArray("$") << 0.001 << "Creating Project Structure ...";
        QTest::newRow("after the geometry") << QByteArray("#2") << 1.0 << "Creating Properties ...";
    }
    void zeroDepthsRepaired()
    {
        QFETCH(QByteArray, units);
        QFETCH(double, depth);
        QFETCH(QString, step);
        Import i;
        QByteArray data = SmallFile;
        // The pattern ends in #2, which the first project alone has, so the second project stays
        // as it is. In the rows with #2 the text is replaced by itself.
        data.replace("'Plan',$,$,$,$,$,#2);", "'Plan',$,$,$,$,$," + units + ");");
        ProbingProgress progress(step, [&] {
            // A failing QCOMPARE returns from the probe alone; the import and the test function go
            // on, but the test is marked as failed.
            for (unsigned int solid : {9u, 10u})
                QCOMPARE(i.importer.getEntity(solid)->getDouble("Depth"), depth);
            // The depth of 5 is the control: the repair must leave values other than zero alone.
            QCOMPARE(i.importer.getEntity(11)->getDouble("Depth"), 5.0);
        });
        i.run(writeIfc(i.dir, "small.ifc", data), &progress);
        QVERIFY(i.result.succeeded());
        QCOMPARE(progress.probed, 1);
    }

    // A file of a project alone has no product to measure the walk's progress against.
    void projectAloneReportsFiniteProgress()
    {
        Import i;
        testSupport::RecordingProgress progress;
        i.run(writeIfc(i.dir, "empty.ifc",
                  "#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);"),
            &progress);
        QCOMPARE(i.result.code, 1);
        // The project container's own two values, though no element was made.
        QVERIFY(!progress.messages.filter(QRegularExpression("^2 Properties created")).isEmpty());
        // With no products, a share computed as done by total would divide by zero and give NaN or
        // infinity, which a progress bar cannot show.
        for (double fraction : qAsConst(progress.fractions))
            QVERIFY2(qIsFinite(fraction), qPrintable(QString::number(fraction)));
    }

    // A length unit defined through itself counts as metres, in the hierarchy and the
    // geometry alike, with a warning; the import goes on.
    void aUnitDefinedThroughItselfIsOne()
    {
        // #3 takes its factor from #9, and #9 gives its value in #3 again, so following the chain
        // would not end.
        Import i;
        i.run(writeIfc(i.dir, "cubit.ifc", R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,(#5),#2);
#2=IFCUNITASSIGNMENT((#3));
#3=IFCCONVERSIONBASEDUNIT(#4,.LENGTHUNIT.,'Cubit',#9);
#4=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);
#9=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.5),#3);
#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);
#6=IFCAXIS2PLACEMENT3D(#7,$,$);
#7=IFCCARTESIANPOINT((0.,0.,0.));
#8=IFCDIRECTION((0.,0.,1.));
#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,1.);
#11=IFCEXTRUDEDAREASOLID(#10,#6,#8,3.);
#12=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#11));
#13=IFCPRODUCTDEFINITIONSHAPE($,$,(#12));
#20=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level 1',$,$,$,$,$,$,$);
#21=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#20));
#22=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,$,#13,$,$);
#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#22),#20);
)"),
            nullptr);
        QCOMPARE(i.result.code, 1);
        QCOMPARE(i.factory.lengthUnitFactor(), 1.0);
        const auto* wall = dynamic_cast<const domainGeometry3D::Surface*>(
            i.factory.model->getRepository()->getObject(i.importer.importedEntities.value(22)));
        QVERIFY(wall && wall->getVertexCount() > 0);
        // The solid is 3 units deep from z = 0. With the factor 1 its top is at 3.0; had the 0.5
        // of #9 been applied once, it would be at 1.5.
        double top = 0.0;
        for (int v = 0; v < wall->getVertexCount(); ++v)
            top = std::max(top, wall->getVertex(v)->z);
        QCOMPARE(top, 3.0);
        QVERIFY(QString::fromStdString(IfcParse::Logger::log())
                    .contains(QStringLiteral("defined through itself")));
    }

    // A product converted only in part (an item of its body fails, its placement is a cycle,
    // in the geometry kernel or in the passes beside it) or left out beyond any real site makes
    // the answer 2, with a remark naming what was lost.
    void partialProductsAnswerTwo_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("remark");
        // Each row but this one replaces one piece of WallOfTwoItems. This row shows that the base
        // text imports whole, so code 2 in the others is due to what was replaced.
        QTest::newRow("whole") << QByteArray() << QByteArray() << QString();
        // No instance #99 exists, so the second extrusion has no profile. #11 still converts,
        // which leaves 1 of 2 items lost.
        QTest::newRow("an item of its body fails")
            << QByteArray("#12=IFCEXTRUDEDAREASOLID(#10,")
            << QByteArray("#12=IFCEXTRUDEDAREASOLID(#99,")
            << "1 products were imported incompletely: #15 IfcWall('Wall'): 1 of 2 items";
        // The body now holds a single mapped item, #34, which leads through the map #32 to #31 and
        // its two solids. The failing one, #30, lies a level deeper than in the row above, and the
        // loss still has to reach the wall.
        QTest::newRow("an item of its mapped representation fails")
            << QByteArray("#13=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#11,#12));")
            << QByteArray("#30=IFCEXTRUDEDAREASOLID(#99,#4,#2,2.);\n"
                          "#31=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#11,#30));\n"
                          "#32=IFCREPRESENTATIONMAP(#4,#31);\n"
                          "#33=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
                          "#34=IFCMAPPEDITEM(#32,#33);\n"
                          "#13=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#34));")
            << "#15 IfcWall('Wall'): 1 item(s) of its mapped representations could not be "
               "converted";
        // Of the two triangulated face sets, #31 has its points and #32 refers to the absent #99,
        // so one converts and one is lost.
        QTest::newRow("a tessellated item fails")
            << QByteArray("#13=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#11,#12));")
            << QByteArray("#30=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.)));\n"
                          "#31=IFCTRIANGULATEDFACESET(#30,$,$,((1,2,3)),$);\n"
                          "#32=IFCTRIANGULATEDFACESET(#99,$,$,((1,2,3)),$);\n"
                          "#13=IFCSHAPEREPRESENTATION(#5,'Body','Tessellation',(#31,#32));")
            << "#15 IfcWall('Wall'): 1 of 2 items of its body could not be converted";
        // #9 is relative to #30 and #30 to #9, so no absolute position can be worked out.
        QTest::newRow("its placement is a cycle")
            << QByteArray("#9=IFCLOCALPLACEMENT($,#4);")
            << QByteArray("#9=IFCLOCALPLACEMENT(#30,#4);\n#30=IFCLOCALPLACEMENT(#9,#4);")
            << "#15 IfcWall('Wall'): its placement cannot be read";
        // The cycle of #30 and #31 belongs to the annotation alone; the wall keeps its placement
        // #9. The text replaced stops before the storey, so #40 joins the contained elements.
        QTest::newRow("an annotation's placement is a cycle")
            << QByteArray("#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#15),")
            << QByteArray("#30=IFCLOCALPLACEMENT(#31,#4);\n#31=IFCLOCALPLACEMENT(#30,#4);\n"
                          "#32=IFCCARTESIANPOINT((1.,0.,0.));\n#33=IFCPOLYLINE((#1,#32));\n"
                          "#34=IFCSHAPEREPRESENTATION(#5,'Annotation','Annotation2D',(#33));\n"
                          "#35=IFCPRODUCTDEFINITIONSHAPE($,$,(#34));\n"
                          "#40=IFCANNOTATION('0ann00000000000000000a',$,'Note',$,$,#30,#35);\n"
                          "#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#15,#40),")
            << "1 products were imported incompletely: #40 IfcAnnotation('Note'): its placement "
               "is relative to itself";
        QTest::newRow("a profile of 1e300") << QByteArray("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.)")
                                            << QByteArray("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.E300,1.)")
                                            << "beyond any real site";
    }
    void partialProductsAnswerTwo()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, remark);
        Import i;
        QByteArray data = WallOfTwoItems;
        if (!from.isEmpty()) {
            // A replace that finds nothing would leave the data whole and the row would test
            // something else, so a missing pattern fails here.
            QVERIFY(data.contains(from));
            data.replace(from, to);
        }
        testSupport::RecordingProgress progress;
        i.factory.options.ifcImportAnnotations = true;
        i.run(writeIfc(i.dir, "partial.ifc", data), &progress);
        QCOMPARE(i.result.code, remark.isEmpty() ? 1 : 2);
        QVERIFY2(i.result.text.contains(remark), qPrintable(i.result.text));
    }

    // Two products of one GlobalId are both imported: the later one under the GlobalId
    // numbered, each with its own geometry and property values.
    void repeatedGlobalIdKeepsBothProducts()
    {
        Import i;
        QByteArray data = WallOfTwoItems;
        const QByteArray contained = "$,$,$,(#15),#20);";
        QVERIFY(data.contains(contained));
        // Puts the second wall into the storey beside the first. Both use the placement #9 and the
        // profile #10 and differ in name, depth and the value of the property Mark.
        data.replace(contained, "$,$,$,(#15,#16),#20);");
        data += R"(
#16=IFCWALL('0wal00000000000000000a',$,'Wall B',$,$,#9,#19,$,$);
#17=IFCEXTRUDEDAREASOLID(#10,#4,#2,5.);
#18=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#17));
#19=IFCPRODUCTDEFINITIONSHAPE($,$,(#18));
#40=IFCPROPERTYSINGLEVALUE('Mark',$,IFCLABEL('first'),$);
#41=IFCPROPERTYSET('0pst00000000000000000a',$,'Pset_Test',$,(#40));
#42=IFCRELDEFINESBYPROPERTIES('0rdp00000000000000000a',$,$,$,(#15),#41);
#43=IFCPROPERTYSINGLEVALUE('Mark',$,IFCLABEL('second'),$);
#44=IFCPROPERTYSET('0pst00000000000000000b',$,'Pset_Test',$,(#43));
#45=IFCRELDEFINESBYPROPERTIES('0rdp00000000000000000b',$,$,$,(#16),#44);
)";
        testSupport::RecordingProgress progress;
        // The fixture starts with this off, and the test needs the values of the two property
        // sets.
        i.factory.options.readAllProperties = true;
        i.run(writeIfc(i.dir, "twice.ifc", data), &progress);
        QCOMPARE(i.result.code, 1);
        const model::Repository* repository = i.factory.model->getRepository();
        const QString id = QStringLiteral("0wal00000000000000000a");
        // The first wall keeps the id and the next gets ":2" after it. The heights are the tops of
        // the bodies: the deeper of the extrusions 3 and 2 for the first, 5 for the second. Were
        // the two walls mixed up, name, height or mark would not match.
        const struct
        {
            QString id;
            QString name;
            double height;
            QString mark;
        } walls[] = {{id, "Wall", 3.0, "first"}, {id + ":2", "Wall B", 5.0, "second"}};
        for (const auto& wall : walls) {
            auto* surface
                = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject(wall.id));
            QVERIFY2(surface, qPrintable(wall.id));
            QCOMPARE(surface->getName(), wall.name);
            QVERIFY(surface->getTriangleCount() > 0);
            double top = 0.0;
            for (int v = 0; v < surface->getVertexCount(); ++v)
                top = qMax(top, surface->getVertex(v)->z);
            QCOMPARE(top, wall.height);
            const model::IProperty* mark = repository->getProperty(
                wall.id, QStringLiteral("Pset_Test:Mark"), model::DataTypeString);
            QVERIFY2(mark, qPrintable(wall.id));
            QCOMPARE(mark->getValue().toString(), wall.mark);
        }
        QVERIFY(progress.errors.contains(
            QStringLiteral("WARNING: ID '%1' already in use, creating new ID.").arg(id)));
    }

    // An alignment that was built is lines without triangles, and no product left without
    // geometry.
    void builtAlignmentsAreNoLoss()
    {
        Import i;
        testSupport::RecordingProgress progress;
        i.factory.options.ifcImportAlignments = true;
        // The alignment of the alignment fixture, in a project and contained in its storey.
        const QByteArray alignment =
            "#101=IFCALIGNMENT('3ZYW59sxj8lei475l7EhLU',$,'Axis 1',$,$,$,$,#110,$);\n"
            "#110=IFCALIGNMENTCURVE(#111,#130,'A1');\n"
            "#111=IFCALIGNMENT2DHORIZONTAL(0.,(#112,#114,#116,#118));\n"
            "#112=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#113);\n"
            "#113=IFCLINESEGMENT2D(#120,0.,100.);\n"
            "#114=IFCALIGNMENT2DHORIZONTALSEGMENT(.T.,$,$,#115);\n"
            "#115=IFCCIRCULARARCSEGMENT2D(#121,0.,50.,300.,.T.);\n"
            "#116=IFCALIGNMENT2DHORIZONTALSEGMENT(.T.,$,$,#117);\n"
            "#117=IFCCLOTHOIDALARCSEGMENT2D(#122,0.1666,40.,.F.,.T.,173.2);\n"
            "#118=IFCALIGNMENT2DHORIZONTALSEGMENT(.T.,$,$,#119);\n"
            "#119=IFCTRANSITIONCURVESEGMENT2D(#123,0.2,60.,$,300.,.T.,.T.,.CLOTHOIDCURVE.);\n"
            "#120=IFCCARTESIANPOINT((0.,0.));\n"
            "#121=IFCCARTESIANPOINT((100.,0.));\n"
            "#122=IFCCARTESIANPOINT((149.5,4.2));\n"
            "#123=IFCCARTESIANPOINT((189.,10.));\n"
            "#130=IFCALIGNMENT2DVERTICAL((#131));\n"
            "#131=IFCALIGNMENT2DVERSEGLINE($,$,$,0.,200.,12.5,0.01);\n";
        QByteArray data = WallOfTwoItems;
        // The end of #23 changes so that the storey also contains #101; the alignment's own
        // instances are appended afterwards. Their numbers start at 101 and do not meet those of
        // the base text.
        data.replace("(#15),#20);", "(#15,#101),#20);");
        i.run(writeIfc(i.dir, "alignment.ifc", data + alignment), &progress);
        // A wall without geometry answers 2 in importsSmallFile(). The alignment has no triangles
        // either, yet it was built, so the answer here is 1.
        QVERIFY2(i.result.code == 1, qPrintable(i.result.text));
        QVERIFY(i.factory.model->getRepository()->getObject(
            i.importer.importedEntities.value(101)));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("errorLine");
        // Empty data stands for a file that is not written at all; failures() then passes a path
        // with nothing behind it.
        QTest::newRow("missing file") << QByteArray() << -1
                                      << "Could not initialize file." << "Could not initialize file.";
        QTest::newRow("unreadable token")
            << QByteArray("#1=IFCPROJECT('0prj00000000000000000a',$,$,$,$,$,$,$,$);\n#2=%%%;")
            << -2 << "Parsing terminated.\nUnexpected token found, maybe the file is corrupt."
            << "Parsing terminated.";
        // The parser's warning about the duplicate comes after its last error line.
        QTest::newRow("cut off after a duplicated instance")
            << QByteArray("#1=IFCPROJECT('0prj00000000000000000a',$,$,$,$,$,$,$,$);\n"
                          "#2=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.,0.));\n"
                          "#3=IFCWALL('0wal0000")
            << -2 << "Parsing terminated.\nUnexpected token found, maybe the file is corrupt."
            << "Parsing terminated.";
        QTest::newRow("no project") << QByteArray("#1=IFCCARTESIANPOINT((0.,0.,0.));") << -3
                                    << QString() << "ERROR: No Project found within IFC File.";
    }
    void failures()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        QFETCH(QString, box);
        QFETCH(QString, errorLine);
        Import i;
        testSupport::RecordingProgress progress;
        // writeIfc() adds its closing lines to bad data too. In the row cut off inside the string
        // of #3 they hold no quote, so that string stays open to the end of the file.
        const QString path
            = data.isEmpty() ? i.dir.filePath("missing.ifc") : writeIfc(i.dir, "bad.ifc", data);
        if (!box.isEmpty())
            i.prompts.enqueue(int(QMessageBox::Ok));
        i.run(path, &progress);
        QCOMPARE(i.result.code, code);
        QVERIFY(!i.importer.progress());
        QCOMPARE(progress.errors.last(), errorLine);
        QCOMPARE(i.prompts.askedTitles(), box.isEmpty() ? QStringList() : QStringList {"IFC Import"});
        QCOMPARE(i.prompts.askedTexts(), box.isEmpty() ? QStringList() : QStringList {box});
        // These failures end before the steps that clean up, unlike a cancellation, which logs
        // them.
        QVERIFY(!progress.messages.contains("Cleaning up temporary IFC data, please wait ..."));
        if (code != -3)
            QCOMPARE(i.result.text, errorLine);
        QVERIFY(!i.factory.model);
    }

    void badlyEncodedNameGetsHint()
    {
        Import i;
        QTextCodec* local = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        i.prompts.enqueue(int(QMessageBox::Ok));
        // Latin-1 has no euro sign, so the name cannot be encoded for the locale. The file does
        // not exist either, as in the missing-file row of failures(), but here the hint about the
        // name is added.
        i.run(i.dir.filePath(QStringLiteral("Plan \u20ac.ifc")), nullptr);
        // The locale codec is a setting of the whole process. It is put back before the
        // comparisons, because a failing QCOMPARE returns at once and would skip the restore.
        QTextCodec::setCodecForLocale(local);
        QCOMPARE(i.result.code, -1);
        // The hint goes to the message box alone; the result text stays the plain one.
        QCOMPARE(i.result.text, QStringLiteral("Could not initialize file."));
        QCOMPARE(i.prompts.askedTexts(),
            QStringList {"Could not initialize file.\nFile name has bad encoding, please rename file."});
    }

    void cancellation_data()
    {
        QTest::addColumn<int>("fromQuery");
        QTest::addColumn<bool>("model");
        QTest::addColumn<bool>("initialized");
        // The first query follows the parse, the second precedes the model, the third follows
        // the hierarchy.
        QTest::newRow("during the parse") << 0 << false << false;
        QTest::newRow("after the hierarchy") << 2 << true << true;
    }
    void cancellation()
    {
        QFETCH(int, fromQuery);
        QFETCH(bool, model);
        QFETCH(bool, initialized);
        Import i;
        testSupport::RecordingProgress progress;
        // Queries count from 0: with 0 the first one already answers yes, with 2 the two before it
        // let the import go on.
        progress.cancelFromQuery = fromQuery;
        i.run(writeIfc(i.dir, "small.ifc", SmallFile), &progress);
        QCOMPARE(i.result.code, 0);
        // A model that was already made stays in the factory, and the fixture deletes it.
        QCOMPARE(i.factory.model != nullptr, model);
        QCOMPARE(progress.messages.contains("... initialized, ok."), initialized);
        QVERIFY(!progress.messages.contains("Creating Properties ..."));
        // Cleaning up has to run at either point of cancellation, and its two lines are the last
        // ones: the line naming the geometry log, which ends a full import, is absent.
        QCOMPARE(progress.messages.mid(progress.messages.size() - 2),
            QStringList({"Cleaning up temporary IFC data, please wait ...", "... done."}));
        QVERIFY(!i.importer.file());
        QVERIFY(!i.importer.progress());
    }

    // What a step throws ends the import with a failure code; nothing escapes to the caller.
    void exceptionsEndTheImport_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("box");
        // The hierarchy step has its own handling, with the code -4 and a message box. What is
        // thrown at the lines of the other two rows ends with -5 and no box.
        QTest::newRow("hierarchy") << "-> IfcBuildingStorey" << -4
                                   << QStringList {"Import IFC File"};
        QTest::newRow("post processing") << "Post Processing" << -5 << QStringList();
        QTest::newRow("parse") << "Initializing" << -5 << QStringList();
    }
    void exceptionsEndTheImport()
    {
        QFETCH(QString, at);
        QFETCH(int, code);
        QFETCH(QStringList, box);
        Import i;
        ThrowingProgress progress(at);
        if (!box.isEmpty())
            i.prompts.enqueue(int(QMessageBox::Ok));
        i.run(writeIfc(i.dir, "small.ifc", SmallFile), &progress);
        QCOMPARE(i.result.code, code);
        QCOMPARE(i.prompts.askedTitles(), box);
        if (code == -5) {
            // The thrown text is appended to a fixed start, and the same line is logged as the
            // last error.
            QCOMPARE(i.result.text, QStringLiteral("ERROR: The IFC import stopped: the log is gone"));
            QCOMPARE(progress.errors.last(), i.result.text);
        } else {
            QCOMPARE(i.prompts.askedTexts(), QStringList {"Error while creating Project Structure!"});
        }
        // The sink is a local of this test, so the importer must not keep its address after an
        // exception either.
        QVERIFY(!i.importer.progress());
    }
};

VELMAR_TEST(TestIfcImportFile)
#include "tst_ifcimportfile.moc"
