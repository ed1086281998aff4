#pragma once

#include <basic/serializable.h>
#include <geometry/point3d.h>

#include <QObject>
#include <QVariantMap>

class QXmlStreamReader;
class QXmlStreamWriter;

#include <memory>
#include <vector>

namespace geometry3D {
class BoundingBox;
}

namespace xqtgl {

// The camera of the 3D view: where the viewer stands (eye), what it looks at (point of
// interest, also the centre of orbiting), which way is up, and how the scene is projected
// (perspective with a vertical field of view in degrees, or orthographic with a half view
// height). The world is z-up; movement angles are radians.
//
// Every change that alters a value records the new state in the history (when it is on) and
// emits changed() once. Interaction modes move a copy and assign it back, so that one handled
// event gives one history entry and one signal. Copies never have a history.
//
// Setters keep eye and point of interest at least 0.01 apart and never exactly on one
// vertical line: the point of interest is nudged in y (getNudgeDistance) when a new point
// would put them within 1e-4 in both x and y. The long map form stores values directly and
// bypasses these guards. Points and movements that are not finite are refused, and the map
// readers leave out numbers that are not finite.
//
// The basic::ISerializable operations are the short map form (keys "far", "near", "angle",
// "orthoH", "pro", "eye", "poi", "up"), the form viewpoints and scripts exchange. The long
// form of the older scripting call ("near", "far", "projection", "orthoHeight", "aspectRatio",
// "angle", "eye", "poi" as lists, no up vector) has its own pair of operations.
class xQGLCamera : public QObject, public basic::ISerializable
{
    Q_OBJECT

public:
    static constexpr int MaxHistorySize = 100;

    // The defaults of reset, history off.
    xQGLCamera();
    // Copies the camera's values, not its history, parent or connections; emits nothing.
    xQGLCamera(const xQGLCamera& other);
    // Copies every value that differs; when any did, records history and emits changed once.
    // The history of this camera stays as it is.
    xQGLCamera& operator=(const xQGLCamera& other);
    ~xQGLCamera() override;

    // All nine values exactly equal (a NaN value is never equal); the history is not compared.
    bool operator==(const xQGLCamera& other) const;
    bool operator!=(const xQGLCamera& other) const { return !(*this == other); }

    // The defaults; deletes the history (off afterwards). Emits nothing, records nothing.
    void reset();
    // A GUID-shaped hash of the projection, the eye and the up vector (one decimal each): the
    // viewing position, regardless of angle, clipping distances and point of interest.
    QString toString() const;

    double getAngle() const { return m_angle; }
    double getAspectRatio() const { return m_aspectRatio; }
    double getNear() const { return m_near; }
    double getFar() const { return m_far; }
    const geometry3D::Point& getEye() const { return m_eye; }
    const geometry3D::Point& getPointOfInterest() const { return m_poi; }
    const geometry3D::Point& getUp() const { return m_up; }
    // 0 perspective, 1 orthographic.
    int getProjection() const { return m_projection; }
    bool isOrthographic() const { return m_projection == 1; }
    // Half the height of the orthographic view volume.
    double getOrthoHeight() const { return m_orthoHeight; }
    // Point of interest minus eye, not normalised.
    geometry3D::Point getDirection() const { return m_poi - m_eye; }
    // The distance the point of interest is moved in y to keep the view from being exactly
    // vertical: 5e-7, times ten for every decade the point of interest lies beyond 10 from
    // the z axis, so that it stays above the resolution of single-precision rendering.
    double getNudgeDistance() const;

    // True starts a new history holding the current state at index 0; false deletes it.
    // Neither emits.
    void setHistoryEnabled(bool enabled);
    // Appends the current state: entries after the index are dropped, the oldest beyond
    // MaxHistorySize as well; emits currentCameraHistoryIndexChanged when the index moves.
    void updateHistory();
    // -1 while the history is off.
    int getHistoryIndex() const { return m_historyIndex; }
    int getHistorySize() const { return int(m_history.size()); }

    void setNear(double value);
    void setFar(double value);
    void setProjection(int value);
    void setAngle(double degrees);
    void setAspectRatio(double value);
    void setOrthoHeight(double value);
    void setEye(const geometry3D::Point& eye);
    void setPointOfInterest(const geometry3D::Point& poi);
    // As setPointOfInterest; a view that was within about 12.8 degrees of vertical moves its
    // eye by the same offset, so that it keeps its direction instead of tilting.
    void setPointOfInterestKeepDirection(const geometry3D::Point& poi);

    // Rotates the eye about the vertical axis through the point of interest (counter-clockwise
    // seen from above for a positive angle).
    void orbitHorizontal(double angle);
    // Raises (positive angle) or lowers the eye about the point of interest; the elevation
    // stays within 1e-4 of the poles.
    void orbitVertical(double angle);
    // Turns the point of interest about the vertical axis through the eye.
    void rotateViewHorizontal(double angle);
    // Tilts the view about the eye (positive: down); it stays 0.01 away from straight up and
    // straight down.
    void rotateViewVertical(double angle);
    // Eye and point of interest along the horizontal view direction; nothing for a vertical
    // view.
    void moveForward(double distance);
    // Eye and point of interest along the horizontal direction to the right of the view.
    void moveSideways(double distance);
    // Eye and point of interest along the screen's up direction.
    void moveAlongCameraUp(double distance);
    // Looks at the centre of the box from above its lower corner (from -x, -y and +z, the
    // screen's up along +z), so far away that the whole box lies in the field of view of the
    // camera's angle and aspect ratio, whatever the box's size and units; the far plane moves
    // out when the box would reach past it, and an orthographic view gets the box's height.
    // An invalid box changes nothing.
    void frameBox(const geometry3D::BoundingBox& box);
    // Orthographic: scales the view height by the factor; a factor of 0 or less (or NaN) is
    // refused. Perspective: moves the eye by factor × (point of interest − eye); refused when
    // it would come within 0.01 of the point of interest.
    void zoom(double factor);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    QVariantMap toShortVariantMap(const QStringList& excludeKeys = QStringList()) const;
    // Applies the keys present through the setters, "eye" and "poi" as one pair, and emits
    // changed once more at the end when any key was present. An "up" map is taken only with
    // all of "x", "y" and "z".
    bool fromShortVariantMap(const QVariantMap& map);
    virtual QVariantMap toLongVariantMap() const;
    // Stores the keys present directly (the angle through setAngle); eye and point of
    // interest lists with fewer than three entries are ignored. Emits changed once at the end
    // when any key was present.
    virtual bool fromLongVariantMap(const QVariantMap& map);

    // The XML element "camera": far, near, angle, orthographic height and projection as
    // attributes, eye, point of interest and up vector as child elements.
    void writeXml(QXmlStreamWriter* writer) const;
    // Entered on the start tag, left on the end tag. Works on a copy: the attributes present go
    // through the setters, then "eye" and "poi" as one pair, and "up" is taken as it stands. The
    // copy is assigned once the element was read whole; a damaged element changes nothing and
    // leaves an error on the reader. False then.
    bool readXml(QXmlStreamReader* reader);

signals:
    void changed(xqtgl::xQGLCamera* camera);
    void currentCameraHistoryIndexChanged(int index);

private:
    // Records history and emits changed.
    void commitChange();
    // Sets the point of interest and nudges it off the eye's vertical line.
    void placePointOfInterest(const geometry3D::Point& poi);
    bool acceptsPointOfInterest(const geometry3D::Point& poi) const;
    // Eye and point of interest as one pair (either may be null): a pair far enough apart is
    // taken whole, also where one point comes close to where the other stood before.
    void setEyeAndPointOfInterest(const geometry3D::Point* eye, const geometry3D::Point* poi);
    void deleteHistory();

    double m_angle;
    double m_aspectRatio;
    double m_near;
    double m_far;
    geometry3D::Point m_eye;
    geometry3D::Point m_poi;
    geometry3D::Point m_up;
    int m_projection;
    double m_orthoHeight;

    bool m_historyOn = false;
    std::vector<std::unique_ptr<xQGLCamera>> m_history;
    int m_historyIndex = -1;
};

} // namespace xqtgl
