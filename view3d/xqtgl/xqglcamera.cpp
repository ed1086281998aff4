/*
 * Holds the values of one 3D view and turns setter calls, orbits, moves, boxes and key-value maps
 * into new positions and projection values. Setters compare or check their input, store it and
 * call commitChange, which records a copy of the camera before it signals. Orbits, turns and moves
 * start from the difference between eye and point of interest; most write the points themselves
 * and commit above a tiny step. Placing a point goes together with a nudge that keeps the view off
 * the exact vertical, where the screen would have no up direction. The history holds whole
 * cameras, cut behind the current index before each new entry.
 */
#include "xqglcamera.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <geometry/boundingbox.h>
#include <geometry/sitelimits.h>

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace xqtgl {

namespace {

using geometry3D::Point;

constexpr double minimumEyeDistance = 0.01;
// Eye and point of interest closer than this in both x and y count as one vertical line.
constexpr double verticalLineTolerance = 1e-4;
// Movement steps up to this size change the values without recording or signalling.
constexpr double minimumStep = 1e-5;
// A view whose direction has a larger cosine with the z axis counts as nearly vertical.
constexpr double nearlyVerticalCosine = 0.975;
constexpr double halfPi = M_PI / 2.0;

// Doubles count as changed when unequal or NaN.
bool differs(double a, double b)
{
    return !(a == b);
}

// The unit vector, or the zero vector for a vector of length 0.
Point normalised(const Point& v)
{
    const double length = v.length();
    // A NaN length fails the test as well, so v comes back undivided.
    return length > 0.0 ? v / length : v;
}

double horizontalLength(const Point& v)
{
    return std::hypot(v.x, v.y);
}

// The screen's up direction for the unit view direction: the part of up at right angles to
// it. False when up runs along the view and the screen has no directions.
bool screenUp(const Point& viewDirection, const Point& up, Point& result)
{
    // The first cross product points to the right of the view, the second back up from it. For the
    // view (0.6, 0, -0.8) and up (0, 0, 1), right becomes (0, -1, 0) and the result (0.8, 0, 0.6).
    const Point right = viewDirection.cross(up);
    if (!(right.length() > 0.0))
        return false;
    // The first product gets shorter as the view nears up, so it is brought to unit length before
    // it goes into the second.
    result = normalised(normalised(right).cross(viewDirection));
    return true;
}

// Height plays no part: (0, 0, 5) and (0.00005, 0, 90) stand on one line, (0, 0, 5) and (0.001, 0,
// 5) do not.
bool onOneVerticalLine(const Point& a, const Point& b)
{
    return std::fabs(a.x - b.x) < verticalLineTolerance
        && std::fabs(a.y - b.y) < verticalLineTolerance;
}

QVariantList pointToList(const Point& p)
{
    return {p.x, p.y, p.z};
}

// A list of at least three numbers within the site limit; other lists leave the point alone.
bool pointFromList(const QVariant& value, Point& p)
{
    const QVariantList list = value.toList();
    if (list.size() < 3)
        return false;
    // Read into a local first, so that one bad coordinate leaves all three of p as they were.
    const Point read(basic::plainNumber(list.at(0)), basic::plainNumber(list.at(1)),
        basic::plainNumber(list.at(2)));
    if (!geometry3D::withinSite(read))
        return false;
    p = read;
    return true;
}

template <class T> bool readValue(const QVariantMap& map, const QString& key, T& target)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return false;
    // QVariant gives a default value when it cannot convert, so a key holding the wrong type still
    // counts as found and yields 0 or an empty map.
    target = found->value<T>();
    return true;
}

// Whether the key is present; a number beyond the site limit or not finite is left out of
// target.
bool readNumber(const QVariantMap& map, const QString& key, double& target)
{
    double value = 0.0;
    if (!readValue(map, key, value))
        return false;
    if (geometry3D::withinSite(value))
        target = value;
    return true;
}

} // namespace

xQGLCamera::xQGLCamera()
{
    // The view values have no initialisers in the class; this call gives them their first ones.
    reset();
}

// A QObject cannot be copied, so the base is built fresh. The history members keep their class
// defaults, which lets updateHistory store copies without each entry holding a history of its own.
xQGLCamera::xQGLCamera(const xQGLCamera& other)
    : QObject()
    , basic::ISerializable()
    , m_angle(other.m_angle)
    , m_aspectRatio(other.m_aspectRatio)
    , m_near(other.m_near)
    , m_far(other.m_far)
    , m_eye(other.m_eye)
    , m_poi(other.m_poi)
    , m_up(other.m_up)
    , m_projection(other.m_projection)
    , m_orthoHeight(other.m_orthoHeight)
{
}

xQGLCamera& xQGLCamera::operator=(const xQGLCamera& other)
{
    if (&other == this)
        return *this;
    bool changedAny = false;
    auto copy = [&changedAny](auto& target, const auto& source, bool different) {
        if (different) {
            target = source;
            changedAny = true;
        }
    };
    copy(m_angle, other.m_angle, differs(m_angle, other.m_angle));
    copy(m_aspectRatio, other.m_aspectRatio, differs(m_aspectRatio, other.m_aspectRatio));
    copy(m_near, other.m_near, differs(m_near, other.m_near));
    copy(m_far, other.m_far, differs(m_far, other.m_far));
    copy(m_eye, other.m_eye, m_eye != other.m_eye);
    copy(m_poi, other.m_poi, m_poi != other.m_poi);
    copy(m_up, other.m_up, m_up != other.m_up);
    copy(m_projection, other.m_projection, m_projection != other.m_projection);
    copy(m_orthoHeight, other.m_orthoHeight, differs(m_orthoHeight, other.m_orthoHeight));
    // Committed after the last field, so that the history entry and the receivers of the signal
    // see the complete new state and not a mix of two cameras.
    if (changedAny)
        commitChange();
    return *this;
}

xQGLCamera::~xQGLCamera() = default;

bool xQGLCamera::operator==(const xQGLCamera& other) const
{
    return m_angle == other.m_angle && m_aspectRatio == other.m_aspectRatio
        && m_near == other.m_near && m_far == other.m_far && m_eye == other.m_eye
        && m_poi == other.m_poi && m_up == other.m_up && m_projection == other.m_projection
        && m_orthoHeight == other.m_orthoHeight;
}

void xQGLCamera::reset()
{
    m_angle = 50.0;
    m_aspectRatio = 1.5;
    m_near = 0.3;
    m_far = 30000.0;
    m_eye = Point(15.0, 10.0, 5.0);
    m_poi = Point(0.0, 0.0, 0.0);
    m_up = Point(0.0, 0.0, 1.0);
    m_projection = 0;
    m_orthoHeight = 10.0;
    deleteHistory();
}

QString xQGLCamera::toString() const
{
    // Rounding to one decimal makes the result stable under tiny moves: an eye x of 15.04 and one
    // of 15.0 both contribute "15.0".
    QString text = QString::number(double(m_projection), 'f', 0);
    for (double value : {m_eye.x, m_eye.y, m_eye.z, m_up.x, m_up.y, m_up.z})
        text += QString::number(value, 'f', 1);
    return basic::hashToGuid(text);
}

double xQGLCamera::getNudgeDistance() const
{
    constexpr double nudge = 5e-7;
    const double h = std::hypot(m_poi.x, m_poi.y);
    if (!(h >= 10.0))
        return nudge;
    // At 250 from the z axis log10 gives 2.4, the floor 2, and the nudge is 5e-7 × 100 = 5e-5.
    // Below 10 the early return keeps it at 5e-7.
    return nudge * std::pow(10.0, std::floor(std::log10(h)));
}

void xQGLCamera::setHistoryEnabled(bool enabled)
{
    // Old entries go in both cases, so switching on a history that is already on starts it over
    // with the current state.
    deleteHistory();
    if (!enabled) {
        m_historyIndex = -1;
        return;
    }
    m_historyOn = true;
    m_history.push_back(std::make_unique<xQGLCamera>(*this));
    m_historyIndex = 0;
}

void xQGLCamera::updateHistory()
{
    if (!m_historyOn)
        return;
    // With five entries and the index at 2, three are kept, entries 3 and 4 are dropped, and the
    // new state becomes entry 3. The maximum keeps a negative index from turning into a huge
    // unsigned size.
    const size_t kept = size_t(std::max(m_historyIndex + 1, 0));
    if (m_history.size() > kept)
        m_history.resize(kept);
    m_history.push_back(std::make_unique<xQGLCamera>(*this));
    // With 100 entries and the index at 99 the new one makes 101 and the front one goes. The size
    // is then 100 = 99 + 1, so the index keeps its value and no index signal is sent.
    if (m_history.size() > size_t(MaxHistorySize))
        m_history.erase(m_history.begin());
    // The oldest entry gave way while the index stood at the last one: it stays there.
    if (int(m_history.size()) == m_historyIndex + 1)
        return;
    m_historyIndex = int(m_history.size()) - 1;
    emit currentCameraHistoryIndexChanged(m_historyIndex);
}

void xQGLCamera::deleteHistory()
{
    m_history.clear();
    m_historyOn = false;
}

void xQGLCamera::commitChange()
{
    // Recorded before the signal, so a receiver that asks for the history size or index finds the
    // new state already counted. Callers must have stored their values by now.
    updateHistory();
    emit changed(this);
}

void xQGLCamera::setNear(double value)
{
    if (!differs(m_near, value))
        return;
    m_near = value;
    commitChange();
}

void xQGLCamera::setFar(double value)
{
    if (!differs(m_far, value))
        return;
    m_far = value;
    commitChange();
}

void xQGLCamera::setProjection(int value)
{
    if (m_projection == value)
        return;
    m_projection = value;
    commitChange();
}

void xQGLCamera::setAngle(double degrees)
{
    if (!differs(m_angle, degrees))
        return;
    m_angle = degrees;
    commitChange();
}

void xQGLCamera::setAspectRatio(double value)
{
    if (!differs(m_aspectRatio, value))
        return;
    m_aspectRatio = value;
    commitChange();
}

void xQGLCamera::setOrthoHeight(double value)
{
    if (!differs(m_orthoHeight, value))
        return;
    m_orthoHeight = value;
    commitChange();
}

void xQGLCamera::setEye(const Point& eye)
{
    if (!geometry3D::withinSite(eye) || eye == m_eye || eye.distance(m_poi) < minimumEyeDistance)
        return;
    m_eye = eye;
    // The point of interest gives way here, not the eye, so the eye stands exactly where the
    // caller asked.
    if (onOneVerticalLine(m_eye, m_poi))
        m_poi.y += getNudgeDistance();
    commitChange();
}

bool xQGLCamera::acceptsPointOfInterest(const Point& poi) const
{
    // A point equal to the current one is refused too, which keeps repeated calls from filling the
    // history with identical entries.
    return geometry3D::withinSite(poi) && poi != m_poi && !(poi.distance(m_eye) < minimumEyeDistance);
}

void xQGLCamera::placePointOfInterest(const Point& poi)
{
    // Stored before the nudge, because getNudgeDistance takes its size from the position in m_poi.
    m_poi = poi;
    if (onOneVerticalLine(m_eye, poi))
        m_poi.y = poi.y + getNudgeDistance();
}

void xQGLCamera::setPointOfInterest(const Point& poi)
{
    if (!acceptsPointOfInterest(poi))
        return;
    placePointOfInterest(poi);
    commitChange();
}

void xQGLCamera::setEyeAndPointOfInterest(const Point* eye, const Point* poi)
{
    // Distance is measured between the two new points. With the point of interest at the origin,
    // moving the eye to the origin and the point to (5, 5, 0) works as a pair, while setEye alone
    // would refuse the eye at distance 0.
    const bool wholePair = eye && poi && geometry3D::withinSite(*eye) && geometry3D::withinSite(*poi)
        && !(eye->distance(*poi) < minimumEyeDistance);
    if (!wholePair) {
        // Without a usable pair each point given is judged alone, the eye against the old point of
        // interest and then the point against whatever eye resulted. Each accepted point commits
        // separately.
        if (eye)
            setEye(*eye);
        if (poi)
            setPointOfInterest(*poi);
        return;
    }
    const Point oldEye = m_eye;
    const Point oldPoi = m_poi;
    // The eye comes first because placePointOfInterest compares the new point with m_eye; the old
    // eye would give the wrong answer about the vertical line.
    m_eye = *eye;
    placePointOfInterest(*poi);
    // Compared after the nudge, so a pair that ends up where the camera already stood records
    // nothing.
    if (m_eye != oldEye || m_poi != oldPoi)
        commitChange();
}

void xQGLCamera::frameBox(const geometry3D::BoundingBox& box)
{
    if (!box.isValid())
        return;
    const Point centre = box.center();
    // The sphere around the box; a point-like box still gets a view of some size.
    const double radius = std::max(
        0.5 * Point(box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ).length(),
        minimumEyeDistance);
    const double halfVertical = m_angle * M_PI / 360.0;
    const double halfHorizontal = std::atan(std::tan(halfVertical) * std::max(m_aspectRatio, 1e-3));
    // The narrower half angle decides. The default angle 50 and aspect ratio 1.5 give 25 degrees
    // vertically and about 35 horizontally, so 25 counts. A 2 × 2 × 2 box has radius 1.73 and gets
    // a distance of 1.05 × 1.73 / sin 25° ≈ 4.3.
    const double halfAngle = std::min(halfVertical, halfHorizontal);
    // A little room around the sphere so that no corner touches the frame, and the whole
    // sphere beyond the near plane.
    const double distance = std::max(1.05 * radius / std::sin(halfAngle), 2.0 * m_near + radius);
    const Point eye = centre + Point(-1.0, -1.0, 1.0).normalized() * distance;
    // Up vector, far plane and height are set before the points, so that the commit made for the
    // points already carries them.
    m_up = Point(0.0, 0.0, 1.0);
    // The sphere ends at distance + radius; the far plane gets one more radius of room. A far
    // plane already beyond that stays.
    if (m_far < distance + 2.0 * radius)
        m_far = distance + 2.0 * radius;
    // When the view is narrower than high, its width is the limit. At aspect ratio 0.5 the half
    // height becomes 2.1 radii, which leaves a half width of 1.05 radii.
    if (isOrthographic())
        m_orthoHeight = 1.05 * radius / std::min(std::max(m_aspectRatio, 1e-3), 1.0);
    const Point oldEye = m_eye;
    const Point oldPoi = m_poi;
    setEyeAndPointOfInterest(&eye, &centre);
    // Eye and point may have stood where they are, with the far plane or height changed.
    if (m_eye == oldEye && m_poi == oldPoi)
        commitChange();
}

void xQGLCamera::setPointOfInterestKeepDirection(const Point& poi)
{
    if (!acceptsPointOfInterest(poi))
        return;
    // Direction and offset have to be taken before the new point is placed, since both depend on
    // the old m_poi.
    const double verticalCosine = getDirection().cosAngle(Point(0.0, 0.0, 1.0));
    const Point offset = poi - m_poi;
    placePointOfInterest(poi);
    // The offset runs from the old point including its nudge, so the eye keeps its tiny sideways
    // distance. Eye (0, 0, 50) over (0, 5e-7, 0) goes to (20, -5e-7, 50) for the new point (20, 0,
    // 0).
    if (std::fabs(verticalCosine) > nearlyVerticalCosine)
        m_eye += offset;
    commitChange();
}

void xQGLCamera::orbitHorizontal(double angle)
{
    if (!std::isfinite(angle))
        return;
    // Only x and y of this offset are turned, so the eye keeps its height and its distance. An
    // offset of (10, 0) turned by a quarter circle becomes (0, 10).
    const Point d = m_eye - m_poi;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    m_eye.x = m_poi.x + d.x * c - d.y * s;
    m_eye.y = m_poi.y + d.x * s + d.y * c;
    // A smaller turn stays in the values without a signal of its own; the next commit carries it
    // along.
    if (std::fabs(angle) > minimumStep)
        commitChange();
}

void xQGLCamera::orbitVertical(double angle)
{
    if (!std::isfinite(angle))
        return;
    const Point d = m_eye - m_poi;
    const double f = d.length();
    const Point dHat = normalised(d);
    // The part of up at right angles to d, pointing away from the view: raising the eye.
    Point u;
    if (!screenUp(dHat * -1.0, m_up, u))
        return;
    const double elevation = std::atan2(d.z, horizontalLength(d));
    // The angle is cut so that the eye stops just short of the pole. At elevation 1.5 an angle of
    // 0.2 would reach 1.7, past 1.5708, and shrinks to about 0.0707.
    if (elevation + angle > halfPi)
        angle = halfPi - elevation - 1e-4;
    if (elevation + angle < -halfPi)
        angle = -halfPi - elevation + 1e-4;
    // dHat and u are at right angles and of unit length, so the distance f is kept. An offset of
    // (10, 0, 0) raised by 0.5 becomes about (8.78, 0, 4.79). setEye does the checks and the
    // commit.
    setEye(m_poi + (dHat * std::cos(angle) + u * std::sin(angle)) * f);
}

void xQGLCamera::rotateViewHorizontal(double angle)
{
    if (!std::isfinite(angle))
        return;
    const Point v = getDirection();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The z of the point of interest is left alone, so tilt and viewing distance stay the same.
    m_poi.x = m_eye.x + v.x * c - v.y * s;
    m_poi.y = m_eye.y + v.x * s + v.y * c;
    if (std::fabs(angle) > minimumStep)
        commitChange();
}

void xQGLCamera::rotateViewVertical(double angle)
{
    if (!std::isfinite(angle))
        return;
    const Point v = getDirection();
    const double length = v.length();
    if (length < 1e-8)
        return;
    // b is the angle from up to the view, 0 for straight up and pi for straight down, and a
    // positive turn adds to it. At b = 3.0 a turn of 0.3 would pass pi and is cut to about 0.13.
    const double b = std::acos(m_up.cosAngle(v));
    if (b + angle > M_PI)
        angle = M_PI - b - 0.01;
    if (b + angle < 0.0)
        angle = 0.01 - b;
    const Point vHat = v / length;
    Point u;
    if (!screenUp(vHat, m_up, u))
        return;
    // u is subtracted because a positive angle lowers the view; the factor length restores the
    // viewing distance.
    m_poi = m_eye + (vHat * std::cos(angle) - u * std::sin(angle)) * length;
    if (std::fabs(angle) > minimumStep)
        commitChange();
}

void xQGLCamera::moveForward(double distance)
{
    if (!std::isfinite(distance))
        return;
    const Point v = getDirection();
    const double length = horizontalLength(v);
    // A nearly vertical view has no dependable horizontal heading, and dividing by so small a
    // length would magnify rounding errors.
    if (length < 0.001)
        return;
    // Divided by the horizontal length alone, so the tilt does not shorten the step. The direction
    // (3, 4, -5) and a distance of 10 give (6, 8, 0).
    const Point step = Point(v.x / length, v.y / length, 0.0) * distance;
    m_eye += step;
    m_poi += step;
    if (std::fabs(distance) > minimumStep)
        commitChange();
}

void xQGLCamera::moveSideways(double distance)
{
    if (!std::isfinite(distance))
        return;
    const Point v = getDirection();
    const double length = horizontalLength(v);
    if (length < 1e-8)
        return;
    // Swapping x and y and negating the new y turns the heading a quarter circle clockwise, to the
    // right. The direction (3, 4) and a distance of 10 give (8, -6, 0).
    const Point step = Point(v.y / length, -v.x / length, 0.0) * distance;
    m_eye += step;
    m_poi += step;
    if (std::fabs(distance) > minimumStep)
        commitChange();
}

void xQGLCamera::moveAlongCameraUp(double distance)
{
    if (!std::isfinite(distance))
        return;
    const Point v = getDirection();
    const double length = v.length();
    if (length < 1e-8)
        return;
    Point u;
    if (!screenUp(v / length, m_up, u))
        return;
    // For a level view with up along z this is a plain lift; for a tilted one the step also has a
    // horizontal part.
    const Point step = u * distance;
    m_eye += step;
    m_poi += step;
    if (std::fabs(distance) > minimumStep)
        commitChange();
}

void xQGLCamera::zoom(double factor)
{
    if (!std::isfinite(factor))
        return;
    if (m_projection != 0) {
        // A factor of 0 or less would collapse or mirror the view volume.
        if (!(factor > 0.0))
            return;
        m_orthoHeight *= factor;
        commitChange();
        return;
    }
    // From a distance of 10, a factor of 0.2 brings the eye to 8 and -0.2 takes it back to 12. A
    // factor of 1 would land on the point of interest and is refused below.
    const Point eye = m_eye + getDirection() * factor;
    if (eye.distance(m_poi) < minimumEyeDistance)
        return;
    setEye(eye);
    commitChange();
}

QVariantMap xQGLCamera::toVariantMap(const QStringList& excludeKeys) const
{
    return toShortVariantMap(excludeKeys);
}

bool xQGLCamera::fromVariantMap(const QVariantMap& map)
{
    return fromShortVariantMap(map);
}

QVariantMap xQGLCamera::toShortVariantMap(const QStringList& excludeKeys) const
{
    // The aspect ratio has no key here, so reading such a map back leaves the camera's own ratio
    // alone.
    QVariantMap map;
    map.insert(QStringLiteral("far"), m_far);
    map.insert(QStringLiteral("near"), m_near);
    map.insert(QStringLiteral("angle"), m_angle);
    map.insert(QStringLiteral("orthoH"), m_orthoHeight);
    map.insert(QStringLiteral("pro"), m_projection);
    map.insert(QStringLiteral("eye"), m_eye.toVariantMap());
    map.insert(QStringLiteral("poi"), m_poi.toVariantMap());
    map.insert(QStringLiteral("up"), m_up.toVariantMap());
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool xQGLCamera::fromShortVariantMap(const QVariantMap& map)
{
    bool found = false;
    // Preloaded with the current value because readNumber reports a key as present even when it
    // rejects the number. The setter then sees no difference and does nothing.
    double number = m_far;
    if (readNumber(map, QStringLiteral("far"), number)) {
        setFar(number);
        found = true;
    }
    number = m_near;
    if (readNumber(map, QStringLiteral("near"), number)) {
        setNear(number);
        found = true;
    }
    number = m_angle;
    if (readNumber(map, QStringLiteral("angle"), number)) {
        setAngle(number);
        found = true;
    }
    number = m_orthoHeight;
    if (readNumber(map, QStringLiteral("orthoH"), number)) {
        setOrthoHeight(number);
        found = true;
    }
    int projection = 0;
    if (readValue(map, QStringLiteral("pro"), projection)) {
        setProjection(projection);
        found = true;
    }
    QVariantMap pointMap;
    Point eye;
    const bool hasEye = readValue(map, QStringLiteral("eye"), pointMap);
    if (hasEye)
        eye.fromVariantMap(pointMap);
    Point poi;
    const bool hasPoi = readValue(map, QStringLiteral("poi"), pointMap);
    if (hasPoi)
        poi.fromVariantMap(pointMap);
    // Both points are read before either is applied, so the spacing check can use the new pair.
    setEyeAndPointOfInterest(hasEye ? &eye : nullptr, hasPoi ? &poi : nullptr);
    found |= hasEye || hasPoi;
    if (readValue(map, QStringLiteral("up"), pointMap)) {
        Point up;
        if (pointMap.contains(QStringLiteral("x")) && pointMap.contains(QStringLiteral("y"))
            && pointMap.contains(QStringLiteral("z")) && up.fromVariantMap(pointMap)
            && up.isFinite())
            m_up = up;
        // Set even when the vector was refused: the result tells that a known key was present, not
        // that its value was taken.
        found = true;
    }
    if (found)
        emit changed(this);
    return found;
}

QVariantMap xQGLCamera::toLongVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("near"), m_near);
    map.insert(QStringLiteral("far"), m_far);
    map.insert(QStringLiteral("projection"), m_projection);
    map.insert(QStringLiteral("orthoHeight"), m_orthoHeight);
    map.insert(QStringLiteral("aspectRatio"), m_aspectRatio);
    map.insert(QStringLiteral("angle"), m_angle);
    map.insert(QStringLiteral("eye"), pointToList(m_eye));
    map.insert(QStringLiteral("poi"), pointToList(m_poi));
    return map;
}

bool xQGLCamera::fromLongVariantMap(const QVariantMap& map)
{
    // Unlike ||, the |= below evaluates its right side even when found is already true, so one key
    // read does not keep the later ones from being read.
    bool found = readNumber(map, QStringLiteral("near"), m_near);
    found |= readNumber(map, QStringLiteral("far"), m_far);
    found |= readValue(map, QStringLiteral("projection"), m_projection);
    found |= readNumber(map, QStringLiteral("orthoHeight"), m_orthoHeight);
    found |= readNumber(map, QStringLiteral("aspectRatio"), m_aspectRatio);
    double angle = m_angle;
    if (readNumber(map, QStringLiteral("angle"), angle)) {
        setAngle(angle);
        found = true;
    }
    // A missing key gives an empty list, which pointFromList turns down, so the point stays and
    // found is not set by it.
    found |= pointFromList(map.value(QStringLiteral("eye")), m_eye);
    found |= pointFromList(map.value(QStringLiteral("poi")), m_poi);
    if (found)
        emit changed(this);
    return found;
}

} // namespace xqtgl
