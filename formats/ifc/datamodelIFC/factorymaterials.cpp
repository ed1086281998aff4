/*
 * Creates the materials of the model from IFC surface and curve styles and from a table of
 * defaults, and hands out one material for each key. All paths end in cachedOrNewMaterial, which
 * looks the key up in the shared map materials and registers a new material with the model. The
 * key is the style's name, a name generated from the colour, or the name of a default. Because new
 * materials are added to the model, each entry point first makes sure that there is one.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>

#include <basic/color.h>
#include <basicGui/colors.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <QtDebug>

namespace datamodelIFC {

using domainGeometry3D::Material;
using IfcParse::IfcEntity;
namespace Type = Ifc4x1::Type;

namespace {

const float styleShininess = 0.5f;

// The values are indices into the table defaults, so both must be extended and reordered together.
enum DefaultKind { Plain, Opening, Space, Site, Lines, Text, Alignment, Gradient };

const struct
{
    // The name doubles as the cache key. In each row alpha and transparency add up to 1, as in
    // 0.25 and 0.75 for openings.
    const char* name;
    int red, green, blue;
    float alpha;
    float transparency;
} defaults[] = {
    {"ifc-default-mat", 255, 255, 255, 1.0f, 0.0f},
    {"ifc-default-mat-opening", 255, 0, 0, 0.25f, 0.75f},
    {"ifc-default-mat-space", 0, 145, 201, 0.15f, 0.85f},
    {"ifc-default-mat-site", 107, 141, 82, 1.0f, 0.0f},
    {"ifc-default-mat-lines", 127, 127, 127, 1.0f, 0.0f},
    {"ifc-default-mat-text", 32, 32, 32, 1.0f, 0.0f},
    {"ifc-default-mat-alignment", 250, 80, 80, 1.0f, 0.0f},
    {"ifc-default-mat-gradient", 255, 153, 51, 1.0f, 0.0f},
};

// Six lower-case hexadecimal digits of red, green and blue.
QString hexColour(const basic::Color4& colour)
{
    // QColor::name() writes "#rrggbb", and mid(1) drops the hash: 255, 153, 51 becomes "ff9933".
    return basicGui::toQColor(colour).name().mid(1);
}

QString hexOpacity(float transparency)
{
    // The cast cuts off the fraction: a transparency of 0.75 gives 63.75, then 63, and so "3f".
    // Full opacity gives "ff".
    return QString::number(static_cast<int>((1.0f - transparency) * 255.0f), 16);
}

basic::Color4 rgbOf(const IfcEntity* colour)
{
    return basic::Color4(static_cast<float>(colour->getDouble("Red")),
        static_cast<float>(colour->getDouble("Green")),
        static_cast<float>(colour->getDouble("Blue")), 1.0f);
}

} // namespace

// Needs an existing model. A key that is already known returns its material unchanged, so the
// colour and transparency of the first call win.
Material* Factory::cachedOrNewMaterial(
    const QString& key, const basic::Color4& colour, float transparency)
{
    if (Material* cached = materials.value(key))
        return cached;
    auto* material = new Material(nullptr, key, key);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setShininess(styleShininess);
    material->setTransparency(transparency);
    materials.insert(key, material);
    model->addMaterial(material);
    return material;
}

Material* Factory::createMaterialFromIfcSurfaceStyle(const IfcEntity* style)
{
    // Comes before the style is checked, so a model exists afterwards even when the result is
    // nullptr.
    if (!model)
        initModel(QStringLiteral("mat"));
    if (!style || !style->is(Type::IfcSurfaceStyle))
        return nullptr;
    // Declared outside the try block so that a material made before an exception is still
    // returned.
    Material* result = nullptr;
    try {
        QString name = style->isSet("Name") ? IfcHelper::decodeStepString(style->getString("Name"))
                                            : QString();
        for (const IfcEntity* element : style->getEntities("Styles")) {
            if (element->is(Type::IfcSurfaceStyleShading)) {
                const basic::Color4 colour = rgbOf(element->getEntity("SurfaceColour"));
                // From IFC4 on every shading may carry the transparency, before only renderings.
                const float transparency = element->isSet("Transparency")
                    ? static_cast<float>(element->getDouble("Transparency"))
                    : 0.0f;
                // Unnamed styles of equal colour and opacity share one material this way: pure red
                // with a transparency of 0.75 is called "m:ff00003f".
                if (name.isEmpty())
                    name = QStringLiteral("m:") + hexColour(colour) + hexOpacity(transparency);
                // Also ends the loop at a second shading of the same style: the name is set by
                // then and its material is in the map, so the first shading decides.
                if (Material* cached = materials.value(name))
                    return cached;
                result = cachedOrNewMaterial(name, colour, transparency);
            } else if (element->is(Type::IfcSurfaceStyleLighting)
                || element->is(Type::IfcSurfaceStyleWithTextures)
                || element->is(Type::IfcExternallyDefinedSurfaceStyle)
                || element->is(Type::IfcSurfaceStyleRefraction)) {
                qDebug("**** WARNING *** createMaterialFromIfcSurfaceStyle(): No Material "
                       "conversation implemented yet!");
            }
        }
    } catch (const IfcParse::IfcException& e) {
        IfcParse::Logger::message(IfcParse::Logger::Warning, e.what(), style);
    }
    return result;
}

Material* Factory::createMaterialFromIfcCurveStyle(
    const IfcEntity* style, const IfcHelper& fileReader)
{
    if (!model)
        initModel(QStringLiteral("mat"));
    try {
        if (!style || !style->is(Type::IfcCurveStyle) || !style->isSet("CurveColour"))
            return nullptr;
        QString name = style->isSet("Name") ? IfcHelper::decodeStepString(style->getString("Name"))
                                            : QString();
        // The grey of the default for lines, 127 / 255 or about 0.498, is the starting value of
        // each channel in case getColour leaves one as it is.
        const double grey = defaults[Lines].red / 255.0;
        double red = grey;
        double green = grey;
        double blue = grey;
        fileReader.getColour(style->getEntity("CurveColour")->id(), name, red, green, blue);
        const basic::Color4 colour(
            static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), 1.0f);
        // The fixed "ff" equals hexOpacity(0.0f), so a curve and an opaque surface of the same
        // colour get the same generated key and share one material.
        if (name.isEmpty())
            name = QStringLiteral("m:") + hexColour(colour) + QStringLiteral("ff");
        // Returning here also means that the warnings about width and font are logged only when
        // the material is first made.
        if (Material* cached = materials.value(name))
            return cached;
        Material* material = cachedOrNewMaterial(name, colour, 0.0f);
        if (style->isSet("CurveWidth"))
            qDebug("**** WARNING *** createMaterialFromIfcCurveStyle(): CurveWidth not supported yet!");
        if (style->isSet("CurveFont"))
            qDebug("**** WARNING *** createMaterialFromIfcCurveStyle(): CurveFont not supported yet!");
        return material;
    } catch (const IfcParse::IfcException& e) {
        IfcParse::Logger::message(IfcParse::Logger::Warning, e.what(), style);
        return nullptr;
    }
}

// The kind indexes the table directly, so it has to be a value of DefaultKind. The material is
// made at the first request, and later requests return the same pointer.
Material* Factory::defaultMaterial(int kind)
{
    if (!model)
        initModel(QStringLiteral("mat"));
    const auto& entry = defaults[kind];
    return cachedOrNewMaterial(QString::fromLatin1(entry.name),
        basic::Color4(entry.red, entry.green, entry.blue, entry.alpha), entry.transparency);
}

Material* Factory::getDefaultMaterial()
{
    return defaultMaterial(Plain);
}

Material* Factory::getDefaultOpeningMaterial()
{
    return defaultMaterial(Opening);
}

Material* Factory::getDefaultSpaceMaterial()
{
    return defaultMaterial(Space);
}

Material* Factory::getDefaultSiteMaterial()
{
    return defaultMaterial(Site);
}

Material* Factory::getDefaultLinesMaterial()
{
    return defaultMaterial(Lines);
}

Material* Factory::getDefaultTextMaterial()
{
    return defaultMaterial(Text);
}

// Also the material of the station points that createStationPoint makes.
Material* Factory::getDefaultAlignmentMaterial()
{
    return defaultMaterial(Alignment);
}

// Set by createGradient, which lets gradients stand out from the alignments they were derived
// from.
Material* Factory::getDefaultGradientMaterial()
{
    return defaultMaterial(Gradient);
}

} // namespace datamodelIFC
