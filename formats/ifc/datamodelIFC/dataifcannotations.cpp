/*
 * Draws the grids and annotations of the open file as line and text objects below containers that
 * an earlier import step has already created. createGrids() and createAnnotations() share one
 * loop, createDrawings(), which finds the container through importedEntities, adds a lines and a
 * text object and has them filled by createGridGeometry() or createAnnotationGeometry(). Both
 * fillers collect coordinates in file units, hand them to the objects, then apply the product
 * placement, the scale to metres and finally the import transformation. Entities whose container
 * is missing are skipped with a warning.
 */
#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/mathutils.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <model/repository.h>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectText;
using geometry3D::Point;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::Logger;

namespace {

// Line points closer than this (metres) become one vertex.
constexpr double lineTolerance = 0.00001;
// Goes into the text items as it is, without the length factor.
constexpr double gridTagHeight = 0.5;

// The instances of a list attribute, in order; members that are no instance are passed over.
std::vector<IfcEntity*> referencedEntities(const IfcEntity* entity, const char* name)
{
    // An attribute that is not a list gives an empty result, so callers can loop over it without a
    // check.
    std::vector<IfcEntity*> result;
    const IfcParse::Argument& list = entity->get(name);
    if (list.kind() != IfcParse::Argument::Kind::List)
        return result;
    for (const IfcParse::Argument& item : list.items()) {
        if (item.kind() != IfcParse::Argument::Kind::Reference)
            continue;
        // A reference to an entity the file does not hold is dropped, which keeps null pointers
        // out of the result.
        if (IfcEntity* member = entity->file()->findEntity(item.toReference()))
            result.push_back(member);
    }
    return result;
}

// Places every vertex: the placement, then metres.
void placeVertices(
    domainGeometry3D::GeometricElement* element, const vmp::Matrix& placement, double lengthFactor)
{
    // Works directly on the vertices the element stores, so it must run once, after the vertices
    // are set and before the import transformation. The placement precedes the factor so that its
    // translation is scaled too.
    for (int i = 0; i < element->getVertexCount(); ++i) {
        Point* vertex = element->getVertex(i);
        transformPoint(*vertex, placement);
        *vertex *= lengthFactor;
    }
}

// The coordinates of an IfcIndexedPolyCurve's point list, z = 0 for a 2D list.
QList<Point> indexedPolyCurvePoints(const IfcEntity* curve)
{
    // Takes the points in list order and pays no regard to the curve's Segments attribute. Tuples
    // with fewer than two values are passed over; a value that is no number raises an exception,
    // which the caller handles.
    QList<Point> points;
    const IfcEntity* list = curve->getEntity("Points");
    if (!list)
        return points;
    const IfcParse::Argument& coordinates = list->get("CoordList");
    if (coordinates.kind() != IfcParse::Argument::Kind::List)
        return points;
    for (const IfcParse::Argument& tuple : coordinates.items()) {
        if (tuple.kind() != IfcParse::Argument::Kind::List)
            continue;
        const IfcParse::ArgumentSpan values = tuple.items();
        if (values.size() < 2)
            continue;
        points.append(Point(values[0].toDouble(), values[1].toDouble(),
            values.size() > 2 ? values[2].toDouble() : 0.0));
    }
    return points;
}

// The normalised plan direction of an IfcDirection as a rotation about z; 0 for none.
double rotationOf(const IfcEntity* direction)
{
    const std::vector<double> ratios = direction->getDoubles("DirectionRatios");
    if (ratios.size() < 2)
        return 0.0;
    const double z = ratios.size() > 2 ? ratios.at(2) : 0.0;
    const double length = std::sqrt(ratios.at(0) * ratios.at(0) + ratios.at(1) * ratios.at(1) + z * z);
    // Guards the division below against a direction of zero length.
    if (length <= 0.0)
        return 0.0;
    return basic::angleFromSinCos(ratios.at(0) / length, ratios.at(1) / length);
}

// One text of an annotation, or the lines of one of its curves.
struct AnnotationItem
{
    // Stays empty for an item that is a curve.
    QString text;
    double rotation = 0.0;
    // In file units and before placement, as are the points in segments; the height is in metres
    // from the start.
    Point position;
    double height = 1.0;
    // Points in pairs: entries 0 and 1 form the first line, 2 and 3 the second.
    QVector<Point> segments;
};

// The item's rotation once its placement has turned it: the plan direction of its unit
// direction as placed; its own rotation when the placement leaves no plan direction.
double placedRotation(const AnnotationItem& item, const vmp::Matrix& placement)
{
    // Both the position and a point one unit along the text direction are placed. Their difference
    // no longer contains the translation, leaving just the turn: a text along x under a placement
    // turned by 90 degrees yields the direction (0, 1).
    Point from = item.position;
    Point to = item.position + Point(std::cos(item.rotation), std::sin(item.rotation), 0.0);
    transformPoint(from, placement);
    transformPoint(to, placement);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Dividing by the length removes any scale in the placement. A direction that ends up vertical
    // has no length in plan and would divide by nearly zero, so the item's own rotation is kept.
    return length > 1e-9 ? basic::angleFromSinCos(dx / length, dy / length) : item.rotation;
}

// The grid's axes as drawn: their two points in the line and tag lists and their tags.
struct GridAxis
{
    // Both numbers index the point list that is also given to the text object as its positions.
    int first = 0;
    int second = 0;
    QString tag;
    // False when the axis runs against its curve, which turns the tags by half a circle.
    bool sameSense = true;
};

// The loop shared by both kinds of drawing; the flag selects the entity type, the messages and the
// function that fills the objects.
void createDrawings(DataIFC& data, bool grids)
{
    Factory* factory = data.factory;
    if (!factory || !data.file())
        return;
    const std::vector<IfcEntity*> entities =
        data.file()->instancesByType(grids ? Type::IfcGrid : Type::IfcAnnotation);
    if (entities.empty())
        return;
    const int total = int(entities.size());
    data.progressMessage(grids ? DataIFC::tr("Creating %1 Grids ...").arg(total)
                               : DataIFC::tr("Creating %1 Annotations ...").arg(total));
    const double lengthFactor = factory->lengthUnitFactor();
    int done = 0;
    for (const IfcEntity* entity : entities) {
        const QString id = data.importedEntities.value(entity->id());
        // The lookup needs a model and a known id. An object that is no geometric container counts
        // as missing, since lines and text could not be put below it.
        auto* container = factory->model && !id.isEmpty()
            ? dynamic_cast<domainGeometry3D::GeometricContainer*>(
                factory->model->getRepository()->getObject(id))
            : nullptr;
        if (!container) {
            qDebug("*** WARNING *** no valid object found for guid = %s", qPrintable(id));
            continue;
        }
        const QString name = container->getName();
        // The ids derive from the container's id with the suffixes :L and :T, so they can be
        // traced back to their entity.
        ObjectLines* lines = factory->createLines(
            container, id + QStringLiteral(":L"), DataIFC::tr("Lines '%1'").arg(name));
        ObjectText* text = factory->createText(container, id + QStringLiteral(":T"),
            grids ? DataIFC::tr("Tags '%1'").arg(name) : DataIFC::tr("Text '%1'").arg(name));
        if (grids) {
            data.createGridGeometry(entity, lines, text, lengthFactor);
        } else {
            data.createAnnotationGeometry(entity, lines, text, lengthFactor);
            // An annotation made up of text alone has no use for its lines object, so it is taken
            // out of the factory and then freed. The pointer is not used again in this pass; the
            // status message below reads the text object instead.
            if (lines && lines->getLineCount() == 0) {
                factory->removeElement(lines);
                delete lines;
            }
        }
        ++done;
        if (grids) {
            data.progressStatus(DataIFC::tr("%1: #%2 IfcGrid('%3') processed.")
                                    .arg(done)
                                    .arg(entity->id())
                                    .arg(DataIFC::tr("Lines '%1'").arg(name)));
        } else {
            data.progressStatus(DataIFC::tr("%1: #%2 IfcAnnotation('%3') processed.")
                                    .arg(done)
                                    .arg(entity->id())
                                    .arg(text ? text->getName() : QString()));
        }
        data.progressValue(double(done) / total);
    }
    data.progressMessage(DataIFC::tr("... done."));
}

} // namespace

void DataIFC::createGrids()
{
    createDrawings(*this, true);
}

void DataIFC::createAnnotations()
{
    createDrawings(*this, false);
}

// Collects two points per readable axis over the three families, builds the lines from them and
// then writes the axis tag at both ends. Returns false without drawing anything if an argument is
// null or the grid's data cannot be read.
bool DataIFC::createGridGeometry(
    const IfcEntity* grid, ObjectLines* lines, ObjectText* text, double lengthFactor)
{
    if (!grid || !lines || !text || !factory)
        return false;
    const IfcHelper helper(file());
    QString globalId;
    QString name;
    QString description;
    QString objectType;
    int placementId = 0;
    int representation = 0;
    // The axis ids for U, V and W, in this order, which letters and unreadable follow as well.
    QList<int> families[3];
    if (!helper.getGridData(grid->id(), globalId, name, description, objectType, placementId,
            representation, families[0], families[1], families[2]))
        return false;
    const QList<domainGeometry3D::Material*> materials = getCurveMaterialsFromProduct(grid->id());
    // Lines and tags share one material, so the tags take the lines' default if the grid has none
    // of its own.
    domainGeometry3D::Material* material =
        materials.isEmpty() ? factory->getDefaultLinesMaterial() : materials.first();
    lines->setMaterial(material);
    text->setMaterial(material);
    const vmp::aMatrix placement = getProductPlacement(grid);

    static const char* const letters[] = {"U", "V", "W"};
    static const char* const unreadable[] = {"*** WARNING *** IfcGrid: can't get uAxes[%d]",
        "*** WARNING *** IfcGrid: can't get vAxes[%d]",
        "*** WARNING *** IfcGrid: can't get wAxes[%d]"};
    QVector<Point> points;
    QVector<quint32> indices;
    QVector<GridAxis> axes;
    for (int family = 0; family < 3; ++family) {
        for (int i = 0; i < families[family].size(); ++i) {
            GridAxis axis;
            int curveId = 0;
            // An axis that cannot be read is left out, while i still counts it, so default tags
            // keep the position within the family.
            if (!helper.getGridAxisData(families[family].at(i), axis.tag, curveId, axis.sameSense)) {
                qDebug(unreadable[family], i);
                continue;
            }
            QList<Point> curvePoints;
            const IfcEntity* curve = getEntity(unsigned(curveId));
            if (curve && curve->is(Type::IfcPolyline)) {
                helper.getPolylinePoints(unsigned(curveId), curvePoints);
            } else if (curve && curve->is(Type::IfcIndexedPolyCurve)) {
                try {
                    if (curve->isSet("Segments") && curve->get("Segments").items().size() != 1)
                        qDebug("*** WARNING ***: IfcIndexedPolyCurve with segments not "
                               "supported yet!");
                    // If a coordinate cannot be read, the assignment does not happen and
                    // curvePoints stays empty; the size check below then drops this axis and the
                    // others go on.
                    curvePoints = indexedPolyCurvePoints(curve);
                } catch (const IfcException& e) {
                    Logger::message(Logger::Warning, e.what(), curve);
                }
            } else {
                qDebug("*** WARNING ***: IfcGrid, AxisCurve type other than "
                       "IfcPolyline/IfcIndexedPolyCurve not supported yet!");
            }
            // This also catches unsupported curve types, which have delivered no points.
            if (curvePoints.size() < 2)
                continue;
            if (curvePoints.size() > 2)
                qDebug("*** WARNING ***: IfcGrid, AxisCurve of type IfcPolyline has more than 2 "
                       "points!");
            // The indices have to be taken before the two points are appended. If four points are
            // already stored, this axis gets 4 and 5.
            axis.first = points.size();
            axis.second = points.size() + 1;
            // An axis is drawn as one straight line from its first to its last point; points in
            // between are ignored.
            points << curvePoints.first() << curvePoints.last();
            indices << quint32(axis.first) << quint32(axis.second);
            // An axis without a tag is named by its index and family letter, such as 0U, 1U or 0V.
            if (axis.tag.isEmpty())
                axis.tag = QStringLiteral("%1%2").arg(i).arg(QLatin1String(letters[family]));
            axes.append(axis);
        }
    }

    const geometry3D::STR transformation = factory->options.getTransformation();
    // The lines are merged by lineTolerance at this point, on coordinates that are neither placed
    // nor scaled yet.
    lines->setLines(points, indices, lineTolerance);
    placeVertices(lines, placement, lengthFactor);
    lines->transform(transformation);
    text->setPositions(points);
    placeVertices(text, placement, lengthFactor);
    text->transform(transformation);
    // The tags are added after the text object was transformed, so their direction is measured on
    // the final points and already includes placement and import transformation.
    for (const GridAxis& axis : qAsConst(axes)) {
        // The ends are read from the text object because the lines object may have merged
        // vertices, after which the axis indices would no longer fit it.
        const Point& from = *text->getVertex(axis.first);
        const Point& to = *text->getVertex(axis.second);
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // An axis without extent in plan has no direction to measure; its tags stay unrotated and
        // the division by zero is avoided.
        double rotation = length > 1e-6 ? basic::angleFromSinCos(dx / length, dy / length) : 0.0;
        if (!axis.sameSense)
            rotation += basic::degToRad(180.0);
        // One item per end, both with the same rotation.
        for (int position : {axis.first, axis.second}) {
            domainGeometry3D::TextItem item;
            item.text = axis.tag;
            item.height = gridTagHeight;
            item.position = position;
            item.setRotationZ(rotation);
            text->addTextItem(item);
        }
    }
    return true;
}

// Works in two passes: the first turns the items of the representations into records, the second
// builds the text and line objects from them. Returns false if there is nothing to build.
bool DataIFC::createAnnotationGeometry(
    const IfcEntity* annotation, ObjectLines* lines, ObjectText* text, double lengthFactor)
{
    if (!annotation || !lines || !text || !factory)
        return false;
    const QList<domainGeometry3D::Material*> materials =
        getCurveMaterialsFromProduct(annotation->id());
    lines->setMaterial(
        materials.isEmpty() ? factory->getDefaultLinesMaterial() : materials.first());
    text->setMaterial(materials.isEmpty() ? factory->getDefaultTextMaterial() : materials.first());
    const vmp::aMatrix placement = getProductPlacement(annotation);
    const IfcHelper helper(file());

    // Adds the lines of a curve to a record. The curve is first resolved into its basis curves, of
    // which just the polylines are drawn. A polyline A, B, C gives the pairs A-B and B-C; with a
    // single point or none the loop does not run.
    const auto appendPolylines = [&](const IfcEntity* curve, AnnotationItem& record) {
        std::vector<const IfcEntity*> basis;
        collectBasisCurves(curve, basis);
        for (const IfcEntity* polyline : basis) {
            if (!polyline->is(Type::IfcPolyline))
                continue;
            QList<Point> points;
            helper.getPolylinePoints(polyline->id(), points);
            for (int k = 1; k < points.size(); ++k)
                record.segments << points.at(k - 1) << points.at(k);
        }
    };

    // Declared outside the try block so that items finished before an error are still drawn; the
    // item being read when it occurs is lost.
    QVector<AnnotationItem> records;
    try {
        if (annotation->isSet("Representation")) {
            const IfcEntity* shape = annotation->getEntity("Representation");
            for (const IfcEntity* representation : shape->getEntities("Representations")) {
                for (const IfcEntity* item : representation->getEntities("Items")) {
                    AnnotationItem record;
                    if (item->is(Type::IfcTextLiteral)) {
                        // The first style that names a text style decides, and the search stops
                        // there. Without one the default height of the record remains.
                        for (const IfcEntity* styled : item->getInverse("StyledByItem")) {
                            QString family;
                            double size = record.height;
                            if (getTextStyleFont(styled, family, size)) {
                                record.height = size;
                                break;
                            }
                        }
                        record.text = IfcHelper::decodeStepString(item->getString("Literal"));
                        const IfcEntity* position = item->getEntity("Placement");
                        // Other kinds of placement leave the text at the origin with no rotation.
                        if (position && (position->is(Type::IfcAxis2Placement2D)
                                            || position->is(Type::IfcAxis2Placement3D))) {
                            record.position =
                                getPointFromIfcCartesianPoint(position->getEntity("Location"));
                            if (position->isSet("RefDirection"))
                                record.rotation = rotationOf(position->getEntity("RefDirection"));
                        }
                        if (item->is(Type::IfcTextLiteralWithExtent)) {
                            // The extent is in file units, the height in metres.
                            const IfcEntity* extent = item->getEntity("Extent");
                            // The extent can only shrink the text. With a factor of 0.001, a style
                            // height of 2.5 and an extent 3000 high and 12000 wide, the height
                            // passes the first limit unchanged, but ten characters leave 1.2 for
                            // each, and 1.2 becomes the height.
                            record.height = std::min(
                                record.height, extent->getDouble("SizeInY") * lengthFactor);
                            // An empty text has no characters to share the width.
                            if (!record.text.isEmpty())
                                record.height = std::min(record.height,
                                    extent->getDouble("SizeInX") * lengthFactor
                                        / record.text.size());
                        }
                    } else if (item->is(Type::IfcCurve)) {
                        appendPolylines(item, record);
                    } else if (item->is(Type::IfcGeometricCurveSet)) {
                        // The elements of a set may also be points, so they are fetched as plain
                        // instances and those that are not curves are skipped.
                        for (const IfcEntity* element : referencedEntities(item, "Elements")) {
                            if (element->is(Type::IfcCurve))
                                appendPolylines(element, record);
                        }
                    }
                    // Curve items are stored too, with an empty text, so that record, position and
                    // text item share the same index below.
                    records.append(record);
                }
            }
        }
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), annotation);
    }
    if (records.isEmpty()) {
        progressMessage(tr("No text literals or lines found!"));
        return false;
    }

    const geometry3D::STR transformation = factory->options.getTransformation();
    QVector<Point> positions;
    QVector<Point> points;
    QVector<quint32> indices;
    // Positions and line points go into separate lists, since they end up in different objects.
    for (const AnnotationItem& record : qAsConst(records)) {
        positions.append(record.position);
        for (const Point& point : record.segments) {
            // The index is taken before the point is appended, so the list simply counts 0, 1, 2,
            // 3; two successive entries make one line.
            indices.append(quint32(points.size()));
            points.append(point);
        }
    }
    // The texts run along their direction as placed; added before the import transformation,
    // they turn and scale with it.
    text->setPositions(positions);
    placeVertices(text, placement, lengthFactor);
    // Text item i stands at position i. The rotation is worked out from the record, whose position
    // was not placed, so the placement is not applied twice.
    for (int i = 0; i < records.size(); ++i) {
        domainGeometry3D::TextItem item;
        item.text = records.at(i).text;
        item.position = i;
        item.height = records.at(i).height;
        item.setRotationZ(placedRotation(records.at(i), placement));
        text->addTextItem(item);
    }
    text->transform(transformation);
    // The lines follow the same order as the text: set the points, place and scale them, then
    // transform, so both end up in the same coordinates.
    lines->setLines(points, indices, lineTolerance);
    placeVertices(lines, placement, lengthFactor);
    lines->transform(transformation);
    return true;
}

// Looks up the text style of a styled item and reads font family and size from it. The result says
// whether a text style was found, not whether its font could be read, so the caller should preset
// size with a usable default.
bool DataIFC::getTextStyleFont(const IfcEntity* styledItem, QString& family, double& size)
{
    if (!styledItem)
        return false;
    bool found = false;
    try {
        const IfcEntity* textStyle = nullptr;
        // A text style can be listed directly or inside a style assignment, one level deeper.
        for (const IfcEntity* style : referencedEntities(styledItem, "Styles")) {
            if (style->is(Type::IfcTextStyle)) {
                textStyle = style;
            } else if (style->is(Type::IfcPresentationStyleAssignment)) {
                for (const IfcEntity* member : referencedEntities(style, "Styles")) {
                    if (member->is(Type::IfcTextStyle)) {
                        textStyle = member;
                        break;
                    }
                }
            }
            // The break in the inner loop leaves just the assignment's members; this one ends the
            // search as a whole.
            if (textStyle)
                break;
        }
        if (!textStyle)
            return false;
        // Set before the font is read, so an unreadable size still counts as a style found.
        found = true;
        const IfcEntity* font = textStyle->getEntity("TextFontStyle");
        if (font && font->is(Type::IfcTextStyleFontModel)) {
            const IfcParse::Argument& families = font->get("FontFamily");
            family.clear();
            if (families.kind() == IfcParse::Argument::Kind::List && !families.items().empty())
                family = IfcHelper::decodeStepString(families.items().front().toString());
            // Converted to metres, the unit of the text heights: 3.5 in a millimetre file becomes
            // 0.0035. Without a factory the value is taken as it is.
            size = font->get("FontSize").toDouble()
                * (factory ? factory->lengthUnitFactor() : 1.0);
        }
    } catch (const IfcException& e) {
        // A size given as a text ("12pt") is no length: the size stays as it was.
        Logger::message(Logger::Warning, e.what(), styledItem);
    }
    return found;
}

} // namespace datamodelIFC
