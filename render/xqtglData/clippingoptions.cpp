/*
 * Holds the drawing options of clipping faces and edges, tells listeners when they change and
 * converts them to and from a variant map. The setters share set(), which stays silent when the
 * value is the same, while assignment gathers all differences into one signal. Reading a map goes
 * through the setters, so their limits apply to stored values too. A new option has to be added to
 * the copy constructor, assignment, comparison and both map methods.
 */
#include "clippingoptions.h"

#include "colortext.h"

#include <basic/filenumbers.h>
#include <basic/textutils.h>

namespace xqtgl {

namespace {

// These names are the map's format: renaming one makes maps written with the old name lose that
// value on reading.
const QString drawEdgesKey = QStringLiteral("drawEdges");
const QString edgeColorKey = QStringLiteral("edgeColor");
const QString edgeWidthKey = QStringLiteral("edgeWidth");
const QString drawFacesKey = QStringLiteral("drawFaces");
const QString fillColorModeKey = QStringLiteral("fillColorMode");
const QString fillOpaqueOnlyKey = QStringLiteral("fillOpaqueOnly");
const QString fillColorKey = QStringLiteral("fillColor");
// Only read, never written by toVariantMap().
const QString fillModeKey = QStringLiteral("fillMode");

} // namespace

ClippingOptions::ClippingOptions() = default;

// QObject cannot be copied, so the base starts fresh: the copy has the same option values but no
// parent and none of the other object's connections.
ClippingOptions::ClippingOptions(const ClippingOptions& other)
    : QObject()
    , basic::ISerializable()
    , m_drawEdges(other.m_drawEdges)
    , m_drawFaces(other.m_drawFaces)
    , m_edgeColor(other.m_edgeColor)
    , m_edgeWidth(other.m_edgeWidth)
    , m_fillOpaqueOnly(other.m_fillOpaqueOnly)
    , m_fillColorMode(other.m_fillColorMode)
    , m_fillColor(other.m_fillColor)
{
}

ClippingOptions& ClippingOptions::operator=(const ClippingOptions& other)
{
    if (&other == this)
        return *this;
    bool differs = false;
    // Notes a difference without signalling, so listeners are called once, after all members hold
    // their new values. If width and colour both differ, changed() is still emitted a single time.
    auto copy = [&differs](auto& member, const auto& value) {
        if (member != value) {
            member = value;
            differs = true;
        }
    };
    copy(m_drawFaces, other.m_drawFaces);
    copy(m_drawEdges, other.m_drawEdges);
    copy(m_edgeColor, other.m_edgeColor);
    copy(m_edgeWidth, other.m_edgeWidth);
    copy(m_fillColor, other.m_fillColor);
    copy(m_fillColorMode, other.m_fillColorMode);
    copy(m_fillOpaqueOnly, other.m_fillOpaqueOnly);
    if (differs)
        emit changed(this);
    return *this;
}

bool ClippingOptions::operator==(const ClippingOptions& other) const
{
    return &other == this
        || (m_drawFaces == other.m_drawFaces && m_drawEdges == other.m_drawEdges
            && m_edgeColor == other.m_edgeColor && m_edgeWidth == other.m_edgeWidth
            && m_fillColor == other.m_fillColor && m_fillColorMode == other.m_fillColorMode
            && m_fillOpaqueOnly == other.m_fillOpaqueOnly);
}

template <typename T>
void ClippingOptions::set(T& member, const T& value)
{
    if (member == value)
        return;
    // The member is stored before the signal, so a listener that reads the options sees the new
    // value.
    member = value;
    emit changed(this);
}

void ClippingOptions::setDrawEdges(bool draw)
{
    set(m_drawEdges, draw);
}

void ClippingOptions::setDrawFaces(bool draw)
{
    set(m_drawFaces, draw);
}

void ClippingOptions::setEdgeColor(const QColor& colour)
{
    set(m_edgeColor, colour);
}

// Negative widths count as 0: setting -3 on a width of 2 stores 0 and signals, while on a width of
// 0 it does nothing.
void ClippingOptions::setEdgeWidth(int width)
{
    set(m_edgeWidth, qMax(width, 0));
}

void ClippingOptions::setFillOpaqueOnly(bool opaqueOnly)
{
    set(m_fillOpaqueOnly, opaqueOnly);
}

void ClippingOptions::setFillColorMode(int mode)
{
    set(m_fillColorMode, mode);
}

void ClippingOptions::setFillColor(const QColor& colour)
{
    set(m_fillColor, colour);
}

QVariantMap ClippingOptions::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(drawEdgesKey, basic::boolToString(m_drawEdges));
    map.insert(edgeColorKey, colorToText(m_edgeColor));
    map.insert(edgeWidthKey, m_edgeWidth);
    map.insert(drawFacesKey, m_drawFaces);
    map.insert(fillColorModeKey, m_fillColorMode);
    map.insert(fillOpaqueOnlyKey, m_fillOpaqueOnly);
    map.insert(fillColorKey, colorToText(m_fillColor));
    // The map is filled completely first and the excluded keys are taken out afterwards.
    basic::removeKeys(map, excludeKeys);
    return map;
}

// Keys absent from the map leave their options unchanged, and unknown keys are ignored. Without a
// single known key the result is false and nothing is signalled.
bool ClippingOptions::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    auto read = [&map, &found](const QString& key, auto apply) {
        const auto value = map.constFind(key);
        if (value == map.constEnd())
            return;
        found = true;
        apply(*value);
    };
    read(drawEdgesKey, [this](const QVariant& v) { setDrawEdges(v.toBool()); });
    read(edgeColorKey, [this](const QVariant& v) { setEdgeColor(colorFromText(v.toString())); });
    read(edgeWidthKey, [this](const QVariant& v) { setEdgeWidth(basic::plainInteger(v)); });
    read(drawFacesKey, [this](const QVariant& v) { setDrawFaces(v.toBool()); });
    read(fillColorModeKey, [this](const QVariant& v) { setFillColorMode(basic::plainInteger(v)); });
    read(fillOpaqueOnlyKey, [this](const QVariant& v) { setFillOpaqueOnly(v.toBool()); });
    read(fillColorKey, [this](const QVariant& v) { setFillColor(colorFromText(v.toString())); });
    // Comes after fillOpaqueOnly and so wins when both are present: fillOpaqueOnly false with
    // fillMode 0 ends as true, and any other fillMode gives false.
    read(
        fillModeKey, [this](const QVariant& v) { setFillOpaqueOnly(basic::plainInteger(v) == 0); });
    // Emitted in addition to the setters' own signals, even if the values read equal the current
    // ones.
    if (found)
        emit changed(this);
    return found;
}

} // namespace xqtgl
