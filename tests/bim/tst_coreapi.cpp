/*
 * Runs JavaScript against CoreAPI, which scripts see as velmarAPI, and compares the answers with
 * expected values, mostly as text. The large table pairs a script with its answer, and each row
 * runs on a new ScriptProject, so rows cannot influence each other while calls inside one script
 * do. The other tests prepare what a script alone cannot: the default locale, version numbers,
 * project information, reference points, further alignments and building structures. In these
 * tests the project comes first, then the API on it, then the harness on the API, since each one
 * is given the address of the one before.
 */
#include "scriptharness.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/coreapi.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/gausskrueger.h>
#include <domainGeometry3D/locationdata.h>

#include <model/propertytypetree.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLocale>
#include <QVector>
#include <QSignalSpy>
#include <QtTest>

// Needed so that a list of corner points can be a column of the alignment table further down.
Q_DECLARE_METATYPE(QVector<geometry3D::Point>)

// The core level of "velmarAPI" as scripts call it, against the script fixture project.
class TestCoreApi : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // One test switches the default locale to German. Without this reset its decimal comma
        // could reach the tests that run after it.
        QLocale::setDefault(QLocale::c());
        testSupport::resetSingletons();
    }

    void slotsAnswerScripts_data()
    {
        // The helper must provide the columns script and expected in this order: row streams them
        // by position, and the test fetches them by name.
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // Dates, numbers and identifiers.
        row("addDays over the year end", "velmarAPI.addDays('2021-12-31', 1)", "\"2022-01-01\"");
        // Zero days still normalises the text: '2021-1-2' is accepted and comes back with
        // two-digit month and day.
        row("addDays pads month and day", "velmarAPI.addDays('2021-1-2', 0)", "\"2021-01-02\"");
        // 2021 is no leap year, so the day before 1 March is 28 February.
        row("addDays backwards", "velmarAPI.addDays('2021-03-01', -1)", "\"2021-02-28\"");
        // 30 February is no calendar date. It yields an empty string and is not rolled over to
        // March.
        row("addDays of no date", "velmarAPI.addDays('2021-02-30', 1)", "\"\"");
        row("addDays of slashes", "velmarAPI.addDays('2021/01/02', 1)", "\"\"");
        // The year needs its four digits; a short one is refused and not completed with a century.
        row("addDays of a short year", "velmarAPI.addDays('21-01-02', 1)", "\"\"");
        // The current time cannot be compared with a fixed text, so patterns check the shape.
        // Without an argument the time part is separated by hyphens, with 'ISO' in upper or lower
        // case by colons. The backslashes are doubled for C++ and arrive single in the script.
        row("timeStamp iso in any case",
            "var iso = /^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$/;"
            "[iso.test(velmarAPI.timeStamp('ISO')), iso.test(velmarAPI.timeStamp('iso')),"
            " /T\\d\\d-\\d\\d-\\d\\d$/.test(velmarAPI.timeStamp()),"
            " /^\\d{4}$/.test(velmarAPI.timeStamp('yyyy'))]",
            "[true,true,true,true]");
        // JavaScript months count from 0. An ISO week belongs to the year of its Thursday: Sunday
        // 3 January 2021 is still in week 53 of 2020, Monday 4 January opens week 1, and Monday 30
        // December 2024 is already in week 1 of 2025. An invalid date gives 0, which is no week
        // number.
        row("ISO weeks",
            "[new Date(2021, 0, 3), new Date(2021, 0, 4), new Date(2020, 11, 31),"
            " new Date(2024, 11, 30), new Date(2026, 11, 31), new Date(NaN)].map("
            "function(d) { return velmarAPI.getCalendarWeek(d); })",
            "[53,1,53,1,53,0]");
        // A missing format, 'ISO' and an empty format give the same ISO text. Month 4 is May,
        // hence "06.05.21".
        row("formatDateTime",
            "var d = new Date(2021, 4, 6, 7, 8, 9);"
            "[velmarAPI.formatDateTime(d), velmarAPI.formatDateTime(d, 'ISO'),"
            " velmarAPI.formatDateTime(d, ''), velmarAPI.formatDateTime(d, 'dd.MM.yy')]",
            "[\"2021-05-06T07:08:09\",\"2021-05-06T07:08:09\",\"2021-05-06T07:08:09\","
            "\"06.05.21\"]");
        // The defaults are two decimals and a width of 10: "2.50" has four characters, so six
        // no-break spaces go in front. The comparison happens inside the script, so the result is
        // just true.
        row("format defaults pad with no-break spaces",
            "velmarAPI.format(2.5) == '\\u00a0\\u00a0\\u00a0\\u00a0\\u00a0\\u00a02.50'", "true");
        // A negative width pads on the right: "-3.142" has six characters and gets two asterisks
        // to reach 8. The unit follows the padded field and is not counted in its width.
        row("format to the right", "velmarAPI.format(-3.14159, 3, '%1 m', -8, '*')",
            "\"-3.142** m\"");
        // The lowest-numbered marker is replaced, wherever it stands, and a second marker stays in
        // the text as it is.
        row("format with the lowest marker", "velmarAPI.format(1, 0, '%2 and %1', 0)",
            "\"%2 and 1\"");
        // Identifiers differ from call to call, so the row checks the lower-case form without
        // braces and that two calls disagree.
        row("createID", "/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test("
                        "velmarAPI.createID()) && velmarAPI.createID() != velmarAPI.createID()",
            "true");
        // Fixed results that scripts may have stored; an empty text has a hash of its own and not
        // 0.
        row("calcHashcode", "[velmarAPI.calcHashcode('abc'), velmarAPI.calcHashcode('')]",
            "[65035,56095]");
        // A text of 22 characters is taken as already compressed and returned unchanged, without a
        // look at its characters.
        row("compressToIfcGuid keeps 22 characters",
            "velmarAPI.compressToIfcGuid('abc-efghijklmnopqrstuv')", "\"abc-efghijklmnopqrstuv\"");
        // The way back does look: the hyphen is not among the 64 characters of the IFC alphabet,
        // so the same text is refused with an empty string.
        row("uncompressFromIfcGuid checks the alphabet",
            "velmarAPI.uncompressFromIfcGuid('abc-efghijklmnopqrstuv')", "\"\"");
        row("compressToIfcGuid of other texts",
            "[velmarAPI.compressToIfcGuid('not a guid'), velmarAPI.compressToIfcGuid('')]",
            "[\"\",\"\"]");
        row("compressToIfcGuid of the nil UUID",
            "velmarAPI.compressToIfcGuid('{00000000-0000-0000-0000-000000000000}')",
            "\"0000000000000000000000\"");
        // The pattern must cover the whole text, so 'Wall' alone does not match 'Wall-01'. The dot
        // is an ordinary character, which makes 'Wall.*' fail, while the question mark stands for
        // one character and brackets for a set.
        row("checkRegExp is wildcard and case-sensitive",
            "['Wall*', 'wall*', 'Wall.*', 'W?ll-0[0-9]', 'Wall'].map("
            "function(p) { return velmarAPI.checkRegExp('Wall-01', p); })",
            "[true,false,false,true,false]");
        // Empty parts vanish but blanks survive: the last entry is " c" with its leading space,
        // and so is not the identifier "c".
        row("strToIdList drops empty parts", "velmarAPI.strToIdList('a;;b; c;')",
            "[\"a\",\"b\",\" c\"]");
        // The separator also follows the last identifier, and an empty list gives an empty string.
        row("idListToStr", "[velmarAPI.idListToStr([]), velmarAPI.idListToStr(['a', 'b'])]",
            "[\"\",\"a;b;\"]");

        // Files.
        row("file name parts",
            "var p = '/data/model.rev.ifc'; [velmarAPI.getBaseName(p), velmarAPI.getFileName(p),"
            " velmarAPI.getFileInfo(p).Suffix, velmarAPI.getAbsolutePath(p)]",
            "[\"model\",\"model.rev.ifc\",\"ifc\",\"/data\"]");
        // The names are taken from the path text, so BaseName works for a path that does not
        // exist, while the dates are invalid and both type flags are false.
        row("file info of nothing",
            "var i = velmarAPI.getFileInfo('/no/such/file.txt');"
            "[isNaN(i.LastModified), isNaN(i.Created), isNaN(i.LastRead), i.IsDir, i.IsFile,"
            " i.BaseName]",
            "[true,true,true,false,false,\"file\"]");

        // Project information.
        row("setProjectNumber fills only an empty number",
            "[velmarAPI.setProjectNumber('P-1'), velmarAPI.setProjectNumber('P-2'),"
            " velmarAPI.getProjectNumber(), velmarAPI.setProjectNumber('P-2', true),"
            " velmarAPI.getProjectNumber()]",
            "[1,-1,\"P-1\",1,\"P-2\"]");
        // The setters answer 1 when the text was stored and -1 when a text was already there. The
        // second long description is refused, so "long" stays.
        row("descriptions",
            "[velmarAPI.setProjectShortDescription('short'),"
            " velmarAPI.setProjectLongDescription('long'),"
            " velmarAPI.setProjectLongDescription('longer'),"
            " velmarAPI.getProjectShortDescription(), velmarAPI.getProjectLongDescription()]",
            "[1,1,-1,\"short\",\"long\"]");
        row("a project never saved", "[velmarAPI.getProjectName(), velmarAPI.getProjectDirectory(),"
                                     " velmarAPI.getProjectVersionNumber()]",
            "[\"\",\"\",0]");

        // Location.
        row("no project reference point",
            "var l = velmarAPI.getProjectLocation(); ['projectRefPointLat' in l,"
            " 'projectRefPointLon' in l, JSON.stringify(l) == velmarAPI.getLocation()]",
            "[false,false,true]");
        // An unknown identifier is reported with Error -1, and the coordinates are still present
        // as zeros.
        row("station of an unknown object", "velmarAPI.calcGpsCoordsByStation('nothing', 5)",
            "{\"Error\":-1,\"Lat\":0,\"Lon\":0}");
        // A known object that is no alignment also gives zeros, but without the Error key.
        row("station of a model object", "velmarAPI.calcGpsCoordsByStation('w1', 5)",
            "{\"Lat\":0,\"Lon\":0}");

        // Object state and structure.
        row("domains of objects",
            "['t1', 'c-walls', 'w1', 'nothing', 'm-schedule', 'm-site-oh']"
            ".map(velmarAPI.getDomainByElement)",
            "[\"activities\",\"geometry\",\"geometry\",\"\",\"unknown\",\"geometry\"]");
        // The parent of an element may be a container or another element: the door belongs to wall
        // w1, and w1 to c-walls. An unknown identifier gives an empty string.
        row("parents", "['w1', 'w1-door', 'c-sub', 'nothing'].map(velmarAPI.getParent)",
            "[\"c-walls\",\"w1\",\"c-slabs\",\"\"]");
        // Depth 1 stops at the direct children; the container c-sub is listed itself, its content
        // is not.
        row("contained elements one level", "velmarAPI.getContainedElements('c-slabs', 1)",
            "[\"s1\",\"s2\",\"c-sub\"]");
        // Both 0 and -1 mean no depth limit, so s3 from inside c-sub appears. The list for c-walls
        // holds the parts w2-a and w2-b but not the opening w1-door.
        row("contained elements at any depth",
            "[velmarAPI.getContainedElements('c-slabs', 0),"
            " velmarAPI.getContainedElements('c-walls', -1, false)]",
            "[[\"s1\",\"s2\",\"c-sub\",\"s3\"],"
            "[\"w1\",\"w2\",\"w2-a\",\"w2-b\",\"w3\",\"w4\"]]");
        // A leaf such as w4 and an unknown identifier both count 0, so the number does not tell
        // whether the object exists.
        row("counted elements",
            "[velmarAPI.countContainedElements('c-top', 1), velmarAPI.countContainedElements("
            "'c-top', 0), velmarAPI.countContainedElements('w4', 0),"
            " velmarAPI.countContainedElements('nothing', 0)]",
            "[3,14,0,0]");
        // Openings and parts are separate relations: the door of w1 is not one of its parts, and
        // the parts of w2 are no openings.
        row("openings and parts",
            "[velmarAPI.getOpenings('w1'), velmarAPI.getParts('w1'), velmarAPI.getParts('w2'),"
            " velmarAPI.getOpenings('w2'), velmarAPI.getParts('t1')]",
            "[[\"w1-door\"],[],[\"w2-a\",\"w2-b\"],[],[]]");
        row("state", "[velmarAPI.isVisible('w1'), velmarAPI.isSelected('w1'),"
                     " velmarAPI.isLocked('w1'), velmarAPI.isWired('w1'),"
                     " velmarAPI.isVisible('nothing')]",
            "[true,false,false,false,false]");
        // The two numbers limit the angle between a face and the upward direction in degrees. The
        // roof faces up at 0, so it counts by default and with a lower limit of 0, but not between
        // 50 and 90.
        row("slanted area of a roof",
            "[velmarAPI.calcSlantedArea('s1'), velmarAPI.calcSlantedArea('s1', 50, 90),"
            " velmarAPI.calcSlantedArea('s1', 0)]",
            "[10,0,10]");
        // The floor faces down at 180 degrees, outside the default range. It counts its full 10
        // once both limits are 180.
        row("slanted area of a floor",
            "[velmarAPI.calcSlantedArea('s2'), velmarAPI.calcSlantedArea('s2', 180, 180)]",
            "[0,10]");
        // The values fit a unit cube: the default range takes just the top, 1, and 0 to 90 adds
        // the four sides, 1 + 4 = 5, while the bottom at 180 stays out. Objects without a surface
        // give 0.
        row("slanted area of a box and of no surface",
            "[velmarAPI.calcSlantedArea('w1'), velmarAPI.calcSlantedArea('w1', 0, 90),"
            " velmarAPI.calcSlantedArea('axis'), velmarAPI.calcSlantedArea('t1')]",
            "[1,5,0,0]");

        // Points and alignments.
        row("points of the alignment", "velmarAPI.getPointList('axis')",
            "[{\"x\":0,\"y\":0,\"z\":0},{\"x\":10,\"y\":0,\"z\":0},{\"x\":10,\"y\":10,\"z\":0}]");
        // A task has no geometry, which gives an empty list and not an error.
        row("points of no geometric element", "velmarAPI.getPointList('t1')", "[]");
        // The axis begins at station 100 and is 20 long. Station 105 lies 5 along the first leg,
        // 500 is held at the end point, and an object that is no alignment gives an empty object.
        row("point at a station",
            "[velmarAPI.getPointOnAlignmentAtStation('axis', 105),"
            " velmarAPI.getPointOnAlignmentAtStation('axis', 500),"
            " velmarAPI.getPointOnAlignmentAtStation('w1', 105)]",
            "[{\"x\":5,\"y\":0,\"z\":0},{\"x\":10,\"y\":10,\"z\":0},{}]");
        // Station is 100 plus the length up to the foot point: (11, 5) falls on the second leg, 10
        // + 5, giving 115. The point (9, 1) is equally far from both legs and takes the first, 109
        // and not 111. The feet of (-1, -1) lie outside both legs, and the answer is the corner,
        // 110. A height as last argument changes nothing, and -1 marks an object that is no
        // alignment.
        row("stations of projected points",
            "[velmarAPI.getStationOfProjectedPoint('axis', 5, 1),"
            " velmarAPI.getStationOfProjectedPoint('axis', 11, 5),"
            " velmarAPI.getStationOfProjectedPoint('axis', 9, 1),"
            " velmarAPI.getStationOfProjectedPoint('axis', -1, -1),"
            " velmarAPI.getStationOfProjectedPoint('axis', 5, 0, 3),"
            " velmarAPI.getStationOfProjectedPoint('w1', 0, 0)]",
            "[105,115,109,110,105,-1]");
        row("regions",
            "var ids = velmarAPI.getRegionsOfAlignment('axis');"
            "[ids.length, velmarAPI.getRangesOfRegion('axis', ids[0]),"
            " velmarAPI.getValueOfAlignmentRegion('axis', ids[0]),"
            " velmarAPI.getRangesOfRegion('axis', 'empty'),"
            " velmarAPI.getRangesOfRegion('axis', 'nothing'),"
            " velmarAPI.getValueOfAlignmentRegion('axis', 'nothing'),"
            " velmarAPI.getRegionsOfAlignment('w1')]",
            "[2,[[102,108]],7.5,[],[],0,[]]");

        // Links.
        row("linked objects of a task", "velmarAPI.getLinkedObjects('t1;').sort()",
            "[\"w1\",\"w2\"]");
        // Links are followed in both directions, from tasks to geometry and from geometry to
        // tasks. Naming 'geometry' as fourth argument leaves the activity t1 without an answer.
        row("linked objects in result domains",
            "[velmarAPI.getLinkedObjects('t1;', 'geometry').sort(),"
            " velmarAPI.getLinkedObjects('t1;', 'activities'),"
            " velmarAPI.getLinkedObjects('w1;s1;').sort(),"
            " velmarAPI.getLinkedObjects('t1;', 'all', 'geometry')]",
            "[[\"w1\",\"w2\"],[],[\"t1\",\"t2\"],[]]");
        // One unknown identifier empties the whole answer, although t1 alone has links; an unknown
        // domain name does the same.
        row("linked objects with an unknown identifier",
            "[velmarAPI.getLinkedObjects('t1;nosuchid;'), velmarAPI.getLinkedObjects('t1;', 'xyz')]",
            "[[],[]]");
        // Here an identifier that does not fit is skipped and the rest still counts. In 's1; w1;'
        // the second part is " w1" with a space and finds nothing, so s1 alone brings t2 and t1 is
        // absent.
        row("tasks by objects",
            "[velmarAPI.getTasksByObjectList('w1;w2;'), velmarAPI.getTasksByObjectList('t1;'),"
            " velmarAPI.getTasksByObjectList('s1; w1;'), velmarAPI.getTasksByObjectList(';;')]",
            "[[\"t1\"],[],[\"t2\"],[]]");
        // Sorting keeps the comparison independent of the order in which links are delivered. A
        // wall in place of a task gives an empty list.
        row("objects by tasks",
            "[velmarAPI.getObjectsByTaskList('t1;t2;').sort(), velmarAPI.getObjectsByTaskList('w1;')]",
            "[[\"s1\",\"w1\",\"w2\"],[]]");
        // Pairs without links answer with an empty list, so scripts can loop over the result
        // without testing it first.
        row("the other pairs without links",
            "[velmarAPI.getDocumentsByObjectList('w1;'), velmarAPI.getObjectsByDocumentList('t1;'),"
            " velmarAPI.getSectionsByObjectList('w1;'), velmarAPI.getTypesByObjectList('w1;'),"
            " velmarAPI.getResourcesByObjectList('w1;'), velmarAPI.getBoQItemsByObjectList('w1;'),"
            " velmarAPI.getPcItemsByObjectList('w1;'), velmarAPI.getObjectsByPcItemList('w1;')]",
            "[[],[],[],[],[],[],[],[]]");
        // An object that is no task gives mode -1 and an empty style.
        row("task mode and style",
            "[velmarAPI.getTaskMode('t1'), velmarAPI.getTaskMode('w1'),"
            " velmarAPI.getTaskVisualisation('t1').length > 0, velmarAPI.getTaskVisualisation('w1')]",
            "[1,-1,true,\"\"]");
        // A known domain answers 1, an unknown or empty one -1. Removing the rule-based links
        // leaves the two direct links of t1 in place.
        row("rule-based links",
            "[velmarAPI.updateRuleBasedLinks('activities'), velmarAPI.updateRuleBasedLinks('xyz'),"
            " velmarAPI.removeRuleBasedLinks('activities'), velmarAPI.removeRuleBasedLinks(''),"
            " velmarAPI.getLinkedObjects('t1;').length]",
            "[1,-1,1,-1,2]");

        // Property types.
        row("type metadata", "velmarAPI.getPropertyTypeMetaData('Material', 'xs:string')",
            "{\"DataType\":\"xs:string\",\"DisplayName\":\"Material\",\"Domain\":\"geometry\","
            "\"Name\":\"Material\",\"Unit\":\"\"}");
        // A property type is identified by name and data type together: Material exists as a
        // string, so asking for a double fails with an error object.
        row("type metadata of another datatype",
            "velmarAPI.getPropertyTypeMetaData('Material', 'xs:double')",
            "{\"ERROR\":\"Could not find Property Type\",\"ERROR_NUMBER\":-1}");
        // The pattern is case-sensitive and the search stays within the named domain, so Material
        // shows up in 'geometry' but not in 'activities'.
        row("type list by pattern",
            "function names(list) { return list.map(function(t) { return t.Name; }).sort(); }"
            "[names(velmarAPI.getPropertyTypeList('geometry', 'Mat*')),"
            " names(velmarAPI.getPropertyTypeList('geometry', 'mat*')),"
            " names(velmarAPI.getPropertyTypeList('activities', 'Mat*')),"
            " names(velmarAPI.getPropertyTypeList('xyz'))]",
            "[[\"Material\"],[],[],[]]");
        // One Material and one Height make 2; a type repeated for several domains would raise the
        // count.
        row("type list of all domains names each type once",
            "velmarAPI.getPropertyTypeList().filter(function(t) {"
            " return t.Name == 'Material' || t.Name == 'Height'; }).length",
            "2");
        // The bracket set selects names that begin with H or M, which limits the answer to the two
        // types compared here.
        row("type list by object",
            "[velmarAPI.getPropertyTypeListByObject('w1', '[HM]*').map(function(t) {"
            " return t.Name + ' ' + t.DataType; }).sort(),"
            " velmarAPI.getPropertyTypeListByObject('nothing')]",
            "[[\"Height xs:double\",\"Material xs:string\"],[]]");
    }

    void slotsAnswerScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        // Gives the regions row its data: stations 102 to 108 with the value 7.5. The call takes
        // no identifier for this region, so the script fetches it from the list.
        scripted.fixture.alignment->addRegionWithRange(
            QStringLiteral("R"), Qt::red, 102, 108, 0, 0, 1, 7.5);
        // A region with a fixed identifier but no range, for which the script expects an empty
        // list, just as for an unknown region.
        scripted.fixture.alignment->addRegion(QStringLiteral("empty"), QStringLiteral("Empty"));
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // Answers are compared as JSON text, so strings keep their quotes and the keys of API
        // objects appear in alphabetical order in the expected values.
        QCOMPARE(harness.evaluate(script), expected);
    }

    void ifcGlobalIds_data()
    {
        // The 128 bits are written as 22 characters of 6 bits, which leaves 2 bits for the first
        // one. The highest identifier therefore starts with "3" and continues with 21 "$", the
        // last character of the alphabet.
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("ifcGuid");
        QTest::newRow("lowest") << "00000000-0000-0000-0000-000000000001"
                                << "0000000000000000000001";
        QTest::newRow("highest") << "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"
                                 << "3$$$$$$$$$$$$$$$$$$$$$";
        QTest::newRow("version 1") << "3F2504E0-4F89-11D3-9A0C-0305E82C3301"
                                   << "0$9GJWJuaHqveC0mNeB3C1";
        QTest::newRow("version 4") << "7B1D4C2E-9A3F-4E8B-B1D2-0C5E6F7A8B9C"
                                   << "1x7KmkcZzEYx7I35vlUekS";
        QTest::newRow("counting") << "12345678-9ABC-DEF0-1234-56789ABCDEF0"
                                  << "0ID5PuchpUy18qLdYQlDxm";
    }

    void ifcGlobalIds()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, ifcGuid);
        bimTestSupport::TestBimProject project;
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // Upper case without braces and lower case with braces must compress to the same text,
        // hence "%1" twice in the expected answer. The way back delivers upper case without
        // braces.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.compressToIfcGuid('%1'),"
                                                 " velmarAPI.compressToIfcGuid('{%2}'),"
                                                 " velmarAPI.uncompressFromIfcGuid('%3')]")
                                      .arg(uuid, uuid.toLower(), ifcGuid)),
            QStringLiteral("[\"%1\",\"%1\",\"%2\"]").arg(ifcGuid, uuid));
    }

    void numbersUseTheDefaultLocaleOnlyWithL()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        bimTestSupport::TestBimProject project;
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // The marker %L1 follows the default locale, 1.234,5 in German, while %1 keeps the plain
        // form 1234.5. Width 0 avoids padding.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.format(1234.5, 1, '%L1 m', 0),"
                                                 " velmarAPI.format(1234.5, 1, '%1 m', 0)]")),
            QStringLiteral("[\"1.234,5 m\",\"1234.5 m\"]"));
    }

    void filesApplicationAndVersion()
    {
        bimTestSupport::TestBimProject project;
        // The project is given the address of this local object, so a later change to config is
        // visible to it without another call.
        domainBim::ApplicationConfig config;
        config.versionMajor = 2;
        config.versionMinor = 6;
        config.versionPatch = 1;
        config.versionBuild = 992;
        project.setApplicationConfig(&config);
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        testSupport::TempFolder folder;

        QCOMPARE(harness.evaluate(QStringLiteral("var i = velmarAPI.getFileInfo('%1');"
                                                 "[i.IsDir, i.IsFile, i.LastModified != null]")
                                      .arg(folder.path())),
            QStringLiteral("[true,false,true]"));
        // The same query on an existing file swaps the two flags, which the folder above had the
        // other way round.
        const QString file = folder.writeFile(QStringLiteral("a.txt"), "x");
        QCOMPARE(harness.evaluate(QStringLiteral("var i = velmarAPI.getFileInfo('%1');"
                                                 "[i.IsDir, i.IsFile, i.Created != null]")
                                      .arg(file)),
            QStringLiteral("[false,true,true]"));
        // The version text consists of major, minor and patch; the build number is available just
        // through its own calls. Without a second language the application reports "en".
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.getVersionAsString(), velmarAPI.getVersionMAJOR(),"
                     " velmarAPI.getVersionMINOR(), velmarAPI.getVersionBUILD(),"
                     " velmarAPI.getVersion().build, velmarAPI.getApplicationLanguage()]")),
            QStringLiteral("[\"2.6.1\",2,6,1,992,\"en\"]"));
        // The required version is compared part by part, the first difference deciding: 1.99.99
        // and 2.5.1000 are older than 2.6.1 and therefore met, 2.6.2 and 2.7.0 are not. A negative
        // part is refused although it is numerically lower.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[[2, 6, 1], [2, 6, 2], [1, 99, 99], [2, 7, 0], [-1, 0, 0], [2, 5, 1000]].map("
                     "function(v) { return velmarAPI.requireVersion(v[0], v[1], v[2]); })")),
            QStringLiteral("[true,false,true,false,false,true]"));
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.getApplicationFilename(),"
                                                 " velmarAPI.getApplicationDirectory()]")),
            QStringLiteral("[\"%1\",\"%2\"]")
                .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                    QCoreApplication::applicationDirPath()));
        // The language is read at the time of the call, so changing config is enough to change the
        // answer.
        config.secondLanguage = basic::languageByCode(QStringLiteral("de"));
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.getApplicationLanguage()")),
            QStringLiteral("\"de\""));
        // config is declared after project and dies first, so the project has to let go of its
        // address before that.
        project.setApplicationConfig(nullptr);
    }

    void projectInformationKeepsThePasswordAndEqualValuesQuiet()
    {
        bimTestSupport::TestBimProject project;
        domainBim::NavigatorProjectInfo info;
        info.setShortDescription(QStringLiteral("same"));
        info.setVersionNumber(7);
        info.setCloudAccount(QUrl(QStringLiteral("https://cloud.example/p")), QStringLiteral("ann"),
            QStringLiteral("s3cret-word"));
        project.setProjectInfo(info);
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // Created after setProjectInfo(), so that just the changes made by scripts are counted.
        QSignalSpy changed(&project, &domainBim::BimProject::projectInfoChanged);

        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.setProjectShortDescription('same', "
                                                 "true)")),
            QStringLiteral("1"));
        // Storing an equal text counts as success, 1, but is not announced as a change.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.getCloudSettings()")),
            QStringLiteral("{\"Url\":\"https://cloud.example/p\",\"User\":\"ann\"}"));
        const QString all = harness.evaluate(QStringLiteral("velmarAPI.getProjectInfo()"));
        // Both the value and the key of the password have to be absent from what a script can
        // read.
        QVERIFY(!all.contains(QStringLiteral("s3cret")));
        QVERIFY(!all.contains(QStringLiteral("Password")));
        // The count of keys notices an entry added to the script's view. VersionNumber comes from
        // the project information, 7, while getProjectVersionNumber() still answers 0 for the
        // project that was not saved.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "var i = velmarAPI.getProjectInfo(); [Object.keys(i).length, i.VersionNumber,"
                     " i.CloudUrl, velmarAPI.getProjectVersionNumber()]")),
            QStringLiteral("[15,7,\"https://cloud.example/p\",0]"));
    }

    void coordinatesFollowTheLocation_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Model points near the reference point and far off it.
        QTest::newRow("origin") << 0.0 << 0.0;
        // Fractions and a negative y make sure that neither sign nor decimals get lost on the way
        // into the script.
        QTest::newRow("east") << 1250.5 << -380.25;
        QTest::newRow("far") << -25000.0 << 40000.0;
    }

    void coordinatesFollowTheLocation()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        bimTestSupport::ScriptProject scripted;
        domainGeometry::LocationData& location = scripted.fixture.geometry->getLocationData();
        location.setModelRefPoint(100, 200, 0);
        // The two reference points denote the same place, so the offset is 3500100 - 100 = 3500000
        // and 5800200 - 200 = 5800000. These are the numbers added to x and y below.
        location.setGlobalRefPoint(3500100, 5800200, 40);
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);

        // Seventeen significant digits reproduce a double exactly, so the script computes with the
        // same x and y as the expectation.
        const QString call = QStringLiteral("velmarAPI.calcGpsCoordsByModelCoords(%1, %2)")
                                 .arg(x, 0, 'g', 17)
                                 .arg(y, 0, 'g', 17);
        // The numbers are read from the script value directly, because a detour through text could
        // round them.
        const QVariantMap gps = harness.engine.evaluate(call).toVariant().toMap();
        const basic::GeoLocation expected
            = domainGeometry::gaussKruegerToWgs84(x + 3500000, y + 5800000, 0, 2);
        QCOMPARE(gps.value(QStringLiteral("Lat")).toDouble(), expected.latitude);
        QCOMPARE(gps.value(QStringLiteral("Lon")).toDouble(), expected.longitude);

        // Back to the model within a millimetre, directly and through Gauss-Krueger.
        const QVariantMap back = harness.engine
                                     .evaluate(QStringLiteral(
                                         "var g = %1; velmarAPI.calcModelCoordsByGpsCoords(g.Lat, "
                                         "g.Lon)")
                                                   .arg(call))
                                     .toVariant()
                                     .toMap();
        QVERIFY(qAbs(back.value(QStringLiteral("X")).toDouble() - x) < 1e-3);
        QVERIFY(qAbs(back.value(QStringLiteral("Y")).toDouble() - y) < 1e-3);
        const QVariantMap gk = harness.engine
                                   .evaluate(QStringLiteral("var g = %1; "
                                                            "velmarAPI.calcGkCoordsByGpsCoords("
                                                            "g.Lat, g.Lon)")
                                                 .arg(call))
                                   .toVariant()
                                   .toMap();
        QVERIFY(qAbs(gk.value(QStringLiteral("R")).toDouble() - (x + 3500000)) < 1e-3);
        QVERIFY(qAbs(gk.value(QStringLiteral("H")).toDouble() - (y + 5800000)) < 1e-3);
        const QVariantMap gkGps = harness.engine
                                      .evaluate(QStringLiteral("velmarAPI.calcGpsCoordsByGkCoords("
                                                               "%1, %2)")
                                                    .arg(x + 3500000, 0, 'g', 17)
                                                    .arg(y + 5800000, 0, 'g', 17))
                                      .toVariant()
                                      .toMap();
        // Starting from Gauss-Krueger values must lead to the same keys and coordinates as
        // starting from the model point.
        QCOMPARE(gkGps, gps);
    }

    void gaussKruegerIsATranslationWithoutRotation()
    {
        bimTestSupport::ScriptProject scripted;
        domainGeometry::LocationData& location = scripted.fixture.geometry->getLocationData();
        location.setGlobalRefPoint(350, 580, 40);
        // The rotation must not enter the conversion: 10 + 350 = 360, 20 + 580 = 600 and 1 + 40 =
        // 41 hold in spite of the 30 degrees, and the way back subtracts the same offsets.
        location.setRotation(30);
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.calcGkCoordsByModelCoords(10, 20, 1),"
                                                 " velmarAPI.calcModelCoordsByGkCoords(360, 600)]")),
            QStringLiteral("[{\"H\":600,\"R\":360,\"Z\":41},{\"X\":10,\"Y\":20}]"));
        // The latitude and longitude of the project reference point appear in the location once
        // that point is set. The rotation is still reported, even though the conversions above
        // ignore it.
        location.setProjectRefPoint(3500000, 5800000, 0);
        QCOMPARE(harness.evaluate(QStringLiteral("var l = velmarAPI.getProjectLocation();"
                                                 "[l.projectRefPointLat > 52, l.rotation]")),
            QStringLiteral("[true,30]"));
    }

    // Stations are plan lengths counted along the polyline; the end of a closed alignment
    // meets its start at station 0.
    void stationsAlongAlignments_data()
    {
        QTest::addColumn<QVector<geometry3D::Point>>("corners");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // The perimeter is 40. The point (5, -1) lies beside the first leg at 5; (-1, 5) lies
        // beside the last leg, which runs from (0, 10) down to the start, so it gets 30 + 5 = 35.
        QTest::newRow("closed square")
            << QVector<geometry3D::Point> {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}
            << "var p = velmarAPI.getPointOnAlignmentAtStation('way', 5);"
               "[p.x, p.y, p.z, velmarAPI.getStationOfProjectedPoint('way', 5, -1),"
               " velmarAPI.getStationOfProjectedPoint('way', -1, 5)]"
            << "[5,0,0,5,35]";
        // Stations count plan length, so station 50 lies at x = 50 with height 5. Measured along
        // the slope, the same station would lie slightly before x = 50.
        QTest::newRow("ten percent slope")
            << QVector<geometry3D::Point> {{0, 0, 0}, {100, 0, 10}, {200, 0, 20}}
            << "var p = velmarAPI.getPointOnAlignmentAtStation('way', 50);"
               "[p.x, p.z, velmarAPI.getStationOfProjectedPoint('way', 50, 0, 5),"
               " velmarAPI.getStationOfProjectedPoint('way', 150, 0, 15)]"
            << "[50,5,50,150]";
    }
    void stationsAlongAlignments()
    {
        QFETCH(QVector<geometry3D::Point>, corners);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        auto* parent = dynamic_cast<model::IContainer*>(scripted.fixture.alignment->getParent());
        auto* way = scripted.fixture.add(
            new domainGeometry3D::ObjectAlignment(parent, QStringLiteral("way"), QStringLiteral("Way")));
        QVector<domainGeometry3D::AlignmentSegment> records;
        // Each segment joins a corner to the one before it, so the loop starts at 1 and five
        // corners give four segments.
        for (int i = 1; i < corners.size(); ++i) {
            domainGeometry3D::AlignmentSegment record
                = bimTestSupport::ScriptFixture::segment(corners.at(i - 1), corners.at(i));
            // Sets the plan length, leaving out z: a leg from (0, 0, 0) to (100, 0, 10) counts 100
            // and not about 100.5.
            record.length = std::hypot(corners.at(i).x - corners.at(i - 1).x,
                corners.at(i).y - corners.at(i - 1).y);
            records.append(record);
        }
        way->setSegments(2, 3, records, 0.0, 0.0);
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(script), expected);
    }

    void stationsOfBuildingStructureAlignments()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::BimProject& project = scripted.project;
        auto* structures = project.getDomainBuildingStructure()->getProject();
        auto* structure = new domainBuildingStructure::BuildingStructureModel(
            QStringLiteral("bs"), QStringLiteral("Structure"), QStringLiteral("bs-root"));
        structures->addModel(structure);
        // Creates an element, uses the identifier as its name too and enters it in the repository,
        // which makes it available for lookup by identifier.
        const auto add = [&](int type, model::IContainer* parent, const QString& id) {
            auto* element = new domainBuildingStructure::BuildingStructureElement(type, parent, id, id);
            structure->getRepository()->addObject(element);
            return element;
        };
        auto* road = add(domainBuildingStructure::typeBsAlignment, structure->getRootElement(), "road");
        // Just "road" gets geometry. "bare" has the alignment type but no alignment, so the two
        // branches show what a section finds above itself.
        road->setAlignment(scripted.fixture.alignment);
        add(domainBuildingStructure::typeBsSection, road, "section");
        auto* bare = add(domainBuildingStructure::typeBsAlignment, structure->getRootElement(), "bare");
        add(domainBuildingStructure::typeBsSection, bare, "below-bare");
        add(domainBuildingStructure::typeBsSite, structure->getRootElement(), "site");
        domainGeometry::LocationData& location = scripted.fixture.geometry->getLocationData();
        location.setGlobalRefPoint(3500000, 5800000, 0);
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);

        // The axis starts at station 100, so station 105 is the model point (5, 0).
        const basic::GeoLocation expected = location.modelToGeographic(5, 0);
        // The section has no alignment of its own and uses that of the road above it, so both must
        // give the same place.
        for (const QString& id : {QStringLiteral("road"), QStringLiteral("section")}) {
            const QVariantMap point
                = harness.engine
                      .evaluate(QStringLiteral("velmarAPI.calcGpsCoordsByStation('%1', 105)").arg(id))
                      .toVariant()
                      .toMap();
            QCOMPARE(point.value(QStringLiteral("Lat")).toDouble(), expected.latitude);
            QCOMPARE(point.value(QStringLiteral("Lon")).toDouble(), expected.longitude);
            QVERIFY(!point.contains(QStringLiteral("Error")));
        }
        // The codes tell the failures apart: -2 for station 0, which lies before the start at 100,
        // -3 for an alignment element without geometry, and -4 for an element that neither is an
        // alignment nor has a usable one above it.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "['road', 'bare', 'below-bare', 'site'].map(function(id) {"
                     " var p = velmarAPI.calcGpsCoordsByStation(id, id == 'road' ? 0 : 105);"
                     " return [p.Error, p.Lat, p.Lon]; })")),
            QStringLiteral("[[-2,0,0],[-3,0,0],[-4,0,0],[-4,0,0]]"));
        // The model leaves the project before it is deleted, so the project does not keep a
        // pointer to freed memory.
        structures->removeModel(structure);
        delete structure;
    }

    void activeTypesOnly()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The third argument limits the list to active types. The filter drops other types, so
        // additions to the fixture do not disturb the comparison.
        const QString script = QStringLiteral(
            "velmarAPI.getPropertyTypeList('geometry', '*', true).map(function(t) {"
            " return t.Name; }).filter(function(n) { return n == 'Material' || n == 'Height'; })"
            ".sort()");
        model::PropertyTypeModel_Model* types = scripted.project.getPropertyTypeModel();
        // Establishes a known start in which both types are active, so that the missing Height
        // afterwards comes from the one switch below.
        types->setAllActive(true);
        QCOMPARE(harness.evaluate(script), QStringLiteral("[\"Height\",\"Material\"]"));
        types->setPropertyTypeActive(
            model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble), 1, false);
        // The same script runs again on the same API object, so the list must follow the current
        // state and not an earlier answer.
        QCOMPARE(harness.evaluate(script), QStringLiteral("[\"Material\"]"));
    }
};

VELMAR_TEST(TestCoreApi)
#include "tst_coreapi.moc"
