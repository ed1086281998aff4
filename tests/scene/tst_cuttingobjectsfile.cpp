/*
 * Checks the XML file in which a cutting model is stored, from its exact text to what is read back
 * from intact, outdated and damaged files. CutSite writes its own model, cuts, to a temporary
 * path, and the tests read that path into a second model, often after editing or replacing the
 * text in between. The file groups lines by element and notes each element's reference point,
 * which lets the reader join a line shared by several elements and notice an element that has
 * moved since. The result codes are 1 for success, -1 for a file that cannot be opened and -2 for
 * one that is damaged.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using domainGeometry3D::CuttingLine;
using domainGeometry3D::CuttingObjectsModel;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Model;
using geometry3D::Point;
using projectFixtures::Site;

namespace {

// The cubes "m0" and "m1" at the origin, centre (0.5, 0.5, 0.5), in a project.
struct CutSite : Site
{
    CutSite()
    {
        // The model's name and a running number form the IDs of the cubes, so "m" with 2 gives
        // "m0" and "m1".
        Model* model = addModel(QStringLiteral("m"), 2);
        a = dynamic_cast<GeometryBaseElement*>(
            model->getRepository()->getObject(QStringLiteral("m0")));
        b = dynamic_cast<GeometryBaseElement*>(
            model->getRepository()->getObject(QStringLiteral("m1")));
    }

    // Fixed points, creator and time make the written text predictable. The line belongs to cuts
    // once it is added, so callers may still change it but must not delete it.
    CuttingLine* add(const QString& id, const QSet<GeometryBaseElement*>& objects, bool relative)
    {
        auto* line = new CuttingLine(id);
        line->setStart(Point(0, 0, 0));
        line->setEnd(Point(2, 0, 0));
        line->setDistance(0.25);
        line->setMode(CuttingLine::Vertical);
        line->setObjects(objects);
        line->setRelative(relative);
        line->setCreator(QStringLiteral("me"));
        line->setCreated(QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6)));
        cuts.addCuttingLine(line);
        return line;
    }

    // An empty set of rows means that all lines are written.
    int write(const QSet<int>& rows = {})
    {
        // No test expects 0, so a call that failed to set the result would be noticed.
        int result = 0;
        CuttingObjectsModel::writeFile(cuts, path, rows, result);
        return result;
    }
    // Reads into the model given and leaves cuts alone. Messages pile up in errors over several
    // calls.
    int read(CuttingObjectsModel& into)
    {
        int result = 0;
        CuttingObjectsModel::readFile(into, path, project.get(), result, &errors);
        return result;
    }

    // The folder must be declared before path, whose initialiser uses it.
    testSupport::TempFolder folder;
    QString path = folder.filePath(QStringLiteral("p.cut.xml"));
    CuttingObjectsModel cuts {project.get()};
    projectFixtures::Messages errors;
    GeometryBaseElement* a = nullptr;
    GeometryBaseElement* b = nullptr;
};

// A file that cannot be opened gives an empty text, which then fails the comparison in the test.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCuttingObjectsFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The exact bytes are the file format's contract.
    void writesTheDocumentFormat()
    {
        CutSite site;
        CuttingLine* line = site.add(QStringLiteral("L"), {site.a}, true);
        line->setComment(QStringLiteral("note"));
        site.add(QStringLiteral("absolute"), {site.a}, false);
        // A line without elements has no object to be listed under, so it does not appear in the
        // file.
        site.add(QStringLiteral("empty"), {}, true);
        site.cuts.setCloseCuts(false);
        QCOMPARE(site.write(), 1);
        // The cube's centre is the reference point. Points of a relative line are stored as
        // offsets from it, in dx, dy and dz: 0 - 0.5 = -0.5 and 2 - 0.5 = 1.5. Points of an
        // absolute line are stored as they are, in x, y and z. The element cmt is left out where a
        // line has no comment.
        const QByteArray expected
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CuttingObjectsModel xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "version=\"2.2.1\">\n"
              "  <options closeCuts=\"false\"/>\n"
              "  <object id=\"m0\" refX=\"0.500000\" refY=\"0.500000\" refZ=\"0.500000\">\n"
              "    <cutline id=\"L\" mode=\"1\" dist=\"0.250000\">\n"
              "      <p1 dx=\"-0.500000\" dy=\"-0.500000\" dz=\"-0.500000\"/>\n"
              "      <p2 dx=\"1.500000\" dy=\"-0.500000\" dz=\"-0.500000\"/>\n"
              "      <created>2021-02-03T04:05:06</created>\n"
              "      <createdBy>me</createdBy>\n"
              "      <cmt>note</cmt>\n"
              "    </cutline>\n"
              "    <cutline id=\"absolute\" mode=\"1\" dist=\"0.250000\">\n"
              "      <p1 x=\"0.000000\" y=\"0.000000\" z=\"0.000000\"/>\n"
              "      <p2 x=\"2.000000\" y=\"0.000000\" z=\"0.000000\"/>\n"
              "      <created>2021-02-03T04:05:06</created>\n"
              "      <createdBy>me</createdBy>\n"
              "    </cutline>\n"
              "  </object>\n"
              "</CuttingObjectsModel>\n";
        QCOMPARE(fileText(site.path), expected);

        // Row 1 is the line "absolute"; the other rows are left out.
        QCOMPARE(site.write({1}), 1);
        QVERIFY(!fileText(site.path).contains("id=\"L\""));
        QVERIFY(fileText(site.path).contains("id=\"absolute\""));
    }

    void unwritableFileKeepsTheFormerOne()
    {
        CutSite site;
        // The folder "missing" does not exist, so the file cannot be created there.
        site.path = site.folder.filePath(QStringLiteral("missing/p.cut.xml"));
        QCOMPARE(site.write(), -1);
        QVERIFY(!QFile::exists(site.path));
    }

    void roundTripJoinsSharedLines()
    {
        CutSite site;
        site.add(QStringLiteral("shared"), {site.a, site.b}, true);
        QCOMPARE(site.write(), 1);
        // A shared line is written once under each of its elements, and its ID is what lets the
        // reader make one line of it again.
        QCOMPARE(fileText(site.path).count("<cutline id=\"shared\""), 2);

        CuttingObjectsModel read(site.project.get());
        // Switched off beforehand, so that the true checked below can only have come from the
        // file.
        read.setCloseCuts(false);
        QCOMPARE(site.read(read), 1);
        QCOMPARE(read.rowCount(), 1);
        const CuttingLine* line = read.cuttingLineAt(0);
        QCOMPARE(line->getId(), QStringLiteral("shared"));
        QCOMPARE(line->getObjects(), (QSet<GeometryBaseElement*> {site.a, site.b}));
        QVERIFY(line->isRelative());
        // The offset is added to the centre again: 1.5 + 0.5 = 2.
        QCOMPARE(line->getEnd(), Point(2, 0, 0));
        QCOMPARE(line->getMode(), int(CuttingLine::Vertical));
        QCOMPARE(line->getDistance(), 0.25);
        QCOMPARE(line->getCreator(), QStringLiteral("me"));
        QCOMPARE(line->getCreated(), QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6)));
        QVERIFY(read.getCloseCuts());

        // A second reading adds its lines again, without joining the first ones.
        QCOMPARE(site.read(read), 1);
        // Lines are joined by ID within one reading only, so the model now holds two lines with
        // the same ID.
        QCOMPARE(read.rowCount(), 2);
        QVERIFY(site.errors.lines.isEmpty());
    }

    void movedElementGetsLinesOfItsOwn_data()
    {
        QTest::addColumn<QString>("version");
        // How far, in metres, the cube m0 seems to have moved along x since the file was written.
        QTest::addColumn<double>("shift");
        QTest::addColumn<bool>("moved");
        QTest::newRow("1 m") << "2.2.1" << 1.0 << true;
        // How far an element may be off before it counts as moved depends on the file's version:
        // 5e-5 is a move in 2.2.1, but not in 2.1 or in a file that names no version.
        QTest::newRow("5e-5 in 2.2.1") << "2.2.1" << 5e-5 << true;
        QTest::newRow("5e-5 in 2.1") << "2.1" << 5e-5 << false;
        QTest::newRow("5e-5 without version") << "" << 5e-5 << false;
    }

    void movedElementGetsLinesOfItsOwn()
    {
        QFETCH(QString, version);
        QFETCH(double, shift);
        QFETCH(bool, moved);
        CutSite site;
        // Both cubes share this line, but only m0 will seem to have moved, so the reader has to
        // split it.
        site.add(QStringLiteral("relative"), {site.a, site.b}, true);
        site.add(QStringLiteral("absolute"), {site.a}, false);
        QCOMPARE(site.write(), 1);
        // The file as if written while the cube m0 lay `shift` lower in x.
        QByteArray text = fileText(site.path);
        // An empty version removes the attribute altogether. The XML declaration is not touched,
        // since its version is 1.0.
        text.replace("version=\"2.2.1\"",
            version.isEmpty() ? QByteArray() : "version=\"" + version.toLatin1() + '"');
        // Six decimals, as in the written file, are enough to keep the small shift: 0.5 - 5e-5
        // becomes 0.499950.
        text.replace("<object id=\"m0\" refX=\"0.500000\"",
            "<object id=\"m0\" refX=\"" + QByteArray::number(0.5 - shift, 'f', 6) + '"');
        site.folder.writeFile(QStringLiteral("p.cut.xml"), text);

        CuttingObjectsModel read(site.project.get());
        QCOMPARE(site.read(read), 1);
        // Without a move the shared line stays whole, which leaves the two lines that were
        // written.
        if (!moved) {
            QCOMPARE(read.rowCount(), 2);
            return;
        }
        // The relative line, the absolute one, and a new line for m0, which is added after those
        // read from the file.
        QCOMPARE(read.rowCount(), 3);
        const CuttingLine* kept = read.cuttingLineAt(0);
        const CuttingLine* absolute = read.cuttingLineAt(1);
        const CuttingLine* own = read.cuttingLineAt(2);
        // Drawn at x = -shift relative to m0, the line follows m0 to x = 0.
        QVERIFY(kept->getStart().distance(Point(0, 0, 0)) < 1e-9);
        // The moved element has left the shared line, which goes on with m1 alone.
        QCOMPARE(kept->getObjects(), (QSet<GeometryBaseElement*> {site.b}));
        QCOMPARE(own->getObjects(), (QSet<GeometryBaseElement*> {site.a}));
        // The creator marks lines that the reader made for a moved element.
        QCOMPARE(own->getCreator(), QStringLiteral("Model Update"));
        QCOMPARE(own->getStart(), kept->getStart());
        QVERIFY(own->isRelative());
        QCOMPARE(absolute->getObjects(), (QSet<GeometryBaseElement*> {site.a}));
        // An absolute line keeps its coordinates when its element moves, and needs no line of its
        // own.
        QCOMPARE(absolute->getStart(), Point(0, 0, 0));
    }

    void missingElementIsReported()
    {
        CutSite site;
        // Three cases in one file: an unknown element with one line, a known element whose line
        // lacks nearly everything, and an unknown element without lines.
        site.folder.writeFile(QStringLiteral("p.cut.xml"),
            "<CuttingObjectsModel version=\"2.2.1\"><options/>"
            "<object id=\"gone\" refX=\"1\" refY=\"0\" refZ=\"0\">"
            "<cutline id=\"c1\" mode=\"0\" dist=\"1\"><p1 dx=\"0\" dy=\"0\" dz=\"0\"/>"
            "<p2 dx=\"0\" dy=\"0\" dz=\"2\"/><created>2021-02-03T04:05:06</created>"
            "<createdBy>me</createdBy></cutline></object>"
            "<object id=\"m0\" refX=\"0.5\" refY=\"0.5\" refZ=\"0.5\"><cutline id=\"\" mode=\"x\">"
            "<p1 x=\"1\" y=\"2\" z=\"3\"/></cutline></object>"
            "<object id=\"none\" refX=\"0\" refY=\"0\" refZ=\"0\"/></CuttingObjectsModel>");
        CuttingObjectsModel read(site.project.get());
        // Missing elements are reported as messages, but the reading still counts as a success.
        QCOMPARE(site.read(read), 1);
        // The offsets are resolved with the reference point from the file, as there is no element
        // to ask: (1, 0, 0) + (0, 0, 2) gives the end (1, 0, 2).
        QCOMPARE(site.errors.lines,
            (QStringList {
                QStringLiteral("Object ID=[gone] is missing, 1 cutting lines can not be applied!"),
                QStringLiteral(
                    "-  Cutting Line ID [c1] (1.000;0.000;0.000)-(1.000;0.000;2.000) "
                    "[relative], Mode: horizontal, created on 2021-02-03T04:05:06 by me"),
                QStringLiteral(
                    "Object ID=[none] is missing, 0 cutting lines can not be applied!")}));
        QCOMPARE(read.rowCount(), 1);
        const CuttingLine* line = read.cuttingLineAt(0);
        // An empty ID in the file is replaced by a new one.
        QVERIFY(!line->getId().isEmpty());
        // A mode that is not a number is read as 0, which is Horizontal.
        QCOMPARE(line->getMode(), int(CuttingLine::Horizontal));
        QCOMPARE(line->getStart(), Point(1, 2, 3));
        QVERIFY(!line->isEndDefined());
        // "options" without "closeCuts" switches the option off.
        QVERIFY(!read.getCloseCuts());
    }

    void missingElementMessageKeepsPercentSigns()
    {
        CutSite site;
        // "%1" and "%2" are place markers of QString::arg(). If the ID were inserted first and the
        // count by a second arg() call, the count would land inside the ID instead of in its own
        // place.
        site.folder.writeFile(QStringLiteral("p.cut.xml"),
            "<CuttingObjectsModel version=\"2.2.1\">"
            "<object id=\"a%2b%1\" refX=\"0\" refY=\"0\" refZ=\"0\"/></CuttingObjectsModel>");
        CuttingObjectsModel read(site.project.get());
        QCOMPARE(site.read(read), 1);
        QCOMPARE(site.errors.lines,
            QStringList {QStringLiteral(
                "Object ID=[a%2b%1] is missing, 0 cutting lines can not be applied!")});
    }

    // A damage ends the reading: the lines read whole before it reach the model, with the
    // options read up to there; the line it cuts through and all after it do not. Elements
    // moved since the writing still get lines of their own.
    void damagedFileKeepsTheLinesReadBeforeTheDamage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        // Identifier and objects of each line, in row order.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("closeCuts");

        // A whole start of a file: the options switched off and one complete line on m0. Rows
        // built on it expect closeCuts to be false, which shows that the options took effect
        // despite the damage.
        const QByteArray head = "<CuttingObjectsModel version=\"2.2.1\"><options closeCuts=\"false\"/>"
                                "<object id=\"m0\" refX=\"0.5\" refY=\"0.5\" refZ=\"0.5\">"
                                "<cutline id=\"first\" mode=\"1\"/>";
        // Empty content means that no file is written at all, so the model keeps its default
        // options.
        QTest::newRow("no file") << QByteArray() << -1 << QStringList() << true;
        // The XML is well formed here, but an element inside a text field counts as damage. The
        // line "second" is dropped, and so is "third", although it is whole.
        for (const char* text :
            {"<created>2021<x/></created>", "<createdBy>me<x/></createdBy>", "<cmt><x/></cmt>"})
            QTest::newRow(text) << head + "<cutline id=\"second\" mode=\"1\">" + text
                    + "</cutline><cutline id=\"third\" mode=\"1\"/></object>"
                      "</CuttingObjectsModel>"
                                << -2 << QStringList {QStringLiteral("first:m0")} << false;
        // The text ends inside the line "c", so that line is lost and "first" stays.
        QTest::newRow("cut in a line")
            << head + "<cutline id=\"c\" mode=\"1\">" << -2
            << QStringList {QStringLiteral("first:m0")} << false;
        // The options are broken off in their name, so the default true remains.
        QTest::newRow("cut before the options")
            << QByteArray("<CuttingObjectsModel version=\"2.2.1\"><opt") << -2 << QStringList()
            << true;
        // The entry under m1 was complete before the damage, so m1 has already joined the line.
        // The broken third object adds nothing.
        QTest::newRow("shared line, cut in the next element")
            << head + "</object><object id=\"m1\" refX=\"0.5\" refY=\"0.5\" refZ=\"0.5\">"
                      "<cutline id=\"first\"/></object><object id=\"m0\" refX=\"0"
            << -2 << QStringList {QStringLiteral("first:m0 m1")} << false;
        // The file puts m0 at x = 0 while its centre is at 0.5, so it has moved. The split takes
        // place although the reading stops early: "r" keeps m1, and m0 gets a new line.
        QTest::newRow("moved element, then cut")
            << QByteArray("<CuttingObjectsModel version=\"2.2.1\"><object id=\"m0\" refX=\"0\" "
                          "refY=\"0.5\" refZ=\"0.5\"><cutline id=\"r\" mode=\"1\"><p1 dx=\"0\" "
                          "dy=\"0\" dz=\"0\"/></cutline></object><object id=\"m1\" refX=\"0.5\" "
                          "refY=\"0.5\" refZ=\"0.5\"><cutline id=\"r\"/></object><obj")
            << -2 << QStringList {QStringLiteral("r:m1"), QStringLiteral("Model Update:m0")}
            << true;
    }

    void damagedFileKeepsTheLinesReadBeforeTheDamage()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        QFETCH(bool, closeCuts);
        CutSite site;
        if (!content.isEmpty())
            site.folder.writeFile(QStringLiteral("p.cut.xml"), content);
        CuttingObjectsModel read(site.project.get());
        // Attached before the reading, the tester follows the rows as they are inserted and
        // reports a breach of the item model rules as a test failure.
        QAbstractItemModelTester tester(&read, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(site.read(read), result);
        QCOMPARE(read.rowCount(), lines.size());
        QStringList found;
        for (const CuttingLine* line : read.getCuttingLines()) {
            QStringList objects;
            for (const GeometryBaseElement* object : line->getObjects())
                objects.append(object->getID());
            // A QSet has no fixed order, so the IDs are sorted to make the text comparable.
            objects.sort();
            // Lines made for moved elements are shown by their creator, so the table need not know
            // their IDs.
            const QString name
                = line->getCreator() == QLatin1String("Model Update") ? line->getCreator() : line->getId();
            found.append(name + QLatin1Char(':') + objects.join(QLatin1Char(' ')));
        }
        // The lines are compared in row order, so a new line for a moved element must follow those
        // read from the file.
        QCOMPARE(found, lines);
        QCOMPARE(read.getCloseCuts(), closeCuts);
    }
};

VELMAR_TEST(TestCuttingObjectsFile)

#include "tst_cuttingobjectsfile.moc"
