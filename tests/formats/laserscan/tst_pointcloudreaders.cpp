/*
 * Feeds the point cloud readers small files of known content in text, PLY and ZRLS form and
 * compares the points, colours, status codes and progress messages that come back. Most cases
 * write bytes into a temporary folder or take a sample file, call importFile or a format's own
 * reader, and own the returned Model through a unique_ptr. Status 1 means read, a negative one
 * failed and 0 a refused suffix. The first cases work on PointCloud itself, its render meshes and
 * its map form. Two groups reduce our cloud and open3d's to the same CloudFigures, and skip when
 * open3d cannot be imported.
 */
#include <datamodelLaserScan/importfile.h>
#include <datamodelLaserScan/plyimport.h>
#include <datamodelLaserScan/zrlsfile.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <domainBim/importoptions.h>

#include <model/metadata.h>
#include <model/repository.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using domainLaserScan::Model;
using domainLaserScan::PointCloud;

// The r, g, b bytes the cloud's point mesh draws, point by point.
std::vector<int> drawnColours(const PointCloud& cloud)
{
    // Looks at the first mesh of the chain only, so for a cloud of more than 1 << 20 points the
    // result covers just the first part. A cloud without a mesh, or a mesh without colours, gives
    // an empty list.
    const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(cloud.renderMesh());
    if (!mesh || !mesh->colours)
        return {};
    return std::vector<int>(mesh->colours, mesh->colours + size_t(mesh->vertexCount) * 3);
}

// Counts, box and colour sums of a cloud, as the reference reports them.
struct CloudFigures
{
    qint64 count = 0;
    // Minimum x, y, z in the entries 0 to 2 and maximum x, y, z in 3 to 5. An empty cloud leaves
    // six zeros, which is also what the reference script prints for one.
    double box[6] = {0, 0, 0, 0, 0, 0};
    // Sums of the channels as fractions of 0 to 1, not as bytes; a comparison with byte values has
    // to multiply by 255 first.
    double colourSum[3] = {0, 0, 0};
};

CloudFigures figuresOf(const PointCloud& cloud)
{
    CloudFigures figures;
    figures.count = cloud.getPointCount();
    // The first point sets both ends of the box. Without this flag the zeros the box starts with
    // would count as a point: a cloud with x of 4 and 6 would get the minimum 0.
    bool first = true;
    for (const domainLaserScan::ScanPoint& point : cloud.points()) {
        const double c[3] = {point.position.x, point.position.y, point.position.z};
        for (int i = 0; i < 3; ++i) {
            if (first || c[i] < figures.box[i])
                figures.box[i] = c[i];
            if (first || c[i] > figures.box[i + 3])
                figures.box[i + 3] = c[i];
        }
        first = false;
        figures.colourSum[0] += point.r;
        figures.colourSum[1] += point.g;
        figures.colourSum[2] += point.b;
    }
    return figures;
}

// open3d's figures of the file: false when open3d is not there.
bool referenceFigures(const QString& path, CloudFigures& figures, bool& hasColours)
{
    // Prints three lines: the point count, the six box values, and the three colour sums or the
    // word none. repr writes a float with enough digits to read back as the same double, so
    // printing costs no precision.
    const QString script = QStringLiteral(
        "import sys, open3d as o3d, numpy as np\n"
        "p = o3d.io.read_point_cloud(sys.argv[1])\n"
        "a = np.asarray(p.points).reshape(-1, 3)\n"
        "print(len(a))\n"
        "box = list(a.min(0)) + list(a.max(0)) if len(a) else [0.0] * 6\n"
        "print(' '.join(repr(float(v)) for v in box))\n"
        "c = np.asarray(p.colors)\n"
        "print(' '.join(repr(float(v)) for v in c.sum(0)) if len(c) else 'none')\n");
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // An interpreter that cannot be started, a run longer than two minutes and a failed import or
    // read all end here as false.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return false;
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    // Lines holding a warning are taken out first, because the values below are found by their
    // position in the output.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const QString& line) { return line.contains(QLatin1String("WARNING")); }),
        lines.end());
    if (lines.size() < 3)
        return false;
    figures.count = lines.at(0).toLongLong();
    const QStringList box = lines.at(1).split(' ');
    for (int i = 0; i < 6 && i < box.size(); ++i)
        figures.box[i] = box.at(i).toDouble();
    hasColours = lines.at(2) != QLatin1String("none");
    const QStringList sums = lines.at(2).split(' ');
    // hasColours stands in the loop condition because the line "none" splits into a single piece,
    // and asking for a second or third one would run past the list.
    for (int i = 0; hasColours && i < 3; ++i)
        figures.colourSum[i] = sums.at(i).toDouble();
    return true;
}

// Starts Python just to import the module. QProcess::execute gives a negative number when the
// program cannot start or crashes, and Python exits with 1 when the import fails, so only 0 means
// open3d can be used.
bool referenceAvailable()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import open3d")})
        == 0;
}

// The properties text must end in a line end, as end_header follows it directly. It may also go on
// with further elements, such as faces, because it is the last part before the end of the header;
// count applies to the vertices alone.
QByteArray plyHeader(const char* format, const QByteArray& properties, int count)
{
    return QByteArray("ply\nformat ") + format + " 1.0\ncomment made by the test\nelement vertex "
        + QByteArray::number(count) + "\n" + properties + "end_header\n";
}

// Records of x, y, z as float, an extra float, then red, green, blue as uchar.
QByteArray binaryPly(bool bigEndian)
{
    QByteArray bytes = plyHeader(bigEndian ? "binary_big_endian" : "binary_little_endian",
        "property float x\nproperty float y\nproperty float z\nproperty float nx\n"
        "property uchar red\nproperty uchar green\nproperty uchar blue\n",
        3);
    QBuffer buffer(&bytes);
    // Append mode puts the records behind the header; opening for plain writing would empty the
    // array first.
    buffer.open(QIODevice::Append);
    QDataStream stream(&buffer);
    stream.setByteOrder(bigEndian ? QDataStream::BigEndian : QDataStream::LittleEndian);
    // Without this QDataStream writes a float as an 8 byte double, while the header declares 4
    // byte floats. A record is 4 * 4 + 3 = 19 bytes long.
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // The fourth value of each point is the extra property. A reader that fails to step over its 4
    // bytes would take them for colours and shift the records that follow.
    const float points[3][4] = {{1, 2, 3, 9}, {-1.5f, 0.25f, 8, 9}, {4, -2, 0.5f, 9}};
    const quint8 colours[3][3] = {{255, 0, 0}, {0, 128, 0}, {10, 20, 30}};
    for (int i = 0; i < 3; ++i) {
        stream << points[i][0] << points[i][1] << points[i][2] << points[i][3];
        stream << colours[i][0] << colours[i][1] << colours[i][2];
    }
    return bytes;
}

// Where to cut a text cloud so that the cut shows: a cut inside the last value of a line, which
// reads like a shorter number, moves to the start of that value; one right after a line end,
// which leaves a shorter whole file, moves one byte on.
int visibleTextCut(const QByteArray& bytes, int cut)
{
    const auto blank = [&bytes](int at) {
        const char c = bytes.at(at);
        return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
    };
    // Walks to the end of the value that was cut, then over the blanks behind it. It arrives at a
    // line end, or at the end of the file, only if no further value follows on that line.
    int after = cut;
    while (after < bytes.size() && bytes.at(after) != '\n' && !blank(after))
        ++after;
    while (after < bytes.size() && bytes.at(after) != '\n' && blank(after))
        ++after;
    if (after == bytes.size() || bytes.at(after) == '\n') {
        // In "1 2 345" with a line end behind it, a cut at 6 would leave "1 2 34", a complete line
        // with a wrong number. Going back to 4 leaves "1 2 ", which is visibly one value short.
        while (cut > 1 && !blank(cut - 1))
            --cut;
    }
    // Reads the byte before the cut, so the cut must be at least 1. Moving one byte on leaves the
    // first character of the next line in the file, which then ends in an incomplete line.
    if (bytes.at(cut - 1) == '\n')
        ++cut;
    return cut;
}

} // namespace

class TestPointCloudReaders : public QObject
{
    Q_OBJECT

private:
    testSupport::TempFolder m_folder;

    // Opening for writing truncates, so cases may use the same name again. The file is closed when
    // the local QFile goes out of scope, before the caller hands the path to a reader.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Reads a cloud file with blanks between its columns, as the sample files have them.
    static std::unique_ptr<Model> readBlankSeparated(
        const QString& path, int& status, testSupport::RecordingProgress& progress)
    {
        domainBim::ImportOptions options;
        options.columnSeparator = QLatin1Char(' ');
        return std::unique_ptr<Model>(
            datamodelLaserScan::importFile(path, options, status, &progress));
    }

    static QString sample(const QString& name)
    {
        return testSupport::dataPath(QStringLiteral("formats/laserscan/samples/") + name);
    }

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Colours that give the same three bytes are drawn alike; the map form cuts channels toward
    // zero; lists that do not hold whole triples, or differ in length, are refused and the
    // cloud keeps its points.
    // The cloud is point meshes of its points in their order (a mesh for each million), one
    // material of width 2, each point in the bytes of its colour key; a colour beyond 0 to 1
    // shares its key with
    // another and every point of a key shows the first point's colour as the display clamps it.
    void cloudMeshesCarryPerPointColours()
    {
        Model model(QStringLiteral("{6f9a0d52-3b1e-4c8a-9d2f-222222222222}"));
        auto* container = new domainGeometry3D::GeometricContainer(
            model.getRoot(), QStringLiteral("c"), QStringLiteral("Scan Data"));
        auto* cloud = new PointCloud(container, QStringLiteral("p"), QStringLiteral("PointCloud"));
        // Called before any point exists: an empty cloud gets no mesh, and its handle stays 0. The
        // same 0 in a mesh's next field marks the end of the chain.
        cloud->createRenderMeshes();
        QCOMPARE(cloud->renderMesh(), 0u);
        const int count = 3000;
        for (int i = 0; i < count; ++i) {
            // The x position repeats the index, so a vertex in the wrong place shows at once. Red
            // runs through the 256 byte values and starts again, while green moves on only at each
            // third point, which gives many different colours.
            cloud->addPoint(geometry3D::Point(i, i % 7, 0),
                basic::Color3(float(i % 256) / 255.0f, float((i / 3) % 256) / 255.0f, 0.25f));
        }
        cloud->createRenderMeshes();
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const xqtgl::RenderMesh* mesh = objects.mesh(cloud->renderMesh());
        QVERIFY(mesh);
        QCOMPARE(mesh->next, 0u);
        QCOMPARE(mesh->vertexCount, quint32(count));
        QCOMPARE(mesh->primitive, int(xqtgl::Points));
        QCOMPARE(xqtgl::RenderMaterials::instance().getMaterial(mesh->baseMaterial)->lineWidth(),
            2.0f);
        // 97 shares no factor with 7 or 256, so the samples meet changing remainders in both the
        // positions and the colours.
        for (int i = 0; i < count; i += 97) {
            QCOMPARE(mesh->vertices[i * 3], float(i));
            QCOMPARE(mesh->vertices[i * 3 + 1], float(i % 7));
            QCOMPARE(int(mesh->colours[i * 3]), i % 256);
            QCOMPARE(int(mesh->colours[i * 3 + 1]), (i / 3) % 256);
            // 0.25 * 255 is 63.75; the mesh rounds it to 64, where cutting would give 63.
            QCOMPARE(int(mesh->colours[i * 3 + 2]), 64);
        }

        // Fills the cloud up to 1048576 + 5 points, and the one added after the loop makes 6
        // beyond the first mesh. The second mesh must therefore exist, hold exactly 6 vertices and
        // end the chain.
        for (int i = count; i < (1 << 20) + 5; ++i)
            cloud->addPoint(geometry3D::Point(i, 0, 0), basic::Color3(0.0f, 1.0f, 0.0f));
        cloud->addPoint(geometry3D::Point(-1, 0, 0), basic::Color3(1.0f, 0.0f, 1.0f));
        cloud->createRenderMeshes();
        const xqtgl::RenderMesh* first = objects.mesh(cloud->renderMesh());
        QVERIFY(first);
        QCOMPARE(first->vertexCount, quint32(1 << 20));
        const xqtgl::RenderMesh* second = objects.mesh(first->next);
        QVERIFY(second);
        QCOMPARE(second->next, 0u);
        QCOMPARE(second->vertexCount, 6u);
        // Entry 15 is the x of vertex 5, the last of the six. That is the point at -1 with red and
        // blue at full, so the order of the points holds across the two meshes.
        QCOMPARE(second->vertices[15], -1.0f);
        QCOMPARE(int(second->colours[15]), 255);
        QCOMPARE(int(second->colours[16]), 0);
        QCOMPARE(second->baseMaterial, first->baseMaterial);

        cloud->clear();
        // As a byte, 306 is 50, the red of the next point, so both share one key. The first
        // point's colour is held at 255 for display and the second is drawn with it, which gives
        // 255, 0, 0 twice in the list below.
        cloud->addPoint(geometry3D::Point(0, 0, 0), basic::Color3(306.0f / 255.0f, 0.0f, 0.0f));
        cloud->addPoint(geometry3D::Point(1, 0, 0), basic::Color3(50.0f / 255.0f, 0.0f, 0.0f));
        cloud->addPoint(geometry3D::Point(2, 0, 0), basic::Color3(0.2f, 0.4f, 0.6f));
        cloud->addPoint(geometry3D::Point(3, 0, 0), basic::Color3(-0.1f, 0.0f, 1.0f));
        cloud->createRenderMeshes();
        QCOMPARE(drawnColours(*cloud),
            (std::vector<int> {255, 0, 0, 255, 0, 0, 51, 102, 153, 0, 0, 255}));
        // Entry 3 is the red of the second point. The map form gives the point's own 50 and not
        // the 255 it is drawn with, so sharing a key does not change the stored colours.
        QCOMPARE(cloud->toVariantMap().value("colorList").toList().at(3).toInt(), 50);
    }

    void cloudGroupsColoursAndReadsItsMap()
    {
        Model model(QStringLiteral("{6f9a0d52-3b1e-4c8a-9d2f-111111111111}"));
        auto* container = new domainGeometry3D::GeometricContainer(
            model.getRoot(), QStringLiteral("c"), QStringLiteral("Scan Data"));
        auto* cloud = new PointCloud(container, QStringLiteral("p"), QStringLiteral("PointCloud"));
        model.setPointCloud(cloud);
        QVERIFY(cloud->toVariantMap().value("vertexList").toList().isEmpty());
        // 0.5 * 255 is 127.5 and 0.501 * 255 is about 127.76; both round to 128, so the first two
        // points are drawn alike although their colours differ.
        cloud->addPoint(geometry3D::Point(0, 0, 0), basic::Color3(0.5f, 0.5f, 0.5f));
        cloud->addPoint(geometry3D::Point(1, 2, 3), basic::Color3(0.501f, 0.5f, 0.5f));
        cloud->addPoint(geometry3D::Point(5, 5, 5), basic::Color3(0.9999f, 0.0f, 1.0f));
        cloud->createRenderMeshes();
        QCOMPARE(drawnColours(*cloud),
            (std::vector<int> {128, 128, 128, 128, 128, 128, 255, 0, 255}));
        cloud->computeBoundingBox();
        QCOMPARE(model.getBoundingBox().maxX, 5.0);
        const QVariantList colours = cloud->toVariantMap().value("colorList").toList();
        // Entry 6 is the red of the third point: 0.9999 * 255 is about 254.97, which the map form
        // cuts to 254 while the mesh above rounds it to 255.
        QCOMPARE(colours.at(6).toInt(), 254);
        QCOMPARE(colours.at(8).toInt(), 255);

        QVariantMap cut;
        // Four numbers are one triple and a rest. The call must refuse the map before it touches
        // the cloud, as the count of 3 afterwards shows.
        cut.insert("vertexList", QVariantList {1.0, 2.0, 3.0, 4.0});
        cut.insert("colorList", QVariantList {1, 2, 3, 4});
        QVERIFY(!cloud->fromVariantMap(cut));
        QCOMPARE(cloud->getPointCount(), 3);
        cut.insert("colorList", QVariantList {1, 2, 3});
        // Two positions against one colour: both lists now hold whole triples, so only their
        // different lengths can cause the refusal.
        cut.insert("vertexList", QVariantList {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
        QVERIFY(!cloud->fromVariantMap(cut));
        QCOMPARE(cloud->getPointCount(), 3);
        cut.insert("colorList", QVariantList {255, 0, 0, 0, 0, 255});
        // A map that fits replaces the points and does not add to them: the count is 2, not 5. The
        // box follows without a call of computeBoundingBox, its smallest x now being 1.
        QVERIFY(cloud->fromVariantMap(cut));
        QCOMPARE(cloud->getPointCount(), 2);
        QCOMPARE(model.getBoundingBox().minX, 1.0);

        geometry3D::STR move;
        // reset comes first so that the translation is the only part of the transformation that
        // moves anything: the smallest x goes from 1 to 1 + 10 = 11.
        move.reset();
        move.translation = geometry3D::Point(10, 0, 0);
        cloud->transform(move);
        QCOMPARE(model.getBoundingBox().minX, 11.0);
    }

    // A cloud written and read back keeps identifiers, order, positions and colours exactly,
    // plain and compressed.
    void zrlsRoundTrip()
    {
        domainBim::ImportOptions options;
        options.dataPointReduction = 1;
        options.columnSeparator = QLatin1Char(' ');
        int status = 0;
        // The lines hold 3, 6 and 7 values, so grey and coloured points go through the round trip
        // together. The 0.1 matters too: stored as a float it would come back as about
        // 0.1000000015, and the comparison of the doubles would fail.
        std::unique_ptr<Model> read(datamodelLaserScan::importFileXYZ(
            write("a.xyz", "1 2 3\n0.1 0.2 0.3 9 9 9\n7 100.5 -3e5 6 12 250 0\n"), options, status,
            nullptr));
        QVERIFY(read);
        QCOMPARE(read->getPointCloud()->getPointCount(), 3);

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        datamodelLaserScan::writeModelToZRLS(read.get(), stream, nullptr);
        buffer.close();
        // The file starts with the format number 1 as a 32 bit integer, highest byte first.
        QCOMPARE(bytes.left(4), QByteArray("\0\0\0\1", 4));
        // qCompress puts the length of the data in front of the packed bytes, so the two files
        // start differently and the reader has to recognise both under the same suffix.
        for (const QByteArray& file : {bytes, qCompress(bytes)}) {
            testSupport::RecordingProgress progress;
            std::unique_ptr<Model> back(
                datamodelLaserScan::importFileZRLS(write("b.zrls", file), &progress));
            QVERIFY(back);
            QCOMPARE(back->getID(), read->getID());
            QCOMPARE(back->getScanContainer()->getID(), read->getScanContainer()->getID());
            QCOMPARE(back->getPointCloud()->getID(), read->getPointCloud()->getID());
            // The name read back carries the point count, unlike the plain name the cloud is
            // created with elsewhere in these cases.
            QCOMPARE(back->getPointCloud()->getName(), QStringLiteral("PointCloud [3]"));
            for (int i = 0; i < 3; ++i) {
                const auto& a = read->getPointCloud()->points().at(size_t(i));
                const auto& b = back->getPointCloud()->points().at(size_t(i));
                QCOMPARE(b.position.x, a.position.x);
                QCOMPARE(b.position.z, a.position.z);
                QCOMPARE(b.b, a.b);
            }
            QCOMPARE(back->getMetaData().getSourceApp(), QStringLiteral("VELMAR QUON"));
        }
    }

    // A header that gives the scan container and the cloud one identifier keeps both registered,
    // the cloud under a numbered identifier.
    void zrlsRepeatedIdentifierKeepsContainerAndCloud()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        // A fixed version keeps the bytes of the strings the same whatever Qt the test is built
        // with.
        out.setVersion(QDataStream::Qt_4_8);
        out << qint32(1);
        // The second and third strings are the identifiers of the scan container and the cloud,
        // here both "s"; the others only fill the header.
        for (const char* field : {"m", "s", "s", "a", "b", "c", "d", "e", "f"})
            out << QString::fromLatin1(field);
        buffer.close();
        // Opening the buffer again sets its position back to the start, where the reader expects
        // the format number.
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        std::unique_ptr<Model> model(datamodelLaserScan::readHeaderZRLS(in));
        QVERIFY(model);
        const model::Repository& repository = *model->getRepository();
        QCOMPARE(model->getScanContainer()->getID(), QStringLiteral("s"));
        QCOMPARE(model->getPointCloud()->getID(), QStringLiteral("s:2"));
        // Looking both objects up shows that the second did not push the first out of the
        // repository: "s" still leads to the container, and the cloud is found under "s:2".
        QCOMPARE(repository.getObject(QStringLiteral("s")), model->getScanContainer());
        QCOMPARE(repository.getObject(QStringLiteral("s:2")), model->getPointCloud());
    }

    // A zrls file written byte by byte after the format's layout by another program (golden
    // file: the bytes are the contract) reads with its identifiers, header and points.
    void zrlsGoldenFile()
    {
        std::unique_ptr<Model> model(datamodelLaserScan::importFileZRLS(
            testSupport::dataPath(QStringLiteral("formats/laserscan/zrls/two.zrls")), nullptr));
        QVERIFY(model);
        QCOMPARE(model->getID(), QStringLiteral("{6f9a0d52-3b1e-4c8a-9d2f-333333333333}"));
        QCOMPARE(model->getPointCloud()->getID(),
            QStringLiteral("{1b9a0d52-3b1e-4c8a-9d2f-333333333333}"));
        QCOMPARE(model->getMetaData().getExportCreatedBy(), QStringLiteral("tester"));
        QCOMPARE(model->getMetaData().getSourceFileName(), QStringLiteral("/scans/a.pts"));
        // The model's name is made from the file name alone, without the folder of the source path
        // "/scans/a.pts".
        QCOMPARE(model->getName(), QStringLiteral("LaserScan [a.pts]"));
        QCOMPARE(model->getPointCloud()->getPointCount(), 2);
        QCOMPARE(model->getPointCloud()->points()[1].position.y, 5.0);
        QCOMPARE(model->getPointCloud()->points()[1].b, 1.0f);
        QCOMPARE(model->getBoundingBox().maxZ, 6.0);
    }

    // A zrls file that is not one, or is cut inside its header or its points, or announces
    // more points than it holds, gives no model and says so.
    void zrlsDamagedFilesFail_data()
    {
        // The number has two meanings. In the row "cut in points" it is how many bytes are taken
        // off the end; in the others a positive number is the length kept from the start, and -1
        // leaves the length as it is.
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("replaceStart");
        QTest::newRow("format 2") << -1 << QByteArray("\0\0\0\2", 4);
        QTest::newRow("cut in header") << 30 << QByteArray();
        QTest::newRow("cut in points") << 20 << QByteArray();
        QTest::newRow("text") << -1 << QByteArray("hello world, no point cloud");
    }
    void zrlsDamagedFilesFail()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, replaceStart);
        Model model(QStringLiteral("{6f9a0d52-3b1e-4c8a-9d2f-222222222222}"));
        auto* container = new domainGeometry3D::GeometricContainer(
            model.getRoot(), QStringLiteral("c"), QStringLiteral("Scan Data"));
        auto* cloud = new PointCloud(container, QStringLiteral("p"), QStringLiteral("PointCloud"));
        model.setPointCloud(cloud);
        model.setScanContainer(container);
        for (int i = 0; i < 4; ++i)
            cloud->addPoint(geometry3D::Point(i, i, i), basic::Color3(0.f, 0.f, 0.f));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        datamodelLaserScan::writeModelToZRLS(&model, stream, nullptr);
        if (QByteArray(QTest::currentDataTag()) == "cut in points")
            bytes.chop(cut);
        else if (cut > 0)
            bytes.truncate(cut);
        // Overwrites the start and keeps what follows, so the file is still long enough and only
        // its first bytes can give it away.
        if (!replaceStart.isEmpty())
            bytes.replace(0, replaceStart.size(), replaceStart);
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> back(
            datamodelLaserScan::importFileZRLS(write("d.zrls", bytes), &progress));
        QVERIFY(!back);
        QVERIFY(!progress.messages.isEmpty());
    }

    // Text lines: grey points of 3 fields, coloured ones of id x y z r g b; bad numbers
    // dropped and counted; the colour shift and the import transformation applied.
    void textLines()
    {
        domainBim::ImportOptions options;
        options.colourShift[0] = 10;
        // The scale is applied before the offset is subtracted: 100500 * 0.001 - 100 = 0.5 for the
        // first point and 1000 * 0.001 - 100 = -99 for the other. The opposite order would give
        // other numbers.
        options.scale = 0.001;
        options.offset = geometry3D::Point(100, 200, 0);
        int status = 0;
        testSupport::RecordingProgress progress;
        // The upper case suffix is deliberate: it must select the text reader as well. Two of the
        // four lines hold no point, one for having two values and one for the letter in its first
        // field.
        std::unique_ptr<Model> model(datamodelLaserScan::importFile(
            write("t.TXT", "100500,200700,3000\n1,2\n7,1000,2000,3000,250,0,0\nx,1,2,3,255,0,0\n"),
            options, status, &progress));
        QVERIFY(model);
        QCOMPARE(status, 1);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), 2);
        QCOMPARE(points[0].position.x, 0.5);
        QVERIFY(qAbs(points[0].position.y - 0.7) < 1e-9);
        // A point without a colour is grey 120, and the shift of 10 on the first channel is added
        // to it as well, giving 130 while green stays at 120. For the coloured point 250 + 10 =
        // 260 is held at 255, which is the 1.0 below.
        QCOMPARE(points[0].r, 130 / 255.0f);
        QCOMPARE(points[0].g, 120 / 255.0f);
        QCOMPARE(points[1].r, 1.0f);
        QCOMPARE(points[1].position.x, -99.0);
        QCOMPARE(model->getMetaData().getSourceModelID(), QStringLiteral("ID{t.TXT}"));
        QVERIFY2(progress.messages.contains(
                     QStringLiteral("Lines of 7 values read as: id x y z red green blue")),
            qPrintable(progress.messages.join('\n')));
        QVERIFY(progress.messages.contains(
            QStringLiteral("2 line(s) hold no point and were not read.")));
    }

    // Every value of a text cloud reads as QString::toDouble reads its text, in every form it is
    // written in (signs, exponents, many digits, ".5", tabs, line ends of CR LF, a byte order
    // mark, non-ASCII lines) and across the reader's blocks of the file.
    void textValuesReadAsTheirText_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");

        // The fixed seed makes the same files in each run, so a failing value can be found again.
        QRandomGenerator random(77);
        const auto value = [&random](int form) {
            // The first factor lies between -0.5 and 0.5 and the power between 1 and 10^8, so the
            // values run from tiny fractions to about 50 million with both signs.
            const double v = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(9));
            switch (form % 6) {
            case 0:
                return QByteArray::number(v, 'g', 17);
            case 1:
                return QByteArray::number(v, 'f', 3);
            case 2:
                return QByteArray::number(v, 'e', 9);
            case 3:
                return QByteArray("+") + QByteArray::number(std::abs(v), 'f', 2);
            case 4:
                return QByteArray::number(qRound(v));
            default:
                // Writes the fraction with four decimals and drops the leading character, so
                // "0.1234" becomes ".1234".
                return QByteArray::number(std::abs(v) - std::floor(std::abs(v)), 'f', 4).mid(1);
            }
        };
        const auto channel = [&random] { return QByteArray::number(random.bounded(256)); };
        const auto cloud = [&](int count, bool pts, const QByteArray& end, const QByteArray& gap) {
            QByteArray bytes = pts ? QByteArray::number(count) + end : QByteArray();
            for (int i = 0; i < count; ++i) {
                // The form moves on by one from column to column and from line to line, so x, y
                // and z each pass through all six forms and the values of one line are written
                // differently.
                bytes += value(i) + gap + value(i + 1) + ' ' + value(i + 2);
                if (pts)
                    bytes += ' ' + QByteArray::number(random.bounded(4096) - 2048);
                bytes += ' ' + channel() + ' ' + channel() + ' ' + channel() + end;
            }
            return bytes;
        };
        QTest::newRow("xyz, every form") << "xyz" << cloud(600, false, "\n", " ") << 600;
        QTest::newRow("pts, every form") << "pts" << cloud(600, true, "\n", " ") << 601;
        QTest::newRow("xyz, tabs and CR LF") << "xyz" << cloud(300, false, "\r\n", "\t") << 300;
        QTest::newRow("pts, CR LF") << "pts" << cloud(300, true, "\r\n", " ") << 301;
        QTest::newRow("xyz, byte order mark")
            << "xyz" << QByteArray("\xEF\xBB\xBF") + cloud(50, false, "\n", " ") << 50;
        // The line of other text holds four fields and is no point. The second cloud brings its
        // own count line, so there are 21 + 1 + 21 = 43 lines; a single pts cloud of 600 points
        // has 601 for the same reason.
        QTest::newRow("pts, a line of other text")
            << "pts" << cloud(20, true, "\n", " ") + "x\xC3\xA9 1 2 3\n" + cloud(20, true, "\n", " ")
            << 43;
        QTest::newRow("xyz, beyond one block of the file")
            << "xyz" << cloud(120000, false, "\n", " ") << 120000;
    }
    void textValuesReadAsTheirText()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("v." + suffix, bytes), {}, status, &progress));
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        QCOMPARE(status, 1);

        QTextStream stream(bytes);
        QVector<QStringList> expected;
        for (int n = 0; n < lines; ++n) {
            const QStringList fields
                = stream.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Count lines have one field and the line of other text has four, so the limit of six
            // keeps both out of the expected points.
            if (fields.size() >= 6)
                expected.append(fields);
        }
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList& fields = expected.at(i);
            bool ok = false;
            QCOMPARE(points[size_t(i)].position.x, fields.at(0).toDouble(&ok));
            QVERIFY(ok);
            QCOMPARE(points[size_t(i)].position.y, fields.at(1).toDouble());
            QCOMPARE(points[size_t(i)].position.z, fields.at(2).toDouble());
            // The colours are counted from the end because pts lines have an intensity in front of
            // them: the first channel is field 3 of 6 in an xyz line and field 4 of 7 in a pts
            // line.
            const int first = fields.size() - 3;
            QCOMPARE(points[size_t(i)].r, fields.at(first).toInt() / 255.0f);
            QCOMPARE(points[size_t(i)].b, fields.at(first + 2).toInt() / 255.0f);
        }
    }

    // The columns are taken from the lines themselves: their number, whether three of them
    // hold colours of 0 to 255 or fractions, whether a first column of integers is an id and
    // whether a fourth one is an intensity; blanks separate when the lines hold no comma.
    void textColumnsFromTheLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // x, y, z, red, green, blue (0 to 255) of each point.
        QTest::addColumn<QVector<QVector<double>>>("expected");
        // The column names as the reader's message gives them; the number of values in that
        // message is worked out from this text.
        QTest::addColumn<QString>("columns");
        QTest::newRow("x y z r g b a, colours written as decimals")
            << QByteArray("1.5 2.5 3.5 117.0 73.0 49.0 255.0\n4.5 5.5 6.5 0.0 10.0 255.0 255.0\n")
            << QVector<QVector<double>> {{1.5, 2.5, 3.5, 117, 73, 49}, {4.5, 5.5, 6.5, 0, 10, 255}}
            << "x y z red green blue (not read)";
        QTest::newRow("x y z r g b")
            << QByteArray("1 2 3 255 0 10\n4 5 6 0 128 0\n")
            << QVector<QVector<double>> {{1, 2, 3, 255, 0, 10}, {4, 5, 6, 0, 128, 0}}
            << "x y z red green blue";
        // 0.5 * 255 is 127.5, which the rounding of the comparison turns into 128. A value of 1.0
        // means full here, whereas among colours of 0 to 255 it would be nearly black.
        QTest::newRow("x y z r g b as fractions")
            << QByteArray("1,2,3,1.0,0.5,0\n") << QVector<QVector<double>> {{1, 2, 3, 255, 128, 0}}
            << "x y z red green blue";
        // The negative value rules these columns out as colours, so they are passed over and the
        // point gets the plain grey 120.
        QTest::newRow("x y z and normals") << QByteArray("1 2 3 -0.5 0.2 0.8\n")
                                           << QVector<QVector<double>> {{1, 2, 3, 120, 120, 120}}
                                           << "x y z (not read) (not read) (not read)";
        // Tabs separate here although the options ask for the default separator. An intensity of
        // 0.5 gives the grey 127 and 1.0 gives 255.
        QTest::newRow("x y z i of 0 to 1")
            << QByteArray("1\t2\t3\t0.5\n4\t5\t6\t1.0\n")
            << QVector<QVector<double>> {{1, 2, 3, 127, 127, 127}, {4, 5, 6, 255, 255, 255}}
            << "x y z intensity";
        // The same column with values far outside 0 to 1 is spread over the scanner range: -2047
        // becomes 0, 2048 becomes 255, and 0, near the middle, becomes 127.
        QTest::newRow("x y z i of scanners")
            << QByteArray("1 2 3 -2047\n1 2 3 2048\n1 2 3 0\n")
            << QVector<QVector<double>> {{1, 2, 3, 0, 0, 0}, {1, 2, 3, 255, 255, 255},
                   {1, 2, 3, 127, 127, 127}}
            << "x y z intensity";
        // Seven values, as in a line with an id, but the first is no integer and so belongs to the
        // position. With colours in the line, the fourth column is left unread and makes no grey.
        QTest::newRow("x y z i r g b") << QByteArray("1.5 2.5 3.5 -500 10 20 30\n")
                                       << QVector<QVector<double>> {{1.5, 2.5, 3.5, 10, 20, 30}}
                                       << "x y z (not read) red green blue";
        QTest::newRow("id x y z r g b")
            << QByteArray("7 1000 2000 3000 250 0 0\n8 1 2 3 0 250 0\n")
            << QVector<QVector<double>> {{1000, 2000, 3000, 250, 0, 0}, {1, 2, 3, 0, 250, 0}}
            << "id x y z red green blue";
        QTest::newRow("id x y z r g b of one point")
            << QByteArray("7,1,2,3,255,0,0\n") << QVector<QVector<double>> {{1, 2, 3, 255, 0, 0}}
            << "id x y z red green blue";
        // A last column of zeros must not make the reader take the columns before it for the
        // colours: 255 0 0 is red, and the leading 7 is still the id.
        QTest::newRow("id x y z r g b, blue always 0")
            << QByteArray("7 1 2 3 255 0 0\n8 4 5 6 0 255 0\n")
            << QVector<QVector<double>> {{1, 2, 3, 255, 0, 0}, {4, 5, 6, 0, 255, 0}}
            << "id x y z red green blue";
    }
    void textColumnsFromTheLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<QVector<double>>, expected);
        QFETCH(QString, columns);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("c.xyz", bytes), {}, status, &progress));
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        QCOMPARE(status, 1);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const auto& p = points[size_t(i)];
            // Brings the stored fractions back to 0 to 255, so they can be compared with the
            // colours of the rows.
            const double read[6] = {p.position.x, p.position.y, p.position.z,
                double(qRound(p.r * 255)), double(qRound(p.g * 255)), double(qRound(p.b * 255))};
            for (int k = 0; k < 6; ++k)
                QVERIFY2(qAbs(read[k] - expected[i][k]) < 1e-9,
                    qPrintable(QStringLiteral("point %1 value %2: %3").arg(i).arg(k).arg(read[k])));
        }
        // Counts the pieces between blanks. "(not read)" is one column but holds a blank itself,
        // so one is taken off for each: "x y z red green blue (not read)" has 8 pieces and names 7
        // values.
        const QString message
            = QStringLiteral("Lines of %1 values read as: %2")
                  .arg(columns.count(' ') + 1 - columns.count(QStringLiteral("(not read)")))
                  .arg(columns);
        QVERIFY2(progress.messages.contains(message), qPrintable(progress.messages.join('\n')));
    }

    // Lines as other programs write them, whatever separator the import asks for: commas with
    // blanks after them, semicolons with decimal commas, normals written as integers.
    void textSeparatorsAsOtherProgramsWriteThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QVector<QVector<double>>>("expected");
        const QVector<QVector<double>> two {{1.5, 2.5, 3.5, 255, 0, 10}, {4.5, 5.5, 6.5, 0, 128, 0}};
        const QByteArray commaBlank("1.5, 2.5, 3.5, 255, 0, 10\n4.5, 5.5, 6.5, 0, 128, 0\n");
        // The comma is the decimal sign here and may also be the separator the import asks for.
        // Splitting at it would tear 1,5 into two values, so the semicolons in the lines have to
        // decide.
        const QByteArray decimalCommas("1,5;2,5;3,5;255;0;10\n4,5;5,5;6,5;0;128;0\n");
        QTest::newRow("comma and blank, blanks asked") << commaBlank << " " << two;
        QTest::newRow("comma and blank, commas asked") << commaBlank << "," << two;
        QTest::newRow("semicolons and decimal commas, blanks asked")
            << decimalCommas << " " << two;
        QTest::newRow("semicolons and decimal commas, commas asked")
            << decimalCommas << "," << two;
        QTest::newRow("decimal commas apart by blanks")
            << QByteArray("1,5 2,5 3,5 255 0 10\n4,5 5,5 6,5 0 128 0\n") << " " << two;
        // The normal 0 0 1 of the first line could pass for a colour, being three integers between
        // 0 and 255. The expected points take the last three columns instead.
        QTest::newRow("integer normals before the colours")
            << QByteArray("1.5 2.5 3.5 0 0 1 255 0 10\n4.5 5.5 6.5 0 -1 0 0 128 0\n") << " "
            << two;
    }
    void textSeparatorsAsOtherProgramsWriteThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QVector<QVector<double>>, expected);
        domainBim::ImportOptions options;
        options.columnSeparator = separator.at(0);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("c.xyz", bytes), options, status, &progress));
        QVERIFY2(model, qPrintable((progress.messages + progress.errors).join('\n')));
        QCOMPARE(status, 1);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const auto& p = points[size_t(i)];
            const double read[6] = {p.position.x, p.position.y, p.position.z,
                double(qRound(p.r * 255)), double(qRound(p.g * 255)), double(qRound(p.b * 255))};
            for (int k = 0; k < 6; ++k)
                QVERIFY2(qAbs(read[k] - expected[i][k]) < 1e-9,
                    qPrintable(QStringLiteral("point %1 value %2: %3").arg(i).arg(k).arg(read[k])));
        }
    }

    // Integer colour channels of a PLY file run from 0 to 255 whatever their type, as open3d
    // reads them (its answer for these lines: 257, 1.176, 0.039 and 0.502, -0.020, 1); a value
    // beyond is held at full and one below at none.
    void plyIntegerColours()
    {
        // Each of the three channels has another integer type, and the values include one above
        // and one below the range: 65535 and 300 end at 1, -5 at 0.
        const QByteArray bytes = plyHeader("ascii",
                                     "property float x\nproperty float y\nproperty float z\n"
                                     "property ushort red\nproperty int green\n"
                                     "property uchar blue\n",
                                     2)
            + "1 2 3 65535 300 10\n4 5 6 128 -5 255\n";
        int status = 0;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("p.ply", bytes), {}, status, nullptr));
        QVERIFY(model);
        QCOMPARE(status, 1);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), 2);
        QCOMPARE(points[0].r, 1.0f);
        QCOMPARE(points[0].g, 1.0f);
        QCOMPARE(points[0].b, float(10 / 255.0));
        // 128 in a ushort column is 128 / 255, about 0.502. Dividing by the largest ushort value
        // instead would make it almost black.
        QCOMPARE(points[1].r, float(128 / 255.0));
        QCOMPARE(points[1].g, 0.0f);
        QCOMPARE(points[1].b, 1.0f);
    }

    // CloudCompare's export of x y z r g b a with colours written as decimals: every point
    // with its colour, as the file's own columns sum them.
    void cloudCompareColours()
    {
        const QString path = sample(QStringLiteral("xyz/points_cloudcompare.xyz"));
        const QByteArray bytes = testSupport::readFile(path);
        qint64 count = 0;
        double sums[3] = {0, 0, 0};
        // Sums the file's columns without the reader, so the expected figures do not depend on the
        // code under test. Lines without exactly seven values are passed over, among them the
        // empty piece after the last line end.
        for (const QByteArray& line : bytes.split('\n')) {
            const QList<QByteArray> values = line.simplified().split(' ');
            if (values.size() != 7)
                continue;
            ++count;
            for (int c = 0; c < 3; ++c)
                sums[c] += values.at(3 + c).toDouble();
        }
        // Checks the sample itself: if the file or its layout changed, the case stops here and not
        // with a puzzling difference in the colours.
        QCOMPARE(count, qint64(101));
        int status = 0;
        std::unique_ptr<Model> model(datamodelLaserScan::importFile(path, {}, status, nullptr));
        QVERIFY(model);
        QCOMPARE(status, 1);
        const CloudFigures ours = figuresOf(*model->getPointCloud());
        QCOMPARE(ours.count, count);
        // The cloud's sums are fractions, the file's are 0 to 255. The small tolerance takes up
        // the rounding of the float channels over the 101 points.
        for (int c = 0; c < 3; ++c)
            QVERIFY2(qAbs(ours.colourSum[c] * 255.0 - sums[c]) < 0.01,
                qPrintable(QString::number(ours.colourSum[c] * 255.0)));
    }

    // PTS: the count line, intensities as grey, colours with the shift.
    void ptsLines()
    {
        domainBim::ImportOptions options;
        options.colourShift[1] = 10;
        options.setRotationAngle(-90);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(datamodelLaserScan::importFile(
            write("my scan.pts",
                "5\n1 0 0 -2047\n0 1 0 0 9\n0 0 1 2048\n1 2 3 -5 250 250 1\n"
                "1 2 3 -5 10 20 30 0.5 0.5\n"),
            options, status, &progress));
        QVERIFY(model);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), 5);
        QVERIFY(progress.messages.contains(QStringLiteral("5 Data Points to process ...")));
        QCOMPARE(points[0].r, 0.0f);
        // Intensity 0 gives the grey 127, and the green shift of 10 is not added to it. The line's
        // fifth field, 9, belongs to no colour and is not read.
        QCOMPARE(points[1].g, 127 / 255.0f);
        QCOMPARE(points[2].b, 1.0f);
        // 250 + 10 passes 255 and is held at full.
        QCOMPARE(points[3].g, 1.0f);
        // Fields after x y z i r g b are not read; the colour is the line's own.
        QCOMPARE(points[4].r, 10 / 255.0f);
        // The line's green is 20, and the shift of 10 makes it 30; red stays at the 10 in the
        // file.
        QCOMPARE(points[4].g, 30 / 255.0f);
        // Turning by -90 degrees takes (1, 0, 0) to (0, -1, 0). The tolerance is there because the
        // cosine of a right angle does not come out as exactly 0 in floating point.
        QVERIFY(qAbs(points[0].position.y + 1.0) < 1e-12);
        // The blank of the file name becomes an underscore in the identifier, while the model's
        // name keeps it.
        QCOMPARE(model->getMetaData().getSourceModelID(), QStringLiteral("{my_scan.pts}"));
        QCOMPARE(model->getName(), QStringLiteral("LaserScan [my scan.pts]"));
    }

    // A colour channel of a PTS line far beyond 0 to 255, or no number, is held at its bounds.
    void colourChannelsBeyondTheirRange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray plain;
        for (int i = 0; i < 40; ++i)
            plain += QByteArray::number(i) + ".5 1.25 2.5 10 20 30\n";
        // The count line must match the 40 ordinary lines and the two odd ones, as a file with
        // fewer points than it announces is refused. The odd lines hold an intensity before the
        // colour, the ordinary ones do not.
        QTest::newRow("pts")
            << "c.pts" << QByteArray("42\n") + plain + "1 2 3 0 -1e300 1e300 nan\n4 5 6 0 300 -7 9\n";
    }
    void colourChannelsBeyondTheirRange()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write(name, bytes), {}, status, &progress));
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), 42);
        QCOMPARE(points[39].r, 10 / 255.0f);
        // -1e300, 1e300 and nan become 0, 1 and 0. Such numbers do not fit an integer, so they
        // must be bounded before any conversion to one.
        QCOMPARE(points[40].r, 0.0f);
        QCOMPARE(points[40].g, 1.0f);
        QCOMPARE(points[40].b, 0.0f);
        QCOMPARE(points[41].r, 1.0f);
        QCOMPARE(points[41].g, 0.0f);
        QCOMPARE(points[41].b, 9 / 255.0f);
    }

    // Binary PLY in both byte orders and the same data as text give the same points; the
    // extra property is passed over; point step 2 keeps records 0 and 2.
    void plyFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("little endian") << binaryPly(false);
        QTest::newRow("big endian") << binaryPly(true);
        QTest::newRow("ascii")
            << plyHeader("ascii",
                   "property float x\nproperty float y\nproperty float z\nproperty float nx\n"
                   "property uchar red\nproperty uchar green\nproperty uchar blue\n",
                   3)
                + "1 2 3 9 255 0 0\n-1.5 0.25 8 9 0 128 0\n4 -2 0.5 9 10 20 30\n";
    }
    void plyFormats()
    {
        QFETCH(QByteArray, bytes);
        int status = 0;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("p.ply", bytes), {}, status, nullptr));
        QVERIFY(model);
        QCOMPARE(status, 1);
        const auto& points = model->getPointCloud()->points();
        QCOMPARE(int(points.size()), 3);
        QCOMPARE(points[1].position.x, -1.5);
        QCOMPARE(points[1].position.z, 8.0);
        QCOMPARE(points[1].g, float(128 / 255.0));
        QCOMPARE(points[2].b, float(30 / 255.0));
        QCOMPARE(model->getMetaData().getExportFormatVersion(), QStringLiteral("1.0"));

        domainBim::ImportOptions step;
        step.dataPointReduction = 2;
        std::unique_ptr<Model> every(
            datamodelLaserScan::importFile(write("p.ply", bytes), step, status, nullptr));
        QCOMPARE(every->getPointCloud()->getPointCount(), 2);
        QCOMPARE(every->getPointCloud()->points()[1].position.x, 4.0);
    }

    // What a cloud does not take of a PLY file is named: the faces, and the vertex properties
    // besides position and colour.
    void plyLeftOutIsNamed()
    {
        // The face element travels in the properties text, which stands just before the end of the
        // header. The body has three vertices of four values and then one face, a list length of 3
        // followed by three indices.
        const QByteArray bytes = plyHeader("ascii",
                                     "property float x\nproperty float y\nproperty float z\n"
                                     "property float nx\nelement face 1\n"
                                     "property list uchar int vertex_indices\n",
                                     3)
            + "0 0 0 1\n1 0 0 1\n0 1 0 1\n3 0 1 2\n";
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("f.ply", bytes), {}, status, &progress));
        QVERIFY(model);
        QCOMPARE(model->getPointCloud()->getPointCount(), 3);
        QVERIFY2(progress.messages.contains(QStringLiteral(
                     "The 1 record(s) of element [face] are not read: the cloud takes the "
                     "vertices only.")),
            qPrintable(progress.messages.join('\n')));
        QVERIFY(
            progress.messages.contains(QStringLiteral("The vertex properties [nx] are not read.")));
    }

    // Files that are no PLY, are cut short or damaged give no model and a message.
    void plyDamagedFilesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        // A file whose first line is not "ply" has a status of its own, -3; the damage found after
        // that line gives -1.
        QTest::newRow("not ply") << QByteArray("obj\nformat ascii 1.0\n") << -3;
        QTest::newRow("wrong format") << QByteArray("ply\nformat binary 1.0\n") << -1;
        // Takes 5 of the 19 bytes of the last record, so the file ends inside it although the
        // header is whole.
        QTest::newRow("cut binary") << binaryPly(false).left(binaryPly(false).size() - 5) << -1;
        QTest::newRow("no end of header")
            << plyHeader("binary_little_endian", "property float x\n", 1).replace("end_header", "x")
            << -1;
        QTest::newRow("ascii letters")
            << plyHeader("ascii", "property float x\nproperty float y\n", 2) + "1 2\n3 y\n"
            << -1;
    }
    void plyDamagedFilesFail()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write("bad.ply", bytes), {}, status, &progress));
        QVERIFY(!model);
        QCOMPARE(status, expected);
        QVERIFY(!progress.messages.isEmpty());
    }

    // A cloud file cut off before its own structure ends (inside its header, before the points
    // its count line announces or the records its header counts, inside its last line, before
    // its first point) gives no model and a message; the whole file reads.
    void cutFilesFail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cut");
        for (const char* name : {"pts/autzen_xyzirgb.pts", "pts/bunny_xyz.pts",
                 "pts/site_56_xyzi.pts", "xyz/gdal_grid_data.xyz", "xyz/open3d_simple.xyz",
                 "xyz/points_cloudcompare.xyz", "ply/cloudcompare_simple_binLE.ply",
                 "ply/cube_binary_header_CRLF.ply", "ply/cube_uv_blender277_ascii.ply",
                 "ply/platonic_shelf_ascii.ply", "ply/platonic_shelf_binBE.ply"}) {
            const QByteArray bytes = testSupport::readFile(sample(QLatin1String(name)));
            // A sample that cannot be read fails here; otherwise it would only yield fewer rows
            // and go unnoticed.
            QVERIFY2(!bytes.isEmpty(), name);
            const bool text = !QByteArray(name).startsWith("ply/");
            QTest::newRow(qPrintable(QStringLiteral("%1 whole").arg(QLatin1String(name))))
                << QString::fromLatin1(name) << -1;
            for (const int point : testSupport::cutPoints(bytes)) {
                // Text clouds need the cut moved to where the loss shows. A PLY header counts its
                // records, so there the cut is used where it falls.
                const int cut = text ? visibleTextCut(bytes, point) : point;
                // A cut that takes off nothing but white space leaves the whole data, and such a
                // file may be read, so it makes no row.
                if (bytes.mid(cut).trimmed().isEmpty())
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(cut)))
                    << QString::fromLatin1(name) << cut;
            }
        }
    }
    void cutFilesFail()
    {
        QFETCH(QString, name);
        QFETCH(int, cut);
        const QByteArray bytes = testSupport::readFile(sample(name));
        int status = 0;
        testSupport::RecordingProgress progress;
        // The written file keeps the suffix of the sample, because the suffix chooses the reader.
        const std::unique_ptr<Model> model
            = readBlankSeparated(write(QStringLiteral("cut.") + QFileInfo(name).suffix(),
                                     cut < 0 ? bytes : bytes.left(cut)),
                status, progress);
        if (cut < 0) {
            QVERIFY(model);
            QCOMPARE(status, 1);
            QVERIFY(model->getPointCloud()->getPointCount() > 0);
            return;
        }
        QVERIFY(!model);
        // Any negative status will do, since the code depends on where the cut falls: -3 for a
        // file that no longer starts as a PLY and -1 for later damage.
        QVERIFY(status < 0);
        QVERIFY(!progress.messages.isEmpty());
    }

    // The messages name the counts: the points announced and read, the values of the cut line.
    void cutFilesNameWhatIsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pts short of its count")
            << "a.pts" << QByteArray("4\n1 2 3\n4 5 6\n")
            << "The file ends after 2 of the 4 data points its count line announces.";
        // The lone 3 opens a second scan with its own count. The message counts within that scan,
        // 1 of 3, and not over the whole file.
        QTest::newRow("pts of a second scan short of its count")
            << "a.pts" << QByteArray("1\n1 2 3\n3\n4 5 6\n")
            << "The file ends after 1 of the 3 data points its count line announces.";
        QTest::newRow("xyz cut in its last line")
            << "a.xyz" << QByteArray("1 2 3\n4 5 6\n7 8")
            << "The file ends inside line 3, which holds 2 of the 3 values expected.";
        QTest::newRow("pts cut in its only point")
            << "a.pts" << QByteArray("1\n1 2")
            << "The file ends inside line 2, which holds 2 of the 3 values expected.";
        QTest::newRow("xyz without points")
            << "a.xyz" << QByteArray("x y z\n") << "The file holds no points.";
        QTest::newRow("pts of no points")
            << "a.pts" << QByteArray("0\n") << "The file holds no points.";
        // A 6 at the very end may be the start of a longer number. In a PLY file this is an error,
        // while a text cloud in the same state is read with a warning.
        QTest::newRow("ascii ply cut in its last value")
            << "a.ply"
            << plyHeader("ascii", "property float x\nproperty float y\nproperty float z\n", 2)
                + "1 2 3\n4 5 6"
            << "The file ends inside the last value of its data.";
        // All three vertices are there and the cloud needs nothing else, yet the file is refused
        // because it announces two faces and holds one. Records are counted from 1 in the message.
        QTest::newRow("ply cut in the faces after the vertices")
            << "a.ply"
            << plyHeader("ascii",
                   "property float x\nproperty float y\nproperty float z\nelement face 2\n"
                   "property list uchar int vertex_indices\n",
                   3)
                + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"
            << "The file ends or is damaged in record 2 of element [face].";
    }
    void cutFilesNameWhatIsMissing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        int status = 0;
        testSupport::RecordingProgress progress;
        QVERIFY(!readBlankSeparated(write(name, bytes), status, progress));
        QCOMPARE(status, -1);
        QVERIFY2(progress.messages.contains(reason), qPrintable(progress.messages.join('\n')));
    }

    // Points beyond any real site or that are no number are left out and counted; the cloud's
    // box holds the others.
    void pointsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("xyz 1e300") << "a.xyz" << QByteArray("1 2 3\n1e300 0 0\n4 5 6\n");
        QTest::newRow("xyz -2e10") << "a.xyz" << QByteArray("1 2 3\n0 -2e10 0\n4 5 6\n");
        // The count line says 3 and only two points are kept. The file is still read, so a point
        // left out counts towards the number announced.
        QTest::newRow("pts inf") << "a.pts" << QByteArray("3\n1 2 3\n0 0 inf\n4 5 6\n");
        QTest::newRow("pts nan") << "a.pts" << QByteArray("3\n1 2 3\nnan 0 0\n4 5 6\n");
        // 1e39 is a valid double but exceeds the largest float, about 3.4e38, and the property is
        // declared as float.
        QTest::newRow("ascii ply 1e39")
            << "a.ply"
            << plyHeader("ascii", "property float x\nproperty float y\nproperty float z\n", 3)
                + "1 2 3\n1e39 0 0\n4 5 6\n";
        QTest::newRow("ascii ply nan")
            << "a.ply"
            << plyHeader("ascii", "property double x\nproperty double y\nproperty double z\n", 3)
                + "1 2 3\n0 nan 0\n4 5 6\n";
    }
    void pointsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        int status = 0;
        testSupport::RecordingProgress progress;
        const std::unique_ptr<Model> model = readBlankSeparated(write(name, bytes), status, progress);
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        QCOMPARE(status, 1);
        QCOMPARE(model->getPointCloud()->getPointCount(), 2);
        const geometry3D::BoundingBox& box = model->getPointCloud()->getBoundingBox();
        // The points left are 1 2 3 and 4 5 6. Had the dropped point entered the box, its 1e300 or
        // -2e10 would stand here in place of 4 or 2.
        QCOMPARE(box.maxX, 4.0);
        QCOMPARE(box.minY, 2.0);
        QCOMPARE(box.maxZ, 6.0);
        // Only part of the message is looked for, so filter is used; contains on a string list
        // would ask for the complete text.
        QVERIFY2(!progress.messages.filter(QStringLiteral("1 point(s) beyond any real site")).isEmpty(),
            qPrintable(progress.messages.join('\n')));
    }

    // A last line of all its values but no line end may have lost the end of its last number:
    // its point is read, with a warning; a last line with its line end reads without one.
    void lastLineWithoutLineEndIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("warned");
        // The last line could be the start of "7 8 132", and nothing in the file tells the two
        // apart. The point is therefore kept and the doubt is reported.
        QTest::newRow("xyz") << "a.xyz" << QByteArray("1 2 3\n4 5 132\n7 8 1") << true;
        QTest::newRow("xyz with its line end") << "a.xyz" << QByteArray("1 2 3\n7 8 1\n") << false;
        QTest::newRow("pts") << "a.pts" << QByteArray("2\n1 2 3\n7 8 1") << true;
        QTest::newRow("pts with its line end") << "a.pts" << QByteArray("2\n1 2 3\n7 8 1\r\n")
                                               << false;
    }
    void lastLineWithoutLineEndIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, warned);
        int status = 0;
        testSupport::RecordingProgress progress;
        const std::unique_ptr<Model> model = readBlankSeparated(write(name, bytes), status, progress);
        QVERIFY(model);
        QCOMPARE(status, 1);
        const int lines = int(bytes.count('\n')) + (bytes.endsWith('\n') ? 0 : 1);
        const QString warning = QStringLiteral("WARNING: the file ends inside line %1, which has "
                                               "no line end: its last value may be cut off.")
                                    .arg(lines);
        // Compared with the flag in both directions, so a warning for a properly ended file fails
        // as well.
        QCOMPARE(progress.messages.contains(warning), warned);
    }

    // A point step that passes over every point of the file leaves no cloud, and says so.
    void pointStepThatLeavesNothingFails()
    {
        domainBim::ImportOptions options;
        // The text reader would keep the fifth line first, and this file has only two.
        options.dataPointReduction = 5;
        int status = 0;
        testSupport::RecordingProgress progress;
        QVERIFY(!datamodelLaserScan::importFile(
            write("few.xyz", "1,2,3\n4,5,6\n"), options, status, &progress));
        QCOMPARE(status, -1);
        QVERIFY(progress.messages.contains(
            QStringLiteral("The point step 5 passes over every point of the file.")));
    }

    void wrongSuffixIsRefused()
    {
        int status = 7;
        testSupport::RecordingProgress progress;
        // The content would read well as an xyz file, so the refusal can rest on the suffix alone.
        // The status starts at 7 to show that it is set to 0.
        QVERIFY(!datamodelLaserScan::importFile(write("a.las", "1 2 3\n"), {}, status, &progress));
        QCOMPARE(status, 0);
        QVERIFY(progress.messages.contains(QStringLiteral("Import failed, wrong file format.")));
    }

    // open3d reads the same files: counts, boxes and colour sums agree.
    void agreesWithOpen3d_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("colours");
        // Written while the rows are made; the folder is a member of the test object, so the files
        // are still there when the rows run.
        const QString ply = write("ref.ply", binaryPly(false));
        const QString plyBe = write("refbe.ply", binaryPly(true));
        QTest::newRow("fixture le") << ply << true;
        QTest::newRow("fixture be") << plyBe << true;
        // Of these samples only the autzen file has its colours compared; for the others the count
        // and the box must agree.
        for (const char* name :
            {"ply/cloudcompare_simple_binLE.ply", "ply/cube_binary_header_CRLF.ply",
                "ply/cube_uv_blender277_ascii.ply", "ply/platonic_shelf_ascii.ply",
                "ply/platonic_shelf_binBE.ply", "pts/autzen_xyzirgb.pts", "pts/bunny_xyz.pts",
                "pts/site_56_xyzi.pts", "xyz/gdal_grid_data.xyz", "xyz/open3d_simple.xyz"})
            QTest::newRow(name) << sample(QLatin1String(name))
                                << QByteArray(name).startsWith("pts/autzen");
    }
    void agreesWithOpen3d()
    {
        QFETCH(QString, path);
        QFETCH(bool, colours);
        if (!QFileInfo::exists(path))
            QSKIP("sample not present");
        if (!referenceAvailable())
            QSKIP("python3-open3d is not installed (scripts/install-deps.sh)");
        CloudFigures reference;
        bool referenceColours = false;
        QVERIFY(referenceFigures(path, reference, referenceColours));
        domainBim::ImportOptions options;
        options.columnSeparator = QLatin1Char(' ');
        int status = 0;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(path, options, status, nullptr));
        QVERIFY(model);
        const CloudFigures ours = figuresOf(*model->getPointCloud());
        QCOMPARE(ours.count, reference.count);
        if (path.endsWith(QLatin1String("header_CRLF.ply"))) {
            // open3d starts the body of a header that ends in CR LF one byte early and reads
            // tiny numbers; the file holds the corners of the unit cube.
            const double unitCube[6] = {0, 0, 0, 1, 1, 1};
            std::copy(unitCube, unitCube + 6, reference.box);
        }
        // The tolerance grows with the size of the coordinate and never falls below 1e-6, so large
        // coordinates are not failed for the rounding of a float and values near 0 still have some
        // room.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(
                qAbs(ours.box[i] - reference.box[i]) <= 1e-6 * qMax(1.0, qAbs(reference.box[i])),
                qPrintable(QString::number(i)));
        if (colours) {
            // Asked first, because without colours the reference sums would be plain zeros and the
            // comparison would mean nothing.
            QVERIFY(referenceColours);
            for (int i = 0; i < 3; ++i)
                QVERIFY(qAbs(ours.colourSum[i] - reference.colourSum[i])
                    < 1e-4 * qMax(1.0, reference.colourSum[i]));
        }
    }

    // Layouts of other programs, each held against open3d reading the same points in a form
    // open3d reads: MeshLab's and CloudCompare's diffuse colours of a PLY file (open3d reads
    // red, green and blue), CloudCompare's "x y z nx ny nz r g b" (open3d's xyzrgb of the same
    // points) and comma-separated files, with and without a blank after each comma and with
    // colours, through the route that asks for blanks (open3d's blank-separated xyz and xyzrgb).
    void otherProgramsLayoutsAgreeWithOpen3d_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QString>("referenceName");
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<bool>("colours");
        const QByteArray records = "0 0 0 10 200 30\n1.5 2 3 255 0 7\n-4 5.25 6 1 2 3\n";
        const QByteArray properties = "property float x\nproperty float y\nproperty float z\n"
                                      "property uchar diffuse_red\nproperty uchar diffuse_green\n"
                                      "property uchar diffuse_blue\n";
        QByteArray plain = properties;
        // Turns diffuse_red into red and likewise for the other two, so both files have the same
        // records and differ only in the names of three properties.
        plain.replace("diffuse_", "");
        QTest::newRow("diffuse colours")
            << QStringLiteral("diffuse.ply") << plyHeader("ascii", properties, 3) + records
            << QStringLiteral("plain.ply") << plyHeader("ascii", plain, 3) + records << true;
        // The reference form writes colours as fractions of 255: 128 is 0.50196, 51 is 0.2, 102 is
        // 0.4 and 204 is 0.8. It has no columns for the normals, which must not affect the points
        // or the colours.
        QTest::newRow("CloudCompare with normals")
            << QStringLiteral("normals.xyz")
            << QByteArray("0.5 1.5 2.5 0.000000 0.000000 1.000000 255 128 0\n"
                          "10.25 -3 7 -0.707107 0.707107 0.000000 51 102 204\n"
                          "4 4 4 0.000000 -1.000000 0.000000 0 0 255\n")
            << QStringLiteral("normals.xyzrgb")
            << QByteArray("0.5 1.5 2.5 1 0.50196078431372548 0\n"
                          "10.25 -3 7 0.2 0.4 0.8\n4 4 4 0 0 1\n")
            << true;
        QTest::newRow("comma-separated")
            << QStringLiteral("commas.xyz") << QByteArray("1.5,2.5,3.5\n-1,0,12.25\n7,8,9\n")
            << QStringLiteral("blanks.xyz") << QByteArray("1.5 2.5 3.5\n-1 0 12.25\n7 8 9\n")
            << false;
        // The blank after each comma comes on top of the blank the import asks for as separator.
        // Splitting at blanks alone would leave a comma on the values.
        QTest::newRow("commas and blanks with colours")
            << QStringLiteral("commablank.xyz")
            << QByteArray("1.5, 2.5, 3.5, 255, 128, 0\n-1, 0, 12.25, 0, 0, 255\n"
                          "7, 8, 9, 51, 102, 204\n")
            << QStringLiteral("commablank.xyzrgb")
            << QByteArray("1.5 2.5 3.5 1 0.50196078431372548 0\n-1 0 12.25 0 0 1\n"
                          "7 8 9 0.2 0.4 0.8\n")
            << true;
    }
    void otherProgramsLayoutsAgreeWithOpen3d()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, ours);
        QFETCH(QString, referenceName);
        QFETCH(QByteArray, reference);
        QFETCH(bool, colours);
        if (!referenceAvailable())
            QSKIP("python3-open3d is not installed (scripts/install-deps.sh)");
        CloudFigures expected;
        bool referenceColours = false;
        QVERIFY(referenceFigures(write(referenceName, reference), expected, referenceColours));
        // Guards the reference file itself: if open3d saw no colours where the row promises them,
        // the sums compared below would be zeros.
        QCOMPARE(referenceColours, colours);
        // The route without a dialog asks for blank-separated columns.
        domainBim::ImportOptions options;
        options.columnSeparator = QLatin1Char(' ');
        int status = 0;
        testSupport::RecordingProgress progress;
        std::unique_ptr<Model> model(
            datamodelLaserScan::importFile(write(name, ours), options, status, &progress));
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        QCOMPARE(status, 1);
        const CloudFigures figures = figuresOf(*model->getPointCloud());
        QCOMPARE(figures.count, expected.count);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(
                qAbs(figures.box[i] - expected.box[i]) <= 1e-6 * qMax(1.0, qAbs(expected.box[i])),
                qPrintable(QString::number(i)));
        // Rows without colours skip the sums, as our cloud gives such points a grey while the
        // reference has no sums at all.
        for (int i = 0; colours && i < 3; ++i)
            QVERIFY2(qAbs(figures.colourSum[i] - expected.colourSum[i])
                    < 1e-4 * qMax(1.0, expected.colourSum[i]),
                qPrintable(QStringLiteral("%1: %2 against %3")
                               .arg(i)
                               .arg(figures.colourSum[i])
                               .arg(expected.colourSum[i])));
    }
};

VELMAR_TEST(TestPointCloudReaders)
#include "tst_pointcloudreaders.moc"
