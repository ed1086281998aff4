/*
 * Feeds small handwritten IFC files to the importer and checks what comes back: the result code,
 * the answer text, the progress messages, the import log and the objects in the model. Each test
 * puts its own instances into a shared file frame and hands the text to a fixture, whose
 * constructor runs the whole import. After that the test only reads, looking objects and
 * properties up by the instance number they had in the file. Data-driven tests keep their file
 * text and expected remarks in rows, and shared singletons are reset around each run so that rows
 * do not influence one another.
 */
#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFC/leftoutproducts.h>
#include <ifcparse/entity.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <limits>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// The frame of the fixtures, in metres: project #1 with the model context #5, the placement #7
// at the origin, the up direction #8 and, as #23, the body of a slab 10 x 4 x 0.5 centred on
// the origin in x and y.
QByteArray ifcFile(const QByteArray& schema, const QByteArray& data)
{
    // The frame takes the numbers #1 to #8 and #20 to #23, so data must use others: a number
    // defined twice is itself a reported error. Data goes in unescaped and must bring its own
    // semicolons and line ends. It may refer to #5, #7, #8, #21, #22 and #23 without defining
    // them.
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t.ifc','',(''),(''),'','','');\n"
           "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0prj00000000000000000a',$,'Project',$,$,$,$,(#5),#2);\n"
           "#2=IFCUNITASSIGNMENT((#3));\n#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
           "#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);\n"
           "#6=IFCAXIS2PLACEMENT3D(#4,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n#8=IFCDIRECTION((0.,0.,1.));\n"
           "#20=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,10.,4.);\n#21=IFCEXTRUDEDAREASOLID(#20,$,#8,0.5);\n"
           "#22=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#21));\n#23=IFCPRODUCTDEFINITIONSHAPE($,$,(#22));\n"
           + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// An IFC4X3 road: site #10, road #11, road part #12 holding a course, a pavement and an
// earthworks fill with the slab's body; the course has a property set.
const QByteArray Road =
    "#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,#7,$,$,.ELEMENT.,$,$,$,$,$);\n"
    "#11=IFCROAD('0road0000000000000000a',$,'Main road',$,$,#7,$,$,.ELEMENT.,$);\n"
    "#12=IFCROADPART('0rdp00000000000000000a',$,'Carriageway',$,$,#7,$,$,.ELEMENT.,.LONGITUDINAL.,.CARRIAGEWAY.);\n"
    "#13=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
    "#14=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#11));\n"
    "#15=IFCRELAGGREGATES('0agg00000000000000000c',$,$,$,#11,(#12));\n"
    "#24=IFCCOURSE('0crs00000000000000000a',$,'Base course',$,$,#7,#23,$,.PAVEMENT.);\n"
    "#25=IFCPAVEMENT('0pav00000000000000000a',$,'Pavement',$,$,#7,#23,$,.FLEXIBLE.);\n"
    "#26=IFCEARTHWORKSFILL('0ewf00000000000000000a',$,'Fill',$,$,#7,#23,$,.EMBANKMENT.);\n"
    "#27=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#24,#25,#26),#12);\n"
    "#30=IFCPROPERTYSINGLEVALUE('Thickness',$,IFCLENGTHMEASURE(0.5),$);\n"
    "#31=IFCPROPERTYSET('0pst00000000000000000a',$,'Pset_Course',$,(#30));\n"
    "#32=IFCRELDEFINESBYPROPERTIES('0rdp00000000000000000b',$,$,$,(#24),#31);\n";

// An IFC2X3 storey #11 holding a distribution point with the slab's body.
const QByteArray Panel =
    "#10=IFCBUILDING('0bld00000000000000000a',$,'House',$,$,#7,$,$,.ELEMENT.,$,$,$);\n"
    "#11=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Ground floor',$,$,#7,$,$,.ELEMENT.,0.);\n"
    "#13=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
    "#14=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#11));\n"
    "#24=IFCELECTRICDISTRIBUTIONPOINT('0edp00000000000000000a',$,'Panel',$,$,#7,#23,$,.ALARMPANEL.,$);\n"
    "#27=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#24),#11);\n";

// One import of a file through the driver, into a model the fixture owns.
struct Import
{
    // The import is finished when the constructor returns, so a test can check the result at once.
    // A failed import shows only in result and progress.
    explicit Import(const QByteArray& text, bool genericObjects = false)
    {
        // The options must be set before importFile, since the import runs inside this constructor
        // and a caller gets no chance to change them in between.
        factory.options.readAllProperties = true;
        factory.options.importGenericObjects = genericObjects;
        const QString path = folder.writeFile(QStringLiteral("probe.ifc"), text);
        importer.importFile(result, &factory, path, &progress);
    }
    // The fixture deletes the model, so pointers obtained from object() are valid only while the
    // Import lives. The body of the destructor runs before the members go, so factory still exists
    // here. Deleting a null model does nothing.
    ~Import() { delete factory.model; }

    // Goes from the instance number in the file to the id the importer noted for it, and from
    // there to the object in the repository. Null means no model or an entity that was not noted;
    // a dynamic_cast of that null stays null, so the tests can cast first and check once.
    model::Element* object(unsigned int entity) const
    {
        // The contains() test is needed because value() on a Qt container answers an absent key
        // with a default value, which would then be looked up as if it were a real id.
        if (!factory.model || !importer.importedEntities.contains(entity))
            return nullptr;
        return factory.model->getRepository()->getObject(importer.importedEntities.value(entity));
    }
    // Call it only after a check that the import made a model, as the model is used here directly.
    // A property that is not found, by name and type together, gives "-", which can be told from a
    // property with an empty value.
    QString property(unsigned int entity, const QString& name, model::eDataType type) const
    {
        const model::IProperty* p
            = factory.model->getRepository()->getProperty(importer.importedEntities.value(entity), name, type);
        return p ? p->getValue().toString() : QStringLiteral("-");
    }
    // Joined into one text for the failure messages of QVERIFY2, so that a failing import shows
    // what the importer said on the way.
    QString log() const { return progress.messages.join(QLatin1Char('\n')); }

    // Members are destroyed in reverse order: importer and factory go first, while the progress,
    // the prompts and the folder with the file they worked with still exist. Keep this order when
    // adding members.
    testSupport::TempFolder folder;
    testSupport::ScopedPrompts prompts;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC importer;
    // Starts with a code and a text that no test expects. If importFile left the result untouched,
    // the checks for code 1 or 2 and for an empty text would fail instead of passing by accident.
    basic::ErrorCode result {7, QStringLiteral("stale")};
};

// The bounds of a surface's vertices: min x, y, z, max x, y, z.
QVector<double> bounds(Surface* surface)
{
    // Starts inside out, with the minima at the largest double and the maxima at the lowest, so
    // the first vertex replaces both. The lowest is written as -max() because min() is the
    // smallest positive normal value. A surface without vertices keeps the inverted box, which
    // matches no real one.
    QVector<double> box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (const geometry3D::Point* p : surface->getVertexList()) {
        // The axis k has its minimum at index k and its maximum at k + 3. A vertex with y = -2
        // therefore goes to box[1] and box[4], and a later one with y = 2 changes only box[4].
        const double xyz[3] = {p->x, p->y, p->z};
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], xyz[k]);
            box[k + 3] = std::max(box[k + 3], xyz[k]);
        }
    }
    return box;
}

// Compares coordinate by coordinate with a tolerance of 1e-6, a micrometre for files in metres, to
// allow for rounding in the conversion. Both lists must hold six values.
bool near(const QVector<double>& a, const QVector<double>& b)
{
    for (int k = 0; k < 6; ++k) {
        if (std::abs(a[k] - b[k]) > 1e-6)
            return false;
    }
    return true;
}

} // namespace

// Products of types that IFC4X1 lacks but the file's own schema has are imported as products
// of their own type name; products that get no geometry are counted and reported.
class TestIfcForeignProducts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a data-driven
    // one around each row. Cleanup also runs when a check has failed, so the next row starts with
    // fresh singletons either way.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The values of a row are matched to the columns by order and exact type. Hence the explicit
    // QByteArray around the schema and the u in 12u: a bare literal would arrive as a QString and
    // a plain 12 as an int, and Qt Test would reject the row.
    void productsOfTheFilesSchema_data()
    {
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<unsigned int>>("products"); // each with the slab's body
        QTest::addColumn<QString>("typeName");             // of the first
        QTest::addColumn<unsigned int>("container");       // of the products
        QTest::addColumn<QStringList>("containers");       // above it, nearest first
        QTest::newRow("IFC4X3 road") << QByteArray("IFC4X3_ADD2") << Road << QList<unsigned int>{24, 25, 26}
                                     << "IfcCourse" << 12u << QStringList{"Carriageway", "Main road", "Site"};
        QTest::newRow("IFC2X3 distribution point") << QByteArray("IFC2X3") << Panel << QList<unsigned int>{24}
                                                   << "IfcElectricDistributionPoint" << 11u
                                                   << QStringList{"Ground floor", "House"};
    }

    void productsOfTheFilesSchema()
    {
        QFETCH(QByteArray, schema);
        QFETCH(QByteArray, data);
        QFETCH(QList<unsigned int>, products);
        QFETCH(QString, typeName);
        QFETCH(unsigned int, container);
        QFETCH(QStringList, containers);
        Import i(ifcFile(schema, data));
        // Code 1 is an import without remarks, so the text checked next must be empty as well. The
        // product types alone must not cause a remark.
        QVERIFY2(i.result.code == 1, qPrintable(i.result.text + '\n' + i.log()));
        QVERIFY(i.result.text.isEmpty());
        auto* spatial = dynamic_cast<GeometricContainer*>(i.object(container));
        QVERIFY(spatial);
        QStringList names;
        // Climbs from the direct container to the top. Parents that are not geometric containers
        // have no name to give here and are passed over, so names lists only the geometric ones,
        // nearest first.
        for (model::IContainer* c = spatial; c; c = c->getParent()) {
            if (auto* g = dynamic_cast<GeometricContainer*>(c))
                names << g->getName();
        }
        // Only the leading names count, so whatever stands above the last expected one is left
        // open. For the panel the first two must be "Ground floor" and "House". A chain that is
        // too short gives a shorter list and fails.
        QCOMPARE(names.mid(0, containers.size()), containers);
        for (unsigned int product : products) {
            auto* surface = dynamic_cast<Surface*>(i.object(product));
            QVERIFY2(surface, qPrintable(QString::number(product)));
            // The product must hang directly in the container that the file's containment relation
            // names, not just somewhere below it. The cast gives QCOMPARE two operands of the same
            // type.
            QCOMPARE(surface->getParent(), static_cast<model::IContainer*>(spatial));
            QVERIFY(surface->getTriangleCount() > 0);
            // The profile of 10 x 4 is centred, giving x from -5 to 5 and y from -2 to 2, and the
            // extrusion starts at the placement and rises 0.5 along #8, giving z from 0 to 0.5. A
            // shift or a wrong unit would show here even though triangles exist.
            QVERIFY(near(bounds(surface), {-5, -2, 0, 5, 2, 0.5}));
        }
        // Only the first product's type is compared, so typeName in a row must belong to the first
        // number in its products.
        QCOMPARE(i.property(products.front(), QStringLiteral("ifcType"), model::DataTypeString), typeName);
    }

    void propertiesOfAForeignProduct()
    {
        // The header says IFC4X3 here and IFC4X3_ADD2 in the road row above, so both spellings of
        // the schema name go through the importer.
        Import i(ifcFile("IFC4X3", Road));
        QCOMPARE(i.result.code, 1);
        QCOMPARE(i.property(24, QStringLiteral("Pset_Course:Thickness"), model::DataTypeDouble).toDouble(), 0.5);
    }

    // Products with a body that no pass meshes are counted by type and reason; the import then
    // succeeds with remarks.
    // A line of the answer names the first products it counts and says how many more.
    void namedLinesNameTheFirstProducts()
    {
        datamodelIFC::LeftOutProducts leftOut;
        // Three products more than a line names, taken from the constant itself, so the test holds
        // when the limit changes. With a limit of 5, for example, 8 beams would be added, #0 to #4
        // named and the rest given as "and 3 more".
        const int many = datamodelIFC::LeftOutProducts::namesPerLine + 3;
        QStringList labels;
        for (int i = 0; i < many; ++i) {
            // arg() replaces both places marked %1, so i = 2 gives "#2 'B2'".
            labels << QStringLiteral("#%1 'B%1'").arg(i);
            leftOut.addNotImported(QStringLiteral("IfcBeam"), QStringLiteral("conversion failed"),
                QString(), labels.last());
        }
        // Added without a label: the product is counted, but its line ends after the reason and
        // has no brackets.
        leftOut.addNotImported(QStringLiteral("IfcColumn"), QStringLiteral("conversion failed"));
        QCOMPARE(leftOut.notImportedNamedLines(),
            QStringList({QStringLiteral("%1 IfcBeam: conversion failed (%2 and 3 more)")
                             .arg(many)
                             .arg(labels.mid(0, datamodelIFC::LeftOutProducts::namesPerLine)
                                      .join(QStringLiteral(", "))),
                QStringLiteral("1 IfcColumn: conversion failed")}));
        // The same counts and reasons as the named lines, with the labels dropped. This is the
        // short form also seen among the progress errors in the next test.
        QCOMPARE(leftOut.notImportedLines(),
            QStringList({QStringLiteral("%1 IfcBeam: conversion failed").arg(many),
                QStringLiteral("1 IfcColumn: conversion failed")}));
    }

    void productsWithoutGeometryAreReported()
    {
        // Six products stand in the storey: the slab converts, two beams, a column and a wall end
        // without geometry, and the gadget is not imported. #999 is deliberately defined nowhere,
        // which makes the wall's extrusion fail.
        const QByteArray data =
            "#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,#7,$,$,.ELEMENT.,0.);\n"
            "#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
            "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#30,#31,#32,#33,#34,#40),#10);\n"
            // Converted: no remark.
            "#30=IFCSLAB('0slb00000000000000000a',$,'Slab',$,$,#7,#23,$,$);\n"
            // A surface item, which makes no solid.
            "#50=IFCPLANE(#6);\n#51=IFCSHAPEREPRESENTATION(#5,'Body','Surface',(#50));\n"
            "#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));\n"
            "#31=IFCBEAM('0bm100000000000000000a',$,'Beam 1',$,$,#7,#52,$,$);\n"
            "#32=IFCBEAM('0bm200000000000000000a',$,'Beam 2',$,$,#7,#52,$,$);\n"
            // The same item behind a mapped item.
            "#53=IFCREPRESENTATIONMAP(#6,#51);\n#54=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#4,$,$);\n"
            "#55=IFCMAPPEDITEM(#53,#54);\n#56=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#55));\n"
            "#57=IFCPRODUCTDEFINITIONSHAPE($,$,(#56));\n"
            "#33=IFCCOLUMN('0col00000000000000000a',$,'Column',$,$,#7,#57,$,$);\n"
            // A profile that is missing.
            "#58=IFCEXTRUDEDAREASOLID(#999,$,#8,1.);\n#59=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#58));\n"
            "#60=IFCPRODUCTDEFINITIONSHAPE($,$,(#59));\n"
            "#34=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,#7,#60,$,$);\n"
            // An entity no schema knows, standing in the storey.
            "#40=IFCVELMARGADGET('0gdg00000000000000000a',$,'Gadget',$,$,#7,#23,$);\n";
        Import i(ifcFile("IFC4", data));
        // Code 2 is an import that went through with remarks; the answer text then carries them.
        QCOMPARE(i.result.code, 2);
        // Products are grouped by type and reason, so the two beams share one entry. The column is
        // reported with the plane inside its mapped item, not with the mapped item. The unknown
        // type keeps the spelling of the file, and its label has the number only, without the name
        // 'Gadget'.
        QCOMPARE(i.result.text,
            QStringLiteral(
                "4 products were imported without geometry: "
                "2 IfcBeam: unsupported item IfcPlane (#31 'Beam 1', #32 'Beam 2'); "
                "1 IfcColumn: unsupported item IfcPlane (#33 'Column'); "
                "1 IfcWall: conversion failed (#34 'Wall'). "
                "1 products were not imported: 1 IFCVELMARGADGET: entity type unknown to "
                "the schema (#40)."));
        // indexOf() looks for an entry that equals this heading in full, so the heading must be an
        // entry of its own and not part of a longer message.
        const QStringList errors = i.progress.errors;
        const int at = errors.indexOf(QStringLiteral("WARNING: 4 products were imported without geometry:"));
        QVERIFY2(at >= 0, qPrintable(errors.join('\n')));
        // Takes the five entries after the heading: three reasons of the first group, the heading
        // of the second and its one reason. They must follow one another without a gap, while
        // entries before and after are free. The instance labels of the answer do not appear here.
        QCOMPARE(errors.mid(at + 1, 5),
            (QStringList{"- 2 IfcBeam: unsupported item IfcPlane", "- 1 IfcColumn: unsupported item IfcPlane",
                "- 1 IfcWall: conversion failed", "WARNING: 1 products were not imported:",
                "- 1 IFCVELMARGADGET: entity type unknown to the schema"}));
    }

    // A body that cannot be read, or only representations the import leaves out, are counted
    // as well: nothing goes without a word.
    void unreadableAndLeftOutRepresentationsAreReported_data()
    {
        QTest::addColumn<QByteArray>("data"); // #31 is the product, #40 on the representation list
        QTest::addColumn<QString>("remark");
        // Shared by the rows that differ only in the shape #40. A row that changes the product
        // itself must define its own #31 and leave this one out, or the number would be defined
        // twice.
        const QByteArray product
            = "#31=IFCBEAM('0bm100000000000000000a',$,'Beam',$,$,#7,#40,$,$);\n";
        // Without a body the model holds no object for the beam.
        const QString unreadable = QStringLiteral(
            "1 products were not imported: 1 IfcBeam: representation cannot be read (#31 'Beam').");
        // The shape exists, but the only entry in its list, #998, is not defined.
        QTest::newRow("dangling representation")
            << QByteArray("#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#998));\n") + product << unreadable;
        QTest::newRow("dangling item of the body")
            << QByteArray("#41=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#999));\n"
                          "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#41));\n")
                + product
            << unreadable;
        // #21 is a valid solid of the frame. One entry that is no reference is enough to make the
        // whole body unreadable; the good item beside it is not imported alone.
        QTest::newRow("number in the list of items")
            << QByteArray("#41=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#21,5));\n"
                          "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#41));\n")
                + product
            << unreadable;
        QTest::newRow("number for the product's shape")
            << QByteArray("#31=IFCBEAM('0bm100000000000000000a',$,'Beam',$,$,#7,7,$,$);\n")
            << unreadable;
        // The number lies above 4294967295, the largest value of a 32-bit unsigned integer. It
        // must be treated like a reference to nothing and not wrap round to some smaller number.
        QTest::newRow("reference beyond the instance numbers")
            << QByteArray("#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#99999999999));\n") + product
            << unreadable;
        // Both representations hold the valid solid #21, so nothing but their identifiers can be
        // the reason for the remark.
        QTest::newRow("reference and surface only")
            << QByteArray("#41=IFCSHAPEREPRESENTATION(#5,'Reference','SweptSolid',(#21));\n"
                          "#42=IFCSHAPEREPRESENTATION(#5,'Surface','SweptSolid',(#21));\n"
                          "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#41,#42));\n")
                + product
            << QStringLiteral("1 products were not imported: 1 IfcBeam: only 'Reference' or "
                              "'Surface' representations, which are not imported (#31 'Beam').");
        // An axis beside the surface: a product without a body, named with what it has.
        QTest::newRow("surface beside an axis")
            << QByteArray("#41=IFCSHAPEREPRESENTATION(#5,'Axis','Curve3D',(#21));\n"
                          "#42=IFCSHAPEREPRESENTATION(#5,'Surface','SweptSolid',(#21));\n"
                          "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#41,#42));\n")
                + product
            << QStringLiteral("1 products were not imported: 1 IfcBeam: it has no body "
                              "representation, only 'Axis', 'Surface' (#31 'Beam').");
        // A broken axis takes nothing from a readable body.
        QTest::newRow("unreadable axis beside the body")
            << QByteArray("#41=IFCSHAPEREPRESENTATION(#5,'Axis','Curve3D',(#999));\n"
                          "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#41,#22));\n")
                + product
            << QString();
    }

    void unreadableAndLeftOutRepresentationsAreReported()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, remark);
        // The storey's relation names #31, so each row's data has to define that product. The data
        // may come after the relation, since a STEP file allows references to instances defined
        // further down.
        Import i(ifcFile("IFC4",
            "#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,#7,$,$,.ELEMENT.,0.);\n"
            "#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
            "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#31),#10);\n"
                + data));
        // An empty remark and code 1 belong together, as do a remark and code 2. The text is
        // compared separately below.
        QVERIFY2(i.result.code == (remark.isEmpty() ? 1 : 2),
            qPrintable(i.result.text + '\n' + i.log()));
        QCOMPARE(i.result.text, remark);
    }

    // Products the model does not hold at all are not said to be imported without geometry:
    // each is named with what happened to it.
    void productsOutsideTheModelAreNamed_data()
    {
        QTest::addColumn<QByteArray>("data"); // the storey #10 holds #31
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("warning"); // a further line among the errors, or empty
        QTest::addColumn<QString>("logged"); // a line of ifc_import.log, or empty
        // The first wall is imported with its body and causes no remark. The one product counted
        // is the second definition, which is why the remark and the log line carry the name and
        // GlobalId of 'Wall 2' although both share the number #31.
        QTest::newRow("instance number defined twice")
            << QByteArray("#31=IFCWALL('0wl100000000000000000a',$,'Wall 1',$,$,#7,#23,$,$);\n"
                          "#31=IFCWALL('0wl200000000000000000b',$,'Wall 2',$,$,#7,#23,$,$);\n")
            << QStringLiteral("1 products were not imported: 1 IfcWall: instance #31 (GlobalId "
                              "0wl200000000000000000b) is defined a second time; its first "
                              "definition is kept (#31 'Wall 2').")
            << QStringLiteral("WARNING: Instance #31 is defined more than once; its first "
                              "definition is used and the others are left out.")
            << QStringLiteral("#31 IfcWall 'Wall 2' (GlobalId 0wl200000000000000000b): not "
                              "imported, instance #31 (GlobalId 0wl200000000000000000b) is "
                              "defined a second time; its first definition is kept");
        // The list of representations is there but empty. This reason is kept apart from that of
        // the next row, where the product has $ in place of a shape.
        QTest::newRow("shape without representations")
            << QByteArray("#40=IFCPRODUCTDEFINITIONSHAPE($,$,());\n"
                          "#31=IFCBEAM('0bm100000000000000000a',$,'Beam',$,$,#7,#40,$,$);\n")
            << QStringLiteral("1 products were not imported: 1 IfcBeam: its shape has no "
                              "representations (#31 'Beam').")
            << QString() << QString();
        QTest::newRow("product without representation")
            << QByteArray("#31=IFCCOLUMN('0col00000000000000000a',$,'Column',$,$,#7,$,$,$);\n")
            << QStringLiteral("1 products were not imported: 1 IfcColumn: it has no "
                              "representation (#31 'Column').")
            << QString()
            << QStringLiteral("#31 IfcColumn 'Column' (GlobalId 0col00000000000000000a): not "
                              "imported, it has no representation");
        // This assembly has no parts, so nothing brings it into the model. With parts that are
        // imported it would cause no remark, as assemblyStandsAboveItsParts() shows.
        QTest::newRow("assembly without representation")
            << QByteArray("#31=IFCELEMENTASSEMBLY('0asm00000000000000000a',$,'Assembly',$,$,#7,$,"
                          "$,.NOTDEFINED.,.NOTDEFINED.);\n")
            << QStringLiteral("1 products were not imported: 1 IfcElementAssembly: it has no "
                              "representation (#31 'Assembly').")
            << QString() << QString();
        // The solid #21 would convert; only the identifier 'Foo' keeps it from being taken as a
        // body, and the remark repeats that identifier.
        QTest::newRow("representation of another name")
            << QByteArray("#40=IFCSHAPEREPRESENTATION(#5,'Foo','SweptSolid',(#21));\n"
                          "#41=IFCPRODUCTDEFINITIONSHAPE($,$,(#40));\n"
                          "#31=IFCCOLUMN('0col00000000000000000a',$,'Column',$,$,#7,#41,$,$);\n")
            << QStringLiteral("1 products were not imported: 1 IfcColumn: it has no body "
                              "representation, only 'Foo' (#31 'Column').")
            << QString() << QString();
        // The axis is a sound line from the origin to a height of 3, so the remark comes from the
        // lack of a body and not from a broken curve.
        QTest::newRow("axis alone")
            << QByteArray("#42=IFCCARTESIANPOINT((0.,0.,3.));\n#43=IFCPOLYLINE((#4,#42));\n"
                          "#40=IFCSHAPEREPRESENTATION(#5,'Axis','Curve3D',(#43));\n"
                          "#41=IFCPRODUCTDEFINITIONSHAPE($,$,(#40));\n"
                          "#31=IFCCOLUMN('0col00000000000000000a',$,'Column',$,$,#7,#41,$,$);\n")
            << QStringLiteral("1 products were not imported: 1 IfcColumn: it has no body "
                              "representation, only 'Axis' (#31 'Column').")
            << QString() << QString();
        // Without an identifier a representation is a body, as the geometry kernel takes it.
        QTest::newRow("unnamed representation that fails")
            << QByteArray("#58=IFCEXTRUDEDAREASOLID(#999,$,#8,1.);\n"
                          "#59=IFCSHAPEREPRESENTATION(#5,$,'SweptSolid',(#58));\n"
                          "#60=IFCPRODUCTDEFINITIONSHAPE($,$,(#59));\n"
                          "#31=IFCPLATE('0plt00000000000000000a',$,'Plate',$,$,#7,#60,$,$);\n")
            << QStringLiteral("1 products were imported without geometry: 1 IfcPlate: conversion "
                              "failed (#31 'Plate').")
            << QStringLiteral("WARNING: 1 products were imported without geometry:")
            << QStringLiteral("#31 IfcPlate 'Plate' (GlobalId 0plt00000000000000000a): imported "
                              "without geometry, conversion failed");
        // A body that fails still leaves the model an object for the wall, outside the storey.
        QTest::newRow("product in no spatial structure, held by the model")
            << QByteArray("#31=IFCSLAB('0slb00000000000000000a',$,'Slab',$,$,#7,#23,$,$);\n"
                          "#58=IFCEXTRUDEDAREASOLID(#999,$,#8,1.);\n"
                          "#59=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#58));\n"
                          "#60=IFCPRODUCTDEFINITIONSHAPE($,$,(#59));\n"
                          "#34=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,#7,#60,$,$);\n")
            << QStringLiteral("1 products were imported without geometry: 1 IfcWall: conversion "
                              "failed (#34 'Wall').")
            << QStringLiteral("WARNING: 1 products were imported without geometry:") << QString();
    }

    void productsOutsideTheModelAreNamed()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, remark);
        QFETCH(QString, warning);
        QFETCH(QString, logged);
        Import i(ifcFile("IFC4",
            "#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,#7,$,$,.ELEMENT.,0.);\n"
            "#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
            "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#31),#10);\n"
                + data));
        // Code 2 is expected of every row, so a row without a remark does not belong in this test.
        QVERIFY2(i.result.code == 2, qPrintable(i.result.text + '\n' + i.log()));
        QCOMPARE(i.result.text, remark);
        // A warning must equal a whole entry of the error list, while the log line below only has
        // to occur somewhere in the file's text.
        if (!warning.isEmpty())
            QVERIFY2(i.progress.errors.contains(warning), qPrintable(i.progress.errors.join('\n')));
        if (!logged.isEmpty()) {
            const QString log = QString::fromUtf8(testSupport::readFile(DataIFC::importLogPath()));
            // On a failure only the last 2000 characters of the log are printed, to keep the
            // message readable.
            QVERIFY2(log.contains(logged), qPrintable(log.right(2000)));
        }
    }

    void portsAndVirtualElementsWithoutBody_data()
    {
        QTest::addColumn<bool>("genericObjects");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("remark");
        // The ports are named in full, without "and more", so the expected text relies on
        // namesPerLine being at least 4.
        QTest::newRow("left out: named with their values lost")
            << false << 2
            << QStringLiteral("6 products were not imported: 4 IfcDistributionPort: it has no "
                              "representation (#40 'Port 1', #41 'Port 2', #42 'Port 3', #43 "
                              "'Port 4'); 2 IfcVirtualElement: it has no representation (#50 "
                              "'Boundary A', #51 'Boundary B').");
        QTest::newRow("held as generic objects: nothing lost") << true << 1 << QString();
    }

    // Ports and virtual elements have no body. Where the model holds them (as generic objects)
    // they keep their values and are not said to be left out; where it does not, they and
    // their values are lost, and the answer names each one.
    void portsAndVirtualElementsWithoutBody()
    {
        QFETCH(bool, genericObjects);
        QFETCH(int, code);
        QFETCH(QString, remark);
        QByteArray ports;
        // The digit is joined to the text, not added: i = 2 gives the port #42 named 'Port 3', its
        // property #62, the set #72 and the relation #82. The numbers from #50 to #59 stay free
        // for the virtual elements.
        for (int i = 0; i < 4; ++i) {
            const QByteArray n = QByteArray::number(i);
            ports += "#4" + n + "=IFCDISTRIBUTIONPORT('0prt0000000000000000" + n + "a',$,'Port "
                + QByteArray::number(i + 1) + "',$,$,#7,$,.SINK.,.PIPE.,.DOMESTICCOLDWATER.);\n"
                + "#6" + n
                + "=IFCPROPERTYSINGLEVALUE('NominalDiameter',$,IFCLENGTHMEASURE(0.02),$);\n" + "#7"
                + n + "=IFCPROPERTYSET('0pst0000000000000000" + n + "a',$,'Pset_Port',$,(#6" + n
                + "));\n#8" + n + "=IFCRELDEFINESBYPROPERTIES('0rdp0000000000000000" + n
                + "a',$,$,$,(#4" + n + "),#7" + n + ");\n";
        }
        // The ports are not in the storey's relation; they are tied to the pipe #30 only by the
        // nesting #31. The virtual elements stand in the storey directly, so both ways of reaching
        // a product without a body are covered. The pipe has the slab's body and adds no remark.
        Import i(ifcFile("IFC4",
                     "#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,#7,$,$,.ELEMENT."
                     ",0.);\n"
                     "#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
                     "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#30,#"
                     "50,#51),"
                     "#10);\n"
                     "#30=IFCFLOWSEGMENT('0seg00000000000000000a',$,'Pipe',$,$,#7,#23,$);\n"
                     "#31=IFCRELNESTS('0nst00000000000000000a',$,$,$,#30,(#40,#41,#42,#43));\n"
                     "#50=IFCVIRTUALELEMENT('0vrt00000000000000000a',$,'Boundary A',$,$,#7,$,$);\n"
                     "#51=IFCVIRTUALELEMENT('0vrt00000000000000000b',$,'Boundary B',$,$,#7,$,$);\n"
                         + ports),
            genericObjects);
        QVERIFY2(i.result.code == code, qPrintable(i.result.text + '\n' + i.log()));
        QCOMPARE(i.result.text, remark);
        // Only in this case does the model hold the ports, so only here can a value be read back.
        // The object is checked first, as property() would otherwise look up an entity the
        // importer has not noted.
        if (genericObjects) {
            QVERIFY(i.object(40));
            QCOMPARE(
                i.property(40, QStringLiteral("Pset_Port:NominalDiameter"), model::DataTypeDouble),
                QStringLiteral("0.02"));
        }
    }

    // An assembly without a body of its own whose parts come in stands above them in the
    // model, with its property set, and is not said to be left out.
    void assemblyStandsAboveItsParts()
    {
        // Only the assembly is in the storey's relation. The plate is reached through the
        // aggregation #33 alone and has the slab's body, so it is imported.
        Import i(ifcFile("IFC4",
            "#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,#7,$,$,.ELEMENT.,0.);\n"
            "#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
            "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#31),#10);\n"
            "#31=IFCELEMENTASSEMBLY('0asm00000000000000000a',$,'Truss',$,$,#7,$,$,.NOTDEFINED.,"
            ".TRUSS.);\n"
            "#32=IFCPLATE('0plt00000000000000000a',$,'Plate',$,$,#7,#23,$,$);\n"
            "#33=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#31,(#32));\n"
            "#34=IFCPROPERTYSINGLEVALUE('Mark',$,IFCLABEL('T1'),$);\n"
            "#35=IFCPROPERTYSET('0pst00000000000000000a',$,'Pset_Truss',$,(#34));\n"
            "#36=IFCRELDEFINESBYPROPERTIES('0rdp00000000000000000a',$,$,$,(#31),#35);\n"));
        QVERIFY2(i.result.code == 1, qPrintable(i.result.text + '\n' + i.log()));
        // The repository hands out plain elements, so the cast also checks that the assembly
        // became something that can hold others and not a leaf object.
        auto* assembly = dynamic_cast<model::IContainer*>(i.object(31));
        QVERIFY(assembly);
        auto* plate = dynamic_cast<model::IContainerObject*>(i.object(32));
        QVERIFY(plate);
        // Any ancestor will do, so the test leaves open whether another container stands between
        // the plate and the assembly.
        bool above = false;
        for (model::IContainer* parent = plate->getParent(); parent; parent = parent->getParent())
            above = above || parent == assembly;
        QVERIFY(above);
        // The value is asked of the assembly #31 itself; if its property set were dropped or moved
        // to the plate, the answer would be "-".
        QCOMPARE(i.property(31, QStringLiteral("Pset_Truss:Mark"), model::DataTypeString),
            QStringLiteral("T1"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included after it. Qt Test
// finds the test functions and their _data partners by name through that meta-object, so the two
// names must stay in step.
VELMAR_TEST(TestIfcForeignProducts)
#include "tst_ifcforeignproducts.moc"
