#pragma once

#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QDateTime>
#include <QSet>
#include <QString>

namespace domainGeometry3D {

class GeometryBaseElement;
class Surface;

// One cut the user drew across model elements: two points in model coordinates (metres), a
// mode that turns them into a cutting plane, the position of the plane along the line, the
// elements it cuts (not owned: surfaces, owners of composite parts and composite containers),
// and who made it when. The cutting-objects model owns the lines.
class CuttingLine
{
public:
    enum Mode { Horizontal = 0, Vertical = 1, Perpendicular = 2, Alignment = 3 };

    // A new identifier (a UUID without braces), no creator, no time, no comment, then reset.
    CuttingLine();
    explicit CuttingLine(const QString& id);
    CuttingLine(const CuttingLine& other) = default;
    CuttingLine& operator=(const CuttingLine& other) = default;
    virtual ~CuttingLine();

    // Perpendicular mode, distance 0, not relative, not highlighted, both points (0, 0, 0)
    // and undefined, no objects; identifier, creator, time and comment stay.
    void reset();
    // Takes distance, mode, relative flag, comment, both points (then defined, whatever they
    // were in the other line) and objects; identifier, creator, time and highlighting stay.
    void copyFrom(const CuttingLine& other);

    // Adds the surfaces among the objects and every surface below a composite container among
    // them (the container's parts with their openings and parts, at any depth).
    void collectTargetSurfaces(QSet<Surface*>& surfaces) const;

    // Both points defined and apart: in horizontal mode by at least 1e-5 in height, in every
    // other mode by at least 1e-5.
    bool isValid() const;
    // The plane the line cuts along, with its normal of unit length; the default plane (zero
    // normal) when the line gives none. Perpendicular: through the point at the distance along
    // the line, normal the line's direction. Vertical: the upright plane that holds the line.
    // Horizontal: through the point at the distance along the line, normal straight up or
    // down, towards the end's height. Alignment lines give no plane.
    geometry3D::Plane getPlane() const;

    const QString& getId() const { return m_id; }
    const QString& getCreator() const { return m_creator; }
    void setCreator(const QString& creator) { m_creator = creator; }
    const QDateTime& getCreated() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }

    const QSet<GeometryBaseElement*>& getObjects() const { return m_objects; }
    void setObjects(const QSet<GeometryBaseElement*>& objects) { m_objects = objects; }
    void addObject(GeometryBaseElement* object) { m_objects.insert(object); }
    void removeObject(GeometryBaseElement* object) { m_objects.remove(object); }

    int getMode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    double getDistance() const { return m_distance; }
    void setDistance(double distance) { m_distance = distance; }

    // Setting a point marks it defined; clearing makes it (0, 0, 0) and undefined.
    const geometry3D::Point& getStart() const { return m_start; }
    void setStart(const geometry3D::Point& point);
    bool isStartDefined() const { return m_startDefined; }
    void clearStart();
    const geometry3D::Point& getEnd() const { return m_end; }
    void setEnd(const geometry3D::Point& point);
    bool isEndDefined() const { return m_endDefined; }
    void clearEnd();

    // The points follow the reference point of the line's objects.
    bool isRelative() const { return m_relative; }
    void setRelative(bool relative) { m_relative = relative; }
    // Set by the cutting tool on the line it edits.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

private:
    QString m_id;
    QString m_creator;
    QDateTime m_created;
    QSet<GeometryBaseElement*> m_objects;
    int m_mode = Perpendicular;
    geometry3D::Point m_start;
    geometry3D::Point m_end;
    bool m_startDefined = false;
    bool m_endDefined = false;
    double m_distance = 0.0;
    QString m_comment;
    bool m_relative = false;
    bool m_highlighted = false;
};

} // namespace domainGeometry3D
