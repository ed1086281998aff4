#pragma once

#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <basic/serializable.h>

#include <QColor>
#include <QString>
#include <QVector>

#include <memory>

class QPainter;

namespace xqtgl {

class xQGLWidget;

// A measured distance shown as a dimension line between two parallel construction planes, one
// through each measured point and facing the other. The planes are drawn as small square end
// plates; the line can be slid sideways within them without changing its length. Optional
// extension lines lead from extra points (where the user first picked the measured elements)
// to the ends of the line as they were at the last update.
class MeasureDimension : public basic::ISerializable
{
public:
    MeasureDimension(const geometry3D::Point& point1, const geometry3D::Point& point2);
    MeasureDimension(const MeasureDimension& other);
    MeasureDimension& operator=(const MeasureDimension& other);
    virtual ~MeasureDimension();

    // Keys "dimensionPoint1" and "dimensionPoint2", each a point map, less the excluded keys.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes the coordinates present in either point map, then updates. A map with neither
    // point, or with a coordinate that is not finite, changes nothing.
    bool fromVariantMap(const QVariantMap& map) override;
    // Whether the map holds a coordinate of either point that is not finite.
    static bool isDamagedMap(const QVariantMap& map);

    // Sets the planes through the points, the length and the base points from the current
    // points. Coinciding points span no planes: the planes then have the zero normal.
    void update();
    // Moves both points by the vector, then back into their planes: only the part of the
    // vector across the measured direction remains.
    void translate(const geometry3D::Point& vector);
    // Stored only while the dimension has no such point.
    void setExtraPoint1(const geometry3D::Point& point);
    void setExtraPoint2(const geometry3D::Point& point);

    // Draws the extension lines, the end plates and the dimension line with its label.
    void paint(xQGLWidget* widget, QPainter* painter) const;
    // Half the side of an end plate: a twentieth of the length, kept between 0.2 and 0.4.
    double endPlateHalfSize() const;
    // The corners of the end plate centred on base, in drawing order, across the direction
    // from the first base point to the second; none when the base points coincide.
    QVector<geometry3D::Point> endPlateCorners(const geometry3D::Point& base) const;

    const geometry3D::Point& point1() const { return m_point1; }
    const geometry3D::Point& point2() const { return m_point2; }
    const geometry3D::Point& basePoint1() const { return m_basePoint1; }
    const geometry3D::Point& basePoint2() const { return m_basePoint2; }
    // Null when absent.
    const geometry3D::Point* extraPoint1() const { return m_extraPoint1.get(); }
    const geometry3D::Point* extraPoint2() const { return m_extraPoint2.get(); }
    const geometry3D::Plane& plane1() const { return m_plane1; }
    const geometry3D::Plane& plane2() const { return m_plane2; }
    // The colour of the extension lines.
    const QColor& colour() const { return m_colour; }
    void setColour(const QColor& colour) { m_colour = colour; }
    double length() const { return m_length; }
    double offset() const { return m_offset; }
    // The names of the measured elements.
    const QString& text1() const { return m_text1; }
    void setText1(const QString& text) { m_text1 = text; }
    void setText2(const QString& text) { m_text2 = text; }

private:
    void paintExtensionLine(xQGLWidget* widget, QPainter* painter,
        const geometry3D::Point* extraPoint, const geometry3D::Point& basePoint) const;
    void paintEndPlates(xQGLWidget* widget, QPainter* painter) const;

    geometry3D::Point m_point1;
    geometry3D::Point m_point2;
    geometry3D::Point m_basePoint1;
    geometry3D::Point m_basePoint2;
    std::unique_ptr<geometry3D::Point> m_extraPoint1;
    std::unique_ptr<geometry3D::Point> m_extraPoint2;
    geometry3D::Plane m_plane1;
    geometry3D::Plane m_plane2;
    QColor m_colour = Qt::yellow;
    double m_length = 0.0;
    double m_offset = 0.5;
    QString m_text1;
    QString m_text2;
};

} // namespace xqtgl
