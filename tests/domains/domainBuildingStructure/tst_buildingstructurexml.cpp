/*
 * Checks that building structure sections and their relations survive being written to XML and
 * read back, and that unusable numbers are dropped without losing what surrounds them. An element
 * goes through writeSection to bytes, and the bytes go through readSection into the tree of a
 * newly created model, where the tests look at what arrived. The tests of unusable numbers start
 * from text made by storeyText and write the storey back afterwards. The relation test works on a
 * whole project instead, since links belong to the project and not to a section.
 */
#include "domainsite.h"

#include <domainBuildingStructure/bsrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructurexml.h>

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/objectalignment.h>

#include <basic/nesting.h>
#include <geometry/polygon3d.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <QtTest>

using domainBuildingStructure::BsLink;
using domainBuildingStructure::BsRelation;
using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

using Site = domainFixtures::Site<BuildingStructureProject>;

namespace {

// Writes the element as an element named "section" and returns the bytes. The index mapper is
// empty and the set of written objects is new for each call, so repeated calls don't influence one
// another.
QByteArray writeSection(BuildingStructureElement* element)
{
    QByteArray text;
    QXmlStreamWriter writer(&text);
    QSet<model::IObject*> written;
    domainBuildingStructure::writeBuildingStructureXml(
        writer, QStringLiteral("section"), element, model::IdIndexMapper(), written);
    return text;
}

// Reads the text's first "section" below the model's root; answers how many numbers were left
// out.
int readSection(const QByteArray& text, BuildingStructureModel& model)
{
    QXmlStreamReader reader(text);
    // The section reader is handed the stream standing on the start tag, so everything before that
    // tag is skipped here. The loop also ends on malformed text, because atEnd() turns true on a
    // read error.
    while (
        !reader.atEnd() && !(reader.isStartElement() && reader.name() == QLatin1String("section")))
        reader.readNext();
    model::IdMapping mapping;
    return domainBuildingStructure::readBuildingStructureXml(
        reader, &model, model.getRootElement(), mapping);
}

// The text of a storey holding the part, followed by a room section.
QByteArray storeyText(const QByteArray& attributes, const QByteArray& part)
{
    // The room comes after the part on purpose: a reader that stopped too early or too late in the
    // part would lose the room, which the tests notice through the storey's child count. The
    // storey has the ID "s" and the room "c".
    return "<section ID=\"s\" name=\"Level 1\" type=\"typeBsBuildingStorey\" " + attributes + ">"
        + part + "<section ID=\"c\" name=\"Room\" type=\"typeBsSpace\"/></section>";
}

// Finds the storey by the ID that storeyText gives it, through the repository and not by its place
// in the tree. The answer is null if no such object was read, so callers verify it before use.
BuildingStructureElement* storeyOf(BuildingStructureModel& model)
{
    return dynamic_cast<BuildingStructureElement*>(
        model.getRepository()->getObject(QStringLiteral("s")));
}

// Whether the written text holds a number that is none or lies beyond any real site.
bool holdsNumberBeyondSite(const QByteArray& text)
{
    // This is a plain search over the whole text, names and IDs included, so test data must not
    // contain these letters elsewhere. "e+3" catches large exponents such as 1e+300 and the
    // 1.79e+308 of the largest double.
    return text.contains("nan") || text.contains("inf") || text.contains("e+3");
}

} // namespace

class TestBuildingStructureXml : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // An element with nothing but type, ID and name shows which attributes are optional. The
    // prefix and takt attributes are written even when empty, while comment, source, key and
    // stations are absent.
    void optionalAttributesAreLeftOut()
    {
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        BuildingStructureElement element(domainBuildingStructure::typeBsSpace, nullptr,
            QStringLiteral("s"), QStringLiteral("Room"));
        const QByteArray text = writeSection(&element);
        QVERIFY(text.contains("type=\"typeBsSpace\""));
        QVERIFY(text.contains("pre=\"\""));
        QVERIFY(text.contains("takt=\"\""));
        QVERIFY(!text.contains("cmt="));
        QVERIFY(!text.contains("sourceID="));
        QVERIFY(!text.contains("key="));
        // The common beginning of refLocFrom and refLocTo covers both stations with one check.
        QVERIFY(!text.contains("refLoc"));
    }

    void geometryReadsBackAsWritten()
    {
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        BuildingStructureElement element(domainBuildingStructure::typeBsStation, nullptr,
            QStringLiteral("e"), QStringLiteral("E"));
        geometry3D::Polyline polyline;
        polyline.points << geometry3D::Point(0, 0, 0) << geometry3D::Point(4, 0, 0);
        element.setPolyline(&polyline);
        const geometry3D::Line line(geometry3D::Point(0, 0, 0), geometry3D::Point(0, 2, 0));
        // The same line is given twice, and two must come back: equal lines are not merged on the
        // way.
        element.setLineList({line, line});
        element.setBoundingLineList({line});
        // Only the end station is set, so that the check below can tell an unset start station
        // from one that came back as 0.
        element.setReferenceLocationTo(250);
        element.setReferencePoint(geometry3D::Point(9, 9, 9));

        readSection(writeSection(&element), model);
        // The written element has no parent and so does not sit below the root; the one child
        // counted here is the one that was read.
        QCOMPARE(model.getRootElement()->childCount(), 1);
        auto* read
            = dynamic_cast<BuildingStructureElement*>(model.getRootElement()->getChildObject(0));
        QVERIFY(read);
        QCOMPARE(read->getBsType(), int(domainBuildingStructure::typeBsStation));
        QVERIFY(model.getRepository()->getObject(QStringLiteral("e")));
        QVERIFY(read->getPolyline());
        QCOMPARE(read->getPolyline()->points.size(), 2);
        QCOMPARE(read->getLineList().size(), 2);
        QCOMPARE(read->getBoundingLineList().size(), 1);
        QVERIFY(!read->hasReferenceLocationFrom());
        QCOMPARE(read->getReferenceLocationTo(), 250.0);
        QCOMPARE(*read->getReferencePoint(), geometry3D::Point(9, 9, 9));
    }

    // Three cases of the key: "." stands for an explicit lack of a key and is answered as empty, a
    // text of its own is answered as it is, and an empty key falls back to the element's name,
    // here "Room".
    void keysReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("answered");
        QTest::newRow("no key") << "."
                                << "";
        QTest::newRow("own key") << "K1"
                                 << "K1";
        QTest::newRow("the name") << ""
                                  << "Room";
    }
    void keysReadBackAsWritten()
    {
        QFETCH(QString, key);
        QFETCH(QString, answered);
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        BuildingStructureElement element(domainBuildingStructure::typeBsSpace, nullptr,
            QStringLiteral("s"), QStringLiteral("Room"));
        element.setKey(key);
        readSection(writeSection(&element), model);
        auto* read
            = dynamic_cast<BuildingStructureElement*>(model.getRootElement()->getChildObject(0));
        QVERIFY(read);
        QCOMPARE(read->getKey(), answered);
    }

    // Nesting of any depth reads, each section with its own stations and reference point. A
    // million levels keep a tree no deeper than the program's walks follow (writing it back,
    // deleting it): the sections below join the deepest level kept.
    void deepNestingReads()
    {
        // The text is built flat in loops and holds a million opening tags followed by as many
        // closing ones. Section i has the ID "s" plus i and the start station i, so a station that
        // landed on a wrong section would show.
        const int depth = 1000000;
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += "<section ID=\"s" + QByteArray::number(i)
                + "\" name=\"n\" type=\"typeBsSection\" refLocFrom=\"" + QByteArray::number(i)
                + "\">";
        // Written after the last opening tag and before the first closing one, so the reference
        // point belongs to the innermost section, s999999.
        text += "<refpoint><geo3dPoint X=\"1\" Y=\"2\" Z=\"3\"/></refpoint>";
        for (int i = 0; i < depth; ++i)
            text += "</section>";
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        readSection(text, model);
        // All sections plus the model's root element: limiting the depth must not drop any
        // section.
        QCOMPARE(model.getRepository()->getObjects().size(), depth + 1);
        auto* first = dynamic_cast<BuildingStructureElement*>(
            model.getRepository()->getObject(QStringLiteral("s0")));
        auto* last = dynamic_cast<BuildingStructureElement*>(
            model.getRepository()->getObject(QStringLiteral("s%1").arg(depth - 1)));
        QVERIFY(first && last);
        QCOMPARE(last->getReferenceLocationFrom(), double(depth - 1));
        QCOMPARE(first->getReferenceLocationFrom(), 0.0);
        QVERIFY(!first->hasReferenceLocationTo());
        QCOMPARE(last->getReferencePoint()->z, 3.0);
        // At this depth the nesting is still kept as written, with s1000 directly below s999. The
        // flattening must not start earlier.
        QCOMPARE(dynamic_cast<BuildingStructureElement*>(
                     model.getRepository()->getObject(QStringLiteral("s1000")))
                     ->getParent(),
            dynamic_cast<model::IContainer*>(
                model.getRepository()->getObject(QStringLiteral("s999"))));
        // Counts the steps from the innermost section up to the object without a parent. The text
        // puts it a million levels down, but the tree must hold it within the nesting limit plus
        // two.
        int levels = 0;
        for (const model::IContainerObject* up = last; up && up->getParent(); up = up->getParent())
            ++levels;
        QVERIFY2(levels <= basic::maximumNestingDepth + 2, qPrintable(QString::number(levels)));
        // Writing from s0 walks the whole kept depth; the closing tag at the end shows that the
        // walk came through.
        QVERIFY(writeSection(first).endsWith("</section>"));
    }

    void alignmentReadsBackAsWritten()
    {
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        BuildingStructureElement element(domainBuildingStructure::typeBsAlignment, nullptr,
            QStringLiteral("e"), QStringLiteral("E"));
        // One straight segment of length 10 along x, with its two ends as the sample points.
        domainGeometry3D::AlignmentSegment segment;
        segment.type = 1;
        segment.length = 10;
        segment.startPoint = geometry3D::Point(0, 0, 0);
        segment.endPoint = geometry3D::Point(10, 0, 0);
        segment.samplePoints << segment.startPoint << segment.endPoint;
        domainGeometry3D::ObjectAlignment source(
            nullptr, QStringLiteral("a"), QStringLiteral("Axis"));
        // The 100 given here is what getStationStart() answers below.
        source.setSegments(1, 0, {segment}, 100, 10);
        element.setAlignment(&source);
        // Checked before writing, since the comparison after reading only shows that both sides
        // agree, not that the station was right to begin with.
        QCOMPARE(element.getAlignment()->getStationStart(), 100.0);

        readSection(writeSection(&element), model);
        auto* read
            = dynamic_cast<BuildingStructureElement*>(model.getRootElement()->getChildObject(0));
        QVERIFY(read && read->getAlignment());
        // The alignment read back carries the section's ID "e" followed by "alignment", not the
        // "a" of the source it was set from.
        QCOMPARE(read->getAlignment()->getID(), QStringLiteral("ealignment"));
        QCOMPARE(
            read->getAlignment()->getStationStart(), element.getAlignment()->getStationStart());
        QCOMPARE(read->getAlignment()->getTotalLength(), element.getAlignment()->getTotalLength());
    }

    // Each row holds a raw attribute text, whether it is kept, and the value the getter then
    // answers. A station left out answers 0.
    void stationsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<double>("value");
        QTest::newRow("a station") << QByteArray("12.5") << true << 12.5;
        // The limit itself still counts as within the site, and blanks around the number are
        // accepted.
        QTest::newRow("at the site limit") << QByteArray(" -1e10 ") << true << -1e10;
        QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
        QTest::newRow("inf") << QByteArray("-inf") << false << 0.0;
        // This fits into a double and is left out for its size alone, whereas 1e400 in the next
        // row is too large for a double.
        QTest::newRow("1e300") << QByteArray("1e300") << false << 0.0;
        QTest::newRow("1e400") << QByteArray("1e400") << false << 0.0;
        // The exponent has no digits; the number is refused as a whole and not read as 1.
        QTest::newRow("cut") << QByteArray("1e") << false << 0.0;
        QTest::newRow("no number") << QByteArray("abc") << false << 0.0;
    }

    // The storey keeps its place, its other station and its room; what is written back holds
    // no station it left out.
    void stationsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, station);
        QFETCH(bool, kept);
        QFETCH(double, value);
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        // One unusable station counts as one number left out. The second station is valid in every
        // row, so nothing else adds to the count.
        QCOMPARE(
            readSection(storeyText("refLocFrom=\"" + station + "\" refLocTo=\"40\"", ""), model),
            kept ? 0 : 1);
        BuildingStructureElement* storey = storeyOf(model);
        QVERIFY(storey);
        QCOMPARE(storey->getParent(), static_cast<model::IContainer*>(model.getRootElement()));
        QCOMPARE(storey->childCount(), 1);
        // The getter's 0 could also be a real station, so presence is asked for separately.
        QCOMPARE(storey->hasReferenceLocationFrom(), kept);
        QCOMPARE(storey->getReferenceLocationFrom(), value);
        QCOMPARE(storey->getReferenceLocationTo(), 40.0);
        const QByteArray written = writeSection(storey);
        // A station left out must not return as an attribute with the value 0 either.
        QCOMPARE(written.contains("refLocFrom="), kept);
        QVERIFY(written.contains("refLocTo=\"40\""));
        QVERIFY(!holdsNumberBeyondSite(written));
    }

    // The columns hold the part's XML, how many items are left out, the geometry kind and the
    // number of lines remaining. The kind is 8 where the alignment is kept and 1 in the other
    // rows, where the storey still has the valid point that the test puts before the part.
    void geometryBeyondAnySiteIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<int>("geometryKind");
        QTest::addColumn<int>("lines");
        // The opening tag stays unfinished, so that each row can add its own length and start
        // station. The vertices text opens the data block with the first vertex, and the end text
        // adds the second one and closes both elements.
        const QByteArray axis = "<alignment ID=\"a\" name=\"Axis\" ";
        const QByteArray vertices = "<dataAlignment><p x=\"0\" y=\"0\" z=\"0\"/>";
        const QByteArray end = "<p x=\"10\" y=\"0\" z=\"0\"/></dataAlignment></alignment>";
        QTest::newRow("alignment within the site")
            << axis + "len=\"10\" staStart=\"100\">" + vertices + end << 0 << 8 << 0;
        QTest::newRow("alignment length nan")
            << axis + "len=\"nan\">" + vertices + end << 1 << 1 << 0;
        QTest::newRow("alignment start 1e300")
            << axis + "len=\"10\" staStart=\"1e300\">" + vertices + end << 1 << 1 << 0;
        // This row opens the data block itself, with an infinite first vertex in place of the
        // shared one.
        QTest::newRow("alignment vertex inf")
            << axis + "len=\"10\"><dataAlignment><p x=\"inf\" y=\"0\" z=\"0\"/>" + end << 1 << 1
            << 0;
        QTest::newRow("box 1e300") << QByteArray("<bbox><geo3dBBox minX=\"0\" minY=\"0\" "
                                                 "minZ=\"0\" maxX=\"1e300\" maxY=\"1\" "
                                                 "maxZ=\"1\"/></bbox>")
                                   << 1 << 1 << 0;
        QTest::newRow("plane nan")
            << QByteArray("<plane><geo3dPlane nX=\"nan\" nY=\"0\" nZ=\"1\" d=\"0\"/></plane>") << 1
            << 1 << 0;
        // The storey already has a valid point when this one arrives, so the row also shows that a
        // refused point doesn't replace the earlier one.
        QTest::newRow("point inf")
            << QByteArray("<point><geo3dPoint X=\"inf\" Y=\"0\" Z=\"0\"/></point>") << 1 << 1 << 0;
        QTest::newRow("reference point 1e400")
            << QByteArray("<refpoint><geo3dPoint X=\"0\" Y=\"1e400\" Z=\"0\"/></refpoint>") << 1
            << 1 << 0;
        QTest::newRow("line -1e300") << QByteArray("<line><geo3dLine X1=\"0\" Y1=\"0\" Z1=\"0\" "
                                                   "X2=\"-1e300\" Y2=\"0\" Z2=\"0\"/></line>")
                                     << 1 << 1 << 0;
        // One bad vertex costs the whole polyline, even though its first vertex is valid, and
        // counts once.
        QTest::newRow("polyline nan")
            << QByteArray("<polyline><geo3dPolyline><geo3dPoint X=\"0\" Y=\"0\" Z=\"0\"/>"
                          "<geo3dPoint X=\"1\" Y=\"nan\" Z=\"0\"/></geo3dPolyline></polyline>")
            << 1 << 1 << 0;
        QTest::newRow("face 1e300")
            << QByteArray("<face><geo3dFace><geo3dPoint idx=\"0\" X=\"0\" Y=\"0\" Z=\"1e300\"/>"
                          "</geo3dFace></face>")
            << 1 << 1 << 0;
        // Lists lose single lines instead of the whole list. The first list keeps its valid line
        // and loses the one with nan, the second loses its only line, which makes two left out and
        // one kept.
        QTest::newRow("plan lines, one nan")
            << QByteArray("<linelist><geo3dLine X1=\"0\" Y1=\"0\" Z1=\"0\" X2=\"1\" Y2=\"0\" "
                          "Z2=\"0\"/><geo3dLine X1=\"nan\" Y1=\"0\" Z1=\"0\" X2=\"1\" "
                          "Y2=\"0\" Z2=\"0\"/></linelist><linelistBB><geo3dLine X1=\"0\" "
                          "Y1=\"0\" Z1=\"inf\" X2=\"1\" Y2=\"0\" Z2=\"0\"/></linelistBB>")
            << 2 << 1 << 1;
    }

    // The storey keeps its place, its point and its room, also after an alignment; what is
    // written back holds no number it left out.
    void geometryBeyondAnySiteIsLeftOut()
    {
        QFETCH(QByteArray, part);
        QFETCH(int, leftOut);
        QFETCH(int, geometryKind);
        QFETCH(int, lines);
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        // The valid point stands before the part and the room after it, so damage in either
        // direction would show.
        QCOMPARE(readSection(storeyText("refLocTo=\"40\"",
                                 "<point><geo3dPoint X=\"1\" Y=\"2\" Z=\"3\"/></point>" + part),
                     model),
            leftOut);
        BuildingStructureElement* storey = storeyOf(model);
        QVERIFY(storey);
        QCOMPARE(storey->childCount(), 1);
        QCOMPARE(storey->getGeometryKind(), geometryKind);
        QVERIFY(storey->getPoint());
        QCOMPARE(*storey->getPoint(), geometry3D::Point(1, 2, 3));
        // The lines of both lists are added up, since the rows give one number for the two.
        QCOMPARE(storey->getLineList().size() + storey->getBoundingLineList().size(), lines);
        // With an alignment kept, the start station of the alignment is checked instead of the end
        // station given as an attribute.
        if (geometryKind == 8)
            QCOMPARE(storey->getAlignment()->getStationStart(), 100.0);
        else
            QCOMPARE(storey->getReferenceLocationTo(), 40.0);
        QVERIFY(!holdsNumberBeyondSite(writeSection(storey)));
    }

    // The empty box is written with its bounds at the largest and lowest double: it reads back
    // as the empty box, nothing left out.
    void emptyBoxReadsBack()
    {
        BuildingStructureModel model(QStringLiteral("m"), QStringLiteral("M"), QString());
        // A box built without bounds is the empty one, for which isValid() answers false.
        const geometry3D::BoundingBox empty;
        QString box;
        QXmlStreamWriter writer(&box);
        empty.writeXml(writer);
        // Bounds of this size would cost any other box its place, as the row "box 1e300" shows, so
        // the reader has to recognise the empty box before it applies the limit.
        QCOMPARE(
            readSection(storeyText("refLocTo=\"40\"", "<bbox>" + box.toUtf8() + "</bbox>"), model),
            0);
        BuildingStructureElement* storey = storeyOf(model);
        // The box must be there and be empty; a box left out would give null here instead.
        QVERIFY(storey && storey->getBoundingBox());
        QVERIFY(!storey->getBoundingBox()->isValid());
    }

    void relationKeepsOneLinkPerPair()
    {
        Site site;
        BuildingStructureModel* model = site.project->createModel();
        BuildingStructureElement* a
            = site.project->createElement(domainBuildingStructure::typeBsTakt,
                model->getRootElement(), QStringLiteral("a"), QStringLiteral("A"));
        BuildingStructureElement* b
            = site.project->createElement(domainBuildingStructure::typeBsTakt,
                model->getRootElement(), QStringLiteral("b"), QStringLiteral("B"));
        BsRelation* relation = site.project->getRelation();
        const model::LagInfo lag(model::LagInfo::StartToStart, 2, model::LagInfo::UnitDays);
        // The second call repeats the pair and the third has no successor, so after three calls
        // there is one link.
        relation->addSuccessor(a, b, lag);
        relation->addSuccessor(a, b, lag);
        relation->addSuccessor(a, nullptr, lag);
        QCOMPARE(relation->getLinkList().size(), 1);
        // A different lag for a linked pair replaces the lag of the existing link; the count stays
        // at one.
        relation->addSuccessor(a, b, model::LagInfo());
        QCOMPARE(relation->getLinkList().size(), 1);
        QCOMPARE(relation->getLinkList().first()->getLag(), model::LagInfo());
        QSet<BsLink*> links;
        relation->getSuccessorLinks(a, links);
        QCOMPARE(links.size(), 1);

        QByteArray text;
        QXmlStreamWriter writer(&text);
        // Starts at a value other than 0, so that the 0 expected below must come from the writer.
        int status = -1;
        // An empty filter means no restriction: the link is written although neither of its ends
        // is named.
        domainBuildingStructure::writeRelations(status, writer, site.project.get(), {});
        QCOMPARE(status, 0);
        QVERIFY(text.contains("pre=\"a\" suc=\"b\""));
        // A filter that holds only one end leaves the link out.
        QByteArray filtered;
        QXmlStreamWriter filteredWriter(&filtered);
        domainBuildingStructure::writeRelations(status, filteredWriter, site.project.get(), {a});
        QVERIFY(filtered.contains("<linkSection"));
        // The blank after the name matters, since "<link" alone would also match the section tag
        // that is expected above.
        QVERIFY(!filtered.contains("<link "));

        // Removing the model takes its elements' links with it.
        site.project->removeModel(model);
        QVERIFY(relation->getLinkList().isEmpty());
        QCOMPARE(relation->getLinks()->countLinkedObjects(a), 0);
        // The removed model is deleted here by the test itself, and only now, because element a
        // belongs to it and is still used in the count above.
        delete model;
    }
};

VELMAR_TEST(TestBuildingStructureXml)
#include "tst_buildingstructurexml.moc"
