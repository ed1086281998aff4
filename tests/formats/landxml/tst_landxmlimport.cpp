/*
 * Runs the LandXML reader on small XML texts written to a temporary folder and on sample files,
 * then compares the result with values worked out by hand or by a second, simpler reading of the
 * same file. The small files come from landXml(); countFaces() and declaredAlignments() parse the
 * samples with their own code, so a mistake in the reader is not repeated in the expected values.
 * The import tests share one path: the reader fills a Factory, reports a status, and a unique_ptr
 * takes factory.model before the checks begin. Files give northing before easting while the model
 * has x to the east, so expected values swap the first two numbers.
 */
#include <datamodelLandXML/datalandxml.h>
#include <datamodelLandXML/landxmlpoints.h>
#include <datamodelLandXMLGui/importlandxmldialog.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Both arguments are pasted in as they are, so they must already be well-formed XML: units holds
// the Metric or Imperial element, body whatever follows Units. Units comes first, which matters to
// a reader that goes through the file once and scales points as it meets them.
QByteArray landXml(const QByteArray& units, const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
           "version=\"1.2\"><Units>"
        + units + "</Units>" + body + "</LandXML>\n";
}

// The triangles and the box of every surface as counted from its faces and points.
struct SurfaceCount
{
    // Faces marked i="1" are not counted.
    int triangles = 0;
    // Grows from the corners of counted faces alone, so a point that no such face uses does not
    // widen it.
    geometry3D::BoundingBox box;
};

// Gives one entry for each Surface element in file order, including those without a counted face,
// which samples() has to step over. A file that cannot be opened gives an empty list.
QList<SurfaceCount> countFaces(const QString& path)
{
    QList<SurfaceCount> counts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    QXmlStreamReader xml(&file);
    // Holds metres per file unit and is applied as each point is read, so the unit element has to
    // come before the points.
    double factor = 1.0;
    QHash<QString, geometry3D::Point> points;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Metric") || xml.name() == QLatin1String("Imperial")) {
            const QString unit = xml.attributes().value("linearUnit").toString().toLower();
            // The US survey foot is 1200/3937 m, about 0.3048006 m. The gap to 0.3048 is small but
            // grows with the coordinate: at 5,000,000 feet it comes to about 3 m. Units other than
            // these two feet keep the factor 1.
            factor = unit == "ussurveyfoot" ? 1200.0 / 3937.0 : (unit == "foot" ? 0.3048 : 1.0);
        } else if (xml.name() == QLatin1String("Surface")) {
            counts.append(SurfaceCount());
            // Point ids may start again at 1 in the next surface. Without clearing, a face there
            // could pick up a point of the surface before it.
            points.clear();
        } else if (xml.name() == QLatin1String("P")) {
            const QString id = xml.attributes().value("id").toString();
            // simplified() turns line breaks and runs of blanks into single blanks, so the split
            // gives no empty parts that would shift the indices. For "10 20 5" the point becomes x
            // 20, y 10, z 5, each times the factor; a missing height reads as 0.
            const QStringList v = xml.readElementText().simplified().split(' ');
            points.insert(id,
                geometry3D::Point(v.value(1).toDouble() * factor, v.value(0).toDouble() * factor,
                    v.value(2).toDouble() * factor));
        } else if (xml.name() == QLatin1String("F") && !counts.isEmpty()) {
            // An invisible face marks a hole. Its text is left unread, and the main loop passes
            // over it because it is not a start element.
            if (xml.attributes().value("i") == QLatin1String("1"))
                continue;
            const QStringList corners = xml.readElementText().simplified().split(' ');
            ++counts.last().triangles;
            for (const QString& corner : corners)
                counts.last().box.extend(points.value(corner));
        }
    }
    return counts;
}

// Name and declared length (in metres) of every alignment of a file.
QList<QPair<QString, double>> declaredAlignments(const QString& path)
{
    // Keeps file order and one entry per Alignment element, because samples() pairs the entries
    // with the imported alignments by index. A missing length attribute reads as 0.
    QList<QPair<QString, double>> alignments;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return alignments;
    QXmlStreamReader xml(&file);
    double factor = 1.0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Imperial"))
            factor = 0.3048;
        else if (xml.name() == QLatin1String("Alignment"))
            alignments.append({xml.attributes().value("name").toString(),
                xml.attributes().value("length").toDouble() * factor});
    }
    return alignments;
}

// Picks the alignments out of all objects by their dynamic type and keeps the repository's order.
// The list holds plain pointers and takes no ownership; model must not be null.
QList<domainGeometry3D::ObjectAlignment*> alignmentsOf(const domainGeometry3D::Model* model)
{
    QList<domainGeometry3D::ObjectAlignment*> alignments;
    for (model::Element* object : model->getRepository()->getObjects())
        if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(object))
            alignments << alignment;
    return alignments;
}

} // namespace

// The LandXML reader: terrain surfaces against a count made from their faces, units, and the
// first points that the project's global coordinates come from.
class TestLandXmlImport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so no row starts
    // with singletons changed by the one before.
    void init() { testSupport::resetSingletons(); }

    void firstPoints_data()
    {
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<QByteArray>("body");
        // Selects the function under test: 0 reads the first alignment start, 1 the first surface
        // point, 2 the first survey point. There is no column for y, which goes unchecked.
        QTest::addColumn<int>("reader");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        const QByteArray metre = "<Metric linearUnit=\"meter\"/>";
        const QByteArray foot = "<Imperial linearUnit=\"foot\"/>";
        // The start is "5600000 350000 12", so x has to be the second number, 350000, and z the
        // third.
        QTest::newRow("alignment start")
            << metre
            << QByteArray("<Alignments><Alignment name=\"A\"><CoordGeom><Line><Start>5600000 "
                          "350000 12</Start><End>1 2</End></Line></CoordGeom></Alignment>"
                          "</Alignments>")
            << 0 << true << 350000.0 << 12.0;
        // The second number, 20 feet, becomes x = 6.096 m. The point has no third number, and its
        // height is expected to be 0.
        QTest::newRow("surface point in feet")
            << foot
            << QByteArray("<Surfaces><Surface name=\"S\"><Definition><Pnts><P id=\"1\">10 20</P>"
                          "</Pnts></Definition></Surface></Surfaces>")
            << 1 << true << 20 * 0.3048 << 0.0;
        QTest::newRow("survey point") << metre
                                      << QByteArray("<CgPoints><CgPoint name=\"1\">3 4 5</CgPoint>"
                                                    "</CgPoints>")
                                      << 2 << true << 4.0 << 5.0;
        // A single number gives a northing without an easting, which is not a point, so the read
        // has to fail. The two zeros only fill the columns.
        QTest::newRow("one number") << metre
                                    << QByteArray("<CgPoints><CgPoint name=\"1\">3</CgPoint>"
                                                  "</CgPoints>")
                                    << 2 << false << 0.0 << 0.0;
        QTest::newRow("no alignment")
            << metre << QByteArray("<CgPoints/>") << 0 << false << 0.0 << 0.0;
    }
    void firstPoints()
    {
        QFETCH(QByteArray, units);
        QFETCH(QByteArray, body);
        QFETCH(int, reader);
        QFETCH(bool, found);
        QFETCH(double, x);
        QFETCH(double, z);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("p.xml", landXml(units, body));
        geometry3D::Point point;
        const bool read = reader == 0 ? datamodelLandXML::readFirstAlignmentStart(path, point)
            : reader == 1             ? datamodelLandXML::readFirstSurfacePoint(path, point)
                                      : datamodelLandXML::readFirstCgPoint(path, point);
        QCOMPARE(read, found);
        // After a failed read the content of point is not looked at. For doubles QCOMPARE allows a
        // relative difference of about 1e-12, which leaves room for the rounding of the feet
        // conversion; an expected 0.0 has to be met exactly.
        if (found) {
            QCOMPARE(point.x, x);
            QCOMPARE(point.z, z);
        }
    }

    // A surface with a point beyond any real site is left out with a warning; the file's other
    // surfaces stay.
    void surfacesBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("far");
        QTest::newRow("1e300") << QByteArray("1e300");
        // Unlike 1e300, this value is still an ordinary size for a double, so the row shows that
        // the limit lies below 2e10 m and is not just a guard against overflow.
        QTest::newRow("2e10") << QByteArray("2e10");
    }
    void surfacesBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, far);
        const QByteArray points = "<Pnts><P id=\"1\">0 0 0</P><P id=\"2\">0 10 0</P>"
                                  "<P id=\"3\">10 0 0</P></Pnts><Faces><F>1 2 3</F></Faces>";
        QByteArray farPoints = points;
        // Changes only the northing of point 3, and only in the copy, so the surface "Near" keeps
        // its real points and the two surfaces differ in this one number.
        farPoints.replace("<P id=\"3\">10 0 0", "<P id=\"3\">" + far + " 0 0");
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("far.xml",
            landXml("<Metric linearUnit=\"meter\"/>",
                "<Surfaces><Surface name=\"Near\"><Definition surfType=\"TIN\">" + points
                    + "</Definition></Surface><Surface name=\"Far\"><Definition surfType=\"TIN\">"
                    + farPoints + "</Definition></Surface></Surfaces>"));
        datamodelLandXML::Factory factory;
        int status = 0;
        testSupport::RecordingProgress progress;
        datamodelLandXML::DataLandXML().importFile(&factory, path, status, &progress);
        // Taken before the first QCOMPARE, because a failing QCOMPARE returns from the function at
        // once and the model would then have no owner here.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // Leaving out one surface does not make the import fail; the status stays at success and
        // the loss shows up as a message instead.
        QCOMPARE(status, 1);
        QStringList names;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (dynamic_cast<domainGeometry3D::Surface*>(object))
                names << object->getName();
        }
        QCOMPARE(names, QStringList {QStringLiteral("Near")});
        QVERIFY2(!progress.errors.filter(QStringLiteral("object(s) with coordinates beyond any real site")).isEmpty(),
            qPrintable(progress.errors.join('\n')));
    }

    // Of the three faces, "1 2 3" is kept, "2 4 3" is dropped as invisible and "2 4 9" is dropped
    // because there is no point 9, which leaves one triangle. The millimetre unit only has to be
    // accepted, since no coordinate is compared.
    void surfaceWithHoleFaceAndUnknownPoint()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("s.xml",
            landXml("<Metric linearUnit=\"millimeter\"/>",
                "<Surfaces><Surface name=\"Ground\"><Definition surfType=\"TIN\"><Pnts>"
                "<P id=\"1\">0 0 0</P><P id=\"2\">0 1000 0</P><P id=\"3\">1000 0 0</P>"
                "<P id=\"4\">1000 1000 500</P></Pnts><Faces><F>1 2 3</F><F i=\"1\">2 4 3</F>"
                "<F>2 4 9</F></Faces></Definition></Surface></Surfaces>"));
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, path, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(status, 1);
        QVERIFY(model);
        int triangles = 0;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object)) {
                triangles += surface->getTriangleCount();
                QCOMPARE(surface->getName(), QStringLiteral("Ground"));
            }
        }
        QCOMPARE(triangles, 1);
        // Starts at 0 so that the -1 for a file that does not exist can only have been set by
        // importFile().
        int missing = 0;
        reader.importFile(&factory, folder.filePath("none.xml"), missing, nullptr);
        QCOMPARE(missing, -1);
    }

    // A line of 100 m east, a quarter circle of radius 50 turning left to the north and a
    // spiral of 40 m to a straight: the segment lengths 100 and 25*pi (the arc of the circle),
    // the stations from 100 on, and the arc's middle at 45 degrees from its start about its
    // centre (100, 50): (100 + 50 cos 45, 50 - 50 sin 45). LandXML writes northing first.
    void alignmentTakesItsPlanGeometry()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("a.xml",
            landXml("<Metric linearUnit=\"meter\"/>",
                "<Alignments><Alignment name=\"Axis\" staStart=\"100\" length=\"218.54\">"
                "<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line>"
                "<Curve rot=\"ccw\" radius=\"50\"><Start>0 100</Start><Center>50 100</Center>"
                "<End>50 150</End></Curve>"
                "<Spiral rot=\"cw\" length=\"40\" radiusStart=\"50\" radiusEnd=\"INF\" "
                "spiType=\"clothoid\"><Start>50 150</Start><PI>80 150</PI><End>85 135</End>"
                "</Spiral></CoordGeom><Profile><ProfAlign><PVI>100 0</PVI></ProfAlign></Profile>"
                "</Alignment></Alignments>"));
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, path, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(status, 1);
        const QList<domainGeometry3D::ObjectAlignment*> alignments = alignmentsOf(model.get());
        QCOMPARE(alignments.size(), 1);
        const domainGeometry3D::ObjectAlignment* axis = alignments.first();
        QCOMPARE(axis->getName(), QStringLiteral("Axis"));
        QCOMPARE(axis->getStationStart(), 100.0);
        const QVector<geometry3D::Segment>& segments = axis->getSegments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments.at(0).type, int(geometry3D::Segment::TypeLine));
        QCOMPARE(segments.at(0).length, 100.0);
        QCOMPARE(segments.at(1).type, int(geometry3D::Segment::TypeCurve));
        // A quarter of the circle is 50 * pi / 2 = 25 * pi, about 78.54 m. The tolerance absorbs
        // the rounding of the angle computation.
        QVERIFY(std::abs(segments.at(1).length - 25.0 * M_PI) < 1e-9);
        QCOMPARE(segments.at(1).radius, 50.0);
        // The alignment starts at station 100 and the line is 100 m long, so the curve begins at
        // 200.
        QCOMPARE(segments.at(1).stationStart, 200.0);
        QCOMPARE(segments.at(2).type, int(geometry3D::Segment::TypeSpiral));
        QCOMPARE(segments.at(2).length, 40.0);
        // The sum is about 218.53982, while the file declares 218.54. The tolerance of 1e-9
        // therefore passes only if the length is summed from the segments and not copied from the
        // attribute.
        QVERIFY(std::abs(axis->getLength() - (140.0 + 25.0 * M_PI)) < 1e-9);
        // About (135.355, 14.645). A curve turned the wrong way or built with northing and easting
        // swapped would miss this point.
        const geometry3D::Point middle(
            100.0 + 50.0 * std::sqrt(0.5), 50.0 - 50.0 * std::sqrt(0.5), 0.0);
        bool found = false;
        // The polyline holds indices into the vertices, not points. One vertex has to fall on the
        // middle of the arc; a chord passing near it is not enough.
        for (quint32 index : axis->getPolyline()) {
            const geometry3D::Point& vertex = *axis->getVertex(int(index));
            found = found || std::hypot(vertex.x - middle.x, vertex.y - middle.y) < 1e-9;
        }
        QVERIFY(found);
        // The ends show the swap of axes: the spiral's End "85 135" has to arrive as x 135, y 85.
        const geometry3D::Point& first = *axis->getVertex(int(axis->getPolyline().first()));
        const geometry3D::Point& last = *axis->getVertex(int(axis->getPolyline().last()));
        QCOMPARE(first.x, 0.0);
        QCOMPARE(first.y, 0.0);
        QCOMPARE(last.x, 135.0);
        QCOMPARE(last.y, 85.0);
    }

    // A spiral whose length is beyond any site or no number, or that turns further than any
    // road (a million pieces of its arc), is left out at once, with nothing made for its pieces;
    // the line before it and a real spiral are kept.
    void spiralsNoRoadTakesAreLeftOut_data()
    {
        // Length and radius are text so that values such as "nan" and "1e300" reach the file
        // exactly as written.
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("radius");
        // Counts the line as well: 2 means that line and spiral were kept, 1 that only the line
        // was.
        QTest::addColumn<int>("segments");
        // A clothoid from a straight to radius R turns by length / (2 R), here 40 / 100 = 0.4
        // radians, about 23 degrees.
        QTest::newRow("real spiral") << "40" << "50" << 2;
        QTest::newRow("length beyond any site") << "1e300" << "50" << 1;
        QTest::newRow("length no number") << "nan" << "50" << 1;
        // By the same formula this turns by 100000 / 0.002 = 5e7 radians, although the length
        // alone would be plausible. The limit must therefore look at the turning too.
        QTest::newRow("a million pieces") << "100000" << "0.001" << 1;
        // This turns by 5e17 radians, so a count of pieces in proportion to it would not fit a
        // 32-bit integer. The check has to come before any such conversion.
        QTest::newRow("pieces beyond any count") << "1e9" << "1e-9" << 1;
    }
    void spiralsNoRoadTakesAreLeftOut()
    {
        QFETCH(QString, length);
        QFETCH(QString, radius);
        QFETCH(int, segments);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("s.xml",
            landXml("<Metric linearUnit=\"meter\"/>",
                QStringLiteral("<Alignments><Alignment name=\"Axis\" staStart=\"0\" length=\"140\">"
                               "<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line>"
                               "<Spiral rot=\"cw\" length=\"%1\" radiusStart=\"%2\" "
                               "radiusEnd=\"INF\" spiType=\"clothoid\"><Start>0 100</Start>"
                               "<PI>0 120</PI><End>5 139</End></Spiral></CoordGeom>"
                               "</Alignment></Alignments>")
                    .arg(length, radius)
                    .toUtf8()));
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, path, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // A dropped spiral does not fail the import; the alignment itself stays in the model.
        QCOMPARE(status, 1);
        const QList<domainGeometry3D::ObjectAlignment*> alignments = alignmentsOf(model.get());
        QCOMPARE(alignments.size(), 1);
        QCOMPARE(alignments.first()->getSegments().size(), segments);
        // Guards against a spiral that is left out of the segments but has already been cut into
        // vertices. The line and the real spiral stay well below 100.
        QVERIFY(alignments.first()->getVertexCount() < 100);
    }

    // The dialog reads the file when Open is pressed, moved by the typed displacement; with
    // apply to all it reads at once and answers whether the file was read.
    void dialogImports_data()
    {
        QTest::addColumn<bool>("applyToAll");
        QTest::addColumn<QByteArray>("content");
        // Answer is what execImportDialog() returns, status what it writes to its last argument.
        // They differ when the read fails: the row that is not LandXML expects 0 and -2.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        const QByteArray alignment = landXml("<Metric linearUnit=\"meter\"/>",
            "<Alignments><Alignment name=\"A\"><CoordGeom><Line><Start>0 0</Start>"
            "<End>0 10</End></Line></CoordGeom></Alignment></Alignments>");
        QTest::newRow("Open") << false << alignment << 1 << 1;
        QTest::newRow("apply to all") << true << alignment << 1 << 1;
        QTest::newRow("apply to all, not LandXML")
            << true << QByteArray("<?xml version=\"1.0\"?><Other/>") << 0 << -2;
    }
    void dialogImports()
    {
        QFETCH(bool, applyToAll);
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        QFETCH(int, status);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("d.xml", content);
        testSupport::ScopedPrompts prompts;
        // Queued before the call, which would otherwise find no reply for its dialog. It is queued
        // for the apply-to-all rows too, where it has to stay unused.
        prompts.enqueue(QVariantMap {{QStringLiteral("lineEditDX"), QStringLiteral("5.5")},
            {QStringLiteral("pushButtonOpen"), true}});
        datamodelLandXML::Factory factory;
        factory.options.applyToAll = applyToAll ? 1 : 0;
        // No row expects 0 here, so a call that forgets to report its status fails the comparison.
        int read = 0;
        QCOMPARE(datamodelLandXMLGui::execImportDialog(nullptr, &factory, path, read), answer);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(read, status);
        // With apply to all no dialog may be shown; otherwise exactly one is.
        QCOMPARE(prompts.askedTitles().size(), applyToAll ? 0 : 1);
        // After a refused file there is no alignment to look at, and alignmentsOf() needs a model.
        if (status < 1)
            return;
        const QList<domainGeometry3D::ObjectAlignment*> alignments = alignmentsOf(model.get());
        QCOMPARE(alignments.size(), 1);
        const geometry3D::Point& start
            = *alignments.first()->getVertex(int(alignments.first()->getPolyline().first()));
        // The line starts at 0, so x equals the displacement: 5.5 when it was typed into the
        // dialog, 0 when apply to all skipped the dialog.
        QCOMPARE(start.x, applyToAll ? 0.0 : 5.5);
    }

    void samples_data()
    {
        QTest::addColumn<QString>("file");
        const QDir samples(testSupport::dataPath(QStringLiteral("formats/landxml/samples")));
        // The file name becomes the row's tag, so a failure says which sample it concerns.
        for (const QString& name : samples.entryList({"*.xml"}, QDir::Files))
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
    }
    // A sample's surfaces have the triangles and the box that their faces give; a file
    // without surfaces is refused.
    void samples()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(file))
            QSKIP("The sample files are not here.");
        const QList<SurfaceCount> counts = countFaces(file);
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, file, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // Counts the surfaces that should reach the model. One with points only, or with nothing
        // but invisible faces, has no triangles and is expected to be left out.
        int expected = 0;
        for (const SurfaceCount& count : counts)
            expected += count.triangles > 0 ? 1 : 0;
        const QList<QPair<QString, double>> declared = declaredAlignments(file);
        // Refusal with -4 is expected only when there are neither triangles nor alignments; a file
        // with alignments alone has to import.
        if (expected == 0 && declared.isEmpty()) {
            QCOMPARE(status, -4);
            return;
        }
        QCOMPARE(status, 1);
        // Every alignment, its length summed from the plan geometry of its segments (lines by
        // their ends, curves by radius and swept angle) as long as the file declares it.
        const QList<domainGeometry3D::ObjectAlignment*> alignments = alignmentsOf(model.get());
        // Has to come before the loop, which pairs both lists by index and relies on the import
        // keeping the order of the file.
        QCOMPARE(alignments.size(), declared.size());
        for (int i = 0; i < declared.size(); ++i) {
            QCOMPARE(alignments.at(i)->getName(), declared.at(i).first);
            // The tolerance is relative: 1 mm for a declared length of 1000 m. The message prints
            // both lengths, as a bare failed condition would not show how far apart they are.
            QVERIFY2(std::abs(alignments.at(i)->getLength() - declared.at(i).second)
                    <= 1e-6 * declared.at(i).second,
                qPrintable(QStringLiteral("%1: %2 m, declared %3 m")
                               .arg(declared.at(i).first)
                               .arg(alignments.at(i)->getLength(), 0, 'f', 6)
                               .arg(declared.at(i).second, 0, 'f', 6)));
        }
        QList<domainGeometry3D::Surface*> surfaces;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object))
                surfaces << surface;
        }
        // Makes surfaces.at() below valid for each surface that has triangles.
        QCOMPARE(surfaces.size(), expected);
        int index = 0;
        for (const SurfaceCount& count : counts) {
            if (count.triangles == 0)
                continue;
            // The index moves on only for surfaces with triangles. With counts of 10, 0 and 4
            // triangles, the third entry is compared with surface 1.
            domainGeometry3D::Surface* surface = surfaces.at(index++);
            QCOMPARE(surface->getTriangleCount(), count.triangles);
            // Built from all vertices of the imported surface, while the expected box comes from
            // face corners. A point kept by the import that no face uses and that lies outside
            // those corners would make the boxes differ.
            geometry3D::BoundingBox box;
            for (int i = 0; i < surface->getVertexCount(); ++i)
                box.extend(*surface->getVertex(i));
            // Scales with the largest easting, because the rounding of coordinates grows with
            // their size: 0.35 m at x = 350000 m. It does not fall below 1e-6 m, so surfaces near
            // the origin do not need exact equality.
            const double tolerance = 1e-6 * std::max(std::abs(count.box.maxX), 1.0);
            QVERIFY(std::abs(box.minX - count.box.minX) <= tolerance);
            QVERIFY(std::abs(box.maxX - count.box.maxX) <= tolerance);
            QVERIFY(std::abs(box.minY - count.box.minY) <= tolerance);
            QVERIFY(std::abs(box.maxY - count.box.maxY) <= tolerance);
            QVERIFY(std::abs(box.minZ - count.box.minZ) <= tolerance);
            QVERIFY(std::abs(box.maxZ - count.box.maxZ) <= tolerance);
        }
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included below, after
// the class is complete; without it the test would not link.
VELMAR_TEST(TestLandXmlImport)

#include "tst_landxmlimport.moc"
