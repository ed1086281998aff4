/*
 * Implements a light whose setters and assignment write only values that differ and signal after
 * storing them, so a listener sees the new state. toVariantMap() and fromVariantMap() convert the
 * light to and from its map form; reading goes key by key, and an absent key leaves its member
 * alone. Since reading is silent, a caller whose view depends on the light has to announce the
 * change itself. Colours are held as floats and become 8-bit only in the QColor accessors.
 */
#include "xqgllight.h"

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <cmath>

namespace xqtgl {

namespace {

// These names are the stored format: a map written under an old name would no longer be read after
// a rename.
const QString glIdKey = QStringLiteral("glID");
const QString positionKey = QStringLiteral("position");
const QString directionKey = QStringLiteral("direction");
const QString enabledKey = QStringLiteral("enabled");
const QString followsCameraKey = QStringLiteral("followsCamera");
const QString ambientKey = QStringLiteral("ambient");
const QString diffuseKey = QStringLiteral("diffuse");
const QString specularKey = QStringLiteral("specular");

// An 8-bit component of a 0..1 float, truncated; values outside the range (and NaN) are
// clamped so that the colour stays valid.
int toByte(float component)
{
    // For example, 0.5 gives 127.5 and becomes 127, and 0.85 gives about 216.75 and becomes 216.
    const double value = double(component) * 255.0;
    // The negated comparison also catches NaN, for which every ordering comparison is false;
    // converting NaN to int would be undefined.
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : int(value);
}

QColor toQColor(const basic::Color3& colour)
{
    return QColor(toByte(colour.r), toByte(colour.g), toByte(colour.b), 255);
}

QVariantMap colourToMap(const basic::Color3& colour)
{
    return {{QStringLiteral("r"), QVariant(colour.r)}, {QStringLiteral("g"), QVariant(colour.g)},
        {QStringLiteral("b"), QVariant(colour.b)}};
}

// The colour of a map with "r", "g" and "b"; zeros and false when one does not convert to a
// finite number.
bool colourFromValue(const QVariant& value, basic::Color3& colour)
{
    const QVariantMap map = value.toMap();
    // Collected apart from the target, so that colour is written once, either with three good
    // components or with the reset value.
    float components[3] = {};
    const QString keys[3] = {QStringLiteral("r"), QStringLiteral("g"), QStringLiteral("b")};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        components[i] = basic::plainFloat(map.value(keys[i]), &ok);
        if (!ok || !std::isfinite(components[i])) {
            colour = basic::Color3();
            return false;
        }
    }
    // Finite values outside 0 to 1 are kept as they are; the clamping happens in toByte() when a
    // QColor is asked for.
    colour = basic::Color3(components[0], components[1], components[2]);
    return true;
}

// The first three entries of a list as doubles; zeros and false when one does not convert to
// a number within the site limit.
bool tripleFromValue(const QVariant& value, double (&triple)[3])
{
    const QVariantList list = value.toList();
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Past the end of the list, value() gives an invalid QVariant instead of reading out of
        // bounds, so a short list is judged by the conversion below.
        triple[i] = basic::plainNumber(list.value(i), &ok);
        if (!ok || !geometry3D::withinSite(triple[i])) {
            // Entries already read are discarded too: a bad third entry also clears the first two.
            triple[0] = triple[1] = triple[2] = 0.0;
            return false;
        }
    }
    return true;
}

} // namespace

xQGLLight::xQGLLight(int glID)
    : m_glID(glID)
{
}

// The QObject base is built afresh because QObject cannot be copied. Connections made to the
// source's signals therefore do not carry over to the copy.
xQGLLight::xQGLLight(const xQGLLight& other)
    : QObject()
    , basic::ISerializable()
    , m_glID(other.m_glID)
    , m_position(other.m_position)
    , m_direction(other.m_direction)
    , m_enabled(other.m_enabled)
    , m_diffuse(other.m_diffuse)
    , m_specular(other.m_specular)
    , m_ambient(other.m_ambient)
    , m_followsCamera(other.m_followsCamera)
{
}

xQGLLight& xQGLLight::operator=(const xQGLLight& other)
{
    if (&other == this)
        return *this;
    // The position is stored before either signal goes out, so a slot connected to changed already
    // sees the new position.
    const bool positionDiffers = m_position != other.m_position;
    if (positionDiffers)
        m_position = other.m_position;
    bool differs = false;
    auto copy = [&differs](auto& member, const auto& value) {
        if (member != value) {
            member = value;
            differs = true;
        }
    };
    copy(m_glID, other.m_glID);
    copy(m_enabled, other.m_enabled);
    copy(m_diffuse, other.m_diffuse);
    copy(m_specular, other.m_specular);
    copy(m_ambient, other.m_ambient);
    copy(m_direction, other.m_direction);
    copy(m_followsCamera, other.m_followsCamera);
    if (differs)
        emit changed(this);
    if (positionDiffers)
        emit positionChanged(this, m_position);
    return *this;
}

// Narrower than the member-by-member comparison in operator=, which also looks at the direction
// and the camera flag.
bool xQGLLight::operator==(const xQGLLight& other) const
{
    return m_position == other.m_position && m_glID == other.m_glID && m_enabled == other.m_enabled
        && m_diffuse == other.m_diffuse && m_specular == other.m_specular
        && m_ambient == other.m_ambient;
}

void xQGLLight::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed(this);
}

void xQGLLight::setFollowsCamera(bool follows)
{
    if (m_followsCamera == follows)
        return;
    m_followsCamera = follows;
    emit changed(this);
}

void xQGLLight::setPosition(const geometry3D::Point& position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit positionChanged(this, m_position);
}

QColor xQGLLight::getDiffuse() const
{
    return toQColor(m_diffuse);
}

QColor xQGLLight::getSpecular() const
{
    return toQColor(m_specular);
}

QColor xQGLLight::getAmbient() const
{
    return toQColor(m_ambient);
}

void xQGLLight::setDiffuse(const QColor& colour)
{
    setColour(m_diffuse, colour);
}

void xQGLLight::setSpecular(const QColor& colour)
{
    setColour(m_specular, colour);
}

void xQGLLight::setAmbient(const QColor& colour)
{
    setColour(m_ambient, colour);
}

// Shared by the three colour setters. Components are scaled from 0..255 to 0..1, so 128 becomes
// about 0.502. The comparison takes place after this conversion, so setting the same colour again
// emits nothing.
void xQGLLight::setColour(basic::Color3& member, const QColor& colour)
{
    const basic::Color3 value(
        float(colour.red() / 255.0), float(colour.green() / 255.0), float(colour.blue() / 255.0));
    if (member == value)
        return;
    member = value;
    emit changed(this);
}

QVariantMap xQGLLight::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(glIdKey, m_glID);
    map.insert(positionKey, QVariantList {m_position.x, m_position.y, m_position.z});
    map.insert(directionKey, QVariantList {m_direction[0], m_direction[1], m_direction[2]});
    map.insert(enabledKey, m_enabled);
    map.insert(followsCameraKey, m_followsCamera);
    map.insert(ambientKey, colourToMap(m_ambient));
    map.insert(diffuseKey, colourToMap(m_diffuse));
    map.insert(specularKey, colourToMap(m_specular));
    basic::removeKeys(map, excludeKeys);
    return map;
}

// The answer tells whether at least one key was taken. A map holding nothing but an unreadable
// position yields false, although the position has then been set to zeros.
bool xQGLLight::fromVariantMap(const QVariantMap& map)
{
    bool taken = false;
    const std::pair<const QString*, basic::Color3*> colours[]
        = {{&ambientKey, &m_ambient}, {&diffuseKey, &m_diffuse}, {&specularKey, &m_specular}};
    for (const auto& [key, colour] : colours) {
        // The |= operator does not short-circuit, so later colours are still read after an earlier
        // one was taken.
        if (map.contains(*key))
            taken |= colourFromValue(map.value(*key), *colour);
    }
    double triple[3];
    if (map.contains(directionKey)) {
        taken |= tripleFromValue(map.value(directionKey), triple);
        // Assigned after a failure as well; tripleFromValue() has then filled the triple with
        // zeros.
        m_direction = vmp::Vector(triple[0], triple[1], triple[2]);
    }
    if (map.contains(enabledKey)) {
        // toBool() reports no failure, so the presence of the key is enough to count as taken.
        m_enabled = map.value(enabledKey).toBool();
        taken = true;
    }
    if (map.contains(followsCameraKey)) {
        m_followsCamera = map.value(followsCameraKey).toBool();
        taken = true;
    }
    if (map.contains(glIdKey)) {
        bool ok = false;
        // Unlike the colours and vectors, an unreadable number leaves the member as it was instead
        // of resetting it.
        const int id = basic::plainInteger(map.value(glIdKey), &ok);
        if (ok) {
            m_glID = id;
            taken = true;
        }
    }
    if (map.contains(positionKey)) {
        taken |= tripleFromValue(map.value(positionKey), triple);
        // Written directly, because setPosition() would emit positionChanged.
        m_position = geometry3D::Point(triple[0], triple[1], triple[2]);
    }
    return taken;
}

} // namespace xqtgl
