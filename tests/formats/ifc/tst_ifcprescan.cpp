/*
 * Checks two readers that take facts out of an IFC file: one returns the schema version as text,
 * the other the site's origin as a point. The table-driven tests glue a file together from the
 * shared constants and a row's text, write it to a temporary folder and compare the returned flag
 * and the output value. On failure the two readers are held to different rules: the schema reader
 * empties its result, while the origin reader leaves the caller's point as it was. A last test
 * reads sample files from disk and paths that cannot be opened.
 */
#include <ifcShared/prescan.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::readFileSchema;
using datamodelIFC::readSiteTranslationFromIfc;
using geometry3D::Point;

// Needed before Point can be a test data column or be fetched by QFETCH; the macro must stand at
// global scope, hence outside the namespace below.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Puts the schema text in unchanged, so an empty argument gives a well-formed header without any
// declaration. The header section is already closed here; callers append DATA themselves.
QByteArray headerWith(const QByteArray& schema)
{
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('t.ifc','2026-01-01T00:00:00',(''),(''),'','','');\n"
        + schema + "\nENDSEC;\n";
}

const QByteArray header = headerWith("FILE_SCHEMA(('IFC2X3'));");
// Closes the DATA section and the file, so it goes after the instances.
const QByteArray end = "ENDSEC;\nEND-ISO-10303-21;\n";

// The chain site -> local placement -> axis placement -> point, with the site last so that
// every link points forward or back.
const QByteArray chain = "#20=IFCLOCALPLACEMENT($,#21);\n#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
                         "#22=IFCCARTESIANPOINT((1000.,2000.,0.));\n";
// The placement #20 is the sixth attribute; rows below shift, drop or blank that position.
const QByteArray site = "#10=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site',$,$,#20,$,$,.ELEMENT.,$,$,$,$,$);\n";
// The angle unit #31 stands beside the length unit so that an assignment also lists a unit that
// must not scale lengths.
const QByteArray millimetres = "#30=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
                               "#31=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n";
// Kept apart from the units so that rows can put it before them, or replace it.
const QByteArray assigned = "#32=IFCUNITASSIGNMENT((#30,#31));\n";

} // namespace

// The reading of an IFC file before its import: the header's schema and the site's origin.
class TestIfcPrescan : public QObject
{
    Q_OBJECT

private slots:
    void readsTheSchemaOfTheHeader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("version");
        QTest::newRow("IFC4X1") << headerWith("FILE_SCHEMA(('IFC4X1'));") << true << "4x1";
        QTest::newRow("IFC4") << headerWith("FILE_SCHEMA(('IFC4'));") << true << "4";
        // Of the IFC4 variants here, 4X1 keeps its own version, while 4X3_ADD2 falls back to plain
        // 4.
        QTest::newRow("IFC4X3 counts as 4") << headerWith("FILE_SCHEMA(('IFC4X3_ADD2'));") << true << "4";
        QTest::newRow("IFC2X3, lower case") << headerWith("file_schema(('ifc2x3'));") << true << "2x3";
        QTest::newRow("another schema") << headerWith("FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));") << false << "";
        QTest::newRow("no schema") << headerWith("") << false << "";
        // A header on one line, and a declaration that does not begin a line, are found too.
        QTest::newRow("header on one line")
            << QByteArray("ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_SCHEMA(('IFC4'));ENDSEC;") << true << "4";
        QTest::newRow("declaration spread over lines")
            << headerWith("/* schema */ FILE_SCHEMA\n(\n('IFC2X3')\n);") << true << "2x3";
        // Doubled quotes are STEP's escape for a quote inside a string. The words stand after the
        // header's ENDSEC, so they must not count as a declaration.
        QTest::newRow("schema named only in the data")
            << headerWith("") + "DATA;\n#1=IFCLABEL('FILE_SCHEMA((''IFC4''))');\n" + end << false << "";
        QTest::newRow("no STEP file") << QByteArray("FILE_SCHEMA(('IFC4'));") << false << "";
        QTest::newRow("empty file") << QByteArray() << false << "";
    }

    void readsTheSchemaOfTheHeader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        QFETCH(QString, version);
        testSupport::TempFolder folder;
        // Starts non-empty, so that rows without a schema prove that the old value is cleared.
        QString result = QStringLiteral("old");
        QCOMPARE(readFileSchema(folder.writeFile(QStringLiteral("s.ifc"), text), result), found);
        QCOMPARE(result, version);
        // After a successful row, result still holds a version such as 4x1, so the next check
        // shows that a file that cannot be opened clears it too.
        QVERIFY(!readFileSchema(folder.filePath(QStringLiteral("missing.ifc")), result));
        QVERIFY(result.isEmpty());
    }

    void readsTheSiteOrigin_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("found");
        QTest::addColumn<Point>("origin");
        // Without any unit in the file the coordinates are taken as metres, unscaled.
        QTest::newRow("metres") << site + chain << true << Point(1000, 2000, 0);
        // 1000 and 2000 times 0.001 give 1 and 2.
        QTest::newRow("millimetres") << millimetres + assigned + site + chain << true << Point(1, 2, 0);
        QTest::newRow("units assigned before they are defined") << assigned + site + chain + millimetres << true
                                                                << Point(1, 2, 0);
        QTest::newRow("millimetre unit not assigned")
            << millimetres + "#32=IFCUNITASSIGNMENT((#31));\n" + site + chain << true << Point(1000, 2000, 0);
        // The unit is the one the assignment names, not another length unit of the file.
        QTest::newRow("a second millimetre unit, not assigned")
            << millimetres + assigned + "#33=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n" + site
                + chain
            << true << Point(1, 2, 0);
        // The project's last attribute names #36, in metres. Following the library's #37 instead
        // would give (1, 2, 0). IFCPROJECTLIBRARY also begins with IFCPROJECT, so a match on the
        // beginning of the name alone would confuse them.
        QTest::newRow("the project's assignment, not a library's")
            << "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$,#36);\n"
               "#34=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#36=IFCUNITASSIGNMENT((#34,#31));\n"
                + millimetres
                + "#37=IFCUNITASSIGNMENT((#30));\n"
                  "#38=IFCPROJECTLIBRARY('1YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$,#37);\n"
                + site + chain
            << true << Point(1000, 2000, 0);
        QTest::newRow("site on three lines")
            << "#10=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,\n'Site',$,$,\r\n#20,$,$,.ELEMENT.,$,$,$,$,$)\n;\n" + chain << true
            << Point(1000, 2000, 0);
        // A comma inside the name does not shift the attributes.
        QTest::newRow("comma in the site's name")
            << "#10=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site, north',$,$,#20,$,$,.ELEMENT.,$,$,$,$,$);\n" + chain << true
            << Point(1000, 2000, 0);
        // The quoted text has #20 in sixth place and the chain is complete, so a plain text search
        // would wrongly find an origin.
        QTest::newRow("site named in a text only")
            << "#5=IFCLABEL('IFCSITE(a,b,c,d,e,#20)');\n" + chain << false << Point();
        // The second site's placement #40 does not exist, so taking the last site would find
        // nothing.
        QTest::newRow("first site counts") << site + "#11=IFCSITE('x',$,$,$,$,#40,$,$,$,$,$,$,$,$);\n" + chain << true
                                           << Point(1000, 2000, 0);
        QTest::newRow("blanks and typed coordinates")
            << site + "#20 = IFCLOCALPLACEMENT ( $ , #21 ) ;\n#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
                      "#22=IFCCARTESIANPOINT((IFCLENGTHMEASURE(5.5),-7,1.E3));\n"
            << true << Point(5.5, -7, 1000);
        // A coordinate beyond any real site, or none at all, is as no site origin: the import
        // proposes no translation, not a shift of the model by it.
        const auto pointAt = [](const QByteArray& coordinates) {
            // The coordinates are pasted in as raw text, which lets rows pass malformed numbers or
            // integers.
            return site
                + "#20=IFCLOCALPLACEMENT($,#21);\n#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
                  "#22=IFCCARTESIANPOINT(("
                + coordinates + "));\n";
        };
        // The limit itself, 1E10 of either sign, is still accepted.
        QTest::newRow("coordinate at the site limit")
            << pointAt("1.E10,-1.E10,0.") << true << Point(1e10, -1e10, 0);
        // One coordinate out of range rejects the whole point, though x is fine.
        QTest::newRow("coordinate 1E300") << pointAt("1.,1.E300,0.") << false << Point();
        QTest::newRow("coordinate just beyond the limit")
            << pointAt("-1.1E10,0.,0.") << false << Point();
        // 1E400 exceeds the range of a double, unlike 1E300 above.
        QTest::newRow("coordinate 1E400") << pointAt("0.,0.,1.E400") << false << Point();
        QTest::newRow("integer beyond the limit") << pointAt("20000000000,0,0") << false << Point();
        // Scaled, this would be 2E7 metres and within the limit; the limit applies to the number
        // before the unit.
        QTest::newRow("millimetres beyond the limit as written")
            << millimetres + assigned + pointAt("2.E10,0.,0.") << false << Point();
        QTest::newRow("NAN") << pointAt("NAN,0.,0.") << false << Point();
        QTest::newRow("cut exponent") << pointAt("1.E,0.,0.") << false << Point();
        QTest::newRow("two coordinates") << site + "#20=IFCLOCALPLACEMENT($,#21);\n#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
                                                   "#22=IFCCARTESIANPOINT((1.,2.));\n"
                                         << false << Point();
        QTest::newRow("site without placement")
            << "#10=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n" + chain << false << Point();
        QTest::newRow("placement missing") << site << false << Point();
        QTest::newRow("short site") << "#10=IFCSITE('1kTvXnbbzCWw8lcMd1dR4o',$,'Site');\n" + chain << false << Point();
        QTest::newRow("no site") << chain << false << Point();
        // #9 is not part of the chain, yet the point after it is not found: reading does not
        // resume behind a token it cannot read.
        QTest::newRow("point behind an unreadable token")
            << site + "#20=IFCLOCALPLACEMENT($,#21);\n#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n#9=IFCX(@);\n"
                      "#22=IFCCARTESIANPOINT((1.,2.,3.));\n"
            << false << Point();
    }

    void readsTheSiteOrigin()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, found);
        QFETCH(Point, origin);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("site.ifc"), header + "DATA;\n" + data + end);
        // A value that no row expects, so an untouched point can be told from one that was read.
        Point point(-1, -1, -1);
        QCOMPARE(readSiteTranslationFromIfc(path, point), found);
        // Rows without an origin carry a default Point as a filler; the starting value replaces
        // it, to check that failure leaves the output alone.
        if (!found)
            origin = Point(-1, -1, -1);
        // Comparing the doubles one by one uses Qt's relative tolerance, which absorbs rounding
        // from the unit's factor.
        QCOMPARE(point.x, origin.x);
        QCOMPARE(point.y, origin.y);
        QCOMPARE(point.z, origin.z);
    }

    void siteOfTheSampleFiles()
    {
        Point point;
        QVERIFY(readSiteTranslationFromIfc(testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")), point));
        QCOMPARE(point, Point(0, 0, 0));
        // Moved off the origin, since the zeros left by the first file would otherwise pass for a
        // result of the second.
        point = Point(1, 1, 1);
        QVERIFY(readSiteTranslationFromIfc(testSupport::dataPath(QStringLiteral("formats/ifc/Sample_entities.ifc")), point));
        QCOMPARE(point, Point(0, 0, 0));
        QVERIFY(!readSiteTranslationFromIfc(testSupport::dataPath(QStringLiteral("formats/ifc/small_ifc2x3.ifc")), point));
        QVERIFY(!readSiteTranslationFromIfc(QStringLiteral("/nonexistent/file.ifc"), point));
        QVERIFY(!readSiteTranslationFromIfc(QString(), point));
    }
};

VELMAR_TEST(TestIfcPrescan)
#include "tst_ifcprescan.moc"
