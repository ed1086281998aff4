/*
 * Writes small CityGML files, imports them through the reader or its dialog, and checks the
 * resulting objects, properties, materials, boxes and status codes. The helpers above the test
 * class build XML pieces that the cases join behind a common header; Import then runs one file on
 * its own factory and keeps the model and messages for lookups by identifier. Sample files are
 * checked twice over: against boxes that ogr2ogr computes from the same geometry, and against a
 * copy of themselves converted to degrees. Cases depending on external programs or samples skip
 * when those are not there.
 */
#include <datamodelCityGML/coordinatereference.h>
#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>
#include <datamodelCityGML/readbounds.h>
#include <datamodelCityGMLGui/importcitygmldialog.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/serializable.h>
#include <basicGui/promptservice.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// Cases append members and the closing core:CityModel tag themselves. The XML declaration must
// stay alone on the first line and name UTF-8: one data function cuts it off at the first line
// end, another swaps the encoding name. Namespaces not listed here, such as relief or bridge, are
// declared by the members that use them.
const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<core:CityModel xmlns:core=\"http://www.opengis.net/citygml/2.0\" "
                          "xmlns:bldg=\"http://www.opengis.net/citygml/building/2.0\" "
                          "xmlns:gen=\"http://www.opengis.net/citygml/generics/2.0\" "
                          "xmlns:app=\"http://www.opengis.net/citygml/appearance/2.0\" "
                          "xmlns:xAL=\"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0\" "
                          "xmlns:gml=\"http://www.opengis.net/gml\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:schemaLocation=\"http://www.opengis.net/citygml/2.0 x.xsd\">\n";

// An upright unit square in the plane y = 0, given as a closed ring of five positions that meshes
// into two triangles. With x0 = 0 and z0 = 5 the ring is 0 0 5, 1 0 5, 1 0 6, 0 0 6, 0 0 5. An
// empty id still writes the attribute, with nothing in it.
QByteArray polygon(const char* id, double x0, double z0)
{
    return QByteArray("<gml:surfaceMember><gml:Polygon gml:id=\"") + id
        + "\"><gml:exterior><gml:LinearRing><gml:posList srsDimension=\"3\">"
        + QByteArray::number(x0) + " 0 " + QByteArray::number(z0) + " " + QByteArray::number(x0 + 1)
        + " 0 " + QByteArray::number(z0) + " " + QByteArray::number(x0 + 1) + " 0 "
        + QByteArray::number(z0 + 1) + " " + QByteArray::number(x0) + " 0 "
        + QByteArray::number(z0 + 1) + " " + QByteArray::number(x0) + " 0 " + QByteArray::number(z0)
        + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>";
}

// The geometry is always of level 2, so a case must allow at least that level of detail to see it.
// The class name in type is used for the start and the end tag.
QByteArray boundary(const char* type, const char* id, const QByteArray& polygons)
{
    return QByteArray("<bldg:boundedBy><bldg:") + type + " gml:id=\"" + id
        + "\"><bldg:lod2MultiSurface><gml:MultiSurface>" + polygons
        + "</gml:MultiSurface></bldg:lod2MultiSurface></bldg:" + type + "></bldg:boundedBy>";
}

// The target is a polygon's gml:id without the "#", which is added here. Colour parts run from 0
// to 1, so "1 0 0" becomes #ff0000 in the material's name.
QByteArray x3dMaterial(const char* diffuse, const char* shininess, const char* target)
{
    return QByteArray("<app:surfaceDataMember><app:X3DMaterial><app:shininess>") + shininess
        + "</app:shininess><app:diffuseColor>" + diffuse + "</app:diffuseColor><app:target>#"
        + target + "</app:target></app:X3DMaterial></app:surfaceDataMember>";
}

// The text in UTF-16, little end first, behind its byte order mark.
QByteArray utf16(const QString& text)
{
    // IgnoreHeader keeps the codec from writing a byte order mark of its own, since the mark is
    // put in front by hand below.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return "\xFF\xFE"
        + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text.constData(), text.size(), &state);
}

// A global appearance, a member of the city model itself. The form that stands inside a building
// is built separately by the case that needs it.
QByteArray appearance(const QByteArray& members)
{
    return "<app:appearanceMember><app:Appearance><app:theme>t</app:theme>" + members
        + "</app:Appearance></app:appearanceMember>";
}

// One import of a file on its own factory, the progress lines kept.
struct Import : basic::IProgress
{
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    // Warnings arrive here as well as errors, so a run with status 1 may still have entries in
    // this list.
    void error(const QString& text) override { errors << text; }

    // Reads the file into the member factory and then moves the model out of it. The lookups below
    // dereference the model, so they may be called only after an import that made one.
    void run(const QString& path)
    {
        datamodelCityGML::DataCityGML reader(nullptr);
        reader.importFile(&factory, path, status, this);
        // The unique_ptr becomes the owner and the factory's pointer is cleared, so that just one
        // of them deletes the model. After a failed import both are simply null.
        model.reset(factory.model);
        factory.model = nullptr;
    }
    // Gives null both for an unknown identifier and for an object of another class, which is why
    // cases use it to check that a surface is missing.
    Surface* surface(const QString& id) const
    {
        return dynamic_cast<Surface*>(model->getRepository()->getObject(id));
    }
    // The data type is part of the lookup, so a value stored under another type counts as absent.
    // Absence comes back as an invalid QVariant, to be told from an empty text.
    QVariant property(const QString& id, const char* name, int dataType) const
    {
        const model::IProperty* value
            = model->getRepository()->getProperty(id, QLatin1String(name), dataType);
        return value ? value->getValue() : QVariant();
    }
    GeometricContainer* container(const QString& id) const
    {
        return dynamic_cast<GeometricContainer*>(model->getRepository()->getObject(id));
    }

    // Declared before the model, so the model is destroyed first, while the factory that made it
    // still exists.
    datamodelCityGML::Factory factory;
    basic::ErrorCode status;
    std::unique_ptr<domainGeometry3D::Model> model;
    QStringList messages;
    QStringList errors;
};

// The surfaces below a container, at any depth.
QList<Surface*> surfacesBelow(const model::IContainer* container)
{
    QList<Surface*> surfaces;
    for (model::IContainerObject* child : container->getChildren()) {
        // Two separate tests and no else: an object that is both surface and container would be
        // counted and also searched.
        if (auto* surface = dynamic_cast<Surface*>(child))
            surfaces << surface;
        if (auto* inner = dynamic_cast<const model::IContainer*>(child))
            surfaces += surfacesBelow(inner);
    }
    return surfaces;
}

// Takes in every vertex of the surfaces, whether a triangle uses it or not. A container without
// surfaces gives a box that was never extended.
geometry3D::BoundingBox boxOf(const model::IContainer* container)
{
    geometry3D::BoundingBox box;
    for (Surface* surface : surfacesBelow(container)) {
        for (int i = 0; i < surface->getVertexCount(); ++i)
            box.extend(*surface->getVertex(i));
    }
    return box;
}

// What an import made, object by object: class, identifier (generated parts as "*"), name,
// parent, properties and, for a surface, its triangles and material; sorted.
QStringList modelLines(const domainGeometry3D::Model& model)
{
    // Generated identifiers differ from run to run, so each GUID is replaced by "*" before two
    // models are compared.
    static const QRegularExpression guid(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    const model::Repository& repository = *model.getRepository();
    QStringList lines;
    for (model::Element* object : repository.getObjects()) {
        // The spelling of typeid names depends on the compiler, but it is the same throughout one
        // process, and the lines are compared nowhere else.
        QString line = QString::fromLatin1(typeid(*object).name()) + QLatin1Char('|')
            + QString(object->getID()).replace(guid, QStringLiteral("*")) + QLatin1Char('|')
            + object->getName();
        // A parent that is no Element, and so has no identifier, adds nothing to the line.
        if (const auto* parent = dynamic_cast<const model::Element*>(object->getParent()))
            line += QLatin1Char('|') + QString(parent->getID()).replace(guid, QStringLiteral("*"));
        QVector<model::IProperty*> values;
        repository.getProperties(object->getID(), values);
        QStringList texts;
        for (const model::IProperty* value : qAsConst(values))
            texts << value->getKeyString() + QLatin1Char('=') + value->toString();
        // Sorted so that the order in which the repository hands out properties does not count as
        // a difference.
        texts.sort();
        line += QLatin1Char('|') + texts.join(QLatin1Char(';'));
        if (const auto* surface = dynamic_cast<const Surface*>(object)) {
            line += QStringLiteral("|%1 triangles|").arg(surface->getTriangleCount())
                + (surface->getMaterial() ? surface->getMaterial()->getName() : QString());
        }
        lines << line;
    }
    // Sorting removes the order of the objects from the comparison, but equal lines stay in the
    // list, so an object made twice still shows.
    lines.sort();
    return lines;
}

// The objects whose geometry the sample check compares: boundary surfaces, openings, the
// features themselves and TIN reliefs.
bool isOwner(const QStringRef& name)
{
    // Local names without prefix, as QXmlStreamReader::name returns them, so the choice of prefix
    // in a sample file does not matter.
    static const QStringList owners {"WallSurface", "RoofSurface", "GroundSurface",
        "ClosureSurface", "OuterCeilingSurface", "OuterFloorSurface", "Window", "Door", "Building",
        "BuildingPart", "TINRelief"};
    return owners.contains(name.toString());
}

// Copies every surface aggregate of the file, as it stands, into a simple feature collection
// that GDAL reads as one layer "Item" with the identifier of the object that owns it.
int writeGeometryFragments(const QString& file, const QString& target)
{
    const QByteArray content = testSupport::readFile(file);
    // The reader works on this same QString, so its character offsets can be used as positions in
    // the text further down. Offsets from a reader on the raw bytes need not match.
    const QString text = QString::fromUtf8(content);
    QXmlStreamReader xml(text);
    // Two stacks: owners holds the identifiers of the open owner elements, ownerFlags one entry
    // for each open element, saying whether it added an owner. The flag tells the end tag whether
    // an owner has to be taken off.
    QStringList owners;
    QList<bool> ownerFlags;
    QString rootNamespaces;
    QString out;
    int count = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (!ownerFlags.isEmpty() && ownerFlags.takeLast())
                owners.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // The fragments are torn out of their document, so the prefixes they use are declared
        // again on the new root. They come from the first element that declares any, normally the
        // root.
        if (rootNamespaces.isEmpty()) {
            for (const QXmlStreamNamespaceDeclaration& declaration : xml.namespaceDeclarations())
                rootNamespaces += QStringLiteral(" xmlns:%1=\"%2\"")
                                      .arg(declaration.prefix().toString(),
                                          declaration.namespaceUri().toString());
        }
        const QString id = xml.attributes().value(QLatin1String("gml:id")).toString();
        // An owner without identifier stands for its own geometry, which is then not compared.
        const bool owner = isOwner(xml.name());
        // An empty identifier is pushed too. It hides the owner outside it, so geometry of a
        // nameless window is not booked to the building.
        if (owner)
            owners.append(id);
        ownerFlags.append(owner);
        const QStringRef name = xml.name();
        if (owners.isEmpty() || owners.last().isEmpty()
            || (name != QLatin1String("MultiSurface") && name != QLatin1String("CompositeSurface")
                && name != QLatin1String("TriangulatedSurface")))
            continue;
        // The element's own text: from its "<" up to the end of its end tag.
        const qint64 tagEnd = xml.characterOffset();
        // The offset lies just behind the start tag. Since "<" can't stand inside an attribute
        // value, the last one before the offset is where this tag begins.
        const qint64 begin = text.lastIndexOf(QLatin1Char('<'), int(tagEnd) - 1);
        // Jumps to the end tag, so aggregates nested inside this one are part of its fragment and
        // not written a second time.
        xml.skipCurrentElement();
        // The end tag was consumed by the skip and never reaches the branch at the top of the
        // loop, so its flag is removed here. An aggregate is no owner, so the owner stack stays as
        // it is.
        ownerFlags.removeLast();
        const qint64 end = xml.characterOffset();
        QString fragment = text.mid(int(begin), int(end - begin));
        // The fragment stands without the coordinate dimension that its surroundings give.
        const int tagClose = fragment.indexOf(QLatin1Char('>'));
        // The attribute goes in before the first blank of the start tag, or before its ">" if it
        // has no attributes: a tag with a gml:id gets srsDimension in front of it.
        if (!fragment.left(tagClose).contains(QLatin1String("srsDimension")))
            fragment.insert(fragment.indexOf(QLatin1Char(' ')) > 0
                        && fragment.indexOf(QLatin1Char(' ')) < tagClose
                    ? fragment.indexOf(QLatin1Char(' '))
                    : tagClose,
                QStringLiteral(" srsDimension=\"3\""));
        // Both values go into one arg call, which fills the places in a single pass. With chained
        // calls, a percent sign and digit inside an identifier or fragment could be taken for a
        // placeholder.
        out += QStringLiteral("<gml:featureMember><x:Item><x:fid>%1</x:fid><x:geom>%2</x:geom>"
                              "</x:Item></gml:featureMember>\n")
                   .arg(owners.last(), fragment);
        ++count;
    }
    QFile output(target);
    // Also gives 0, as for a file without fragments; the caller requires a count above 0.
    if (!output.open(QIODevice::WriteOnly))
        return 0;
    output.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:Collection "
                                "xmlns:x=\"urn:x\"%1>\n%2</x:Collection>\n")
                     .arg(rootNamespaces, out)
                     .toUtf8());
    return count;
}

// The union of the boxes of GDAL's geometries by identifier, from its CSV with WKT.
QHash<QString, geometry3D::BoundingBox> boxesFromCsv(const QString& path)
{
    // Each useful line is a quoted WKT geometry followed by attributes, the identifier last:
    // "POLYGON Z ((0 0 5,1 0 5,1 0 6))",R1 adds three points to the box of R1.
    QHash<QString, geometry3D::BoundingBox> boxes;
    const QStringList lines = QString::fromUtf8(testSupport::readFile(path)).split('\n');
    const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?"));
    // Starts at 1 because the first line holds the column names.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int open = line.indexOf(QLatin1Char('('));
        const int close = line.lastIndexOf(QLatin1Char(')'));
        // Passes over lines without coordinates, such as the empty one after the last line end.
        if (open < 0 || close < open)
            continue;
        const QString fid = line.mid(close + 1).section(QLatin1Char(','), -1).remove('"').trimmed();
        QVector<double> values;
        auto match = number.globalMatch(line.mid(open, close - open));
        while (match.hasNext())
            values.append(match.next().captured().toDouble());
        // The index operator creates an empty box at the first use of an identifier, so several
        // rows of one owner join into one box.
        geometry3D::BoundingBox& box = boxes[fid];
        // The WKT is three-dimensional, so the numbers come in threes; an incomplete rest is
        // ignored.
        for (int k = 0; k + 2 < values.size(); k += 3)
            box.extend(geometry3D::Point(values.at(k), values.at(k + 1), values.at(k + 2)));
    }
    return boxes;
}

// A linear map of metres to degrees about a point in Tokyo, latitude first as EPSG:6697 orders
// its axes: the sample files as a city model in geographic coordinates would give them.
struct DegreeMap
{
    // The origin of the map in metres. toDegrees sets it from the file it converts, so metres()
    // gives the file's own positions only after that call.
    double x0 = 0.0;
    double y0 = 0.0;
    static constexpr double lat0 = 35.68;
    static constexpr double lon0 = 139.76;
    static constexpr double perDegree = 111195.0;
    // A degree of longitude shrinks with the cosine of the latitude: at 35.68 degrees the cosine
    // is about 0.812, which leaves about 90300 m out of 111195.
    double lonScale() const { return perDegree * std::cos(lat0 * M_PI / 180.0); }

    // The metres of a vertex read from the degree file: x from longitude, y from latitude.
    geometry3D::Point metres(const geometry3D::Point& degrees) const
    {
        // The exact inverse of the formula in toDegrees. The axes cross over: the imported x is a
        // latitude and gives y in metres, the imported y is a longitude and gives x.
        return geometry3D::Point(
            x0 + (degrees.y - lon0) * lonScale(), y0 + (degrees.x - lat0) * perDegree, degrees.z);
    }

    // The file with every coordinate triple as latitude, longitude and height, and every
    // reference system named as EPSG:6697.
    QByteArray toDegrees(const QByteArray& content)
    {
        QString text = QString::fromUtf8(content);
        text.replace(QRegularExpression(QStringLiteral("srsName=\"[^\"]*\"")),
            QStringLiteral("srsName=\"http://www.opengis.net/def/crs/EPSG/0/6697\""));
        // Three groups: the start tag, the numbers and the beginning of the end tag. Just the
        // second one is replaced, so attributes and identifiers of the file remain untouched.
        const QRegularExpression element(
            QStringLiteral("(<gml:(?:posList|pos|lowerCorner|upperCorner)[^>]*>)([^<]*)(</gml:)"));
        QString out;
        int last = 0;
        bool first = true;
        auto match = element.globalMatch(text);
        while (match.hasNext()) {
            const QRegularExpressionMatch found = match.next();
            const QStringList values
                = found.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QStringList mapped;
            // Takes whole triples; a rest of one or two numbers is dropped.
            for (int i = 0; i + 2 < values.size(); i += 3) {
                const double x = values.at(i).toDouble();
                const double y = values.at(i + 1).toDouble();
                // The first position of the file becomes the origin and maps to exactly 35.68,
                // 139.76. Large projected coordinates thereby turn into small differences before
                // they are scaled.
                if (first) {
                    x0 = x;
                    y0 = y;
                    first = false;
                }
                // Latitude from y comes first, then longitude from x. A point 111.195 m north of
                // the origin gets latitude 35.681. Seventeen significant digits bring a double
                // back unchanged, and the height is copied as text.
                mapped << QString::number(lat0 + (y - y0) / perDegree, 'g', 17)
                       << QString::number(lon0 + (x - x0) / lonScale(), 'g', 17)
                       << values.at(i + 2);
            }
            // Copies everything since the last replaced numbers as it stands, then adds the new
            // ones.
            out += text.mid(last, found.capturedStart(2) - last) + mapped.join(QLatin1Char(' '));
            last = found.capturedEnd(2);
        }
        out += text.mid(last);
        return out.toUtf8();
    }
};

// One row "file" per sample file of the checked-in CityGML samples.
void addSampleRows()
{
    QTest::addColumn<QString>("file");
    const QDir samples(testSupport::dataPath(QStringLiteral("formats/citygml/samples")));
    // Each row is named after its file, so a failure tells which sample it came from.
    for (const QString& name : samples.entryList({"*.gml", "*.xml"}, QDir::Files))
        QTest::newRow(qPrintable(name)) << samples.filePath(name);
}

// Two sums that don't depend on how the surfaces are ordered or named, which makes two imports of
// the same geometry comparable.
struct MeshFigures
{
    int triangles = 0;
    double area = 0.0;
};

// The triangles of all surfaces and their area in metres, the vertices taken through the map.
MeshFigures meshFigures(const domainGeometry3D::Model& model,
    const std::function<geometry3D::Point(const geometry3D::Point&)>& toMetres)
{
    MeshFigures figures;
    for (model::Element* object : model.getRepository()->getObjects()) {
        auto* surface = dynamic_cast<Surface*>(object);
        if (!surface)
            continue;
        for (const Surface::Triangle& triangle : surface->getTriangles()) {
            // The corners are mapped before the area is taken, since an area worked out in degrees
            // of latitude and longitude would mean nothing.
            const geometry3D::Point a = toMetres(*surface->getVertex(int(triangle.a)));
            const geometry3D::Point b = toMetres(*surface->getVertex(int(triangle.b)));
            const geometry3D::Point c = toMetres(*surface->getVertex(int(triangle.c)));
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            // Half the length of the cross product of two edges. For (0,0,0), (1,0,0), (1,0,1) the
            // product is (0,-1,0) and the area 0.5.
            figures.area += 0.5
                * std::sqrt(std::pow(uy * vz - uz * vy, 2) + std::pow(uz * vx - ux * vz, 2)
                    + std::pow(ux * vy - uy * vx, 2));
            ++figures.triangles;
        }
    }
    return figures;
}

} // namespace

// The CityGML reader: buildings with their parts, boundary surfaces and attributes, the class
// materials and appearances, implicit geometry, the outcome codes, the envelope pre-scan and the
// sample files against GDAL's GML driver.
class TestCityGmlImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so every row begins with an empty queue of answers. The
    // service found in place is kept for cleanup() to put back.
    void init()
    {
        testSupport::resetSingletons();
        m_previous = basicGui::setPromptService(&m_prompts);
        m_prompts.clear();
    }
    // QtTest calls this after a failed case as well, so the scripted service does not stay
    // installed beyond the case.
    void cleanup() { basicGui::setPromptService(m_previous); }

    // A surface with a position beyond any real site or that is no number is left out with a
    // warning; the building's other surfaces stay.
    void surfacesBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("far");
        // A finite double, so a check for infinity or NaN alone would let it through; only a limit
        // on the size of a position catches it.
        QTest::newRow("1e300") << QByteArray("1e300");
        QTest::newRow("-2e10") << QByteArray("-2e10");
    }
    void surfacesBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, far);
        testSupport::TempFolder folder;
        // The wall lies at the origin; the roof has the far value as x in all of its positions,
        // with ordinary y and z.
        const QByteArray building = "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
            + boundary("WallSurface", "W1", polygon("P1", 0, 0))
            + boundary("RoofSurface", "R1",
                "<gml:surfaceMember><gml:Polygon gml:id=\"P2\"><gml:exterior><gml:LinearRing>"
                "<gml:posList srsDimension=\"3\">"
                    + far + " 0 5 " + far + " 1 5 " + far + " 1 6 " + far + " 0 6 " + far
                    + " 0 5</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"
                      "</gml:surfaceMember>")
            + "</bldg:Building></core:cityObjectMember>";
        Import run;
        // Merging off, so that the wall stays a surface of its own under "W1" and can be looked up
        // by that identifier.
        run.factory.options.mergeFacesMode = 0;
        run.factory.options.levelOfDetail = 2;
        run.run(folder.writeFile("far.gml", header + building + "</core:CityModel>\n"));
        // Leaving out a surface is a warning, not a failure: the import still reports success.
        QCOMPARE(run.status.code, 1);
        QVERIFY(run.surface("W1"));
        QVERIFY(!run.surface("R1"));
        QVERIFY2(!run.errors.filter(QStringLiteral("object(s) with coordinates beyond any real site")).isEmpty(),
            qPrintable(run.errors.join('\n')));
    }

    void buildingWithPartsAndAttributes()
    {
        testSupport::TempFolder folder;
        // Holds one trap for each rule checked below: two names, a description with stray blanks,
        // an integer attribute of 4.5, a year where a date is expected and geometry above the
        // chosen level.
        const QByteArray building = "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
                                    "<gml:name>First</gml:name><gml:name>Second</gml:name>"
                                    "<gml:description>  a   house </gml:description>"
                                    "<gen:stringAttribute name=\"storeys\"><gen:value>4</gen:value>"
                                    "</gen:stringAttribute>"
                                    "<gen:intAttribute name=\"count\"><gen:value>4.5</gen:value>"
                                    "</gen:intAttribute>"
                                    "<bldg:function>1000</bldg:function>"
                                    "<bldg:yearOfConstruction>1990</bldg:yearOfConstruction>"
                                    "<bldg:measuredHeight uom=\"#m\">12.5</bldg:measuredHeight>"
                                    "<bldg:storeysAboveGround>3</bldg:storeysAboveGround>"
            + boundary("WallSurface", "W1", polygon("P1", 0, 0) + polygon("P2", 2, 0))
            + boundary("RoofSurface", "R1", polygon("P3", 0, 5))
            + "<bldg:lod3MultiSurface><gml:MultiSurface>" + polygon("P9", 50, 50)
            + "</gml:MultiSurface></bldg:lod3MultiSurface>"
              "<bldg:consistsOfBuildingPart><bldg:BuildingPart gml:id=\"BP1\">"
              "<gml:name>Part</gml:name>"
            + boundary("GroundSurface", "G1", polygon("P4", 10, 0))
            + "</bldg:BuildingPart></bldg:consistsOfBuildingPart>"
              "<bldg:address><core:Address><core:xalAddress><xAL:AddressDetails><xAL:Country>"
              "<xAL:Locality><xAL:LocalityName>Beispielstadt</xAL:LocalityName>"
              "<xAL:Thoroughfare><xAL:ThoroughfareNumber>5</xAL:ThoroughfareNumber>"
              "<xAL:ThoroughfareName>Hauptstr.</xAL:ThoroughfareName></xAL:Thoroughfare>"
              "<xAL:PostalCode><xAL:PostalCodeNumber>12345</xAL:PostalCodeNumber></xAL:PostalCode>"
              "</xAL:Locality></xAL:Country></xAL:AddressDetails></core:xalAddress></core:Address>"
              "</bldg:address></bldg:Building></core:cityObjectMember>";
        const QString path
            = folder.writeFile("house.gml", header + building + "</core:CityModel>\n");
        Import run;
        run.factory.options.mergeFacesMode = 0;
        // Admits the lod2 geometry from boundary() and shuts out the lod3 polygon P9, which lies
        // far off at 50, 50.
        run.factory.options.levelOfDetail = 2;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        QVERIFY(run.model);
        GeometricContainer* house = run.container("B1");
        QVERIFY(house);
        // Of several gml:name elements the first one wins.
        QCOMPARE(house->getName(), QStringLiteral("First"));
        QCOMPARE(house->getParent(), static_cast<model::IContainer*>(run.factory.rootContainer()));
        QCOMPARE(run.property("B1", "citygml:Type", model::DataTypeString).toString(),
            QStringLiteral("Building"));
        QCOMPARE(run.property("B1", "Description", model::DataTypeString).toString(),
            QStringLiteral("a house"));
        QCOMPARE(
            run.property("B1", "storeys", model::DataTypeString).toString(), QStringLiteral("4"));
        // 4.5 is no integer, so no value is stored, neither a rounded nor a cut one.
        QVERIFY(!run.property("B1", "count", model::DataTypeInt).isValid());
        QCOMPARE(run.property("B1", "function", model::DataTypeString).toString(),
            QStringLiteral("1000"));
        // A bare year is no full date, so the property is left out instead of being completed with
        // a made-up day.
        QVERIFY(!run.property("B1", "yearOfConstruction", model::DataTypeDate).isValid());
        QCOMPARE(run.property("B1", "measuredHeight", model::DataTypeDouble).toDouble(), 12.5);
        QCOMPARE(run.property("B1", "storeysAboveGround", model::DataTypeInt).toInt(), 3);
        // Put together in postal order, although the file gives the house number before the street
        // and the town before the postal code.
        QCOMPARE(run.property("B1", "citygml:Address", model::DataTypeString).toString(),
            QStringLiteral("Hauptstr. 5, 12345 Beispielstadt"));

        // The wall's two polygons make one surface of the wall's class and material; the lod3
        // geometry is left out.
        const QList<Surface*> direct = surfacesBelow(house);
        // The wall and the roof of the house and the ground surface of its part; a fourth would be
        // P9.
        QCOMPARE(direct.size(), 3);
        Surface* wall = run.surface("W1");
        QVERIFY(wall);
        // Two squares of two triangles each.
        QCOMPARE(wall->getTriangleCount(), 4);
        QCOMPARE(wall->getMaterial()->getName(), QStringLiteral("mat-citygml-wall"));
        QCOMPARE(run.property("W1", "citygml:Type", model::DataTypeString).toString(),
            QStringLiteral("WallSurface"));
        QCOMPARE(run.property("W1", "citygml:LOD", model::DataTypeInt).toInt(), 2);
        QCOMPARE(run.surface("R1")->getMaterial()->getName(), QStringLiteral("mat-citygml-roof"));

        GeometricContainer* part = run.container("BP1");
        QVERIFY(part);
        // The part hangs below the building and not beside it, so the nesting of the file survives
        // in the model.
        QCOMPARE(part->getParent(), static_cast<model::IContainer*>(house));
        QCOMPARE(part->getName(), QStringLiteral("Part"));
        QCOMPARE(run.surface("G1")->getParent(), static_cast<model::IContainer*>(part));
        QCOMPARE(run.surface("G1")->getMaterial()->getName(), QStringLiteral("mat-citygml-ground"));
        QVERIFY(run.messages.contains(QStringLiteral("File imported.")));
    }

    // A building's own envelope (gml:boundedBy) gives no class to the solid that follows.
    void envelopeOfBuildingIsNoBoundarySurface()
    {
        testSupport::TempFolder folder;
        // The envelope's boundedBy is in the gml namespace and has the same local name as the
        // bldg:boundedBy that introduces walls and roofs. A reader going by the local name alone
        // could mix them up.
        const QByteArray building
            = "<core:cityObjectMember><bldg:Building gml:id=\"B1\"><gml:boundedBy><gml:Envelope>"
              "<gml:lowerCorner>0 0 0</gml:lowerCorner><gml:upperCorner>1 1 1</gml:upperCorner>"
              "</gml:Envelope></gml:boundedBy><bldg:lod1Solid><gml:Solid><gml:exterior>"
              "<gml:CompositeSurface>"
            + polygon("P1", 0, 0)
            + "</gml:CompositeSurface></gml:exterior></gml:Solid></bldg:lod1Solid></bldg:Building>"
              "</core:cityObjectMember>";
        const QString path = folder.writeFile("s.gml", header + building + "</core:CityModel>");
        Import run;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        const QList<Surface*> surfaces = surfacesBelow(run.container("B1"));
        QCOMPARE(surfaces.size(), 1);
        // Without a boundary class, the surface takes the type of the feature that holds the
        // solid. It is found by its place below B1, as the case does not rely on a particular
        // identifier.
        QCOMPARE(run.property(surfaces.first()->getID(), "citygml:Type", model::DataTypeString)
                     .toString(),
            QStringLiteral("Building"));
        // The level comes from the element lod1Solid, not from the 4 set as the maximum.
        QCOMPARE(
            run.property(surfaces.first()->getID(), "citygml:LOD", model::DataTypeInt).toInt(), 1);
    }

    // Positions are read as QString::toDouble reads each number: signs, exponents, points at
    // either end and more digits than a double holds, apart by any blanks.
    void positionsInEveryNumberForm_data()
    {
        QTest::addColumn<QByteArray>("positions");
        QTest::addColumn<double>("maxX");
        QTest::addColumn<double>("maxZ");
        // Five positions that form a square of side 10, separated by tab, line feed, carriage
        // return and double blanks. "+1E1", "+10.0", "1e1" and "10." all mean ten, and "-0" and
        // ".0" mean zero.
        QTest::newRow("signs and exponents")
            << QByteArray("0 0 0\t+1E1 0 -0\n+10.0  0 1e1\r\n.0 0 10. 0 0 0") << 10.0 << 10.0;
        // So many nines round to exactly 10.0 as a double. A reader that adds up digits in an
        // integer would overflow here.
        QTest::newRow("long digits") << QByteArray("0 0 0 9.99999999999999999999999999999999999999"
                                                   "9999999999999999999999999999 0 0 10 0 10 0 0 "
                                                   "10 0 0 0")
                                     << 10.0 << 10.0;
    }
    void positionsInEveryNumberForm()
    {
        QFETCH(QByteArray, positions);
        QFETCH(double, maxX);
        QFETCH(double, maxZ);
        testSupport::TempFolder folder;
        // Written out by hand, as polygon() formats its numbers itself and could not carry these
        // spellings.
        const QByteArray ring = "<gml:surfaceMember><gml:Polygon gml:id=\"P1\"><gml:exterior>"
                                "<gml:LinearRing><gml:posList srsDimension=\"3\">"
            + positions
            + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>";
        const QString path = folder.writeFile("n.gml",
            header + "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
                + boundary("WallSurface", "W1", ring)
                + "</bldg:Building></core:cityObjectMember></core:CityModel>");
        Import run;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        const geometry3D::BoundingBox box = boxOf(run.container("B1"));
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxX, maxX);
        QCOMPARE(box.maxZ, maxZ);
        // One ring of four corners gives two triangles; a number misread or split in two would
        // change the shape or its corner count.
        QCOMPARE(run.surface("W1")->getTriangles().size(), 2);
    }

    // Relief, roads with traffic areas, water bodies and bridges: their containers, classes
    // and materials, and the level-of-detail rules of each reader.
    void otherCityObjects()
    {
        testSupport::TempFolder folder;
        // Has no srsDimension, so the reader must take three numbers for each position by itself.
        const QByteArray triangle
            = "<gml:Triangle><gml:exterior><gml:LinearRing><gml:posList>0 0 0 1 0 0 0 1 0 0 0 0"
              "</gml:posList></gml:LinearRing></gml:exterior></gml:Triangle>";
        const QByteArray multi = "<gml:MultiSurface>" + polygon("Q", 0, 0) + "</gml:MultiSurface>";
        // The prefixes dem, tran, wtr and brid are declared on the features themselves, because
        // the common header doesn't know them. The polygon Q occurs in the road and again in the
        // bridge, so its identifier repeats.
        const QByteArray content = header
            + "<core:cityObjectMember><dem:ReliefFeature gml:id=\"RF\" "
              "xmlns:dem=\"http://www.opengis.net/citygml/relief/2.0\"><gml:name>Terrain</gml:name>"
              "<dem:reliefComponent><dem:TINRelief gml:id=\"TIN2\"><dem:lod>2</dem:lod><dem:tin>"
              "<gml:TriangulatedSurface><gml:trianglePatches>"
            + triangle
            + "</gml:trianglePatches></gml:TriangulatedSurface></dem:tin></dem:TINRelief>"
              "</dem:reliefComponent><dem:reliefComponent><dem:TINRelief gml:id=\"TIN3\">"
              "<dem:lod>3</dem:lod><dem:tin><gml:TriangulatedSurface><gml:trianglePatches>"
            + triangle
            + "</gml:trianglePatches></gml:TriangulatedSurface></dem:tin></dem:TINRelief>"
              "</dem:reliefComponent></dem:ReliefFeature></core:cityObjectMember>"
              "<core:cityObjectMember><tran:Road gml:id=\"RD\" "
              "xmlns:tran=\"http://www.opengis.net/citygml/transportation/2.0\">"
              "<tran:trafficArea><tran:TrafficArea gml:id=\"TA\"><tran:surfaceMaterial>asphalt"
              "</tran:surfaceMaterial><tran:lod2MultiSurface>"
            + multi
            + "</tran:lod2MultiSurface></tran:TrafficArea></tran:trafficArea></tran:Road>"
              "</core:cityObjectMember>"
              "<core:cityObjectMember><wtr:WaterBody gml:id=\"WB\" "
              "xmlns:wtr=\"http://www.opengis.net/citygml/waterbody/2.0\"><wtr:boundedBy>"
              "<wtr:WaterSurface gml:id=\"WS\"><wtr:lod2Surface><gml:CompositeSurface>"
            + polygon("Q2", 0, 0)
            + "</gml:CompositeSurface></wtr:lod2Surface></wtr:WaterSurface></wtr:boundedBy>"
              "</wtr:WaterBody></core:cityObjectMember>"
              "<core:cityObjectMember><brid:Bridge gml:id=\"BR\" "
              "xmlns:brid=\"http://www.opengis.net/citygml/bridge/2.0\"><brid:lod3MultiSurface>"
            + multi + "</brid:lod3MultiSurface><brid:lod0MultiSurface>" + multi
            + "</brid:lod0MultiSurface><brid:lod1MultiSurface>" + multi
            + "</brid:lod1MultiSurface></brid:Bridge></core:cityObjectMember></core:CityModel>";
        const QString path = folder.writeFile("o.gml", content);
        Import run;
        // The highest level let in. It decides which relief component and which of the bridge's
        // three geometries are read.
        run.factory.options.levelOfDetail = 2;
        run.factory.options.mergeFacesMode = 0;
        run.run(path);
        QCOMPARE(run.status.code, 1);

        QCOMPARE(run.container("RF")->getName(), QStringLiteral("Terrain"));
        QCOMPARE(run.property("RF", "citygml:Type", model::DataTypeString).toString(),
            QStringLiteral("ReliefFeature"));
        // TIN3 states level 3 in its dem:lod element and is left out, so just TIN2 remains.
        QCOMPARE(surfacesBelow(run.container("RF")).size(), 1);
        Surface* tin = run.surface("TIN2");
        QVERIFY(tin);
        QCOMPARE(tin->getMaterial()->getName(), QStringLiteral("mat-citygml-relief"));
        QCOMPARE(run.property("TIN2", "citygml:Type", model::DataTypeString).toString(),
            QStringLiteral("TINRelief"));

        GeometricContainer* area = run.container("TA");
        QVERIFY(area);
        QCOMPARE(area->getParent(), static_cast<model::IContainer*>(run.container("RD")));
        // The file's surfaceMaterial is kept as a plain property; the material of the geometry
        // still comes from the class, as the check for mat-citygml-road shows.
        QCOMPARE(run.property("TA", "surfaceMaterial", model::DataTypeString).toString(),
            QStringLiteral("asphalt"));
        const QList<Surface*> road = surfacesBelow(area);
        QCOMPARE(road.size(), 1);
        QCOMPARE(road.first()->getMaterial()->getName(), QStringLiteral("mat-citygml-road"));
        // The road has no gml:name, so its class name takes that place.
        QCOMPARE(run.container("RD")->getName(), QStringLiteral("Road"));

        Surface* water = run.surface("WS");
        QVERIFY(water);
        QCOMPARE(water->getMaterial()->getName(), QStringLiteral("mat-citygml-water"));

        // lod3 and lod0 are skipped with the maximum level 2; lod1 is read.
        const QList<Surface*> bridge = surfacesBelow(run.container("BR"));
        QCOMPARE(bridge.size(), 1);
        QCOMPARE(
            run.property(bridge.first()->getID(), "citygml:LOD", model::DataTypeInt).toInt(), 1);
    }

    // Leaves mergeFacesMode as the factory sets it, while other cases turn it off. The walls of
    // one building with the same class and material then come out as a single surface.
    void mergedWallsOfOneBuilding()
    {
        testSupport::TempFolder folder;
        const QByteArray building = "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
            + boundary("WallSurface", "W1", polygon("P1", 0, 0))
            + boundary("WallSurface", "W2", polygon("P2", 2, 0))
            + boundary("WallSurface", "W3", polygon("P3", 4, 0))
            + "</bldg:Building></core:cityObjectMember>";
        const QString path = folder.writeFile("m.gml", header + building + "</core:CityModel>");
        Import run;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        const QList<Surface*> surfaces = surfacesBelow(run.container("B1"));
        QCOMPARE(surfaces.size(), 1);
        // Three squares with two triangles each, so merging loses no geometry.
        QCOMPARE(surfaces.first()->getTriangleCount(), 6);
        // The merged surface stands for three walls and therefore doesn't keep the identifier of
        // the first.
        QVERIFY(!run.surface("W1"));
        QCOMPARE(run.property(surfaces.first()->getID(), "citygml:Type", model::DataTypeString)
                     .toString(),
            QStringLiteral("WallSurface"));
    }

    // A global appearance after the city objects, the usual layout, still colours them; two
    // materials that differ only in their shine stay two.
    void appearancesWhereverTheyStand()
    {
        testSupport::TempFolder folder;
        const QByteArray building = "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
            + boundary("WallSurface", "W1", polygon("P1", 0, 0))
            + boundary("RoofSurface", "R1", polygon("P2", 0, 3))
            + "</bldg:Building></core:cityObjectMember>";
        // The materials target the polygons P1 and P2, not the wall and roof around them, so the
        // surface built from a polygon has to take over its colour.
        const QByteArray look
            = appearance(x3dMaterial("1 0 0", "0.2", "P1") + x3dMaterial("1 0 0", "0.9", "P2"));
        const QString path
            = folder.writeFile("a.gml", header + building + look + "</core:CityModel>");
        Import run;
        run.factory.options.mergeFacesMode = 0;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        const domainGeometry3D::Material* wall = run.surface("W1")->getMaterial();
        const domainGeometry3D::Material* roof = run.surface("R1")->getMaterial();
        // Compared by its beginning, since the case does not fix what follows the colour in the
        // name.
        QVERIFY(wall->getName().startsWith(QLatin1String("mat-citygml-#ff0000")));
        QVERIFY(roof->getName().startsWith(QLatin1String("mat-citygml-#ff0000")));
        // Equal colours must not lead to one shared material, or one of the two shininess values
        // would be lost.
        QVERIFY(wall != roof);
        QCOMPARE(wall->getShininess(), 0.2f);
        QCOMPARE(roof->getShininess(), 0.9f);
    }

    // The city model is the same wherever its appearances stand: before the city objects,
    // after them, inside a building before or after its surfaces, inside an element no reader
    // takes up; a later material targeting a surface again replaces the earlier one. The
    // building carries what a second walk of the file would make twice: values after its
    // surfaces, a surface without identifier, an identifier repeated, implicit geometry.
    void appearancesApplyWhereverTheyStand_data()
    {
        // Red and green aim at the same polygon, P1, so that the last row can replace one by the
        // other; blue colours P3 of the roof.
        const QByteArray red = x3dMaterial("1 0 0", "0.2", "P1");
        const QByteArray blue = x3dMaterial("0 0 1", "0.2", "P3");
        const QByteArray green = x3dMaterial("0 1 0", "0.2", "P1");
        const auto local = [](const QByteArray& members) {
            return "<app:appearance><app:Appearance>" + members
                + "</app:Appearance></app:appearance>";
        };
        // The identity matrix in row order and a reference point of 10 20 0, so the template is
        // only shifted.
        const QByteArray prototype
            = "<bldg:lod2ImplicitRepresentation><core:ImplicitGeometry><core:transformationMatrix>"
              "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</core:transformationMatrix><core:relativeGMLGeometry>"
              "<gml:MultiSurface gml:id=\"T1\">"
            + polygon("TP", 0, 0)
            + "</gml:MultiSurface></core:relativeGMLGeometry><core:referencePoint><gml:Point>"
              "<gml:pos>10 20 0</gml:pos></gml:Point></core:referencePoint></core:ImplicitGeometry>"
              "</bldg:lod2ImplicitRepresentation>";
        // The two arguments are inserted before and after all surfaces of the building. W1 is used
        // for the wall and again for the roof, and the ground surface and its polygon have empty
        // identifiers.
        const auto building = [&](const QByteArray& before, const QByteArray& after) {
            return "<core:cityObjectMember><bldg:Building gml:id=\"B1\">" + before
                + boundary("WallSurface", "W1", polygon("P1", 0, 0) + polygon("P2", 2, 0))
                + boundary("RoofSurface", "W1", polygon("P3", 0, 3))
                + boundary("GroundSurface", "", polygon("", 0, 6)) + prototype
                + "<gen:stringAttribute name=\"storeys\"><gen:value>3</gen:value>"
                  "</gen:stringAttribute>"
                + after + "</bldg:Building></core:cityObjectMember>";
        };
        const QByteArray plain = building({}, {});
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QByteArray>("reference");
        // The expected model for all rows: the appearance is known before the first surface is
        // read, so nothing has to be applied afterwards.
        const QByteArray first = appearance(red + blue) + plain;
        QTest::newRow("before the city objects") << first << first;
        QTest::newRow("after the city objects") << plain + appearance(red + blue) << first;
        QTest::newRow("in the building, first") << building(local(red + blue), {}) << first;
        QTest::newRow("in the building, last") << building({}, local(red + blue)) << first;
        QTest::newRow("in an element passed over")
            << "<core:cityObjectMember><gen:Unknown>" + local(red + blue)
                + "</gen:Unknown></core:cityObjectMember>" + plain
            << first;
        // Green is given to P1 first, and red comes after the building. If the later one did not
        // win, P1 would stay green and differ from the reference.
        QTest::newRow("replaced later")
            << appearance(green + blue) + plain + appearance(red) << first;
    }
    void appearancesApplyWhereverTheyStand()
    {
        QFETCH(QByteArray, members);
        QFETCH(QByteArray, reference);
        // The files of one name, which names the model.
        testSupport::TempFolder referenceFolder;
        testSupport::TempFolder folder;
        // Import owns its model through a unique_ptr and can't be copied, so the lambda creates it
        // on the heap and hands back the pointer.
        const auto import = [&](testSupport::TempFolder& in, const QByteArray& body) {
            auto run = std::make_unique<Import>();
            run->factory.options.mergeFacesMode = 0;
            run->factory.options.levelOfDetail = 4;
            run->run(in.writeFile(QStringLiteral("city.gml"), header + body + "</core:CityModel>"));
            return run;
        };
        const std::unique_ptr<Import> expected = import(referenceFolder, reference);
        const std::unique_ptr<Import> run = import(folder, members);
        QCOMPARE(run->status.code, 1);
        // The main check: class, identifiers, parents, properties and materials must agree line by
        // line, so an object or value made twice shows up as a difference.
        QCOMPARE(modelLines(*run->model), modelLines(*expected->model));
        QStringList materials;
        // Nineteen characters are "mat-citygml-" and the seven of a colour such as "#ff0000"; what
        // follows is cut off.
        for (const Surface* surface : surfacesBelow(run->container("B1")))
            materials << surface->getMaterial()->getName().left(19);
        QCOMPARE(materials.count(QStringLiteral("mat-citygml-#ff0000")), 1);
        QCOMPARE(materials.count(QStringLiteral("mat-citygml-#0000ff")), 1);
        // The building has one implicit geometry, and it must be counted once even if the file is
        // walked again for its appearances.
        QVERIFY(run->messages.contains(QStringLiteral("1/1 resolved.")));
    }

    // One model, whatever the encoding, line ends, references and declarations of the file
    // that writes it.
    void oneModelWhateverTheFileSpelling_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The name has letters outside ASCII and an escaped ampersand, so both the encoding and
        // the references have to be resolved to get it right.
        const QString name = QStringLiteral("M\u00fcller &amp; S\u00f6hne");
        // The positions are separated by line feeds, so the row with carriage returns changes the
        // coordinate text too and not just the space between elements.
        const QString body = QStringLiteral(
            "<core:cityObjectMember><bldg:Building gml:id=\"B1\"><gml:name>%1</gml:name>"
            "<bldg:measuredHeight uom=\"#m\">12.5</bldg:measuredHeight>"
            "<bldg:boundedBy><bldg:WallSurface gml:id=\"W1\"><bldg:lod2MultiSurface>"
            "<gml:MultiSurface><gml:surfaceMember><gml:Polygon gml:id=\"P1\"><gml:exterior>"
            "<gml:LinearRing><gml:posList srsDimension=\"3\">0 0 0\n1 0 0\n1 0 1\n0 0 1\n0 0 0"
            "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>"
            "</gml:MultiSurface></bldg:lod2MultiSurface></bldg:WallSurface></bldg:boundedBy>"
            "</bldg:Building></core:cityObjectMember>\n")
            + QString::fromUtf8(appearance(x3dMaterial("1 0 0", "0.2", "P1")))
            + QStringLiteral("\n</core:CityModel>\n");
        // The header without its declaration line, so each row can put its own in front, or none.
        const QString rest = QString::fromUtf8(header.mid(header.indexOf('\n') + 1));
        const auto declared = [&](const char* encoding, const QString& text) {
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n")
                       .arg(QLatin1String(encoding))
                + text;
        };
        const QString plain = declared("UTF-8", rest + body.arg(name));
        QTest::newRow("as written") << plain.toUtf8();
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + plain.toUtf8();
        // Works on a copy, because replace changes the string in place and the later rows need it
        // unchanged.
        QTest::newRow("carriage returns")
            << QString(plain).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
        // XML without a declaration and without a byte order mark is UTF-8, so the bytes must be
        // read as in the first row.
        QTest::newRow("no declaration") << (rest + body.arg(name)).toUtf8();
        // The declaration names UTF-16 as well, to agree with the bytes and with the mark that
        // utf16() puts in front.
        QTest::newRow("UTF-16") << utf16(declared("UTF-16", rest + body.arg(name)));
        // Here the two umlauts are single bytes that are not valid UTF-8, so reading works only if
        // the declared encoding is followed.
        QTest::newRow("Latin-1")
            << QTextCodec::codecForName("ISO-8859-1")->fromUnicode(
                   declared("ISO-8859-1", rest + body.arg(name)));
        // The document type has to stand between the declaration and the root element, hence
        // before the rest of the header. The name then refers to the entity declared there.
        QTest::newRow("entity of its own")
            << declared("UTF-8",
                   QStringLiteral("<!DOCTYPE core:CityModel [<!ENTITY owner \"M\u00fcller\">]>\n")
                       + rest + body.arg(QStringLiteral("&owner; &amp; S\u00f6hne")))
                   .toUtf8();
        // The same name in a third spelling: decimal 252 and hexadecimal F6 are the code points of
        // the two umlauts, and the CDATA section holds the ampersand unescaped.
        QTest::newRow("references and CDATA")
            << declared("UTF-8", rest + body.arg(QStringLiteral("M&#252;ller <![CDATA[&]]> S&#xF6;hne")))
                   .toUtf8();
    }
    void oneModelWhateverTheFileSpelling()
    {
        QFETCH(QByteArray, content);
        testSupport::TempFolder folder;
        Import run;
        run.factory.options.mergeFacesMode = 0;
        run.run(folder.writeFile("spelled.gml", content));
        QCOMPARE(run.status.code, 1);
        // The expected text has a plain ampersand, so references must be resolved exactly once.
        QCOMPARE(run.container("B1")->getName(), QStringLiteral("M\u00fcller & S\u00f6hne"));
        QCOMPARE(run.property("B1", "measuredHeight", model::DataTypeDouble).toDouble(), 12.5);
        QCOMPARE(run.surface("W1")->getTriangleCount(), 2);
        QCOMPARE(boxOf(run.container("B1")).maxZ, 1.0);
        QVERIFY(run.surface("W1")->getMaterial()->getName().startsWith(
            QLatin1String("mat-citygml-#ff0000")));
    }

    // Two buildings of one file under one gml:id, and their walls under one gml:id, are all
    // kept: the later ones under numbered identifiers, each with its own attributes and below
    // its own building.
    void repeatedIdentifiersKeepEveryObject()
    {
        testSupport::TempFolder folder;
        // Both calls use the identifiers B1 and W; the name, the number of storeys and the
        // position in x tell the two buildings apart.
        const auto building = [](const char* name, const char* storeys, double x0) {
            return "<core:cityObjectMember><bldg:Building gml:id=\"B1\"><gml:name>"
                + QByteArray(name) + "</gml:name><gen:stringAttribute name=\"storeys\"><gen:value>"
                + storeys + "</gen:value></gen:stringAttribute>"
                + boundary("WallSurface", "W", polygon("", x0, 0))
                + "</bldg:Building></core:cityObjectMember>";
        };
        const QString path = folder.writeFile("twice.gml",
            header + building("First", "1", 0) + building("Second", "2", 5) + "</core:CityModel>");
        Import run;
        run.factory.options.mergeFacesMode = 0;
        run.factory.options.levelOfDetail = 2;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        GeometricContainer* first = run.container("B1");
        // The second object under an identifier gets ":2" added, while the first keeps it
        // unchanged.
        GeometricContainer* second = run.container("B1:2");
        QVERIFY(first && second);
        QCOMPARE(first->getName(), QStringLiteral("First"));
        QCOMPARE(second->getName(), QStringLiteral("Second"));
        QCOMPARE(
            run.property("B1", "storeys", model::DataTypeString).toString(), QStringLiteral("1"));
        // Attributes must follow the renamed building. Stored under the identifier from the file,
        // the second value would land on the first building.
        QCOMPARE(
            run.property("B1:2", "storeys", model::DataTypeString).toString(), QStringLiteral("2"));
        QVERIFY(run.surface("W") && run.surface("W:2"));
        QCOMPARE(run.surface("W")->getParent(), static_cast<model::IContainer*>(first));
        QCOMPARE(run.surface("W:2")->getParent(), static_cast<model::IContainer*>(second));
        // The second building starts at x = 5; a wall hung below the wrong building would pull
        // this to 0.
        QCOMPARE(boxOf(second).minX, 5.0);
        QCOMPARE(run.property("W:2", "citygml:Type", model::DataTypeString).toString(),
            QStringLiteral("WallSurface"));
    }

    // One template placed twice under one building gives two objects.
    void implicitGeometryPlacedTwice()
    {
        testSupport::TempFolder folder;
        // Carries the geometry itself under the identifier T1 and places it at 10 20 0.
        const QByteArray prototype
            = "<core:ImplicitGeometry><core:transformationMatrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 "
              "1</core:transformationMatrix><core:relativeGMLGeometry><gml:MultiSurface "
              "gml:id=\"T1\">"
            + polygon("TP", 0, 0)
            + "</gml:MultiSurface></core:relativeGMLGeometry><core:referencePoint><gml:Point>"
              "<gml:pos>10 20 "
              "0</gml:pos></gml:Point></core:referencePoint></core:ImplicitGeometry>";
        // Has no geometry, only a reference to T1, and places it at 30 20 0. The reader therefore
        // has to keep the template beyond the element that defined it.
        const QByteArray reuse
            = "<core:ImplicitGeometry><core:transformationMatrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 "
              "1</core:transformationMatrix><core:relativeGMLGeometry xlink:href=\"#T1\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\"/><core:referencePoint><gml:Point>"
              "<gml:pos>30 20 "
              "0</gml:pos></gml:Point></core:referencePoint></core:ImplicitGeometry>";
        const QByteArray building = "<core:cityObjectMember><bldg:Building gml:id=\"B1\">"
                                    "<bldg:lod2ImplicitRepresentation>"
            + prototype + "</bldg:lod2ImplicitRepresentation><bldg:lod2ImplicitRepresentation>"
            + reuse + "</bldg:lod2ImplicitRepresentation></bldg:Building></core:cityObjectMember>";
        const QString path = folder.writeFile("i.gml", header + building + "</core:CityModel>");
        Import run;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        // Both placements count, the one with its own geometry and the one by reference.
        QVERIFY(run.messages.contains(QStringLiteral("2/2 resolved.")));
        const QList<Surface*> placed = surfacesBelow(run.container("B1"));
        QCOMPARE(placed.size(), 2);
        QVERIFY(placed.at(0)->getID() != placed.at(1)->getID());
        // The identifier is made of the building's and the template's. The second placement would
        // get the same one, so it has to be given another.
        QCOMPARE(placed.at(0)->getID(), QStringLiteral("B1:T1"));
        const geometry3D::BoundingBox box = boxOf(run.container("B1"));
        // The template spans x from 0 to 1, so the placements cover 10 to 11 and 30 to 31,
        // together 10 to 31.
        QCOMPARE(box.minX, 10.0);
        QCOMPARE(box.maxX, 31.0);
        QCOMPARE(box.minY, 20.0);
    }

    // Taking the options of the dialog keeps the stored face merging and level of detail
    // unless the user changes them; a stored level below 0 shows and becomes "LOD 4".
    void dialogKeepsStoredChoices_data()
    {
        QTest::addColumn<int>("mergeFaces");
        QTest::addColumn<int>("lod");
        QTest::addColumn<int>("expectedLod");
        // The level -1 stands for one never chosen; the dialog has to turn it into 4.
        QTest::newRow("merge, never set") << 1 << -1 << 4;
        QTest::newRow("no merge, lod 2") << 0 << 2 << 2;
    }
    void dialogKeepsStoredChoices()
    {
        QFETCH(int, mergeFaces);
        QFETCH(int, lod);
        QFETCH(int, expectedLod);
        testSupport::TempFolder folder;
        // An empty city model is enough, since the options are the subject and not the geometry.
        const QString path = folder.writeFile("d.gml", header + "</core:CityModel>");
        datamodelCityGML::Factory factory;
        factory.options.mergeFacesMode = mergeFaces;
        factory.options.levelOfDetail = lod;
        // The scripted answer names a widget and the value for it, here a press on Open; merging
        // and level are left alone, as by a user who just confirms.
        m_prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        basic::ErrorCode status;
        const int answer = datamodelCityGMLGui::execImportDialog(nullptr, &factory, path, status);
        // Takes the model over before the first check, so it is deleted even if a QCOMPARE returns
        // early.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        // The dialog was the only prompt: a message box without a queued answer would be counted
        // here.
        QCOMPARE(m_prompts.unexpectedPrompts(), 0);
        QCOMPARE(answer, 1);
        QCOMPARE(status.code, 1);
        QVERIFY(model);
        QCOMPARE(factory.options.mergeFacesMode, mergeFaces);
        QCOMPARE(factory.options.levelOfDetail, expectedLod);
    }

    // The dialog shows the CityGML picture in its header, not a plain file picture.
    void dialogShowsTheFormatsPicture()
    {
        datamodelCityGML::Factory factory;
        // The path need not exist, as the dialog is constructed and not run.
        datamodelCityGMLGui::ImportCityGMLDialog dialog(
            nullptr, &factory, QStringLiteral("/none/d.gml"));
        const QImage expected(QStringLiteral(":/datamodelCityGML/Resources/fileformatCityGML.png"));
        // Without this check a missing resource could go unnoticed, since a null picture compared
        // with a null picture is equal.
        QVERIFY(!expected.isNull());
        auto* icon = dialog.findChild<QLabel*>(QStringLiteral("labelIcon"));
        QVERIFY(icon && icon->pixmap());
        // A pixmap may hold its pixels in another format than the file, so both are brought to the
        // same one before they are compared.
        QCOMPARE(icon->pixmap()->toImage().convertToFormat(expected.format()), expected);
    }

    void outcomeCodes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        // Well-formed XML with another root gives -2, which differs from the -3 of a file that
        // can't be parsed.
        QTest::newRow("not a city model")
            << QByteArray("<?xml version=\"1.0\"?><cityModel/>") << -2;
        // The XML is sound as far as it goes but ends with elements open, so the fault appears
        // only at the end of the input.
        QTest::newRow("cut off") << QByteArray(header + "<core:cityObjectMember><bldg:Building>")
                                 << -3;
        // A city model without members is a success, not an error.
        QTest::newRow("empty model") << QByteArray(header + "</core:CityModel>") << 1;
        QTest::newRow("tags that do not match")
            << QByteArray(header + "<core:cityObjectMember></bldg:Building></core:CityModel>")
            << -3;
        // An XML document has one root, so content after its end tag makes the file malformed even
        // though the first model was complete.
        QTest::newRow("a second root")
            << QByteArray(header + "</core:CityModel><core:CityModel></core:CityModel>") << -3;
        QTest::newRow("an entity never declared")
            << QByteArray(header + "<gml:name>&owner;</gml:name></core:CityModel>") << -3;
        QTest::newRow("a prefix never declared")
            << QByteArray(header + "<foo:cityObjectMember/></core:CityModel>") << -3;
        // The declaration holds for the element and all inside it, so foo:y is fine too. Unknown
        // elements are passed over without an error.
        QTest::newRow("a prefix declared where it is used")
            << QByteArray(header + "<foo:x xmlns:foo=\"urn:f\"><foo:y/></foo:x></core:CityModel>")
            << 1;
        // The declaration ends with the first foo:x, so the later foo:y inside bar:x has no
        // namespace. Remembering prefixes once seen would miss this.
        QTest::newRow("a prefix declared on a sibling only")
            << QByteArray(header
                   + "<foo:x xmlns:foo=\"urn:f\"><foo:y/></foo:x><bar:x xmlns:bar=\"urn:b\">"
                     "<foo:y/></bar:x></core:CityModel>")
            << -3;
        // The encoding name in the header is changed to match the bytes, on a copy, as replace
        // alters its object. The only fault left is the missing end.
        QTest::newRow("UTF-16 cut off")
            << utf16(QString::fromUtf8(QByteArray(header).replace("UTF-8", "UTF-16")
                   + "<core:cityObjectMember><bldg:Building>"))
            << -3;
    }
    void outcomeCodes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        testSupport::TempFolder folder;
        // Of all the rows, the one for a foreign root brings up a message box. An answer queued
        // for the others would stay unused, and a box without an answer would count as unexpected.
        if (code == -2)
            m_prompts.enqueue(int(QMessageBox::Ok));
        Import run;
        run.run(folder.writeFile("f.gml", content));
        QCOMPARE(run.status.code, code);
        QCOMPARE(m_prompts.unexpectedPrompts(), 0);
        // Uses a second Import, so the outcome of the missing file, -1, can't be mixed up with
        // leftovers of the first run.
        Import missing;
        missing.run(folder.filePath("none.gml"));
        QCOMPARE(missing.status.code, -1);
    }

    // Every part of a building part is a container below the one before: a file nested past
    // the readers' limit is refused before anything is made.
    void nestedBuildingParts_data()
    {
        // Counts nested XML elements, not building parts: each part is made of two,
        // consistsOfBuildingPart and BuildingPart.
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("code");
        QTest::newRow("within the limit") << 1000 << 1;
        QTest::newRow("far past the limit") << 100000 << -3;
    }
    void nestedBuildingParts()
    {
        QFETCH(int, levels);
        QFETCH(int, code);
        testSupport::TempFolder folder;
        // Half the number of levels, because each repetition opens two elements: 1000 levels are
        // 500 parts inside one another.
        const QByteArray parts
            = testSupport::nested("<bldg:consistsOfBuildingPart><bldg:BuildingPart>", {},
                "</bldg:BuildingPart></bldg:consistsOfBuildingPart>", levels / 2);
        Import run;
        run.run(folder.writeFile("deep.gml",
            header + "<core:cityObjectMember><bldg:Building gml:id=\"B\">" + parts
                + "</bldg:Building></core:cityObjectMember></core:CityModel>"));
        QCOMPARE(run.status.code, code);
        if (code == 1) {
            int depth = 0;
            // Follows the first child down until a container is empty. A loop serves here, so the
            // depth costs no stack in the test itself.
            for (const model::IContainer* container = run.container("B"); container;
                 ++depth) {
                const QList<model::IContainerObject*> children = container->getChildren();
                container = children.isEmpty()
                    ? nullptr
                    : dynamic_cast<const model::IContainer*>(children.first());
            }
            // The building and its parts: 1 + 500 = 501 containers for 1000 levels.
            QCOMPARE(depth, 1 + levels / 2);
        } else {
            // The same text must reach the caller through the status and the user through the
            // progress lines, there as the sole entry.
            QCOMPARE(run.status.text, basic::xmlDepthError());
            QCOMPARE(run.errors, QStringList {basic::xmlDepthError()});
            QVERIFY(!run.model);
        }
    }

    void envelope_data()
    {
        QTest::addColumn<QByteArray>("bounds");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("minX");
        QTest::addColumn<double>("maxZ");
        QTest::newRow("corners") << QByteArray(
            "<gml:Envelope srsDimension=\"3\"><gml:lowerCorner>10 "
            "20 30</gml:lowerCorner><gml:upperCorner>40 50 "
            "60</gml:upperCorner></gml:Envelope>")
                                 << true << 10.0 << 60.0;
        // Without heights the envelope is not valid, yet its x is still read, so minX is compared
        // in this row too; maxZ is not.
        QTest::newRow("two dimensions") << QByteArray(
            "<gml:Envelope srsDimension=\"2\"><gml:lowerCorner>10 20</gml:lowerCorner>"
            "<gml:upperCorner>40 50</gml:upperCorner></gml:Envelope>")
                                        << false << 10.0 << 0.0;
        // More than two positions: the box must take in all three, so its top is 9 and not the 6
        // of the second.
        QTest::newRow("positions")
            << QByteArray("<gml:Envelope><gml:pos>1 2 3</gml:pos><gml:pos>4 5 6</gml:pos>"
                          "<gml:pos>7 8 9</gml:pos></gml:Envelope>")
            << true << 1.0 << 9.0;
        // The attribute cs sets the separator within a position, here a semicolon; the positions
        // themselves are separated by a blank.
        QTest::newRow("box") << QByteArray("<gml:Box><gml:coordinates cs=\";\">1;2;3 4;5;6"
                                           "</gml:coordinates></gml:Box>")
                             << true << 1.0 << 6.0;
        // A corner that is no number or lies beyond any real site gives no envelope (minX NaN:
        // not compared).
        QTest::newRow("corner overflowing") << QByteArray(
            "<gml:Envelope srsDimension=\"3\"><gml:lowerCorner>-1e400 0 0</gml:lowerCorner>"
            "<gml:upperCorner>40 50 60</gml:upperCorner></gml:Envelope>")
                                            << false << qQNaN() << 0.0;
        // A text such as "nan" can convert to a double without an error, so the value has to be
        // checked as well as the conversion.
        QTest::newRow("corner no number") << QByteArray(
            "<gml:Envelope srsDimension=\"3\"><gml:lowerCorner>nan 20 30</gml:lowerCorner>"
            "<gml:upperCorner>40 50 60</gml:upperCorner></gml:Envelope>")
                                          << false << qQNaN() << 0.0;
        // Just one value of the second corner is too far out; that is enough to refuse the whole
        // box.
        QTest::newRow("box beyond any site")
            << QByteArray("<gml:Box><gml:coordinates cs=\";\">1;2;3 4;5e20;6"
                          "</gml:coordinates></gml:Box>")
            << false << qQNaN() << 0.0;
    }
    void envelope()
    {
        QFETCH(QByteArray, bounds);
        QFETCH(bool, valid);
        QFETCH(double, minX);
        QFETCH(double, maxZ);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(
            "e.gml", header + "<gml:boundedBy>" + bounds + "</gml:boundedBy></core:CityModel>");
        geometry3D::BoundingBox box;
        QCOMPARE(datamodelCityGML::readBounds(path, box), valid);
        // QCOMPARE on a NaN would not mean anything here, so rows with NaN skip the check.
        if (!qIsNaN(minX))
            QCOMPARE(box.minX, minX);
        if (valid)
            QCOMPARE(box.maxZ, maxZ);
        // The same bounds inside a building belong to that building, so the file has none of its
        // own and the answer is false for all rows.
        const QString inner = folder.writeFile("inner.gml",
            header + "<core:cityObjectMember><bldg:Building><gml:boundedBy>" + bounds
                + "</gml:boundedBy></bldg:Building></core:cityObjectMember></core:CityModel>");
        QVERIFY(!datamodelCityGML::readBounds(inner, box));
        // The model's own bounds after a member whose markup hides its end from a careless
        // scan of the tags.
        const QString after = folder.writeFile("after.gml",
            header + "<core:cityObjectMember><bldg:Building><gml:boundedBy>" + bounds
                + "</gml:boundedBy><gen:x a=\"/>\"/><!-- </core:cityObjectMember> -->"
                  "</bldg:Building></core:cityObjectMember><gml:boundedBy>"
                + bounds + "</gml:boundedBy></core:CityModel>");
        // Empties the box after the two calls before. Otherwise an old minX could satisfy the
        // check below although nothing was read.
        box.reset();
        QCOMPARE(datamodelCityGML::readBounds(after, box), valid);
        if (!qIsNaN(minX))
            QCOMPARE(box.minX, minX);
    }

    // The sample files in latitude and longitude, named as EPSG:6697, read as whole as in
    // metres: every polygon meshed (no warning beyond those of the metric file), the same
    // triangles and, taken back to metres, the same area; the import says that the
    // coordinates are geographic.
    void geographicCopiesOfTheSamplesImportWhole_data()
    {
        addSampleRows();
    }
    void geographicCopiesOfTheSamplesImportWhole()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(file))
            QSKIP("The sample files are not here.");
        Import metric;
        metric.factory.options.levelOfDetail = 4;
        metric.factory.options.mergeFacesMode = 0;
        metric.run(file);
        QCOMPARE(metric.status.code, 1);
        // Makes sure the note does not appear for metres, where it would be wrong.
        QVERIFY(!metric.errors.join('\n').contains(QLatin1String("geographic")));

        testSupport::TempFolder folder;
        DegreeMap map;
        // Also fills the origin of the map, which the lambda further down needs to go back to
        // metres. The copy keeps the file's name.
        const QString copy = folder.writeFile(
            QFileInfo(file).fileName(), map.toDegrees(testSupport::readFile(file)));
        Import geographic;
        geographic.factory.options.levelOfDetail = 4;
        geographic.factory.options.mergeFacesMode = 0;
        geographic.run(copy);
        QCOMPARE(geographic.status.code, 1);
        QStringList notes = geographic.errors.filter(QLatin1String("geographic"));
        // Exactly one note for the whole file, not one for each polygon or reference system name.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QLatin1String("EPSG/0/6697")), qPrintable(notes.first()));
        QStringList warnings = geographic.errors;
        warnings.removeAll(notes.first());
        // With the note taken away, both runs must give the same warnings in the same order. A
        // polygon that fails to mesh only in degrees would add one.
        QCOMPARE(warnings, metric.errors);

        const MeshFigures inMetres
            = meshFigures(*metric.model, [](const geometry3D::Point& point) { return point; });
        const MeshFigures fromDegrees = meshFigures(*geographic.model,
            [&map](const geometry3D::Point& point) { return map.metres(point); });
        // Two empty models would agree in everything that follows, so at least one triangle is
        // required.
        QVERIFY(inMetres.triangles > 0);
        QCOMPARE(fromDegrees.triangles, inMetres.triangles);
        // Allows a relative difference of one millionth, for the rounding on the way to degrees
        // and back.
        QVERIFY2(std::abs(fromDegrees.area - inMetres.area) <= 1e-6 * inMetres.area,
            qPrintable(QStringLiteral("%1 m2 from degrees, %2 m2 in metres")
                           .arg(fromDegrees.area, 0, 'f', 6)
                           .arg(inMetres.area, 0, 'f', 6)));
    }

    // The names of geographic reference systems, and the range of coordinates without one.
    void geographicReferenceSystems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // Passed as int, so the column needs no metatype for the enum and a failure prints a
        // number.
        const int geographic = int(datamodelCityGML::CoordinateReference::Kind::Geographic);
        const int linear = int(datamodelCityGML::CoordinateReference::Kind::Linear);
        const int unknown = int(datamodelCityGML::CoordinateReference::Kind::Unknown);
        QTest::newRow("EPSG:4326") << "EPSG:4326" << geographic;
        QTest::newRow("3D urn") << "urn:ogc:def:crs:EPSG::4979" << geographic;
        QTest::newRow("versioned urn") << "urn:ogc:def:crs:EPSG:6.6:4258" << geographic;
        QTest::newRow("http") << "http://www.opengis.net/def/crs/EPSG/0/6697" << geographic;
        QTest::newRow("ETRS89 3D") << "EPSG:4937" << geographic;
        // A compound name joins several systems after "crs,crs:"; the horizontal one decides
        // whether the values are degrees.
        QTest::newRow("compound urn")
            << "urn:ogc:def:crs,crs:EPSG::6697,crs:EPSG::6697" << geographic;
        QTest::newRow("compound of parts")
            << "urn:ogc:def:crs,crs:EPSG::6668,crs:EPSG::6695" << geographic;
        // The short way to write a compound: the horizontal code, a plus sign and the code of the
        // height system.
        QTest::newRow("plus form") << "EPSG:4326+5773" << geographic;
        // Has no EPSG code at all, so it has to be recognised by its own name.
        QTest::newRow("CRS84") << "urn:ogc:def:crs:OGC:1.3:CRS84" << geographic;
        // Shows that a compound is not geographic as such: its horizontal part is a projected
        // system.
        QTest::newRow("projected") << "urn:ogc:def:crs,crs:EPSG::25832,crs:EPSG::5783" << linear;
        QTest::newRow("projected code") << "EPSG:25833" << linear;
        QTest::newRow("no code") << "CH1903" << unknown;
        QTest::newRow("Tokyo datum") << "EPSG:4301" << geographic;
        QTest::newRow("WGS 72") << "urn:ogc:def:crs:EPSG::4322" << geographic;
        QTest::newRow("projected in feet") << "EPSG:2263" << linear;
        // Has the form of a valid name, but the code belongs to no system, so the kind must not be
        // guessed from the number.
        QTest::newRow("code no registry holds") << "EPSG:99999" << unknown;
    }

    // Each row gives the name as a file writes it, a code that cs2cs understands, and one position
    // in the order of the file.
    void wgs84PositionsAgreeWithCs2cs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Whether the authority (and so cs2cs) takes the file's second value first.
        QTest::addColumn<bool>("swapped");
        QTest::newRow("Berlin in UTM 33") << "urn:ogc:def:crs:EPSG::25833"
                                          << "EPSG:25833" << 388662.0 << 5818794.0 << false;
        QTest::newRow("WGS 84, latitude first") << "EPSG:4326"
                                                << "EPSG:4326" << 52.5 << 13.36 << false;
        QTest::newRow("Tokyo datum") << "EPSG:4301"
                                     << "EPSG:4301" << 35.68 << 139.76 << false;
        // cs2cs gets the code of the horizontal system alone, because the case compares latitude
        // and longitude and no height.
        QTest::newRow("PLATEAU compound") << "http://www.opengis.net/def/crs/EPSG/0/6697"
                                          << "EPSG:6668" << 35.68 << 139.76 << false;
        // Longitude comes first both in the file and in cs2cs's definition of this system, so
        // nothing is swapped; the result is still expected latitude first.
        QTest::newRow("CRS84, longitude first") << "urn:ogc:def:crs:OGC:1.3:CRS84"
                                                << "OGC:CRS84" << 8.54 << 47.37 << false;
        // Gauss-Krueger files write the easting, with its zone digit, first.
        QTest::newRow("Gauss-Krueger zone 3, easting first")
            << "urn:ogc:def:crs:EPSG::31467" << "EPSG:31467" << 3680000.0 << 5778000.0 << true;
        // A name without an EPSG code: the system has to be worked out from its parts, here to the
        // one cs2cs knows as EPSG:31468.
        QTest::newRow("surveying authority's zone 4")
            << "urn:adv:crs:DE_DHDN_3GK4*DE_DHHN92_NH" << "EPSG:31468" << 4592459.0 << 5819408.0
            << true;
        QTest::newRow("surveying authority's UTM 32")
            << "urn:adv:crs:ETRS89_UTM32*DE_DHHN2016_NH" << "EPSG:25832" << 458000.0 << 5438000.0
            << false;
    }
    // A point of the file's reference system comes to WGS 84 where PROJ's own cs2cs puts it.
    void wgs84PositionsAgreeWithCs2cs()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, swapped);
        QProcess cs2cs;
        // The target EPSG:4326 puts latitude first in the output. Ten decimals are asked for,
        // since the usual output would be too coarse for the tolerance below.
        cs2cs.start(QStringLiteral("cs2cs"),
            {code, QStringLiteral("EPSG:4326"), QStringLiteral("-f"), QStringLiteral("%.10f")});
        // A program that can't be started is no fault of the import, so the row is skipped.
        if (!cs2cs.waitForStarted(10000))
            QSKIP("cs2cs (proj-bin) is not installed (scripts/install-deps.sh)");
        // The values change places where the authority's axis order differs from the file's, so
        // that both sides convert the same point.
        cs2cs.write(QByteArray::number(swapped ? y : x, 'f', 6) + ' '
            + QByteArray::number(swapped ? x : y, 'f', 6) + '\n');
        // cs2cs reads until its input ends, so without closing the channel it would wait for more
        // and the next line would time out.
        cs2cs.closeWriteChannel();
        QVERIFY(cs2cs.waitForFinished(30000));
        // The figures are separated by tabs and blanks; simplified() makes single blanks of them,
        // so that split gives latitude, longitude and then the height.
        const QStringList figures = QString::fromLatin1(cs2cs.readAllStandardOutput())
                                        .simplified()
                                        .split(QLatin1Char(' '));
        QVERIFY(figures.size() >= 2);
        double latitude = 0.0;
        double longitude = 0.0;
        QVERIFY(datamodelCityGML::CoordinateReference::toWgs84(name, x, y, latitude, longitude));
        // 1e-8 degrees of latitude are about one millimetre on the ground.
        QVERIFY2(std::abs(latitude - figures.at(0).toDouble()) < 1e-8,
            qPrintable(
                QStringLiteral("%1 against %2").arg(latitude, 0, 'f', 10).arg(figures.at(0))));
        QVERIFY2(std::abs(longitude - figures.at(1).toDouble()) < 1e-8,
            qPrintable(
                QStringLiteral("%1 against %2").arg(longitude, 0, 'f', 10).arg(figures.at(1))));
    }
    void geographicReferenceSystems()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(datamodelCityGML::CoordinateReference::kindOfName(name)), kind);
    }

    // Without a reference system name, coordinates within latitude and longitude that span
    // less than a degree are taken as geographic; a polygon that cannot be meshed is named by
    // its "gml:id", or by its number and its aggregate's or feature's identifier; textures are
    // said not to be applied.
    void degreesWithoutNameAndNamedWarnings()
    {
        // Unlike in polygon(), id is the whole attribute with its leading blank, so an empty text
        // leaves the attribute out altogether.
        const auto ring = [](const char* id, const QByteArray& coordinates) {
            return QByteArray("<gml:surfaceMember><gml:Polygon") + id
                + "><gml:exterior><gml:LinearRing><gml:posList srsDimension=\"3\">" + coordinates
                + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"
                  "</gml:surfaceMember>";
        };
        // A square of 0.0001 degrees, latitude first, at height 10: inside the range of latitude
        // and longitude and far below one degree wide, as the guess by range requires.
        const QByteArray square = "35.68 139.76 10 35.6801 139.76 10 35.6801 139.7601 10 "
                                  "35.68 139.7601 10 35.68 139.76 10";
        // Edges that cross each other bound no region.
        const QByteArray crossing = "35.68 139.76 10 35.6801 139.7601 10 35.6801 139.76 10 "
                                    "35.68 139.7601 10 35.68 139.76 10";
        // The texture targets the good polygon P1, so the warning about it has nothing to do with
        // the two polygons that fail.
        const QByteArray texture
            = "<app:appearanceMember><app:Appearance><app:surfaceDataMember>"
              "<app:ParameterizedTexture><app:imageURI>a.jpg</app:imageURI>"
              "<app:target uri=\"#P1\"><app:TexCoordList><app:textureCoordinates>0 0 1 0 1 1 0 1 "
              "0 0</app:textureCoordinates></app:TexCoordList></app:target>"
              "</app:ParameterizedTexture></app:surfaceDataMember></app:Appearance>"
              "</app:appearanceMember>";
        testSupport::TempFolder folder;
        // The multi-surface has no identifier of its own, so the polygon without one must be named
        // after the building B7. No srsName occurs anywhere in the file.
        const QString path = folder.writeFile("degrees.gml",
            header + "<core:cityObjectMember><bldg:Building gml:id=\"B7\"><bldg:lod2MultiSurface>"
                + "<gml:MultiSurface>" + ring(" gml:id=\"P1\"", square) + ring("", crossing)
                + ring(" gml:id=\"P3\"", crossing)
                + "</gml:MultiSurface></bldg:lod2MultiSurface></bldg:Building>"
                  "</core:cityObjectMember>"
                + texture + "</core:CityModel>");
        Import run;
        run.factory.options.levelOfDetail = 4;
        run.run(path);
        QCOMPARE(run.status.code, 1);
        const QString lines = run.errors.join('\n');
        QVERIFY2(lines.contains(QLatin1String("geographic (by the range of the coordinates)")),
            qPrintable(lines));
        // Polygons are counted from 1 within their aggregate: the nameless one stands second,
        // behind P1.
        QVERIFY2(lines.contains(QLatin1String("polygon #2 of B7!")), qPrintable(lines));
        QVERIFY2(lines.contains(QLatin1String("polygon P3!")), qPrintable(lines));
        QVERIFY2(lines.contains(QLatin1String("1 parameterized texture ")), qPrintable(lines));
        // The form the message would take if the missing identifier were put in as an empty text.
        QVERIFY(!run.errors.contains(QStringLiteral("Warning: Failed to tessellate polygon !")));
        // The square alone gives two triangles; neither of the crossing rings may add any.
        QCOMPARE(
            meshFigures(*run.model, [](const geometry3D::Point& p) { return p; }).triangles, 2);
    }

    // Every boundary surface, opening, solid and relief of the sample files has the box that
    // GDAL's GML reader gives for the same geometry.
    void samplesAgainstGdal_data()
    {
        addSampleRows();
    }
    void samplesAgainstGdal()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(file))
            QSKIP("The sample files are not here.");
        testSupport::TempFolder folder;
        const QString fragments = folder.filePath("fragments.gml");
        // A folder, not a file: the CSV driver writes one file for each layer into it, here
        // Item.csv.
        const QString csv = folder.filePath("out");
        const int count = writeGeometryFragments(file, fragments);
        // A sample without any fragment would make the comparison empty, so it counts as a
        // failure.
        QVERIFY(count > 0);
        QProcess gdal;
        // WRITE_GFS=NO keeps GDAL from leaving a schema file beside the input, and AS_WKT puts the
        // geometry into the CSV as text, which boxesFromCsv reads.
        gdal.start(QStringLiteral("ogr2ogr"),
            {"-f", "CSV", csv, fragments, "-oo", "WRITE_GFS=NO", "-lco", "GEOMETRY=AS_WKT"});
        // A non-zero exit code counts as not available too, so the case is then skipped instead of
        // failed.
        if (!gdal.waitForStarted() || !gdal.waitForFinished(120000) || gdal.exitCode() != 0)
            QSKIP("GDAL's ogr2ogr is not available.");
        const QHash<QString, geometry3D::BoundingBox> reference
            = boxesFromCsv(csv + QStringLiteral("/Item.csv"));
        QCOMPARE(reference.isEmpty(), false);

        Import run;
        run.factory.options.levelOfDetail = 4;
        // Merging would join surfaces and drop their identifiers, by which the two sides are
        // matched.
        run.factory.options.mergeFacesMode = 0;
        run.run(file);
        QCOMPARE(run.status.code, 1);
        const QList<model::Element*> objects = run.model->getRepository()->getObjects();
        int compared = 0;
        for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
            geometry3D::BoundingBox box;
            for (model::Element* object : objects) {
                auto* surface = dynamic_cast<Surface*>(object);
                const QString id = object->getID();
                // Takes the object itself and those named after it, such as "B1:T1" or "B1:2". The
                // colon keeps "B1" from also taking in "B10".
                if (!surface || (id != it.key() && !id.startsWith(it.key() + QLatin1Char(':'))))
                    continue;
                for (int i = 0; i < surface->getVertexCount(); ++i)
                    box.extend(*surface->getVertex(i));
            }
            const geometry3D::BoundingBox& peer = it.value();
            // Geometry given only by references to other surfaces gives GDAL nothing, and the
            // import builds nothing of it either.
            if (!peer.isValid()) {
                // Both sides must agree that there is nothing. Such an entry is not counted as
                // compared.
                QVERIFY2(!box.isValid(), qPrintable(it.key()));
                continue;
            }
            const double scale
                = std::max({std::abs(peer.minX), std::abs(peer.minY), std::abs(peer.minZ),
                    std::abs(peer.maxX), std::abs(peer.maxY), std::abs(peer.maxZ), 1.0});
            // Relative to the largest coordinate, as large values carry larger rounding: 500000
            // allows 0.5. The 1.0 among the values keeps the tolerance at 1e-6 near the origin
            // instead of letting it shrink to zero.
            const double tolerance = 1e-6 * scale;
            const bool same = std::abs(box.minX - peer.minX) <= tolerance
                && std::abs(box.maxX - peer.maxX) <= tolerance
                && std::abs(box.minY - peer.minY) <= tolerance
                && std::abs(box.maxY - peer.maxY) <= tolerance
                && std::abs(box.minZ - peer.minZ) <= tolerance
                && std::abs(box.maxZ - peer.maxZ) <= tolerance;
            QVERIFY2(same,
                qPrintable(
                    QStringLiteral("%1: (%2 %3 %4)-(%5 %6 %7), GDAL (%8 %9 %10)-(%11 %12 %13)")
                        .arg(it.key())
                        .arg(box.minX, 0, 'f', 4)
                        .arg(box.minY, 0, 'f', 4)
                        .arg(box.minZ, 0, 'f', 4)
                        .arg(box.maxX, 0, 'f', 4)
                        .arg(box.maxY, 0, 'f', 4)
                        .arg(box.maxZ, 0, 'f', 4)
                        .arg(peer.minX, 0, 'f', 4)
                        .arg(peer.minY, 0, 'f', 4)
                        .arg(peer.minZ, 0, 'f', 4)
                        .arg(peer.maxX, 0, 'f', 4)
                        .arg(peer.maxY, 0, 'f', 4)
                        .arg(peer.maxZ, 0, 'f', 4)));
            // Counts real comparisons, so that a sample in which each reference box is empty can't
            // pass unnoticed.
            ++compared;
        }
        QVERIFY(compared > 0);
    }

private:
    // Lives as long as the test object, so the service installed by init() stays valid during each
    // case.
    testSupport::ScriptedPrompts m_prompts;
    // Not owned: set by init() and given back by cleanup().
    basicGui::IPromptService* m_previous = nullptr;
};

// Registered under its class name like the other test classes. The moc include after it supplies
// the meta-object, through which QtTest finds the private slots.
VELMAR_TEST(TestCityGmlImport)

#include "tst_citygmlimport.moc"
