/*
 * Builds two pieces of HTML: a property table for a list of elements and a short document of a
 * model's metadata. Both grow by appending strings, and nothing is kept between calls. For the
 * property table the base class writes its part first; then each element adds its model and ID
 * rows and, if it is geometric, the rows of appendGeometryRows. Names and IDs are escaped where
 * they are inserted, since the row helper takes its texts as finished HTML.
 */
#include "geometryproject.h"

#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometrymodel.h"
#include "material.h"
#include "solidbrep.h"
#include "surface.h"

#include <model/globalproject.h>
#include <model/metadata.h>

#include <geometry/boundingbox.h>
#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <QDateTime>

namespace domainGeometry3D {

namespace {

// Each constant opens a table row in its own shade and leaves it open; the closing tag comes with
// the cells.
const QString ModelRow = QStringLiteral("<tr bgcolor=\"#bbbbcc\">");
const QString GeometryRow = QStringLiteral("<tr bgcolor=\"#CCCCCC\">");
const QString CountRow = QStringLiteral("<tr bgcolor=\"#DDDDDD\">");

// The L in the pattern formats by the default locale, so 1234.5 reads 1,234.500 under US English
// settings. With a field width of 0 the fill character has nothing to pad.
QString number(double value, int decimals = 3)
{
    return QStringLiteral("%L1").arg(value, 0, 'f', decimals, QLatin1Char(' '));
}

QString triple(double a, double b, double c)
{
    return QStringLiteral("(%1/%2/%3)").arg(number(a), number(b), number(c));
}

QString pair(double a, double b)
{
    return QStringLiteral("(%1/%2)").arg(number(a), number(b));
}

// Label and value go in as they are, which lets callers pass markup such as a line break; a name
// from the model has to be escaped before it gets here.
QString row(const QString& start, const QString& label, const QString& value)
{
    return start + QStringLiteral("<td>") + label + QStringLiteral("</td><td>") + value
        + QStringLiteral("</td></tr>");
}

QString countWithTriangles(int count, int triangles)
{
    return QStringLiteral("%1 (%2)").arg(count).arg(triangles);
}

// The rows of a geometric element: material, boxes, counts and, for a mesh, the closed-shell
// test, volume and area.
void appendGeometryRows(QString& html, GeometricElement& element)
{
    const Material* material = element.getMaterial();
    html += row(GeometryRow, Project::tr("Material"),
        material ? material->getName().toHtmlEscaped() : QStringLiteral("NULL"));

    const geometry3D::BoundingBox& box = element.getBoundingBox();
    // An invalid box still gets both rows, with placeholder texts, as its corners and extents
    // would mean nothing.
    if (box.isValid()) {
        html += row(GeometryRow, Project::tr("BoundingBox"),
            triple(box.minX, box.minY, box.minZ) + QStringLiteral(" - ")
                + triple(box.maxX, box.maxY, box.maxZ));
        const double dx = box.maxX - box.minX;
        const double dy = box.maxY - box.minY;
        const double dz = box.maxZ - box.minZ;
        html += row(GeometryRow, Project::tr("Size of BoundingBox"),
            QStringLiteral("dx, dy, dz ") + triple(dx, dy, dz) + QStringLiteral("<br/>V = ")
                + number(box.volume()));
    } else {
        html += row(GeometryRow, Project::tr("BoundingBox"), Project::tr("Not calculated."));
        html += row(GeometryRow, Project::tr("Size of BoundingBox"), QStringLiteral("./."));
    }

    if (element.hasOBB()) {
        const geometry3D::OBB obb = element.getOBB();
        html += row(GeometryRow, Project::tr("OOBB Origin"),
            triple(obb.origin.x, obb.origin.y, obb.origin.z));
        html += row(GeometryRow, Project::tr("OOBB Volume"), number(obb.volume()));
        html += row(GeometryRow,
            QStringLiteral("OBBB ") + Project::tr("Height") + QStringLiteral(" / ")
                + Project::tr("Length") + QStringLiteral(" / ") + Project::tr("Width"),
            triple(obb.height(), obb.length(), obb.width()));
    } else {
        html += row(GeometryRow, QStringLiteral("OOBB"), QStringLiteral("N/A"));
    }
    if (element.hasOBB2D()) {
        const geometry2D::OBB plan = element.getOBB2D();
        html += row(GeometryRow, Project::tr("OOBBxy Origin"), pair(plan.origin.x, plan.origin.y));
        html += row(GeometryRow, Project::tr("OOBBxy Area"), number(plan.orientation()));
        html += row(GeometryRow,
            QStringLiteral("OBBBxy ") + Project::tr("Length") + QStringLiteral(" / ")
                + Project::tr("Width"),
            pair(plan.longerAxis(), plan.shorterAxis()));
        html += row(GeometryRow, Project::tr("OOBBxy Height"), number(plan.height));
    } else {
        html += row(GeometryRow, QStringLiteral("OOBBxy"), QStringLiteral("N/A"));
    }

    html += row(CountRow, Project::tr("#Vertices"), QString::number(element.getVertexCount()));
    // Casting the address gives null for another kind of element instead of throwing. Such an
    // element ends with its vertex count, as the rows below need faces, polygons and edges.
    const auto* surface = dynamic_cast<const Surface*>(&element);
    if (!surface)
        return;
    // Used twice: in brackets behind the face count and as the amount taken off the total below,
    // where 20 triangles with 12 of them in faces leave 8.
    const int trianglesInFaces = surface->getFaceTriangleCount();
    const int trianglesInPolygons = surface->getPolygonTriangleCount();
    html += row(CountRow, Project::tr("#Faces"),
        countWithTriangles(surface->getFaceCount(), trianglesInFaces));
    html += row(CountRow, Project::tr("#Polygons"),
        countWithTriangles(surface->getPolygonCount(), trianglesInPolygons));
    html += row(CountRow, Project::tr("#Triangles (not included in any face)"),
        QString::number(surface->getTriangleCount() - trianglesInFaces));
    html += row(
        CountRow, Project::tr("#Triangles (total)"), QString::number(surface->getTriangleCount()));
    html += row(CountRow, Project::tr("#Edges"), QString::number(surface->getEdgeCount()));
    // isClosedShell fills in the code, so it has to run before the row is built; the code is
    // turned into text only for a shell that is not closed.
    int code = 0;
    const bool closed = surface->isClosedShell(code);
    html += row(GeometryRow, Project::tr("Is closed mesh"),
        closed ? QStringLiteral("OK")
               : QStringLiteral("ERROR [") + ISolidBRep::getErrorText(code) + QLatin1Char(']'));
    // Only a closed shell encloses a volume, so an open mesh gets no volume row, while the area is
    // reported for both.
    if (closed)
        html += row(GeometryRow, Project::tr("Volume"), number(surface->computeVolume(), 4));
    html += row(GeometryRow, Project::tr("Surface Area"), number(surface->computeArea(), 4));
}

} // namespace

QString Project::getPropertiesHtml(const QList<model::Element*>& elements, int maxCount,
    bool byDisplayName, const QString& filter, bool fresh, bool equalLinks, bool onlyComparedTypes)
{
    // The base class gets all arguments unchanged; the geometric table below uses only the element
    // list, so maxCount and filter do not shorten it.
    QString html = model::IProject::getPropertiesHtml(
        elements, maxCount, byDisplayName, filter, fresh, equalLinks, onlyComparedTypes);
    html += QStringLiteral("<table width=\"100%\" cellpadding=\"2\" cellspacing=\"1\">");
    html += QStringLiteral("<tr bgcolor=\"#333333\"><td><font color=\"#eeeeee\">")
        + tr("Geometric properties") + QStringLiteral("</font></td><td/></tr>");
    for (model::Element* element : elements) {
        if (!element)
            continue;
        if (const model::IModel* model = getModelOfObject(element))
            html += row(ModelRow, tr("Model"), model->getName().toHtmlEscaped());
        html += ModelRow + QStringLiteral("<td>ID</td><td><b>") + element->getID().toHtmlEscaped()
            + QStringLiteral("</b></td></tr>");
        // An element that is not geometric keeps the rows written so far, and the loop goes on to
        // the next one.
        auto* geometric = dynamic_cast<GeometricElement*>(element);
        if (!geometric)
            continue;
        appendGeometryRows(html, *geometric);
    }
    html += QStringLiteral("</table>");
    if (model::IGlobalProject* global = getGlobalProject())
        global->progressMessage(tr("Done."));
    return html;
}

QString Project::buildModelDocument(Model* model, GeometricContainer* root) const
{
    // The root serves only as a condition: without it, or without a model, the document is empty.
    if (!model || !root)
        return QString();
    const model::MetaData& meta = model->getMetaData();
    const QList<QPair<QString, QString>> items {
        {tr("Source Model"), meta.getSourceModelID()},
        {tr("Dataformat version"), meta.getExportFormatVersion()},
        {tr("Project File"), meta.getProjectFileName()},
        {tr("File"), meta.getExportFileName()},
        {tr("Created"), meta.getExportCreated().toString(Qt::ISODate)},
        {tr("Created by"), meta.getExportCreatedBy()},
    };
    QString text = QStringLiteral("<p style='white-space:pre'><b>") + tr("Project Document")
        + QStringLiteral(" </b><table cellpadding=\"2\">");
    for (const auto& item : items) {
        // The call to arg binds tighter than the plus, so it applies to the second literal alone;
        // a percent sign in a translated label is not taken for a place marker.
        text += QStringLiteral("<tr><td>") + item.first
            + QStringLiteral(" </td><td> %1 </td></tr>").arg(item.second.toHtmlEscaped());
    }
    return text + QStringLiteral("</table></p>");
}

} // namespace domainGeometry3D
