/*
 * Checks the XML form of saved viewpoints in both directions, from text to objects and from
 * objects to text. Small text builders put together lists by hand, so the reader is tried on input
 * that does not come from the writer, while other tests write viewpoints, read them back and
 * compare. Most reads go into a fresh stub model that runs under Qt's item-model tester and
 * records which previews it was asked to store. Table-driven tests cover older or partial forms,
 * which must read with defaults, and damaged forms, which must fail without leaving half-read
 * viewpoints behind. The last tests call the camera and plane readers directly.
 */
#include "stubviewmodel.h"

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglview.h>

#include <basic/textutils.h>
#include <xqtglData/redliningitems.h>

#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using geometry3D::Plane;
using geometry3D::Point;
using xqtgl::RedliningItem;
using xqtgl::xQGLCamera;
using xqtgl::xQGLView;

namespace {

// A model that records the previews handed to its image store.
class ImageRecordingModel : public StubViewModel
{
public:
    // Keeps only the size, which is enough to tell the pictures apart because the tests give each
    // one its own dimensions. A second save under the same identifier replaces the first entry.
    bool saveImage(const QString& id, const QPixmap& image) override
    {
        savedImages.insert(id, image.size());
        return true;
    }

    // Keyed by the identifier passed to saveImage. The damage test compares the number of entries
    // with the number of viewpoints kept, so a preview stored for a rejected viewpoint shows up
    // here.
    QMap<QString, QSize> savedImages;
};

// A model under the item-model checks.
struct CheckedModel
{
    // The tester attaches to the model here and watches its signals from then on. In QtTest mode a
    // broken rule, such as rows inserted without the matching signals, fails the running test.
    CheckedModel()
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

    // Puts a viewpoint into the model under a given identifier before a list is read, so that a
    // test can provoke a clash with an identifier in the list.
    xQGLView* add(const QString& id, const QString& name)
    {
        auto* viewpoint = new xQGLView(id, QStringLiteral("me"), QDateTime());
        viewpoint->setName(name);
        model.addViewpoint(0, viewpoint);
        return viewpoint;
    }

    // Identifiers in the model's own order. Tests rely on that order to find a viewpoint that was
    // there before the list was read at the front.
    QStringList ids() const
    {
        QStringList ids;
        for (const xQGLView* viewpoint : model.getViewpoints())
            ids.append(viewpoint->id);
        return ids;
    }

    // Must stay declared before the tester: members are built in this order and destroyed in
    // reverse, so the model exists for as long as the tester looks at it.
    ImageRecordingModel model;
    QAbstractItemModelTester tester;
};

// Reads the document's "viewpointlist" into the model; true when it was read whole.
bool readList(xqtgl::xQGLViewModel& model, const QString& xml, QMap<QString, QString>* map,
    QString* error = nullptr)
{
    QXmlStreamReader reader(xml);
    // Steps over the XML declaration and enclosing elements such as "root". If the text ends or
    // breaks before a list starts, the loop stops through atEnd(), which is also true after an
    // error.
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == "viewpointlist"))
        reader.readNext();
    // Maps an identifier from the file to the one given in its place. The result is taken in a
    // local first because callers may pass a null map.
    const QMap<QString, QString> result = xqtgl::readViewpointList(&model, &reader);
    if (map)
        *map = result;
    // Fetched only after the list has been read, because the reader's error text describes the
    // state at the moment of the call.
    if (error)
        *error = reader.errorString();
    // A list read whole leaves the reader on its end tag, for the enclosing file to read on.
    return !reader.hasError() && reader.isEndElement()
        && reader.name() == QLatin1String("viewpointlist");
}

// Writes a bare list without an XML declaration. Both passes of the write-read-write test go
// through this function, so they share the same formatting and their texts can be compared as they
// are.
QString listText(const QVector<xQGLView*>& viewpoints)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    xqtgl::writeViewpointList(viewpoints, &writer);
    return text;
}

// Writes a single "vpt" element with no list around it. To read it back through readList, a test
// has to wrap it with list() first.
QString viewpointText(const xQGLView& viewpoint)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    xqtgl::writeViewpoint(&viewpoint, &writer);
    return text;
}

// Reads the first "vpt" of the document into the viewpoint; the reader's state afterwards.
bool readInto(xQGLView& viewpoint, const QString& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == "vpt"))
        reader.readNext();
    const bool read = xqtgl::readViewpoint(&reader, &viewpoint);
    // The answer should be the opposite of hasError(). Equal values mean a contradiction, for
    // example true returned while the reader holds an error. This prints a warning and leaves the
    // verdict to the caller's check.
    if (read == reader.hasError())
        qWarning("readViewpoint's answer and the reader's error disagree");
    return read;
}

// The identifier is fixed to "a", which tests use to look up the saved preview or to provoke a
// clash. Both strings go in unescaped, so the caller supplies finished markup. The two-argument
// arg() replaces both places in one pass, so a percent sign with a digit inside the attributes is
// not taken for a placeholder.
QString vpt(const QString& attributes, const QString& children)
{
    return QStringLiteral("<vpt ID=\"a\" %1>%2</vpt>").arg(attributes, children);
}

// The extra "root" element stands for an enclosing file, so the list is neither the first element
// nor the end of the document.
QString list(const QString& viewpoints)
{
    return QStringLiteral("<?xml version=\"1.0\"?><root><viewpointlist>%1</viewpointlist></root>")
        .arg(viewpoints);
}

// Pictures are embedded in the XML as plain hexadecimal digits, two for each byte.
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// PNG keeps pixels exactly, so a test can compare the colour of a pixel after reading. The buffer
// has to be open for writing before the image is saved into it.
QString pngHex(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return hex(bytes);
}

// A new QImage has undefined pixels, so the fill is needed to get the same picture each time.
QImage filledImage(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Colour, width, style, cap, join and miter limit all differ from those of a default QPen. A
// property lost on the way therefore makes the comparison fail instead of passing by chance.
QPen unusualPen()
{
    QPen pen(QBrush(QColor(200, 40, 10, 128)), 7.5, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(4.0);
    return pen;
}

// A viewpoint with every part the element carries.
std::unique_ptr<xQGLView> richViewpoint()
{
    auto viewpoint = std::make_unique<xQGLView>(QStringLiteral("rich-id"), QStringLiteral("anna"),
        QDateTime(QDate(2016, 3, 1), QTime(14, 5, 9)));
    // Holds the characters that XML must escape inside an attribute, so a writer that left them
    // raw would produce text the reader rejects.
    viewpoint->setName(QStringLiteral("North <facade> & \"roof\""));
    viewpoint->setAnnotation(QStringLiteral("Check the windows"));
    viewpoint->setLongAnnotation(QStringLiteral("Line one\nLine two\tindented"));
    viewpoint->setSw(800);
    viewpoint->setSh(600);
    // The two flags get opposite values, so that mixing them up would be noticed. The two pictures
    // below differ in size and colour for the same reason.
    viewpoint->saveSel = true;
    viewpoint->saveVis = false;
    viewpoint->setThumbnail(QPixmap::fromImage(filledImage(40, 30, Qt::red)), false);
    viewpoint->setLargeThumbnail(QPixmap::fromImage(filledImage(120, 90, Qt::blue)));
    xQGLCamera camera;
    camera.setFar(30000.0);
    camera.setEye(Point(1.5, -20.25, 5.0));
    camera.setPointOfInterest(Point(0.0, 0.0, 1.5));
    camera.setProjection(1);
    camera.setOrthoHeight(12.5);
    viewpoint->setCamera(camera);
    viewpoint->clipOptions.setEdgeColor(QColor(0, 255, 0, 10));
    viewpoint->clipOptions.setEdgeWidth(3);
    viewpoint->clipOptions.setFillOpaqueOnly(false);
    // Only slots 0 and 4 get a plane, and only slot 0 is switched on. The gap shows whether the
    // position of a plane survives, since the element carries no slot number.
    viewpoint->setClipPlane(Plane(Point(0.0, 0.0, 1.0), 3.5), 0);
    viewpoint->setClipPlaneActive(true, 0);
    viewpoint->setClipPlane(Plane(Point(1.0, 0.0, 0.0), -2.0), 4);
    // The redlining items are created with new and handed to the viewpoint. Later steps reach them
    // only through its redliningItems list, in the order added here.
    auto* line = new xqtgl::RedliningLine(1.0, 2.0, 3.0, 4.0);
    line->pen = unusualPen();
    viewpoint->addRedliningItem(line);
    auto* rect = new xqtgl::RedliningRect(10.0, 20.0, 30.0, 40.0);
    rect->brush = QBrush(QColor(1, 2, 3, 4));
    viewpoint->addRedliningItem(rect);
    viewpoint->addRedliningItem(new xqtgl::RedliningOval(-1.0, -2.0, 3.0, 4.0));
    auto* arrow = new xqtgl::RedliningArrow(0.0, 0.0, 50.0, 50.0);
    arrow->arrowHeadType = xqtgl::RedliningArrow::TriangleHead;
    viewpoint->addRedliningItem(arrow);
    viewpoint->addRedliningItem(
        new xqtgl::RedliningText(5.0, 6.0, QStringLiteral("Note & <more>")));
    viewpoint->addRedliningItem(new xqtgl::RedliningDraw({{1.0, 2.0}, {3.5, 4.25}, {7.0, 8.0}}));
    return viewpoint;
}

QString sampleViewpoints()
{
    const QString penHex = xqtgl::penToHex(unusualPen());
    const QString brushHex = xqtgl::brushToHex(QBrush(Qt::yellow));
    // Several parts contradict each other on purpose. "clp" says false while the first plane is
    // enabled, to show which one wins. That plane's normal has length 2, so (0, 0, 2) must come
    // back as (0, 0, 1) while d stays 3.5. The BCF identifier stands before the camera, so that
    // setting the camera afterwards could overwrite it. The pen placeholder is used several times
    // and one argument fills all of them.
    return vpt(QStringLiteral("name=\"North facade\" clp=\"false\" created=\"2016-03-01T14:05:09\" "
                              "createdBy=\"anna\" sw=\"800\" sh=\"600\" saveSel=\"true\" "
                              "saveVis=\"false\""),
        QStringLiteral(
            "<annotation>Check the windows</annotation>"
            "<longAnnotation>Line one\nLine &amp; two</longAnnotation>"
            "<bcfVpID>0b1e4b0c-9a4f-4c1e-8e57-2a1f3c6d7e8f</bcfVpID>"
            "<thumb>%1</thumb><largeThumb>%2</largeThumb>"
            "<camera far=\"30000.000\" near=\"0.100\" angle=\"45.000\" "
            "orthoH=\"12.500\" pro=\"1\">"
            "<eye x=\"10.0000\" y=\"-20.0000\" z=\"5.0000\"/>"
            "<poi x=\"0.0000\" y=\"0.0000\" z=\"1.5000\"/>"
            "<up x=\"0.000000\" y=\"0.000000\" z=\"1.000000\"/></camera>"
            "<clipoptions drawEdges=\"false\" edgeColor=\"#00ff000a\" edgeWidth=\"3\" "
            "drawFaces=\"true\" fillColorMode=\"1\" fillOpaqueOnly=\"false\" "
            "fillColor=\"#336699ff\"/>"
            "<plane enabled=\"true\" nx=\"0.000000\" ny=\"0.000000\" nz=\"2.000000\" "
            "d=\"3.500000\"/>"
            "<plane enabled=\"false\" nx=\"0.000000\" ny=\"0.000000\" nz=\"0.000000\" "
            "d=\"0.000000\"/>"
            "<line x1=\"1.000\" y1=\"2.000\" x2=\"3.000\" y2=\"4.000\"><pen>%3</pen></line>"
            "<rect x1=\"10.000\" y1=\"20.000\" x2=\"30.000\" y2=\"40.000\">"
            "<pen>%3</pen><brush>%4</brush></rect>"
            "<oval x1=\"-1.000\" y1=\"-2.000\" x2=\"3.000\" y2=\"4.000\"><pen/></oval>"
            "<arrow x1=\"0.000\" y1=\"0.000\" x2=\"50.000\" y2=\"50.000\" "
            "arrowHeadType=\"1\"><pen>%3</pen></arrow>"
            "<text x1=\"5.000\" y1=\"6.000\"><content>Note &amp; more</content>"
            "<pen>%3</pen></text>"
            "<draw><p x=\"1.00\" y=\"2.00\"/><p x=\"3.50\" y=\"4.25\"/><pen>%3</pen></draw>")
            .arg(pngHex(filledImage(40, 30, Qt::red)), pngHex(filledImage(120, 90, Qt::blue)),
                penHex, brushHex));
}

} // namespace

// Each slot builds its own viewpoints and models, so no state passes from one test to the next. A
// slot whose name ends in "_data" supplies the rows for the slot with the same name without that
// ending.
class TestViewpointXml : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryPartOfAViewpoint()
    {
        CheckedModel checked;
        QMap<QString, QString> map;
        QVERIFY(readList(checked.model, list(sampleViewpoints()), &map));
        // The identifier "a" was free in the empty model, so nothing had to be replaced.
        QVERIFY(map.isEmpty());
        QCOMPARE(checked.model.getViewpoints().size(), 1);
        const xQGLView* v = checked.model.getViewpoints().first();

        QCOMPARE(v->id, QStringLiteral("a"));
        QCOMPARE(v->name, QStringLiteral("North facade"));
        QCOMPARE(v->createdBy, QStringLiteral("anna"));
        QCOMPARE(v->created, QDateTime(QDate(2016, 3, 1), QTime(14, 5, 9)));
        QCOMPARE(v->sw, 800);
        QCOMPARE(v->sh, 600);
        QVERIFY(v->saveSel);
        QVERIFY(!v->saveVis);
        QCOMPARE(v->getAnnotation(), QStringLiteral("Check the windows"));
        QCOMPARE(v->getLongAnnotation(), QStringLiteral("Line one\nLine & two"));
        // An identifier from elsewhere survives the camera that follows it.
        QCOMPARE(v->getBcfVpID(), QStringLiteral("0b1e4b0c-9a4f-4c1e-8e57-2a1f3c6d7e8f"));
        QCOMPARE(v->getThumbnail().size(), QSize(40, 30));
        QCOMPARE(v->getLargeThumbnail().size(), QSize(120, 90));
        QCOMPARE(v->getLargeThumbnail().toImage().pixelColor(5, 5), QColor(Qt::blue));
        // The preview handed to the model is the large picture of 120 by 90, not the 40 by 30
        // thumbnail.
        QCOMPARE(checked.model.savedImages.value(QStringLiteral("a")), QSize(120, 90));

        const xQGLCamera& camera = v->camera;
        QCOMPARE(camera.getFar(), 30000.0);
        QCOMPARE(camera.getNear(), 0.1);
        QCOMPARE(camera.getAngle(), 45.0);
        QCOMPARE(camera.getOrthoHeight(), 12.5);
        QCOMPARE(camera.getProjection(), 1);
        QCOMPARE(camera.getEye(), Point(10.0, -20.0, 5.0));
        QCOMPARE(camera.getPointOfInterest(), Point(0.0, 0.0, 1.5));
        QCOMPARE(camera.getUp(), Point(0.0, 0.0, 1.0));

        QVERIFY(!v->clipOptions.drawEdges());
        // The file puts alpha last: 00 ff 00 0a gives red 0, green 255, blue 0, alpha 10. QColor's
        // own eight-digit form has alpha first, so parsing the text directly would give another
        // colour.
        QCOMPARE(v->clipOptions.edgeColor(), QColor(0, 255, 0, 10));
        QCOMPARE(v->clipOptions.edgeWidth(), 3);
        QCOMPARE(v->clipOptions.fillColorMode(), 1);
        QVERIFY(!v->clipOptions.fillOpaqueOnly());
        QCOMPARE(v->clipOptions.fillColor(), QColor(0x33, 0x66, 0x99));

        // The first plane's flag decides over "clp"; its normal is normalised; the zero plane
        // of an unset slot stays the zero plane.
        QVERIFY(v->isClipPlaneActive(0));
        QCOMPARE(v->getClipPlane(0).normal, Point(0.0, 0.0, 1.0));
        QCOMPARE(v->getClipPlane(0).d, 3.5);
        QVERIFY(!v->isClipPlaneActive(1));
        QCOMPARE(v->getClipPlane(1).normal, Point(0.0, 0.0, 0.0));

        QCOMPARE(v->redliningItems.size(), 6);
        // The cast checks the class and type() checks the tag the item reports; both have to
        // agree. The items are expected in the order of their elements.
        const auto* line = dynamic_cast<const xqtgl::RedliningLine*>(v->redliningItems.at(0));
        QVERIFY(line && line->type() == RedliningItem::LineType);
        QCOMPARE(line->line.p2, geometry2D::Point(3.0, 4.0));
        QCOMPARE(line->pen, unusualPen());
        const auto* rect = dynamic_cast<const xqtgl::RedliningRect*>(v->redliningItems.at(1));
        QVERIFY(rect && rect->type() == RedliningItem::RectType);
        QCOMPARE(rect->brush, QBrush(Qt::yellow));
        const auto* oval = dynamic_cast<const xqtgl::RedliningOval*>(v->redliningItems.at(2));
        QVERIFY(oval);
        QCOMPARE(oval->rect.p1, geometry2D::Point(-1.0, -2.0));
        // An empty pen element leaves the item's own pen.
        QCOMPARE(oval->pen, QPen());
        const auto* arrow = dynamic_cast<const xqtgl::RedliningArrow*>(v->redliningItems.at(3));
        QVERIFY(arrow);
        QCOMPARE(arrow->arrowHeadType, int(xqtgl::RedliningArrow::TriangleHead));
        const auto* text = dynamic_cast<const xqtgl::RedliningText*>(v->redliningItems.at(4));
        QVERIFY(text);
        QCOMPARE(text->text, QStringLiteral("Note & more"));
        QCOMPARE(text->position, geometry2D::Point(5.0, 6.0));
        QCOMPARE(text->pen, unusualPen());
        const auto* draw = dynamic_cast<const xqtgl::RedliningDraw*>(v->redliningItems.at(5));
        QVERIFY(draw);
        QCOMPARE(draw->points,
            QList<geometry2D::Point>({geometry2D::Point(1.0, 2.0), geometry2D::Point(3.5, 4.25)}));
        QCOMPARE(draw->pen, unusualPen());
    }

    void writesNumbersAndColoursInTheFileForm()
    {
        // German writes a decimal comma, so any number formatted through the default locale would
        // come out as "12,5" and break the file form.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::unique_ptr<xQGLView> viewpoint = richViewpoint();
        viewpoint->clipOptions.setFillColor(QColor(255, 0, 0));
        const QString text = viewpointText(*viewpoint);
        // Set back before the first check, because a failed QVERIFY returns from the function at
        // once and would leave the German locale in force for the tests that follow.
        QLocale::setDefault(QLocale::c());

        QVERIFY2(text.contains(QLatin1String("far=\"30000.000\"")), qPrintable(text));
        // The number of decimals depends on the element: four for eye, six for up and plane
        // values, three for far, and two for the points of a drawn line.
        QVERIFY(text.contains(QLatin1String("<eye x=\"1.5000\" y=\"-20.2500\" z=\"5.0000\"/>")));
        QVERIFY(text.contains(QLatin1String("<up x=\"0.000000\" y=\"0.000000\" z=\"1.000000\"/>")));
        QVERIFY(text.contains(QLatin1String("edgeColor=\"#00ff000a\"")));
        QVERIFY(text.contains(QLatin1String("fillColor=\"#ff0000ff\"")));
        QVERIFY(text.contains(QLatin1String("created=\"2016-03-01T14:05:09\"")));
        QVERIFY(text.contains(QLatin1String("<p x=\"3.50\" y=\"4.25\"/>")));
        QVERIFY(text.contains(QLatin1String("<plane enabled=\"true\" nx=\"0.000000\" "
                                            "ny=\"0.000000\" nz=\"1.000000\" d=\"3.500000\"/>")));
        // The attributes of "vpt" in their order.
        QVERIFY(text.contains(QRegularExpression(
            QStringLiteral("<vpt name=\"[^\"]*\" ID=\"rich-id\" clp=\"true\" created=\"[^\"]*\" "
                           "createdBy=\"anna\" "
                           "sw=\"800\" sh=\"600\" saveSel=\"true\" saveVis=\"false\">"))));
        // The children in their order.
        QStringList order;
        // The first call enters "vpt", and each later one moves to its next child. Skipping the
        // rest of the child keeps nested elements such as "eye" or "p" out of the list.
        QXmlStreamReader reader(text);
        reader.readNextStartElement();
        while (reader.readNextStartElement()) {
            order.append(reader.name().toString());
            reader.skipCurrentElement();
        }
        // Six planes are expected although only two were set. Every slot is written, because a
        // plane's position is the only thing that tells which slot it belongs to.
        QCOMPARE(order.join(QLatin1Char(' ')),
            QStringLiteral("annotation longAnnotation bcfVpID thumb largeThumb camera clipoptions "
                           "plane plane plane plane plane plane line rect oval arrow text draw"));
    }

    // Comparing texts covers every value the writer puts out, without naming each one. The three
    // viewpoints cover the picture cases: both pictures, none, and a small one only.
    void writeReadWriteGivesTheSameText()
    {
        std::unique_ptr<xQGLView> rich = richViewpoint();
        // A plane that is not finite is written as the zero plane, which reads back.
        rich->setClipPlane(Plane(Point(0.0, 0.0, 0.0), 1.0), 5);
        xQGLView plain(QStringLiteral("plain-id"), QString(), QDateTime());
        xQGLView thumbnailOnly(QStringLiteral("thumb-id"), QString(), QDateTime());
        thumbnailOnly.setThumbnail(QPixmap::fromImage(filledImage(9, 6, Qt::green)), false);
        const QString first = listText({rich.get(), &plain, &thumbnailOnly});

        CheckedModel checked;
        QString error;
        QVERIFY2(readList(checked.model, first, nullptr, &error), qPrintable(error));
        const QList<xQGLView*> read = checked.model.getViewpoints();
        QCOMPARE(read.size(), 3);
        // Holds for the third viewpoint too. Its first text already carries the small picture as
        // the large one, so having a real large thumbnail after reading changes nothing in the
        // second text.
        QCOMPARE(listText(read.toVector()), first);
        QVERIFY(std::isfinite(read.first()->getClipPlane(5).normal.x));
        // A viewpoint without any picture stays without; one without a large thumbnail is
        // written with its thumbnail in its place and has it as its large thumbnail then.
        QVERIFY(read.at(1)->getThumbnail().isNull());
        QVERIFY(read.at(1)->getLargeThumbnail().isNull());
        QCOMPARE(read.at(2)->getLargeThumbnail().size(), QSize(9, 6));
        QCOMPARE(checked.model.savedImages.value(QStringLiteral("thumb-id")), QSize(9, 6));
    }

    // A viewpoint whose BCF identifier is its fingerprint must go on following the camera after a
    // reload. If the reader stored the text as a fixed identifier, the value would stay the same
    // when the camera moves.
    void aFingerprintFollowsTheCameraAfterReading()
    {
        xQGLView written(QStringLiteral("fp"), QString(), QDateTime());
        xQGLCamera camera;
        camera.setEye(Point(5.0, 5.0, 5.0));
        written.setCamera(camera);
        const QString text = list(viewpointText(written));

        // Once with its own identifier, once with a new one because the model holds it.
        CheckedModel checked;
        QVERIFY(readList(checked.model, text, nullptr));
        QVERIFY(readList(checked.model, text, nullptr));
        for (xQGLView* read : checked.model.getViewpoints()) {
            QCOMPARE(read->getBcfVpID(), read->fingerprint());
            // The camera is shared by both rounds, so the eye goes from x 5 to 6 for the first
            // viewpoint and to 7 for the second. Each one therefore gets a camera that differs
            // from the one it was read with.
            camera.setEye(camera.getEye() + Point(1.0, 0.0, 0.0));
            read->setCamera(camera);
            QCOMPARE(read->getBcfVpID(), read->fingerprint());
        }
    }

    void legacyAndEdgeForms_data()
    {
        // "attributes" and "children" are put into one "vpt" element. The first word of "expected"
        // also chooses what the test looks at, so a new row has to start with a word that
        // describe() knows or fall under its item count.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("expected");

        const QString clipOptions = QStringLiteral("opaque %1 width %2 fill %3");
        QTest::newRow("fillMode 1 alone")
            << QString() << QStringLiteral("<clipoptions fillMode=\"1\"/>")
            << clipOptions.arg(
                   QStringLiteral("false"), QStringLiteral("2"), QStringLiteral("#647882"));
        // Taken alone, the two attributes would give different results. The expected "false" shows
        // that fillOpaqueOnly decides when both are there.
        QTest::newRow("fillOpaqueOnly wins over fillMode")
            << QString() << QStringLiteral("<clipoptions fillMode=\"0\" fillOpaqueOnly=\"false\"/>")
            << clipOptions.arg(
                   QStringLiteral("false"), QStringLiteral("2"), QStringLiteral("#647882"));
        // Values that can be read but not used do not make the read fail. Width 0 leaves 2, and a
        // colour with too few digits leaves #647882.
        QTest::newRow("edge width 0 and a short fill colour keep the defaults")
            << QString() << QStringLiteral("<clipoptions edgeWidth=\"0\" fillColor=\"#1234\"/>")
            << clipOptions.arg(
                   QStringLiteral("true"), QStringLiteral("2"), QStringLiteral("#647882"));
        QTest::newRow("fill colour without alpha takes the blue digits")
            << QString() << QStringLiteral("<clipoptions edgeWidth=\"-3\" fillColor=\"#123456\"/>")
            << clipOptions.arg(
                   QStringLiteral("true"), QStringLiteral("2"), QStringLiteral("#123456"));

        // Reports whether slots 0 and 5, the first and the last, are active, and the normal of
        // slot 0.
        const QString planes = QStringLiteral("active %1 %2 plane0 %3");
        const QString zeroPlane
            = QStringLiteral("<plane enabled=\"%1\" nx=\"0\" ny=\"0\" nz=\"0\" d=\"0\"/>");
        // Without any plane element, "clp" alone switches on slot 0, whose plane remains the zero
        // plane.
        QTest::newRow("clp alone")
            << QStringLiteral("clp=\"true\"") << QString()
            << planes.arg(QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("0,0,0"));
        QTest::newRow("clp with planes") << QStringLiteral("clp=\"1\"") << zeroPlane.arg("false")
                                         << planes.arg(QStringLiteral("false"),
                                                QStringLiteral("false"), QStringLiteral("0,0,0"));
        // The six zero planes fill slots 0 to 5. Had the seventh replaced the first or the last
        // one, an active flag or the normal 1,0,0 would show it.
        QTest::newRow("a seventh plane is dropped")
            << QString()
            << zeroPlane.arg("false").repeated(6)
                + QStringLiteral("<plane enabled=\"true\" nx=\"1\" ny=\"0\" nz=\"0\" d=\"4\"/>")
            << planes.arg(
                   QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("0,0,0"));
        // Five planes come first, so this one lands in slot 5. The capital letters in "TRUE" do
        // not matter.
        QTest::newRow("the sixth plane counts")
            << QString()
            << zeroPlane.arg("false").repeated(5)
                + QStringLiteral("<plane enabled=\"TRUE\" nx=\"0\" ny=\"3\" nz=\"0\" d=\"4\"/>")
            << planes.arg(QStringLiteral("false"), QStringLiteral("true"), QStringLiteral("0,0,0"));

        // A number left out reads as 0.
        QTest::newRow("a plane without nx")
            << QString()
            << QStringLiteral("<plane enabled=\"true\" ny=\"3\" nz=\"0\" d=\"4\"/>")
                + zeroPlane.arg("false").repeated(5)
            << planes.arg(QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("0,1,0"));
        QTest::newRow("a rect without x2")
            << QString() << QStringLiteral("<rect x1=\"1\" y1=\"2\" y2=\"4\"><pen/></rect>")
            << QStringLiteral("items 1");
        // The pen comes before the points here, while the writer puts it after them; the item is
        // accepted in this order as well.
        QTest::newRow("a drawn point without y")
            << QString() << QStringLiteral("<draw><pen/><p x=\"3.5\"/><p x=\"1\" y=\"2\"/></draw>")
            << QStringLiteral("items 1");

        QTest::newRow("arrow without head type")
            << QString()
            << QStringLiteral("<arrow x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><pen/></arrow>")
            << QStringLiteral("head 2");
        QTest::newRow("empty annotation keeps the annotation")
            << QString() << QStringLiteral("<annotation/><longAnnotation></longAnnotation>")
            << QStringLiteral("annotation before|long before");
        QTest::newRow("empty save flags keep the flags") << QStringLiteral(
            "saveSel=\"\" saveVis=\"\"") << QString() << QStringLiteral("sel true vis false");
        // Both flags change from what the test sets beforehand: "yes" turns true into false, and "
        // True " counts as true despite its spaces and capital letter.
        QTest::newRow("save flags other than true are false")
            << QStringLiteral("saveSel=\"yes\" saveVis=\" True \"") << QString()
            << QStringLiteral("sel false vis true");
        QTest::newRow("camera without anything keeps the default camera")
            << QString() << QStringLiteral("<camera/>") << QStringLiteral("default camera");
        // With no large picture, the preview falls back to the thumbnail, while the large
        // thumbnail itself stays empty.
        QTest::newRow("thumbnail only")
            << QString()
            << QStringLiteral("<thumb>%1</thumb>").arg(pngHex(filledImage(7, 5, Qt::green)))
            << QStringLiteral("thumb 7x5 large 0x0 preview 7x5");
        // Unreadable picture data costs only the picture. The viewpoint is still read, unlike one
        // with an unreadable number.
        QTest::newRow("bytes that are no picture")
            << QString() << QStringLiteral("<thumb>0102zz03</thumb><largeThumb/>")
            << QStringLiteral("thumb 0x0 large 0x0 preview 0x0");
        // The reader looks inside an element it does not know, so the nested line becomes an item
        // of the viewpoint.
        QTest::newRow("unknown elements are read through")
            << QString()
            << QStringLiteral("<extra><line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/></extra>")
            << QStringLiteral("items 1");
    }

    void legacyAndEdgeForms()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QString, expected);

        // The viewpoint starts with values that are not empty, and with the two flags opposed.
        // This lets a row tell a value that was kept from one that was cleared or set.
        xQGLView viewpoint(QStringLiteral("a"), QString(), QDateTime());
        viewpoint.setAnnotation(QStringLiteral("annotation before"));
        viewpoint.setLongAnnotation(QStringLiteral("long before"));
        viewpoint.saveSel = true;
        viewpoint.saveVis = false;
        QVERIFY(readInto(viewpoint, vpt(attributes, children)));

        // Describes the part of the viewpoint chosen by the first word, in the same format as the
        // expected text. A mismatch then shows the actual values in the failure message.
        const auto describe = [&viewpoint](const QString& of) -> QString {
            const xqtgl::ClippingOptions& o = viewpoint.clipOptions;
            if (of == QLatin1String("opaque"))
                return QStringLiteral("opaque %1 width %2 fill %3")
                    .arg(basic::boolToString(o.fillOpaqueOnly()))
                    .arg(o.edgeWidth())
                    .arg(o.fillColor().name());
            if (of == QLatin1String("active")) {
                // Whole numbers print without decimals here, so a normal read as (0, 3, 0) and
                // scaled to length 1 appears as "0,1,0".
                const Point n = viewpoint.getClipPlane(0).normal;
                return QStringLiteral("active %1 %2 plane0 %3,%4,%5")
                    .arg(basic::boolToString(viewpoint.isClipPlaneActive(0)),
                        basic::boolToString(viewpoint.isClipPlaneActive(5)))
                    .arg(n.x)
                    .arg(n.y)
                    .arg(n.z);
            }
            if (of == QLatin1String("head"))
                return QStringLiteral("head %1").arg(
                    static_cast<const xqtgl::RedliningArrow*>(viewpoint.redliningItems.value(0))
                        ->arrowHeadType);
            if (of == QLatin1String("annotation"))
                return viewpoint.getAnnotation() + QLatin1Char('|') + viewpoint.getLongAnnotation();
            if (of == QLatin1String("sel"))
                return QStringLiteral("sel %1 vis %2")
                    .arg(basic::boolToString(viewpoint.saveSel),
                        basic::boolToString(viewpoint.saveVis));
            if (of == QLatin1String("default"))
                return viewpoint.camera == xQGLCamera() ? QStringLiteral("default camera")
                                                        : QStringLiteral("changed camera");
            if (of == QLatin1String("thumb")) {
                const auto size = [](const QPixmap& p) {
                    return QStringLiteral("%1x%2").arg(p.width()).arg(p.height());
                };
                return QStringLiteral("thumb %1 large %2 preview %3")
                    .arg(size(viewpoint.getThumbnail()), size(viewpoint.getLargeThumbnail()),
                        size(viewpoint.getPreview()));
            }
            // Reached for "items" and for any word not handled above.
            return QStringLiteral("items %1").arg(viewpoint.redliningItems.size());
        };
        // Cuts off the first word, so "thumb 7x5 large 0x0 preview 7x5" asks for "thumb" and must
        // be matched in full.
        QCOMPARE(describe(expected.section(QLatin1Char(' '), 0, 0)), expected);
    }

    void identifiersAreKeptUniqueAndReplacementsMapped()
    {
        CheckedModel checked;
        // Takes the identifier before the list is read, so the first and the last viewpoint of the
        // list both clash with it.
        checked.add(QStringLiteral("used"), QStringLiteral("old"));
        QMap<QString, QString> map;
        const QString xml
            = list(QStringLiteral("<vpt ID=\"used\" name=\"1\"/><vpt name=\"2\"/>"
                                  "<vpt ID=\"\" name=\"3\"/><vpt ID=\"twice\" name=\"4\"/>"
                                  "<vpt ID=\"twice\" name=\"5\"/>"
                                  "<vpt ID=\"used\" name=\"6\"/>"));
        QVERIFY(readList(checked.model, xml, &map));
        const QList<xQGLView*> all = checked.model.getViewpoints();
        QCOMPARE(all.size(), 7);
        QStringList names;
        for (const xQGLView* viewpoint : all)
            names.append(viewpoint->name);
        // New viewpoints go behind the existing one, in the order of the document. The indexes
        // used below depend on this.
        QCOMPARE(names.join(QLatin1Char(',')), QStringLiteral("old,1,2,3,4,5,6"));
        const QStringList ids = checked.ids();
        // A set drops duplicates, so seven entries prove that all seven identifiers differ,
        // including those made for the missing and the empty one.
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 7);
        // The first "twice" keeps its identifier and the second gets a new one. Neither appears in
        // the map, because that clash arose within the list itself.
        QCOMPARE(all.at(4)->id, QStringLiteral("twice"));
        QVERIFY(!all.at(2)->id.isEmpty());
        // Only an identifier the model used gets an entry; the later viewpoint overwrites it.
        QCOMPARE(map.keys(), QStringList({QStringLiteral("used")}));
        QCOMPARE(map.value(QStringLiteral("used")), all.at(6)->id);
    }

    void anEmptyListReadsNothing()
    {
        QCOMPARE(listText({}).trimmed(), QStringLiteral("<viewpointlist/>"));
        CheckedModel checked;
        QMap<QString, QString> map;
        // Tries the self-closing form, then the form with separate tags inside an enclosing
        // element. Both must leave the reader on the list's end tag, which Qt reports for a
        // self-closing element as well.
        QVERIFY(readList(checked.model, QStringLiteral("<viewpointlist/>"), &map));
        QVERIFY(readList(checked.model, list(QString()), &map));
        QVERIFY(map.isEmpty());
        QCOMPARE(checked.model.getViewpoints().size(), 0);
    }

    // A damaged list adds the viewpoints read whole before the damage, and none that it cuts
    // through or whose values it spoils.
    void damagedDocumentsKeepTheWholeViewpoints_data()
    {
        QTest::addColumn<QString>("xml");
        // Counts the viewpoints added from the document, not the one that the test puts into the
        // model beforehand.
        QTest::addColumn<int>("kept");

        const QString whole = list(sampleViewpoints());
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << 0;
        // The cut comes after the closing tag of the viewpoint, so that one is whole and stays,
        // although the missing end of the list is still an error.
        QTest::newRow("truncated after the last viewpoint")
            << whole.left(whole.indexOf(QLatin1String("</viewpointlist>"))) << 1;
        QTest::newRow("not a number") << list(sampleViewpoints().replace(
            QLatin1String("far=\"30000.000\""), QLatin1String("far=\"far away\"")))
                                      << 0;
        // Qt's number parsing accepts "inf" and "nan", so a successful conversion is not enough
        // and the reader has to refuse such values itself.
        QTest::newRow("not finite") << list(sampleViewpoints().replace(
            QLatin1String("<eye x=\"10.0000\""), QLatin1String("<eye x=\"inf\"")))
                                    << 0;
        QTest::newRow("NaN coordinate") << list(
            sampleViewpoints().replace(QLatin1String("x1=\"5.000\""), QLatin1String("x1=\"nan\"")))
                                        << 0;
        QTest::newRow("not a whole number") << list(
            sampleViewpoints().replace(QLatin1String("sw=\"800\""), QLatin1String("sw=\"800.5\"")))
                                            << 0;
        QTest::newRow("wrong head type") << list(sampleViewpoints().replace(
            QLatin1String("arrowHeadType=\"1\""), QLatin1String("arrowHeadType=\"x\"")))
                                         << 0;
        // An empty width is an error, whereas "0" and "-3" are numbers and merely leave the
        // default width in place.
        QTest::newRow("wrong edge width") << list(sampleViewpoints().replace(
            QLatin1String("edgeWidth=\"3\""), QLatin1String("edgeWidth=\"\"")))
                                          << 0;
        // 1e300 is a finite double that parses without trouble. It is refused for its size alone.
        QTest::newRow("beyond any site") << list(sampleViewpoints().replace(
            QLatin1String("<eye x=\"10.0000\""), QLatin1String("<eye x=\"1e300\"")))
                                         << 0;
        QTest::newRow("second viewpoint damaged") << list(
            sampleViewpoints() + QStringLiteral("<vpt ID=\"b\"><camera near=\"--1\"/></vpt>"))
                                                  << 1;
        QTest::newRow("not well-formed")
            << list(QStringLiteral("<vpt ID=\"b\"><camera></vpt>")) << 0;
    }

    void damagedDocumentsKeepTheWholeViewpoints()
    {
        QFETCH(QString, xml);
        QFETCH(int, kept);
        CheckedModel checked;
        // Uses the identifier of the sample viewpoint on purpose. In the rows that keep one, the
        // clash calls for a replacement, yet the map must still come back empty because the list
        // as a whole failed.
        checked.add(QStringLiteral("a"), QStringLiteral("kept"));
        QMap<QString, QString> map;
        QString error;
        QVERIFY(!readList(checked.model, xml, &map, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(map.isEmpty());
        QCOMPARE(checked.ids().size(), 1 + kept);
        QCOMPARE(checked.ids().first(), QStringLiteral("a"));
        if (kept > 0)
            QCOMPARE(checked.model.getViewpoints().last()->name, QStringLiteral("North facade"));
        // A picture may be stored only once its viewpoint has been accepted. Saving it as soon as
        // it is read would leave an entry for a viewpoint that was then dropped.
        QCOMPARE(checked.model.savedImages.size(), kept);
    }

    void aDamagedViewpointLeavesTheViewpointAlone()
    {
        std::unique_ptr<xQGLView> viewpoint = richViewpoint();
        const QString before = viewpointText(*viewpoint);
        QSignalSpy cameraChanges(&viewpoint->camera, &xQGLCamera::changed);
        // The damage sits in the last child, after a valid name, width, annotation and camera. The
        // reader must therefore hold everything back until the element has been read to its end.
        QVERIFY(!readInto(*viewpoint,
            vpt(QStringLiteral("name=\"other\" sw=\"1\""),
                QStringLiteral("<annotation>new</annotation><camera far=\"5.000\"/>"
                               "<line x1=\"1\" y1=\"1\" x2=\"2\" y2=\"nan\"/>"))));
        QCOMPARE(viewpointText(*viewpoint), before);
        QCOMPARE(viewpoint->redliningItems.size(), 6);
        // Comparing the text alone would miss a camera that was changed and then put back. The
        // signal count rules that out, so nobody listening to the camera sees a passing state.
        QCOMPARE(cameraChanges.count(), 0);
    }

    void theCameraReaderAssignsOnce()
    {
        xQGLCamera camera;
        QSignalSpy changes(&camera, &xQGLCamera::changed);
        // The first eye is 0.005 away from the point of interest, below the limit of 0.01, and is
        // passed over without an error. The second eye is then taken. The point of interest comes
        // first so that there is something to measure against.
        QXmlStreamReader reader(QStringLiteral(
            "<camera far=\"100.000\" near=\"1.000\" pro=\"1\"><poi x=\"1\" y=\"2\" z=\"3\"/>"
            "<eye x=\"1\" y=\"2\" z=\"3.005\"/><eye x=\"9\" y=\"9\" z=\"9\"/></camera>"));
        reader.readNextStartElement();
        QVERIFY(camera.readXml(&reader));
        // The reader has to stop on the camera's own end tag, so that whoever reads the enclosing
        // element can go on from there.
        QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("camera"));
        // Far, near, projection and both points change, but listeners are told once, after all
        // values are in place.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(camera.getFar(), 100.0);
        QCOMPARE(camera.getProjection(), 1);
        // The eye closer than 0.01 to the point of interest read before it is refused.
        QCOMPARE(camera.getEye(), Point(9.0, 9.0, 9.0));
        QCOMPARE(camera.getPointOfInterest(), Point(1.0, 2.0, 3.0));
    }

    void readPlaneOutsideAPlaneGivesTheZeroPlane()
    {
        QXmlStreamReader reader(
            QStringLiteral("<other enabled=\"true\" nx=\"1\" ny=\"0\" nz=\"0\" d=\"2\"/>"));
        reader.readNextStartElement();
        // Starts as true, so that the check below proves the function writes false even when it
        // finds no plane.
        bool enabled = true;
        const Plane plane = xqtgl::readPlane(&reader, &enabled);
        QVERIFY(!enabled);
        QCOMPARE(plane.normal, Point(0.0, 0.0, 0.0));
        QCOMPARE(plane.d, 0.0);
        // The document has a single element, so still being on a start tag means the reader has
        // not moved and the caller can handle the element itself.
        QVERIFY(reader.isStartElement());
    }
};

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included below
// it, after the full class definition.
VELMAR_TEST(TestViewpointXml)

#include "tst_viewpointxml.moc"
