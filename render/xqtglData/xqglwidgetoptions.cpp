/*
 * Keeps the display settings of a 3D view together with its clip planes and lights. The setters
 * write and emit changed only when a value really differs; assignment gathers all differences into
 * one such signal, and reading a map ends with one signal in any case. The map form covers just
 * part of the state, whereas copying covers the whole. The lights are owned here, created once in
 * the constructors and afterwards only assigned to, so a pointer from light() stays valid as long
 * as the options object lives.
 */
#include "xqglwidgetoptions.h"

#include "xqgllight.h"

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <algorithm>

namespace xqtgl {

namespace {

// The value of GL_LIGHT0. Light constants are consecutive, so the light at index 1 gets 0x4001.
constexpr int glLight0 = 0x4000;

// Shared by toVariantMap() and fromVariantMap(). A setting survives the round trip only while both
// use the same key, and renaming one drops the value from maps already written.
const QString drawOriginKey = QStringLiteral("drawOrigin");
const QString drawOverlayOriginKey = QStringLiteral("drawOverlayOrigin");
const QString drawGridKey = QStringLiteral("drawGrid");
const QString gridDistanceFineKey = QStringLiteral("gridDistanceFine");
const QString gridDistanceBoldKey = QStringLiteral("gridDistanceBold");
const QString drawBoundingBoxKey = QStringLiteral("drawBoundingBox");
const QString showFramerateKey = QStringLiteral("showFramerate");
const QString enableFastPaintKey = QStringLiteral("enableFastPaint");
const QString lineStepFastPaintKey = QStringLiteral("lineStepFastPaint");
const QString walkSpeedKey = QStringLiteral("walkSpeed");
const QString decimalPlacesKey = QStringLiteral("decimalPlaces");
const QString bgColorKey = QStringLiteral("bgColor");
const QString lineStepKey = QStringLiteral("lineStep");
const QString drawNorthArrowKey = QStringLiteral("drawNorthArrow");
const QString northArrowPosKey = QStringLiteral("northArrowPos");

// One comparison covers both ends: a negative index becomes a huge unsigned number, so -1 turns
// into 4294967295 with a 32-bit int and fails the test just as an index equal to count does.
bool isValidIndex(int index, int count)
{
    return unsigned(index) < unsigned(count);
}

// The first three entries of a list as floats; false for a shorter list and for an entry
// beyond the site limit or no number.
bool readFloats(const QVariant& value, float (&out)[3])
{
    const QVariantList list = value.toList();
    // This also handles an absent key: QVariantMap::value() then gives an invalid QVariant, whose
    // list is empty.
    if (list.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        out[i] = basic::plainFloat(list.at(i));
        // The entries before the rejected one are already in out, so callers may use the array
        // only after a true result.
        if (!geometry3D::withinSite(out[i]))
            return false;
    }
    return true;
}

// An absent key keeps the field's current value. A present one follows QVariant's rules: the texts
// "0" and "false" and an empty text give false, other text gives true.
void readBool(const QVariantMap& map, const QString& key, bool& field)
{
    const auto found = map.constFind(key);
    if (found != map.constEnd())
        field = found->toBool();
}

// Keeps the field when the key is absent and applies no range of its own. A caller that needs one
// reads into a local first, as fromVariantMap() does for the decimal places.
void readInt(const QVariantMap& map, const QString& key, int& field)
{
    const auto found = map.constFind(key);
    if (found != map.constEnd())
        field = basic::plainInteger(*found);
}

// A value beyond the site limit or no number is not taken.
void readDouble(const QVariantMap& map, const QString& key, double& field)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return;
    geometry3D::readSiteValue(*found, field);
}

} // namespace

// The default planes come in opposite pairs: indexes 0 and 1 lie along x, 2 and 3 along y, 4 and 5
// along z. Code that addresses planes by index depends on this order.
xQGLWidgetOptions::xQGLWidgetOptions()
    : m_clipPlanes {geometry3D::Plane(geometry3D::Point(1.0, 0.0, 0.0), 0.0),
        geometry3D::Plane(geometry3D::Point(-1.0, 0.0, 0.0), 0.0),
        geometry3D::Plane(geometry3D::Point(0.0, 1.0, 0.0), 0.0),
        geometry3D::Plane(geometry3D::Point(0.0, -1.0, 0.0), 0.0),
        geometry3D::Plane(geometry3D::Point(0.0, 0.0, 1.0), 0.0),
        geometry3D::Plane(geometry3D::Point(0.0, 0.0, -1.0), 0.0)}
{
    // Every slot is filled before anything else happens, because copying, assignment and
    // setLight() dereference the lights without a null check.
    for (int i = 0; i < LightCount; ++i)
        m_lights[i] = std::make_unique<xQGLLight>(glLight0 + i);
    // Lights 0 and 1 start switched on; the others keep the defaults of xQGLLight, which are off.
    // The 8-bit colours are stored as fractions, so 125 becomes about 0.49.
    m_lights[0]->setEnabled(true);
    m_lights[0]->setFollowsCamera(true);
    m_lights[0]->setAmbient(QColor(75, 75, 75));
    m_lights[0]->setDiffuse(QColor(125, 125, 125));
    m_lights[0]->setSpecular(QColor(40, 40, 40));
    m_lights[1]->setEnabled(true);
    m_lights[1]->setAmbient(QColor(10, 10, 10));
    m_lights[1]->setDiffuse(QColor(60, 60, 60));
    m_lights[1]->setSpecular(QColor(3, 3, 3));
}

// A new member has to be added here and in operator=, and also in both map functions if it is to
// be saved. If it is left out here, copies silently start with its default.
xQGLWidgetOptions::xQGLWidgetOptions(const xQGLWidgetOptions& other)
    : QObject()
    , m_clipPlanes(other.m_clipPlanes)
    , m_clipPlaneActive(other.m_clipPlaneActive)
    , m_drawBoundingBox(other.m_drawBoundingBox)
    , m_drawGrid(other.m_drawGrid)
    , m_drawOrigin(other.m_drawOrigin)
    , m_drawOverlayOrigin(other.m_drawOverlayOrigin)
    , m_shadows(other.m_shadows)
    , m_gridDistanceFine(other.m_gridDistanceFine)
    , m_gridDistanceBold(other.m_gridDistanceBold)
    , m_bgColor(other.m_bgColor)
    , m_showFramerate(other.m_showFramerate)
    , m_drawNorthArrow(other.m_drawNorthArrow)
    , m_northArrowPos(other.m_northArrowPos)
    , m_walkSpeed(other.m_walkSpeed)
    , m_enableFastPaint(other.m_enableFastPaint)
    , m_multisampling(other.m_multisampling)
    , m_lineStep(other.m_lineStep)
    , m_lineStepFastPaint(other.m_lineStepFastPaint)
    , m_decimalPlaces(other.m_decimalPlaces)
    , m_modelXYZ(other.m_modelXYZ)
    , m_globalXYZ(other.m_globalXYZ)
    , m_gpsXY(other.m_gpsXY)
    , m_angles(other.m_angles)
    , m_horizontal(other.m_horizontal)
{
    // A unique_ptr cannot be copied, so each light is cloned. The two option objects share no
    // light, and changing one leaves the other alone.
    for (int i = 0; i < LightCount; ++i)
        m_lights[i] = std::make_unique<xQGLLight>(*other.m_lights[i]);
}

// Defaulted in this file, where xqgllight.h is included: deleting through unique_ptr needs the
// complete light type.
xQGLWidgetOptions::~xQGLWidgetOptions() = default;

xQGLWidgetOptions& xQGLWidgetOptions::operator=(const xQGLWidgetOptions& other)
{
    if (&other == this)
        return *this;
    bool differs = false;
    auto copy = [&differs](auto& member, const auto& value) {
        // Relies on operator== alone, so a member type needs no operator!=.
        if (!(member == value)) {
            member = value;
            differs = true;
        }
    };
    copy(m_showFramerate, other.m_showFramerate);
    copy(m_drawOrigin, other.m_drawOrigin);
    copy(m_drawOverlayOrigin, other.m_drawOverlayOrigin);
    copy(m_drawGrid, other.m_drawGrid);
    copy(m_drawBoundingBox, other.m_drawBoundingBox);
    copy(m_gridDistanceFine, other.m_gridDistanceFine);
    copy(m_gridDistanceBold, other.m_gridDistanceBold);
    for (int i = 0; i < ClipPlaneCount; ++i) {
        copy(m_clipPlanes[i], other.m_clipPlanes[i]);
        copy(m_clipPlaneActive[i], other.m_clipPlaneActive[i]);
    }
    for (int i = 0; i < LightCount; ++i) {
        if (*m_lights[i] != *other.m_lights[i]) {
            *m_lights[i] = *other.m_lights[i];
            differs = true;
        }
    }
    copy(m_bgColor, other.m_bgColor);
    copy(m_shadows, other.m_shadows);
    copy(m_drawNorthArrow, other.m_drawNorthArrow);
    copy(m_northArrowPos, other.m_northArrowPos);
    copy(m_walkSpeed, other.m_walkSpeed);
    copy(m_enableFastPaint, other.m_enableFastPaint);
    copy(m_multisampling, other.m_multisampling);
    copy(m_lineStep, other.m_lineStep);
    copy(m_lineStepFastPaint, other.m_lineStepFastPaint);
    copy(m_decimalPlaces, other.m_decimalPlaces);
    copy(m_modelXYZ, other.m_modelXYZ);
    copy(m_globalXYZ, other.m_globalXYZ);
    copy(m_gpsXY, other.m_gpsXY);
    copy(m_angles, other.m_angles);
    copy(m_horizontal, other.m_horizontal);
    // Emitted after the last copy, so that a listener reads a consistent set and is called once
    // however many members changed.
    if (differs)
        emit changed(this);
    return *this;
}

// An index out of range yields a default-constructed plane rather than an error, so the result
// alone does not reveal a wrong index.
geometry3D::Plane xQGLWidgetOptions::clipPlane(int index) const
{
    return isValidIndex(index, ClipPlaneCount) ? m_clipPlanes[index] : geometry3D::Plane();
}

// An index out of range counts as inactive; the && keeps it from reaching the array.
bool xQGLWidgetOptions::clipPlaneActive(int index) const
{
    return isValidIndex(index, ClipPlaneCount) && m_clipPlaneActive[index];
}

bool xQGLWidgetOptions::hasActiveClipPlane() const
{
    return std::find(m_clipPlaneActive.cbegin(), m_clipPlaneActive.cend(), true)
        != m_clipPlaneActive.cend();
}

// The object keeps ownership, and the result is null for an index out of range. The pointer is
// const so that changes go through setLight(), which announces them.
const xQGLLight* xQGLWidgetOptions::light(int index) const
{
    return isValidIndex(index, LightCount) ? m_lights[index].get() : nullptr;
}

// The common path of the simple setters. Comparing first means that storing the current value
// emits nothing, so a slot that writes the same value back does not start a loop. T is deduced
// from both arguments, so member and value must have exactly the same type.
template <typename T> void xQGLWidgetOptions::set(T& member, const T& value)
{
    if (member == value)
        return;
    member = value;
    emit changed(this);
}

void xQGLWidgetOptions::setDrawBoundingBox(bool draw)
{
    set(m_drawBoundingBox, draw);
}

void xQGLWidgetOptions::setDrawGrid(bool draw)
{
    set(m_drawGrid, draw);
}

void xQGLWidgetOptions::setDrawOrigin(bool draw)
{
    set(m_drawOrigin, draw);
}

void xQGLWidgetOptions::setDrawOverlayOrigin(bool draw)
{
    set(m_drawOverlayOrigin, draw);
}

void xQGLWidgetOptions::setShadows(bool shadows)
{
    set(m_shadows, shadows);
}

void xQGLWidgetOptions::setGridDistanceFine(double distance)
{
    set(m_gridDistanceFine, distance);
}

void xQGLWidgetOptions::setGridDistanceBold(double distance)
{
    set(m_gridDistanceBold, distance);
}

void xQGLWidgetOptions::setBgColor(const basic::Color3& colour)
{
    set(m_bgColor, colour);
}

void xQGLWidgetOptions::setShowFramerate(bool show)
{
    set(m_showFramerate, show);
}

void xQGLWidgetOptions::setDrawNorthArrow(bool draw)
{
    set(m_drawNorthArrow, draw);
}

void xQGLWidgetOptions::setNorthArrowPos(const geometry3D::Point& position)
{
    set(m_northArrowPos, position);
}

void xQGLWidgetOptions::setWalkSpeed(double speed)
{
    set(m_walkSpeed, speed);
}

void xQGLWidgetOptions::setEnableFastPaint(bool enable)
{
    set(m_enableFastPaint, enable);
}

void xQGLWidgetOptions::setMultisampling(bool multisampling)
{
    set(m_multisampling, multisampling);
}

void xQGLWidgetOptions::setLineStep(int step)
{
    set(m_lineStep, step);
}

void xQGLWidgetOptions::setLineStepFastPaint(int step)
{
    set(m_lineStepFastPaint, step);
}

void xQGLWidgetOptions::setDecimalPlaces(int places)
{
    set(m_decimalPlaces, places);
}

void xQGLWidgetOptions::setModelXYZ(bool show)
{
    set(m_modelXYZ, show);
}

void xQGLWidgetOptions::setGlobalXYZ(bool show)
{
    set(m_globalXYZ, show);
}

void xQGLWidgetOptions::setGpsXY(bool show)
{
    set(m_gpsXY, show);
}

void xQGLWidgetOptions::setAngles(bool angles)
{
    set(m_angles, angles);
}

void xQGLWidgetOptions::setHorizontal(bool horizontal)
{
    set(m_horizontal, horizontal);
}

// An index out of range is ignored without a signal. The active flag is separate and stays as it
// is, so replacing an inactive plane is announced as well.
void xQGLWidgetOptions::setClipPlane(const geometry3D::Plane& plane, int index)
{
    if (isValidIndex(index, ClipPlaneCount))
        set(m_clipPlanes[index], plane);
}

void xQGLWidgetOptions::setClipPlaneActive(bool active, int index)
{
    // The element is bound to a bool reference, which a std::vector<bool> could not provide.
    if (isValidIndex(index, ClipPlaneCount))
        set(m_clipPlaneActive[index], active);
}

// Clears the flags together and emits once; switching off three active planes one by one would
// emit three times. The planes themselves are kept for later activation.
void xQGLWidgetOptions::deactivateAllClipPlanes()
{
    if (!hasActiveClipPlane())
        return;
    m_clipPlaneActive.fill(false);
    emit changed(this);
}

void xQGLWidgetOptions::setLight(int index, const xQGLLight& light)
{
    // The index test must come first, because the comparison after it already dereferences the
    // slot.
    if (!isValidIndex(index, LightCount) || *m_lights[index] == light)
        return;
    *m_lights[index] = light;
    // Follows the signals that the light itself sent during the assignment. That assignment also
    // copies the glID, so the passed light brings its own id into the slot.
    emit changed(this);
}

// Clip planes, lights, shadows, multisampling and the five switches from m_modelXYZ to
// m_horizontal are not written, so they do not survive a round trip through the map.
QVariantMap xQGLWidgetOptions::toVariantMap() const
{
    QVariantMap map;
    map.insert(drawOriginKey, m_drawOrigin);
    map.insert(drawOverlayOriginKey, m_drawOverlayOrigin);
    map.insert(drawGridKey, m_drawGrid);
    map.insert(gridDistanceFineKey, m_gridDistanceFine);
    map.insert(gridDistanceBoldKey, m_gridDistanceBold);
    map.insert(drawBoundingBoxKey, m_drawBoundingBox);
    map.insert(showFramerateKey, m_showFramerate);
    map.insert(enableFastPaintKey, m_enableFastPaint);
    map.insert(lineStepFastPaintKey, m_lineStepFastPaint);
    map.insert(walkSpeedKey, m_walkSpeed);
    map.insert(decimalPlacesKey, m_decimalPlaces);
    // Widened to double, so that the list holds the same element type as the one for the north
    // arrow position.
    map.insert(
        bgColorKey, QVariantList {double(m_bgColor.r), double(m_bgColor.g), double(m_bgColor.b)});
    map.insert(lineStepKey, m_lineStep);
    map.insert(drawNorthArrowKey, m_drawNorthArrow);
    map.insert(
        northArrowPosKey, QVariantList {m_northArrowPos.x, m_northArrowPos.y, m_northArrowPos.z});
    return map;
}

// Writes the members directly instead of calling the setters, so that a whole map leads to one
// signal rather than one for each changed value. Keys that are absent leave their members
// unchanged.
void xQGLWidgetOptions::fromVariantMap(const QVariantMap& map)
{
    readBool(map, drawOriginKey, m_drawOrigin);
    readBool(map, drawOverlayOriginKey, m_drawOverlayOrigin);
    readBool(map, drawGridKey, m_drawGrid);
    readDouble(map, gridDistanceFineKey, m_gridDistanceFine);
    readDouble(map, gridDistanceBoldKey, m_gridDistanceBold);
    readBool(map, drawBoundingBoxKey, m_drawBoundingBox);
    readBool(map, showFramerateKey, m_showFramerate);
    readBool(map, enableFastPaintKey, m_enableFastPaint);
    readInt(map, lineStepFastPaintKey, m_lineStepFastPaint);
    readDouble(map, walkSpeedKey, m_walkSpeed);
    // Starts from the current value, so an absent key changes nothing, while a stored value
    // outside the range, such as -1, is dropped and the old one stays.
    int decimalPlaces = m_decimalPlaces;
    readInt(map, decimalPlacesKey, decimalPlaces);
    // Every label of the read-out is formatted with this many decimals.
    if (decimalPlaces >= 0 && decimalPlaces <= MaxDecimalPlaces)
        m_decimalPlaces = decimalPlaces;
    float triple[3];
    // The colour is taken as a whole or not at all: one bad component keeps the previous
    // background.
    if (readFloats(map.value(bgColorKey), triple))
        m_bgColor = basic::Color3(triple[0], triple[1], triple[2]);
    readInt(map, lineStepKey, m_lineStep);
    readBool(map, drawNorthArrowKey, m_drawNorthArrow);
    // The position passes through single precision.
    if (readFloats(map.value(northArrowPosKey), triple))
        m_northArrowPos = geometry3D::Point(triple[0], triple[1], triple[2]);
    // No comparison with the earlier state is made, so listeners are told even when the map was
    // empty or held the same values.
    emit changed(this);
}

} // namespace xqtgl
