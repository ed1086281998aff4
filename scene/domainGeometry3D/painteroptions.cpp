/*
 * Turns a PainterOptions record into a key/value map and back. Writing puts every field into the
 * map, while reading goes through small typed helpers that look a key up and touch the field only
 * when the key is there, so a partial map works as a patch on the current record. The key strings
 * are the contract between the two directions: one changed on one side only would make its field
 * silently keep its old value on reading.
 */
#include "painteroptions.h"

#include <basic/filenumbers.h>

#include <QVariantList>

namespace domainGeometry3DGL {

namespace {

QVariantList colourToList(const basic::Color3& colour)
{
    return {double(colour.r), double(colour.g), double(colour.b)};
}

// A value that cannot be read as a list gives an empty one, so the loop does not run and the
// result is the default colour. Entries past the third are ignored.
basic::Color3 colourFromValue(const QVariant& value)
{
    const QVariantList list = value.toList();
    basic::Color3 colour;
    // The pointers let one loop fill the components in list order; {1, 0.5} sets red and green and
    // leaves blue as constructed.
    float* components[3] = {&colour.r, &colour.g, &colour.b};
    for (int i = 0; i < 3 && i < list.size(); ++i)
        *components[i] = basic::plainFloat(list.at(i));
    return colour;
}

// An absent key leaves the field alone, which is how defaults survive. A present one overwrites it
// by QVariant's own conversion, so the text "false" or "0" gives false.
void readBool(const QVariantMap& map, const char* key, bool& field)
{
    const auto found = map.constFind(QLatin1String(key));
    if (found != map.constEnd())
        field = found->toBool();
}

// Once the key is present the field takes whatever plainInteger returns; the previous value is not
// kept as a fallback.
void readInt(const QVariantMap& map, const char* key, int& field)
{
    const auto found = map.constFind(QLatin1String(key));
    if (found != map.constEnd())
        field = basic::plainInteger(*found);
}

void readDouble(const QVariantMap& map, const char* key, double& field)
{
    const auto found = map.constFind(QLatin1String(key));
    if (found != map.constEnd())
        field = basic::plainNumber(*found);
}

// The colour is replaced as a whole, so a short list does not keep the old components.
void readColour(const QVariantMap& map, const char* key, basic::Color3& field)
{
    const auto found = map.constFind(QLatin1String(key));
    if (found != map.constEnd())
        field = colourFromValue(*found);
}

} // namespace

QVariantMap PainterOptions::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("drawSolid"), drawSolid);
    map.insert(QStringLiteral("drawTextures"), drawTextures);
    // Written under two names from the same field, so a reader that knows either key gets the same
    // state.
    map.insert(QStringLiteral("drawWired"), drawEdges);
    map.insert(QStringLiteral("drawEdges"), drawEdges);
    map.insert(QStringLiteral("edgesColor"), colourToList(edgesColor));
    map.insert(QStringLiteral("edgesWidth"), edgesWidth);
    map.insert(QStringLiteral("drawComposites"), drawComposites);
    map.insert(QStringLiteral("drawNegative"), drawNegative);
    map.insert(QStringLiteral("drawParts"), drawParts);
    map.insert(QStringLiteral("backfaceCulling"), backfaceCulling);
    map.insert(QStringLiteral("cullSmallGeometry"), cullSmallGeometry);
    map.insert(QStringLiteral("pixelThreshold"), pixelThreshold);
    map.insert(QStringLiteral("alignmentsWidth"), alignmentsWidth);
    map.insert(QStringLiteral("alignmentsDrawLabels"), alignmentsDrawLabels);
    map.insert(QStringLiteral("alignmentsLabelScaleFactor"), alignmentsLabelScaleFactor);
    map.insert(QStringLiteral("alignmentsDrawConstructionLines"), alignmentsDrawConstructionLines);
    map.insert(QStringLiteral("alignmentsSelectSegments"), alignmentsSelectSegments);
    map.insert(QStringLiteral("lockColor"), colourToList(lockColor));
    map.insert(QStringLiteral("selectionColor"), colourToList(selectionColor));
    map.insert(QStringLiteral("drawOOBB"), drawOOBB);
    map.insert(QStringLiteral("drawOOBBxy"), drawOOBBxy);
    map.insert(QStringLiteral("drawTesselation"), drawTesselation);
    map.insert(QStringLiteral("drawNormalVectors"), drawNormalVectors);
    map.insert(QStringLiteral("scaleFactorNormals"), scaleFactorNormals);
    map.insert(QStringLiteral("selectCompositeParts"), selectCompositeParts);
    map.insert(QStringLiteral("selectAllCompositeParts"), selectAllCompositeParts);
    map.insert(QStringLiteral("selectVisibleCompPartsOnly"), selectVisibleCompPartsOnly);
    return map;
}

void PainterOptions::fromVariantMap(const QVariantMap& map)
{
    readBool(map, "drawSolid", drawSolid);
    // The order of these two reads matters: with "drawWired" true and "drawEdges" false the field
    // ends false, and a map holding only "drawWired" still sets it.
    readBool(map, "drawWired", drawEdges);
    readBool(map, "drawEdges", drawEdges);
    readBool(map, "drawTextures", drawTextures);
    readColour(map, "edgesColor", edgesColor);
    // No range is applied here; pushPainterOptions handles widths of 0 or less.
    readInt(map, "edgesWidth", edgesWidth);
    readBool(map, "backfaceCulling", backfaceCulling);
    readBool(map, "cullSmallGeometry", cullSmallGeometry);
    readInt(map, "pixelThreshold", pixelThreshold);
    readBool(map, "drawComposites", drawComposites);
    readBool(map, "drawNegative", drawNegative);
    readBool(map, "drawParts", drawParts);
    readInt(map, "alignmentsWidth", alignmentsWidth);
    readBool(map, "alignmentsDrawLabels", alignmentsDrawLabels);
    readDouble(map, "alignmentsLabelScaleFactor", alignmentsLabelScaleFactor);
    readBool(map, "alignmentsDrawConstructionLines", alignmentsDrawConstructionLines);
    readBool(map, "alignmentsSelectSegments", alignmentsSelectSegments);
    readColour(map, "lockColor", lockColor);
    readColour(map, "selectionColor", selectionColor);
    readBool(map, "drawTesselation", drawTesselation);
    readBool(map, "drawNormalVectors", drawNormalVectors);
    readDouble(map, "scaleFactorNormals", scaleFactorNormals);
    readBool(map, "drawOOBB", drawOOBB);
    readBool(map, "drawOOBBxy", drawOOBBxy);
    readBool(map, "selectCompositeParts", selectCompositeParts);
    readBool(map, "selectAllCompositeParts", selectAllCompositeParts);
    readBool(map, "selectVisibleCompPartsOnly", selectVisibleCompPartsOnly);
}

} // namespace domainGeometry3DGL
