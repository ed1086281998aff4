/*
 * Splits an alignment into separately selectable parts: a point at each segment start and at the
 * alignment's end, and a one-segment alignment for each segment. createStationParts walks the
 * segments with a running station and passes each to a PartWriter, which builds the part,
 * registers it in the repository and then stores its properties there under the part's ID. Once
 * the new parts exist, the point objects that lay beside the alignment in its container are
 * removed and deleted.
 */
#include "alignmentstationparts.h"

#include "geometriccontainer.h"
#include "geometrymodel.h"
#include "objectalignment.h"
#include "objectpoint.h"

#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <model/fileobjectids.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QCoreApplication>

namespace domainGeometry3D {

namespace {

const char* const TranslationContext = "domainGeometry3D::AlignmentStationParts";
constexpr int geometryDomain = 1;
constexpr int stationDecimals = 3;

// Holds references to the alignment and to the model's repository, so it must not outlive either;
// it is made for a single run. The unit is looked up once and goes with every property it writes.
class PartWriter
{
public:
    PartWriter(ObjectAlignment& alignment, Model& model)
        : m_alignment(alignment)
        , m_repository(*model.getRepository())
        , m_unit(basic::UnitCatalog::ensureUnit(QStringLiteral("m")))
    {
    }

    void addStationPoint(int number, double station, const geometry3D::Point& point)
    {
        auto* part = new ObjectPoint(&m_alignment,
            m_alignment.getID() + QStringLiteral(":P%1").arg(number),
            QCoreApplication::translate(TranslationContext, "Station %1")
                .arg(basic::stationToString(station, stationDecimals)));
        part->setPoint(point);
        part->setMaterial(m_alignment.getMaterial());
        model::addOwnObject(m_repository, part);
        setNumber(*part, QStringLiteral("Alignment:Station"), station);
        setText(*part, QStringLiteral("Alignment:Type"), QStringLiteral("Station"));
    }

    void addSegmentPart(int number, const geometry3D::Segment& segment, double station)
    {
        auto* part = new ObjectAlignment(&m_alignment,
            m_alignment.getID() + QStringLiteral(":L%1").arg(number),
            geometry3D::Segment::typeName(segment.type, true));
        part->setMaterial(m_alignment.getMaterial());
        // The station is passed here on its own because the record leaves its station unset. The
        // new alignment thus starts at the segment's place in the whole: a segment of length 50 at
        // station 100 runs from 100 to 150.
        part->setSegments(m_alignment.getVersion(), m_alignment.getAlignmentType(),
            {recordOf(number, segment)}, station, segment.length);
        model::addOwnObject(m_repository, part);
        setNumber(*part, QStringLiteral("Alignment:StationStart"), station);
        setNumber(*part, QStringLiteral("Alignment:StationEnd"), station + segment.length);
        setNumber(*part, QStringLiteral("Alignment:Length"), segment.length);
        setText(*part, QStringLiteral("Alignment:Type"),
            geometry3D::Segment::typeName(segment.type, false));
        // A curve has one radius, while a spiral changes from one radius to another and gets both.
        // Other segment types get no radius property.
        if (segment.type == geometry3D::Segment::TypeCurve) {
            setNumber(*part, QStringLiteral("Alignment:Radius"), segment.radius);
        } else if (segment.type == geometry3D::Segment::TypeSpiral) {
            setNumber(*part, QStringLiteral("Alignment:RadiusStart"), segment.radius);
            setNumber(*part, QStringLiteral("Alignment:RadiusEnd"), segment.radiusEnd);
        }
    }

private:
    // The importer record of one segment of the alignment; its station stays unset.
    AlignmentSegment recordOf(int number, const geometry3D::Segment& segment) const
    {
        AlignmentSegment record;
        record.type = segment.type;
        record.length = segment.length;
        record.radius = segment.radius;
        record.endRadius = segment.radiusEnd;
        // Start and end are dereferenced untested: the caller must pass only segments that have
        // both, as createStationParts does. Centre and intersection may be missing.
        record.startPoint = *segment.start;
        record.endPoint = *segment.end;
        if (segment.center)
            record.centrePoint = *segment.center;
        if (segment.intersection) {
            record.intersectionPoint = *segment.intersection;
            // The flag tells a real intersection point from the default one the record holds
            // otherwise.
            record.hasIntersectionPoint = true;
        }
        // The number is the segment's index in the source alignment, whose vertices along that
        // segment are copied by value into the record.
        for (quint32 index : m_alignment.getSegmentVertexIndices(number))
            record.samplePoints.append(*m_alignment.getVertex(int(index)));
        return record;
    }

    void setNumber(const model::Element& part, const QString& name, double value)
    {
        setValue(part.getID(), name, model::DataTypeDouble, value);
    }
    void setText(const model::Element& part, const QString& name, const QString& value)
    {
        setValue(part.getID(), name, model::DataTypeString, value);
    }
    void setValue(const QString& id, const QString& name, int dataType, const QVariant& value)
    {
        m_repository.setProperty(id,
            model::PropertyType::createTypedProperty(
                name, dataType, geometryDomain, m_unit, true, value));
    }

    ObjectAlignment& m_alignment;
    model::Repository& m_repository;
    QString m_unit;
};

// Removes the point objects directly below the container from the model and deletes them with
// the values the removal hands back.
void deletePointsBelow(GeometricContainer* container, Model& model)
{
    // Gathered first, because removing objects from the model while walking the container's
    // children would change the list under the loop.
    QList<model::Element*> points;
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* point = dynamic_cast<ObjectPoint*>(child))
            points.append(point);
    }
    if (points.isEmpty())
        return;
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    model.deleteObjects(points, removed, taken);
    // Deletes what the model reports as removed, not the gathered list; the property values come
    // back separately and are deleted after it.
    qDeleteAll(removed);
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
}

} // namespace

void createStationParts(ObjectAlignment* alignment, Model& model)
{
    if (!alignment || alignment->getVersion() == 1)
        return;
    PartWriter writer(*alignment, model);
    const QVector<geometry3D::Segment>& segments = alignment->getSegments();
    double station = alignment->getStationStart();
    for (int i = 0; i < segments.size(); ++i) {
        const geometry3D::Segment& segment = segments.at(i);
        if (segment.start && segment.end) {
            writer.addStationPoint(i, station, *segment.start);
            writer.addSegmentPart(i, segment, station);
        }
        // Outside the test, so that a segment without parts does not shift those after it. With a
        // start of 100 and lengths 50 and 30, the segments begin at 100 and 150 and the end point
        // lies at 180.
        station += segment.length;
    }
    if (!segments.isEmpty() && segments.last().end)
        writer.addStationPoint(segments.size(), station, *segments.last().end);

    // The new station points are children of the alignment, not of its container, so this removal
    // does not touch them.
    if (auto* container = dynamic_cast<GeometricContainer*>(alignment->getParent()))
        deletePointsBelow(container, model);
}

} // namespace domainGeometry3D
