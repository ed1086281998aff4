#pragma once

#include <basic/color.h>
#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QObject>
#include <QVariantMap>

#include <array>
#include <memory>

namespace xqtgl {

class xQGLLight;

// Every display setting of the 3D view: decorations, grid spacings, background, the six user
// clip planes, the eight lights, fast paint, walking speed and the coordinate read-out. A
// value object: copies own their own planes and lights and have no parent. Every modifying
// operation emits changed once when, and only when, something changed; doubles count as
// changed when they differ or either is NaN.
class xQGLWidgetOptions : public QObject
{
    Q_OBJECT

public:
    static constexpr int ClipPlaneCount = 6;
    static constexpr int LightCount = 8;
    // The most decimals the map form accepts: more than a double holds.
    static constexpr int MaxDecimalPlaces = 15;

    xQGLWidgetOptions();
    xQGLWidgetOptions(const xQGLWidgetOptions& other);
    ~xQGLWidgetOptions() override;
    // Copies what differs and emits changed once at the end when anything did; the lights
    // announce their own changes as they are assigned.
    xQGLWidgetOptions& operator=(const xQGLWidgetOptions& other);

    // Index 0 to 5; any other index gives the default plane and false.
    geometry3D::Plane clipPlane(int index) const;
    bool clipPlaneActive(int index) const;
    bool hasActiveClipPlane() const;
    // Index 0 to 7, in light-number order; nullptr for any other index. Changing a light
    // directly does not emit changed: use setLight.
    const xQGLLight* light(int index) const;

    bool drawBoundingBox() const { return m_drawBoundingBox; }
    bool drawGrid() const { return m_drawGrid; }
    bool drawOrigin() const { return m_drawOrigin; }
    bool drawOverlayOrigin() const { return m_drawOverlayOrigin; }
    bool shadows() const { return m_shadows; }
    double gridDistanceFine() const { return m_gridDistanceFine; }
    double gridDistanceBold() const { return m_gridDistanceBold; }
    const basic::Color3& bgColor() const { return m_bgColor; }
    bool showFramerate() const { return m_showFramerate; }
    bool drawNorthArrow() const { return m_drawNorthArrow; }
    const geometry3D::Point& northArrowPos() const { return m_northArrowPos; }
    double walkSpeed() const { return m_walkSpeed; }
    bool enableFastPaint() const { return m_enableFastPaint; }
    bool multisampling() const { return m_multisampling; }
    int lineStep() const { return m_lineStep; }
    int lineStepFastPaint() const { return m_lineStepFastPaint; }
    int decimalPlaces() const { return m_decimalPlaces; }
    bool modelXYZ() const { return m_modelXYZ; }
    bool globalXYZ() const { return m_globalXYZ; }
    bool gpsXY() const { return m_gpsXY; }
    bool angles() const { return m_angles; }
    bool horizontal() const { return m_horizontal; }

    void setDrawBoundingBox(bool draw);
    void setDrawGrid(bool draw);
    void setDrawOrigin(bool draw);
    void setDrawOverlayOrigin(bool draw);
    void setShadows(bool shadows);
    void setGridDistanceFine(double distance);
    void setGridDistanceBold(double distance);
    void setBgColor(const basic::Color3& colour);
    void setShowFramerate(bool show);
    void setDrawNorthArrow(bool draw);
    void setNorthArrowPos(const geometry3D::Point& position);
    void setWalkSpeed(double speed);
    void setEnableFastPaint(bool enable);
    void setMultisampling(bool multisampling);
    void setLineStep(int step);
    void setLineStepFastPaint(int step);
    void setDecimalPlaces(int places);
    void setModelXYZ(bool show);
    void setGlobalXYZ(bool show);
    void setGpsXY(bool show);
    void setAngles(bool angles);
    void setHorizontal(bool horizontal);

    // Index 0 to 5; other indices are ignored. Planes within 0.00001 of the stored one in
    // normal and distance are no change; a plane with a zero normal always is one.
    void setClipPlane(const geometry3D::Plane& plane, int index);
    void setClipPlaneActive(bool active, int index);
    void deactivateAllClipPlanes();
    // Index 0 to 7; other indices are ignored. Assigns the light unless it compares equal.
    void setLight(int index, const xQGLLight& light);

    // The decoration, grid, fast-paint, walking, read-out and north-arrow settings; colours
    // and positions as lists of three doubles. Clip planes and lights have no keys.
    QVariantMap toVariantMap() const;
    // Stores every known key present without comparing, then emits changed once, also for a
    // map without any. "bgColor" and "northArrowPos" need lists of at least three numbers;
    // shorter lists are ignored. Numbers that are not finite and decimal places outside 0 to
    // MaxDecimalPlaces are not taken.
    void fromVariantMap(const QVariantMap& map);

signals:
    void changed(xqtgl::xQGLWidgetOptions* options);

private:
    template <typename T> void set(T& member, const T& value);

    std::array<geometry3D::Plane, ClipPlaneCount> m_clipPlanes;
    std::array<bool, ClipPlaneCount> m_clipPlaneActive {};
    bool m_drawBoundingBox = false;
    bool m_drawGrid = true;
    bool m_drawOrigin = true;
    bool m_drawOverlayOrigin = false;
    bool m_shadows = false;
    double m_gridDistanceFine = 1.0;
    double m_gridDistanceBold = 10.0;
    basic::Color3 m_bgColor {1.0f, 1.0f, 1.0f};
    std::array<std::unique_ptr<xQGLLight>, LightCount> m_lights;
    bool m_showFramerate = false;
    bool m_drawNorthArrow = true;
    geometry3D::Point m_northArrowPos {2.0, 2.0, 0.0};
    double m_walkSpeed = 10.0;
    bool m_enableFastPaint = true;
    bool m_multisampling = true;
    int m_lineStep = 10;
    int m_lineStepFastPaint = 1;
    int m_decimalPlaces = 2;
    bool m_modelXYZ = false;
    bool m_globalXYZ = true;
    bool m_gpsXY = false;
    bool m_angles = true;
    bool m_horizontal = false;
};

} // namespace xqtgl
