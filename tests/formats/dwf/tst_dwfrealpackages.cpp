#include "dwfimportrun.h"
#include "dwfpackagewriter.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>

#include <geometry/boundingbox.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cmath>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::Surface;
using dwftest::Import;

namespace {

// The DWF packages that other programs published (samples/dwf of the shared folder beside the
// repository, found from the source folder upwards); empty when there is none.
QString sharedSample(const QString& name)
{
    for (QDir dir(QStringLiteral(VELMAR_SOURCE_DIR)); !dir.isRoot(); dir.cdUp()) {
        const QString path = dir.filePath(QStringLiteral("shared/samples/dwf/") + name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

#define REQUIRE_SAMPLE(variable, name)                                                             \
    const QString variable = sharedSample(QStringLiteral(name));                                   \
    if (variable.isEmpty())                                                                        \
        QSKIP("The shared DWF samples (../shared/samples/dwf beside the repository) are "          \
              "not there.");

// The instances of the object definition of Arbor_Press_3D.dwf in file order (their identifier
// and the _name of their object) and the number of property records each gets: the properties
// of the instance and its object, those of the property sets both refer to, less the label;
// counted from the file by hand. The first is the assembly itself, whose properties go to the
// model's metadata.
struct ArborInstance
{
    const char* id;
    const char* name;
    int records;
};
const ArborInstance arborInstances[] = {{"1", "Arbor_Press.iam", 0}, {"2", "Arbor_Frame:1", 16},
    {"3", "FACE PLATE:1", 13}, {"4", "PINION SHAFT:1", 13}, {"5", "LEVER ARM:1", 13},
    {"6", "THUMB SCREW:1", 13}, {"7", "TABLE PLATE:1", 13}, {"8", "RAM:1", 13},
    {"9", "HANDLE CAP:1", 13}, {"10", "HANDLE CAP:2", 13}, {"11", "COLLAR:1", 13},
    {"12", "GIB PLATE:1", 13}, {"13", "GROOVE PIN:1", 13},
    {"14", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:1", 20},
    {"15", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:2", 20},
    {"16", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:3", 20},
    {"17", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:4", 20},
    {"18", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:1",
        20},
    {"19", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:2",
        20},
    {"20", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:3",
        20},
    {"21", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:4",
        20},
    {"22",
        "Slotted Headless Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF - 0.1875:1",
        19}};

// What the object definition of Arbor_Press_3D.dwf states of each instance's solid: the
// volume and area of the property sets it refers to, the centre of gravity of its own
// properties (in the assembly's axes, inches), as the file writes them.
struct ArborFigures
{
    const char* id;
    const char* volume;
    const char* area;
    double centre[3];
};
const ArborFigures arborFigures[]
    = {{"1", "62.878 inch^3", "377.092 inch^2", {1.936, 3.306, 4.351}},
        {"2", "46.731 inch^3", "253.116 inch^2", {1.773, 4.006, 3.628}},
        {"3", "1.859 inch^3", "14.453 inch^2", {1.750, 0.176, 7.732}},
        {"4", "64577.079 millimeter^3", "15173.790 millimeter^2", {2.870, 1.625, 7.750}},
        {"5", "1.963 inch^3", "16.101 inch^2", {4.563, 1.625, 7.750}},
        {"6", "0.088 inch^3", "1.506 inch^2", {3.242, 1.625, 7.750}},
        {"7", "3.390 inch^3", "22.233 inch^2", {1.756, 1.910, 1.750}},
        {"8", "3.968 inch^3", "27.672 inch^2", {1.749, 0.786, 7.636}},
        {"9", "0.145 inch^3", "2.768 inch^2", {4.563, 6.300, 7.682}},
        {"10", "0.145 inch^3", "2.768 inch^2", {4.563, -3.050, 7.818}},
        {"11", "0.202 inch^3", "3.300 inch^2", {0.314, 1.633, 7.749}},
        {"12", "0.076 inch^3", "2.001 inch^2", {1.754, 0.395, 7.739}},
        {"13", "0.042 inch^3", "0.754 inch^2", {1.750, 1.875, 1.753}},
        {"14", "1076.053 millimeter^3", "813.781 millimeter^2", {1.125, 0.183, 6.750}},
        {"15", "1076.053 millimeter^3", "813.781 millimeter^2", {2.375, 0.183, 6.750}},
        {"16", "1076.053 millimeter^3", "813.781 millimeter^2", {1.125, 0.183, 8.750}},
        {"17", "1076.053 millimeter^3", "813.781 millimeter^2", {2.375, 0.183, 8.750}},
        {"18", "252.236 millimeter^3", "273.320 millimeter^2", {1.046, 0.816, 7.250}},
        {"19", "252.236 millimeter^3", "273.320 millimeter^2", {1.046, 0.816, 8.250}},
        {"20", "252.236 millimeter^3", "273.320 millimeter^2", {1.750, 0.094, 8.250}},
        {"21", "252.236 millimeter^3", "273.320 millimeter^2", {1.750, 0.094, 7.250}},
        {"22", "72.217 millimeter^3", "103.624 millimeter^2", {0.313, 1.072, 7.826}}};

// A stated figure in metres to its power: the number and the unit it is written in.
double statedValue(const char* text, int power)
{
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(' '));
    const double unit = parts.value(1).startsWith(QLatin1String("inch")) ? 0.0254 : 0.001;
    return parts.value(0).toDouble() * std::pow(unit, power);
}

// The extents the package's descriptor states for its W3D stream, in the stream's units
// (centimetres, by what its objects state).
const double arborExtents[6] = {-1.4536818265914917, -8.5902433395385742, -1.0425203164258308e-015,
    12.906638145446777, 21.907766342163086, 29.248752593994141};

int propertyCount(const Import& import, const QString& id)
{
    QVector<model::IProperty*> values;
    import.model->getRepository()->getProperties(id, values);
    return values.size();
}

// The shells of a model (the surfaces its W3D shells gave, named "Shell-n").
QList<const Surface*> shellsBelow(const Import& import, const model::IContainer* container)
{
    QList<const Surface*> shells;
    for (const Surface* surface : import.elementsBelow<Surface>(container)) {
        if (surface->getName().startsWith(QLatin1String("Shell-")))
            shells << surface;
    }
    return shells;
}

int triangleCount(const QList<const Surface*>& surfaces)
{
    int count = 0;
    for (const Surface* surface : surfaces)
        count += surface->getTriangleCount();
    return count;
}

// Whether every edge of the surface's triangles is used once in each direction.
bool isClosed(const Surface& surface)
{
    QHash<QPair<quint32, quint32>, int> uses;
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const quint32 corners[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k)
            ++uses[qMakePair(corners[k], corners[(k + 1) % 3])];
    }
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() != 1 || uses.value(qMakePair(it.key().second, it.key().first)) != 1)
            return false;
    }
    return !uses.isEmpty();
}

// The volume the triangles enclose, positive when they turn counter-clockwise seen from outside.
double enclosedVolume(const Surface& surface)
{
    double volume = 0;
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const geometry3D::Point& a = *surface.getVertex(int(t.a));
        const geometry3D::Point& b = *surface.getVertex(int(t.b));
        const geometry3D::Point& c = *surface.getVertex(int(t.c));
        volume += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x)
                      + a.z * (b.x * c.y - b.y * c.x))
            / 6.0;
    }
    return volume;
}

// The directed edges of the surfaces' triangles, their ends taken by position, that are not
// matched by exactly one edge the other way.
int unpairedEdges(const QList<const Surface*>& surfaces)
{
    using Position = std::tuple<double, double, double>;
    QMap<QPair<Position, Position>, int> uses;
    for (const Surface* surface : surfaces) {
        for (const Surface::Triangle& t : surface->getTriangles()) {
            const quint32 corners[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k) {
                const geometry3D::Point& a = *surface->getVertex(int(corners[k]));
                const geometry3D::Point& b = *surface->getVertex(int(corners[(k + 1) % 3]));
                ++uses[qMakePair(Position(a.x, a.y, a.z), Position(b.x, b.y, b.z))];
            }
        }
    }
    int unpaired = 0;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() != 1 || uses.value(qMakePair(it.key().second, it.key().first)) != 1)
            ++unpaired;
    }
    return unpaired;
}

// The lines whose two ends are vertices of the surfaces (within a tenth of a millimetre), and
// how many of those lie on an edge of one of their triangles.
QPair<int, int> linesOnMeshEdges(
    const QList<const ObjectLines*>& lines, const QList<const Surface*>& surfaces)
{
    const double cell = 0.001;
    using Cell = std::tuple<qint64, qint64, qint64>;
    const auto cellOf = [cell](const geometry3D::Point& p, int dx, int dy, int dz) {
        return Cell(qint64(std::floor(p.x / cell)) + dx, qint64(std::floor(p.y / cell)) + dy,
            qint64(std::floor(p.z / cell)) + dz);
    };
    const double tolerance = 1e-4;
    const auto near = [tolerance](const geometry3D::Point& p, const geometry3D::Point& q) {
        return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance
            && std::abs(p.z - q.z) <= tolerance;
    };
    // The mesh edges in both directions by the cell of their first end.
    QMultiMap<Cell, QPair<geometry3D::Point, geometry3D::Point>> edges;
    for (const Surface* surface : surfaces) {
        for (const Surface::Triangle& t : surface->getTriangles()) {
            const quint32 corners[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k) {
                const geometry3D::Point& a = *surface->getVertex(int(corners[k]));
                const geometry3D::Point& b = *surface->getVertex(int(corners[(k + 1) % 3]));
                edges.insert(cellOf(a, 0, 0, 0), qMakePair(a, b));
                edges.insert(cellOf(b, 0, 0, 0), qMakePair(b, a));
            }
        }
    }
    // Calls found for the edges that start near p until it answers true.
    const auto anyEdgeFrom = [&](const geometry3D::Point& p, const auto& found) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    const Cell key = cellOf(p, dx, dy, dz);
                    for (auto it = edges.constFind(key); it != edges.cend() && it.key() == key;
                         ++it) {
                        if (near(it.value().first, p) && found(it.value().second))
                            return true;
                    }
                }
            }
        }
        return false;
    };
    QPair<int, int> counts(0, 0);
    for (const ObjectLines* element : lines) {
        for (const ObjectLines::Line& line : element->getLines()) {
            const geometry3D::Point& a = *element->getVertex(int(line.first));
            const geometry3D::Point& b = *element->getVertex(int(line.second));
            const auto any = [](const geometry3D::Point&) { return true; };
            if (!anyEdgeFrom(a, any) || !anyEdgeFrom(b, any))
                continue;
            ++counts.first;
            if (anyEdgeFrom(a, [&](const geometry3D::Point& end) { return near(end, b); }))
                ++counts.second;
        }
    }
    return counts;
}

// Repacks the parts of a DWF 6 package as a DWFx package: an Open Packaging archive whose
// relationships lead through a document sequence to the manifest, the parts under
// /dwf/documents/1/ with the names of the DWF 6 package (their backslashes as slashes), the
// references of manifest and descriptors rewritten to those part names.
bool repackAsDwfx(const QString& source, const QString& target)
{
    QuaZip in(source);
    if (!in.open(QuaZip::mdUnzip))
        return false;
    QList<QPair<QString, QByteArray>> parts;
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        QuaZipFile file(&in);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString name = in.getCurrentFileName();
        QByteArray data = file.readAll();
        if (name.endsWith(QLatin1String(".xml"))) {
            // Every reference in the XML parts names a part by its DWF 6 name.
            QString text = QString::fromUtf8(data);
            text.replace(QStringLiteral("href=\""), QStringLiteral("href=\"/dwf/documents/1/"));
            text.replace(QStringLiteral("href=\"/dwf/documents/1/\""), QStringLiteral("href=\"\""));
            text.replace(
                QStringLiteral("href=\"/dwf/documents/1/http"), QStringLiteral("href=\"http"));
            text.replace(QLatin1Char('\\'), QLatin1Char('/'));
            data = text.toUtf8();
        }
        parts << qMakePair(QStringLiteral("dwf/documents/1/")
                + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')),
            data);
    }
    parts += dwftest::opcPackageParts(QStringLiteral("dwf/documents/1/manifest.xml"));
    QuaZip out(target);
    if (!out.open(QuaZip::mdCreate))
        return false;
    for (const auto& part : parts) {
        QuaZipFile file(&out);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first))
            || file.write(part.second) != part.second.size())
            return false;
        file.close();
    }
    out.close();
    return out.getZipError() == UNZ_OK;
}

} // namespace

// Packages that other programs published, read as they stand: their objects, properties and
// geometry, and what is not read named. The figures come from the packages' own parts.
class TestDwfRealPackages : public QObject
{
    Q_OBJECT

private:
    void checkArborObjects(const Import& import)
    {
        for (const ArborInstance& instance : arborInstances) {
            const QString id = QLatin1String(instance.id);
            auto* container = import.object<GeometricContainer>(id);
            QVERIFY2(container, instance.id);
            QCOMPARE(container->getName(), QString::fromUtf8(instance.name));
            QCOMPARE(propertyCount(import, id), instance.records);
        }
        // The assembly holds the 21 parts.
        QCOMPARE(import
                     .elementsBelow<GeometricContainer>(
                         import.object<GeometricContainer>(QStringLiteral("1")))
                     .size(),
            21);
        // Set 114 names the part; the instance's own centre of gravity wins over set 124's.
        QCOMPARE(
            import
                .property(QStringLiteral("2"), QStringLiteral("Part Number"), model::DataTypeString)
                .toString(),
            QStringLiteral("Arbor Press"));
        QCOMPARE(import
                     .property(QStringLiteral("2"), QStringLiteral("Center of Gravity:"),
                         model::DataTypeString)
                     .toString(),
            QStringLiteral("X: 1.773 in Y: 4.006 in Z: 3.628 in"));
        QCOMPARE(import.model->getMetaData().getSourceApp(), QStringLiteral("Autodesk Inventor"));
    }

    QTemporaryDir m_folder;

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The object definition gives every instance with its name and properties; the 29 shells
    // of the stream, all written with edgebreaker connectivity, come in; the NURBS curves are
    // counted.
    void objectDefinitionPackage()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        checkArborObjects(import);
        QVERIFY2(import.errors.isEmpty(), qPrintable(import.errors.join(QLatin1Char('\n'))));
        QCOMPARE(import.factory.counters.shells, 29);
        QCOMPARE(import.factory.counters.unreadShells, 0);
        // The shells' headers state 16128 points; their op codes make 17892 triangles less
        // those around dummy vertices. Placed in 42 instances they give 22840 triangles, of
        // which the tenth-of-a-millimetre merge of the surfaces folds 192 slivers.
        const QList<const Surface*> shells = shellsBelow(import, import.model->getRoot());
        QCOMPARE(triangleCount(shells), 22648);
        // Each part is a solid, some of several shells (the frame and its thread faces): all
        // together, every edge is met once in each direction, around a positive volume.
        QCOMPARE(unpairedEdges(shells), 0);
        double volume = 0;
        for (const Surface* shell : shells)
            volume += enclosedVolume(*shell);
        QVERIFY(volume > 0);
        QVERIFY(import.messages.contains(
            QStringLiteral("456 NURBS curves of the W3D stream are not imported.")));
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    // The edge lines of the stream, instanced from the include library and placed by the
    // segment matrices, lie in the extents the package states and reach its top.
    void linesLieInTheStatedExtents()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.factory.options.import2DGeometry = true;
        // The lines are the shells' edges, in segments of the user options "edges".
        import.factory.options.auxiliaryFlag = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        geometry3D::BoundingBox box;
        box.reset();
        int lines = 0;
        for (const ObjectLines* element :
            import.elementsBelow<ObjectLines>(import.model->getRoot())) {
            for (int i = 0; i < element->getVertexCount(); ++i)
                box.extend(*element->getVertex(i));
            lines += element->getLineCount();
        }
        QVERIFY(lines > 0);
        const double cm = 0.01;
        const double tolerance = 1e-6;
        QVERIFY(box.minX >= arborExtents[0] * cm - tolerance);
        QVERIFY(box.minY >= arborExtents[1] * cm - tolerance);
        QVERIFY(box.minZ >= arborExtents[2] * cm - tolerance);
        QVERIFY(box.maxX <= arborExtents[3] * cm + tolerance);
        QVERIFY(box.maxY <= arborExtents[4] * cm + tolerance);
        QVERIFY(qAbs(box.maxZ - arborExtents[5] * cm) < 1e-5);
    }

    // The shells, placed by the segment matrices, lie in the stated extents and reach its
    // top; the edge lines that end at their vertices run along their triangles' edges.
    void shellsLieInTheStatedExtentsAlongTheEdgeLines()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.factory.options.import2DGeometry = true;
        import.factory.options.auxiliaryFlag = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        const QList<const Surface*> shells = shellsBelow(import, import.model->getRoot());
        QCOMPARE(shells.size(), 42);
        geometry3D::BoundingBox box;
        box.reset();
        for (const Surface* shell : shells) {
            for (int i = 0; i < shell->getVertexCount(); ++i)
                box.extend(*shell->getVertex(i));
        }
        const double cm = 0.01;
        const double tolerance = 1e-6;
        QVERIFY(box.minX >= arborExtents[0] * cm - tolerance);
        QVERIFY(box.minY >= arborExtents[1] * cm - tolerance);
        QVERIFY(box.minZ >= arborExtents[2] * cm - tolerance);
        QVERIFY(box.maxX <= arborExtents[3] * cm + tolerance);
        QVERIFY(box.maxY <= arborExtents[4] * cm + tolerance);
        QVERIFY(qAbs(box.maxZ - arborExtents[5] * cm) < 1e-5);
        // Of the 6251 edge lines, 2468 end at shell vertices (the others are arcs the reader
        // samples itself); wrong connectivity would leave them across the triangles.
        QList<const ObjectLines*> lines;
        for (const ObjectLines* element :
            import.elementsBelow<ObjectLines>(import.model->getRoot()))
            lines << element;
        const QPair<int, int> onEdges = linesOnMeshEdges(lines, shells);
        QVERIFY2(onEdges.first >= 2400 && onEdges.second >= 2000,
            qPrintable(QStringLiteral("%1 %2").arg(onEdges.first).arg(onEdges.second)));
    }

    // Shells that are solids on their own are closed: every edge used once in each direction,
    // the triangles turning outwards around the volume the points enclose (worked out from the
    // points and op codes of the stream, in the package's units).
    void closedShells_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("shell");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("unit");
        const QString arbor = QStringLiteral("Arbor_Press_3D.dwf");
        QTest::newRow("block of six quads")
            << arbor << QStringLiteral("Shell-22") << 12 << 1.25015 << 0.01;
        QTest::newRow("pin with dummies")
            << arbor << QStringLiteral("Shell-17") << 648 << 55.51504 << 0.01;
        QTest::newRow("plain pieces")
            << arbor << QStringLiteral("Shell-18") << 380 << 65.02079 << 0.01;
        QTest::newRow("part with splits")
            << arbor << QStringLiteral("Shell-19") << 1276 << 2.37026 << 0.01;
        QTest::newRow("patched part") << QStringLiteral("3DPublishOut_V0601.dwf")
                                      << QStringLiteral("Shell-1") << 896 << 4.11676 << 0.01;
    }
    void closedShells()
    {
        QFETCH(QString, package);
        QFETCH(QString, shell);
        QFETCH(int, triangles);
        QFETCH(double, volume);
        QFETCH(double, unit);
        const QString path = sharedSample(package);
        if (path.isEmpty())
            QSKIP("The shared DWF samples (../shared/samples/dwf beside the repository) are not "
                  "there.");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        int found = 0;
        for (const Surface* surface : shellsBelow(import, import.model->getRoot())) {
            if (surface->getName() != shell)
                continue;
            ++found;
            QCOMPARE(surface->getTriangleCount(), triangles);
            QVERIFY(isClosed(*surface));
            const double enclosed = enclosedVolume(*surface) / (unit * unit * unit);
            QVERIFY2(
                qAbs(enclosed - volume) < 1e-4 * volume, qPrintable(QString::number(enclosed)));
        }
        QVERIFY(found > 0);
    }

    // The volume, area and centre of gravity of every instance's mesh are those the object
    // definition states for it (its stream is in centimetres, whatever unit the section
    // names).
    void statedFiguresHold()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        // Each line: the ratios of the mesh's volume and area to the stated ones, its centroid.
        QStringList mismatches;
        for (const ArborFigures& stated : arborFigures) {
            const auto* container = import.object<GeometricContainer>(QLatin1String(stated.id));
            QVERIFY2(container, stated.id);
            double volume = 0;
            double area = 0;
            geometry3D::Point moment(0, 0, 0);
            for (const Surface* shell : shellsBelow(import, container)) {
                for (const Surface::Triangle& t : shell->getTriangles()) {
                    const geometry3D::Point& a = *shell->getVertex(int(t.a));
                    const geometry3D::Point& b = *shell->getVertex(int(t.b));
                    const geometry3D::Point& c = *shell->getVertex(int(t.c));
                    const double tetrahedron = a.dot(b.cross(c)) / 6.0;
                    volume += tetrahedron;
                    moment = moment + (a + b + c) * (tetrahedron / 4.0);
                    area += (b - a).cross(c - a).length() / 2.0;
                }
            }
            // The lever arm is a round rod (radius 1/4 in, 10 in long by its stated volume and
            // area) that the stream writes as a prism of 16 sides: its volume is that of the
            // inscribed 16-gon, 2.5 % less.
            const double prism = qstrcmp(stated.id, "5") == 0
                ? 16.0 / (2.0 * M_PI) * std::sin(2.0 * M_PI / 16.0)
                : 1.0;
            const double statedVolume = statedValue(stated.volume, 3) * prism;
            const double statedArea = statedValue(stated.area, 2);
            const geometry3D::Point centroid = moment / volume;
            const geometry3D::Point centre
                = geometry3D::Point(stated.centre[0], stated.centre[1], stated.centre[2]) * 0.0254;
            if (qAbs(volume / statedVolume - 1) >= 0.01 || qAbs(area / statedArea - 1) >= 0.01
                || (centroid - centre).length() >= 0.01 * centre.length())
                mismatches << QStringLiteral("%1: volume %2, area %3, centre (%4, %5, %6) in")
                                  .arg(QLatin1String(stated.id))
                                  .arg(volume / statedVolume)
                                  .arg(area / statedArea)
                                  .arg(centroid.x / 0.0254)
                                  .arg(centroid.y / 0.0254)
                                  .arg(centroid.z / 0.0254);
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
        QVERIFY(import.messages.contains(
            QStringLiteral("The section states the unit [in], but the volumes and areas its "
                           "objects state give the W3D stream in [cm]: the geometry is read in "
                           "[cm].")));
    }

    // The object-definition sample's stream alone, cut off at points along it: the import
    // succeeds in part, its error line counts the shells read, and what was placed before
    // the cut stays.
    void cutOffStreamKeepsWhatWasRead_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("sections");
        for (int sections : {1, 2}) {
            for (double fraction : {0.05, 0.3, 0.55, 0.8, 0.999})
                QTest::addRow("%d section(s) cut at %g", sections, fraction) << fraction << sections;
        }
    }
    // Each cut stream says what it kept: the shells it names are the shell surfaces that
    // reached the model, not those of an include library that nothing included before the cut.
    void cutOffStreamKeepsWhatWasRead()
    {
        QFETCH(double, fraction);
        QFETCH(int, sections);
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        QuaZip in(path);
        QVERIFY(in.open(QuaZip::mdUnzip));
        QByteArray stream;
        for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
            if (!in.getCurrentFileName().endsWith(QLatin1String(".w3d")))
                continue;
            QuaZipFile file(&in);
            QVERIFY(file.open(QIODevice::ReadOnly));
            stream = file.readAll();
        }
        QVERIFY(!stream.isEmpty());
        stream.truncate(int(stream.size() * fraction));
        dwftest::Package package;
        for (int section = 0; section < sections; ++section)
            package.sections << dwftest::Package::modelSection(stream, {});
        const QString cut = m_folder.filePath(QStringLiteral("cut.dwf"));
        QVERIFY(package.write(cut));
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(cut);
        QCOMPARE(import.status, 2);
        QCOMPARE(import.errors.size(), sections);
        const QRegularExpression shells(QStringLiteral("(\\d+) shells"));
        int named = 0;
        for (const QString& error : qAsConst(import.errors)) {
            const QRegularExpressionMatch counted = shells.match(error);
            QVERIFY2(counted.hasMatch(), qPrintable(error));
            named += counted.captured(1).toInt();
        }
        // The instances placed before the cut are in the model (none of the whole file's 42
        // before the include library ends, about half way).
        const int placed = shellsBelow(import, import.model->getRoot()).size();
        QCOMPARE(named, placed);
        QVERIFY2(placed <= 42 * sections, qPrintable(QString::number(placed)));
        QVERIFY(fraction < 0.5 || placed > 0);
    }

    // The package's content names the objects and their entities; the section content ties
    // the stream's nodes 9 to 15 to them.
    void contentPackage()
    {
        REQUIRE_SAMPLE(path, "3DPublishOut_V0601.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        const QStringList ids = {QStringLiteral("WiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("XCLYCQyBckKkDqU43NSn+g"), QStringLiteral("XiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("YCLYCQyBckKkDqU43NSn+g"), QStringLiteral("YiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("ZCLYCQyBckKkDqU43NSn+g"), QStringLiteral("ZiLYCQyBckKkDqU43NSn+g")};
        const QStringList names = {QStringLiteral("Part1"), QStringLiteral("Part2"),
            QStringLiteral("Part3"), QStringLiteral("Unnamed ones take a name"),
            QStringLiteral("This name will work"), QStringLiteral("cyan"), QStringLiteral("white")};
        for (int i = 0; i < ids.size(); ++i) {
            auto* container = import.object<GeometricContainer>(ids.at(i));
            QVERIFY2(container, qPrintable(ids.at(i)));
            QCOMPARE(container->getName(), names.at(i));
            QCOMPARE(import.factory.objectIdOfNode(9 + i), ids.at(i));
        }
        QCOMPARE(import.object<GeometricContainer>(ids.at(3))->getParent(),
            import.object<GeometricContainer>(ids.at(2)));
        QCOMPARE(import.property(ids.at(1), QStringLiteral("greenvalue"), model::DataTypeString)
                     .toString(),
            QStringLiteral("1"));
        // Part2 gives greenIncProperty twice, once in the category Cat6: two values.
        QCOMPARE(
            import.property(ids.at(1), QStringLiteral("greenIncProperty"), model::DataTypeString)
                .toString(),
            QStringLiteral("Some value here"));
        QCOMPARE(
            import
                .property(ids.at(1), QStringLiteral("Cat6:greenIncProperty"), model::DataTypeString)
                .toString(),
            QStringLiteral("in a category"));
        QVERIFY2(import.errors.isEmpty(), qPrintable(import.errors.join(QLatin1Char('\n'))));
        QCOMPARE(import.factory.counters.shells, 8);
        QCOMPARE(import.factory.counters.unreadShells, 0);
        // The segments include the library's shells 1, 2, 4, 6, 7, 4 and 8: closed parts of 450
        // points and 896 triangles each.
        const QList<const Surface*> shells = shellsBelow(import, import.model->getRoot());
        QCOMPARE(shells.size(), 7);
        for (const Surface* shell : shells) {
            QCOMPARE(shell->getTriangleCount(), 896);
            QCOMPARE(shell->getVertexCount(), 450);
            QVERIFY(isClosed(*shell));
        }
    }

    // A set of 2D sheets is refused for what it is, without a model.
    void sheetSetIsRefused()
    {
        REQUIRE_SAMPLE(path, "IRD_Addition_AutoCAD2005.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.run(path);
        QCOMPARE(import.status, -2);
        QVERIFY(!import.model);
        QCOMPARE(prompts.askedTexts(),
            QStringList {QStringLiteral(
                "Import Error. The package holds only 2D sheets, which are not imported!")});
    }

    // The parts of the object-definition sample repacked as a DWFx package read the same.
    void repackedAsDwfx()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        const QString dwfx = m_folder.filePath(QStringLiteral("Arbor_Press_3D.dwfx"));
        QVERIFY(repackAsDwfx(path, dwfx));
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(dwfx);
        QCOMPARE(import.status, 1);
        QCOMPARE(import.model->getMetaData().getExportFormatVersion(),
            QStringLiteral("DWFX Version 6.00"));
        checkArborObjects(import);
    }
};

VELMAR_TEST(TestDwfRealPackages)

#include "tst_dwfrealpackages.moc"
