#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using IfcGeom::IteratorSettings;
using IfcParse::IfcFile;
using IfcParse::Logger;
using Element = IfcGeom::TriangulationElement<double>;

namespace {

const QByteArray header =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('p.ifc','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
    "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
    "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
    "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n";
const QByteArray footer = "ENDSEC;\nEND-ISO-10303-21;\n";

QByteArray ref(int id)
{
    return "#" + QByteArray::number(id);
}

// A placement at x below #9, from b: #b point, #b+1 axis placement, #b+2 local placement.
QByteArray placementAt(int b, double x, const QByteArray& relativeTo = "#9")
{
    return ref(b) + "=IFCCARTESIANPOINT((" + QByteArray::number(x) + ",0.,0.));\n" + ref(b + 1)
           + "=IFCAXIS2PLACEMENT3D(" + ref(b) + ",$,$);\n" + ref(b + 2) + "=IFCLOCALPLACEMENT(" + relativeTo + ","
           + ref(b + 1) + ");\n";
}

// A body representation of the items from b: #b representation, #b+1 product shape.
QByteArray body(int b, const QByteArray& items)
{
    return ref(b) + "=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(" + items + "));\n" + ref(b + 1)
           + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(b) + "));\n";
}

// An opening of the block's size at (x, y, z) of the element's placement, voiding the element;
// from b to b+7.
QByteArray opening(int b, int element, int elementPlacement, double x, double y, double z, double dx, double dy,
                   double dz)
{
    const auto n = [](double v) { return QByteArray::number(v); };
    return ref(b) + "=IFCCARTESIANPOINT((" + n(x) + "," + n(y) + "," + n(z) + "));\n" + ref(b + 1)
           + "=IFCAXIS2PLACEMENT3D(" + ref(b) + ",$,$);\n" + ref(b + 2) + "=IFCLOCALPLACEMENT(" + ref(elementPlacement)
           + "," + ref(b + 1) + ");\n" + ref(b + 3) + "=IFCBLOCK(#4," + n(dx) + "," + n(dy) + "," + n(dz) + ");\n"
           + body(b + 4, ref(b + 3)) + ref(b + 6) + "=IFCOPENINGELEMENT('" + QByteArray::number(b) + "open',$,$,$,$,"
           + ref(b + 2) + "," + ref(b + 5) + ",$,.OPENING.);\n" + ref(b + 7) + "=IFCRELVOIDSELEMENT('"
           + QByteArray::number(b) + "void',$,$,$," + ref(element) + "," + ref(b + 6) + ");\n";
}

// One product of every kind the settings word acts on, each at its own place:
//   #106 wall, a 2 x 0.2 x 3 block with a 0.5 x 0.4 x 1 opening through it (1.2 m3, 1.1 cut);
//   #160 "cube", a closed shell of a unit cube as a shell-based surface model with a 0.5 x 2 x 0.5
//        opening through it (0.75 m3 when the shell is sewn into a solid and cut);
//   #210, #230 reinforcing bars and #220 a pipe along one indexed poly curve, radius 0.5, 5 long;
// the openings are products of their own.
QByteArray settingsModel()
{
    QByteArray text = header;
    text += placementAt(100, 0.0) + "#103=IFCBLOCK(#4,2.,0.2,3.);\n" + body(104, "#103")
            + "#106=IFCWALL('0wall',$,'Wall',$,$,#102,#105,$,$);\n" + opening(110, 106, 102, 0.3, -0.1, 1.0, 0.5, 0.4, 1.0);
    const char* corners[8] = {"0.,0.,0.", "1.,0.,0.", "1.,1.,0.", "0.,1.,0.",
                              "0.,0.,1.", "1.,0.,1.", "1.,1.,1.", "0.,1.,1."};
    for (int i = 0; i < 8; ++i)
        text += ref(130 + i) + "=IFCCARTESIANPOINT((" + corners[i] + "));\n";
    int id = 300;
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    QByteArray faceRefs;
    for (const auto& face : faces) {
        QByteArray loop;
        for (int corner : face)
            loop += (loop.isEmpty() ? "" : ",") + ref(130 + corner);
        text += ref(id) + "=IFCPOLYLOOP((" + loop + "));\n" + ref(id + 1) + "=IFCFACEOUTERBOUND(" + ref(id) + ",.T.);\n"
                + ref(id + 2) + "=IFCFACE((" + ref(id + 1) + "));\n";
        faceRefs += (faceRefs.isEmpty() ? "" : ",") + ref(id + 2);
        id += 3;
    }
    text += "#152=IFCCLOSEDSHELL((" + faceRefs + "));\n#153=IFCSHELLBASEDSURFACEMODEL((#152));\n"
            + placementAt(154, 5.0) + body(157, "#153") + "#160=IFCBUILDINGELEMENTPROXY('0cube',$,'Cube',$,$,#156,#158,$,$);\n"
            + opening(170, 160, 156, 0.25, -0.5, 0.25, 0.5, 2.0, 0.5);
    text += "#200=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(0.,0.,5.)));\n#201=IFCINDEXEDPOLYCURVE(#200,$,$);\n"
            "#202=IFCSWEPTDISKSOLID(#201,0.5,$,$,$);\n"
            + body(203, "#202");
    const char* kinds[3] = {"IFCREINFORCINGBAR('0bar1',$,'Bar',$,$,", "IFCPIPESEGMENT('0pipe',$,'Pipe',$,$,",
                            "IFCREINFORCINGBAR('0bar2',$,'Bar',$,$,"};
    for (int k = 0; k < 3; ++k) {
        const int b = 210 + 10 * k;
        text += placementAt(b + 1, 10.0 + 2.0 * k) + ref(b) + "=" + kinds[k] + ref(b + 3) + ",#204"
                + (k == 1 ? ",$,$);\n" : ",$,$,$,$,$,$,$);\n");
    }
    return text + footer;
}

// Blocks in a row, every seventh one without its profile so that it logs an error.
QByteArray manyBlocks(int count)
{
    QByteArray text = header;
    for (int i = 0; i < count; ++i) {
        const int b = 100 + 10 * i;
        text += placementAt(b, 2.0 * i);
        text += ref(b + 3) + (i % 7 == 6 ? "=IFCEXTRUDEDAREASOLID(#99999,$,#2,1.);\n" : "=IFCBLOCK(#4,1.,1.,1.);\n");
        text += body(b + 4, ref(b + 3)) + ref(b + 6) + "=IFCCOLUMN('c" + QByteArray::number(i) + "',$,'C',$,$,"
                + ref(b + 2) + "," + ref(b + 5) + ",$,$);\n";
    }
    return text + footer;
}

double meshVolume(const IfcGeom::Triangulation<double>& mesh)
{
    double volume = 0.0;
    const auto p = [&](int i) { return &mesh.verts[size_t(i) * 3]; };
    for (size_t f = 0; f + 2 < mesh.faces.size(); f += 3) {
        const double* a = p(mesh.faces[f]);
        const double* b = p(mesh.faces[f + 1]);
        const double* c = p(mesh.faces[f + 2]);
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                   + a[2] * (b[0] * c[1] - b[1] * c[0]))
                  / 6.0;
    }
    return volume;
}

double halfWidth(const IfcGeom::Triangulation<double>& mesh)
{
    double extent = 0.0;
    for (size_t i = 0; i < mesh.verts.size(); i += 3)
        extent = std::max(extent, std::abs(mesh.verts[i]));
    return extent;
}

struct Run
{
    std::vector<std::string> guids;
    std::map<std::string, double> volumes;
    std::map<std::string, double> halfWidths;
    std::vector<std::vector<double>> meshes;
    std::string log;
};

// Every element of a freshly read copy of the file, so that the threads also meet attributes
// nobody has typed and inverse attributes nobody has indexed yet.
Run convertAll(const QString& path, int settings, int threads)
{
    Logger::clear();
    Run run;
    IfcFile file;
    if (!file.init(QFile::encodeName(path).toStdString()))
        return run;
    IfcGeom::Iterator<double> iterator(IteratorSettings(settings), &file, threads);
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        const Element& e = *iterator.get();
        run.guids.push_back(e.guid());
        run.volumes[e.guid()] = meshVolume(e.geometry());
        run.halfWidths[e.guid()] = halfWidth(e.geometry());
        run.meshes.push_back(e.geometry().verts);
    }
    run.log = Logger::log();
    return run;
}

} // namespace

// The IFC geometry iterator: its settings at every thread count, an iterator left or
// restarted during a run, and the order of its log lines.
class TestIfcGeometryIterator : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void settingsActOnEveryThreadCount_data();
    void settingsActOnEveryThreadCount();
    void iteratorLeftOrRestartedMidRun();
    void logTargetGetsTheLinesInOrder();
};

void TestIfcGeometryIterator::settingsActOnEveryThreadCount_data()
{
    QTest::addColumn<int>("settings");
    QTest::addColumn<double>("wall");      // volume
    QTest::addColumn<double>("cube");      // volume, 0: no element
    QTest::addColumn<double>("bar");       // half width of both bars
    QTest::addColumn<bool>("subtracting"); // the wall's openings are cut

    const double square = 0.5 * std::sqrt(M_PI) / 2.0;
    QTest::newRow("none") << 0 << 1.1 << -1.0 << 0.5 << true;
    QTest::newRow("sew shells") << int(IteratorSettings::SewShells) << 1.1 << 0.75 << 0.5 << true;
    QTest::newRow("faster booleans") << int(IteratorSettings::SewShells | IteratorSettings::FasterBooleans) << 1.1
                                     << 0.75 << 0.5 << true;
    QTest::newRow("no opening subtraction")
        << int(IteratorSettings::SewShells | IteratorSettings::DisableOpeningSubtractions) << 1.2 << 0.0 << 0.5 << false;
    QTest::newRow("simplified bars") << int(IteratorSettings::SimplifyReinforcingBar | IteratorSettings::NoNormals
                                            | IteratorSettings::RenewCachePeriodically)
                                     << 1.1 << -1.0 << square << true;
}

// Each bit of the settings word has its effect, and several threads give what one gives.
void TestIfcGeometryIterator::settingsActOnEveryThreadCount()
{
    QFETCH(int, settings);
    QFETCH(double, wall);
    QFETCH(double, cube);
    QFETCH(double, bar);
    QFETCH(bool, subtracting);
    testSupport::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("settings.ifc"), settingsModel());

    const Run one = convertAll(path, settings, 1);
    std::vector<std::string> expected{"0wall", "110open", "0cube", "170open", "0bar1", "0pipe", "0bar2"};
    if (cube == 0.0)
        expected.erase(expected.begin() + 2);
    QCOMPARE(one.guids, expected);
    QVERIFY2(std::abs(one.volumes.at("0wall") - wall) < 1e-6, qPrintable(QString::number(one.volumes.at("0wall"))));
    if (cube > 0.0)
        QVERIFY2(std::abs(one.volumes.at("0cube") - cube) < 1e-6, qPrintable(QString::number(one.volumes.at("0cube"))));
    else if (cube < 0.0)
        QVERIFY2(std::abs(one.volumes.at("0cube") - 0.75) > 1e-3, qPrintable(QString::number(one.volumes.at("0cube"))));
    QVERIFY(std::abs(one.halfWidths.at("0bar1") - bar) < 1e-6);
    QVERIFY(std::abs(one.halfWidths.at("0bar2") - bar) < 1e-6);
    QVERIFY(std::abs(one.halfWidths.at("0pipe") - 0.5) < 1e-6);
    QCOMPARE(QString::fromStdString(one.log).contains(QStringLiteral("Subtracting openings for product Wall")),
             subtracting);

    for (int threads : {2, 5}) {
        const Run many = convertAll(path, settings, threads);
        QVERIFY2(many.guids == one.guids && many.meshes == one.meshes, qPrintable(QString::number(threads)));
        QCOMPARE(many.log, one.log);
    }
}

// Leaving the iterator at any point, or starting it over while its threads run, stops the
// threads, loses no line of the products taken and adds none of the others.
void TestIfcGeometryIterator::iteratorLeftOrRestartedMidRun()
{
    testSupport::TempFolder folder;
    IfcFile file;
    QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("blocks.ifc"), manyBlocks(150))).toStdString()));
    std::vector<std::string> logs; // after each product taken, one thread
    {
        Logger::clear();
        IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::RenewCachePeriodically), &file, 1);
        for (bool more = iterator.initialize(); more; more = iterator.next())
            logs.push_back(Logger::log());
    }
    QCOMPARE(logs.size(), size_t(150 - 150 / 7));
    for (size_t stop : {size_t(0), size_t(1), size_t(6), size_t(120)}) {
        Logger::clear();
        {
            IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::RenewCachePeriodically), &file, 6);
            QVERIFY(iterator.initialize());
            for (size_t i = 0; i < stop; ++i)
                QVERIFY(iterator.next());
        }
        QVERIFY2(Logger::log() == logs[stop], qPrintable(QString::number(stop)));
    }
    {
        IfcGeom::Iterator<double> never(IteratorSettings(), &file, 4);
    }
    Logger::clear();
    IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::RenewCachePeriodically), &file, 6);
    QVERIFY(iterator.initialize());
    QVERIFY(iterator.next() && iterator.next());
    Logger::clear();
    QVERIFY(iterator.initialize());
    QCOMPARE(iterator.get()->guid(), std::string("c0"));
    QCOMPARE(iterator.done(), size_t(1));
    size_t taken = 1;
    while (iterator.next())
        ++taken;
    QCOMPARE(taken, logs.size());
    QCOMPARE(Logger::log(), logs.back());
}

// A log target set while products convert on threads receives the lines as they are handed on,
// in the order of a run on one thread.
void TestIfcGeometryIterator::logTargetGetsTheLinesInOrder()
{
    testSupport::TempFolder folder;
    IfcFile file;
    QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("blocks.ifc"), manyBlocks(40))).toStdString()));
    std::ostringstream out;
    Logger::setOutput(&out);
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, 4);
    for (bool more = iterator.initialize(); more; more = iterator.next())
        QCOMPARE(out.str(), Logger::log());
    Logger::setOutput(nullptr);
    const QString log = QString::fromStdString(out.str());
    QCOMPARE(log.count(QStringLiteral("No element created, go to next shape.")), 40 / 7);
    int previous = -1;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\[\\w+\\] \\{c(\\d+)\\}")).match(line);
        if (!m.hasMatch())
            continue;
        QVERIFY2(m.captured(1).toInt() >= previous, qPrintable(line));
        previous = m.captured(1).toInt();
    }
    QCOMPARE(previous, 39);
}

VELMAR_TEST(TestIfcGeometryIterator)

#include "tst_ifcgeometryiterator.moc"
