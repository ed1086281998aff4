/*
 * Turns an IFC surface style into a material of the model, and hands out the same material when a
 * style with the same name, colour and transparency comes back. Factory::getStyleMaterial makes
 * sure that a model exists, builds a text key and looks it up in the materials map. On a miss it
 * fills a new material and stores it in both the map and the model.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>

#include <basic/color.h>
#include <basic/identifiers.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>

#include <ifcgeom/element.h>

#include <algorithm>

namespace datamodelIFC {

using domainGeometry3D::Material;

namespace {

// The sharpest highlight that a material can show.
constexpr double maxSpecularExponent = 128.0;

// Cuts the fraction off instead of rounding: 0.5 gives 127.5 and so 127.
int channel(double value)
{
    return static_cast<int>(static_cast<float>(value) * 255.0);
}

} // namespace

Material* Factory::getStyleMaterial(const IfcGeom::SurfaceStyle& style)
{
    if (!model)
        initModel(QStringLiteral("mat"));
    const QString name = IfcHelper::decodeStepString(style.name);
    // A style without a colour enters the key as white; if it is opaque too, its suffix is
    // IfcSurfaceStyle:ffffffff.
    int red = 255;
    int green = 255;
    int blue = 255;
    if (style.hasColour) {
        red = channel(style.colour[0]);
        green = channel(style.colour[1]);
        blue = channel(style.colour[2]);
    }
    const int alpha = static_cast<int>((1.0 - style.transparency) * 255.0);
    const QString suffix = QStringLiteral("IfcSurfaceStyle:%1%2%3%4")
                               .arg(QString::number(red, 16), QString::number(green, 16),
                                   QString::number(blue, 16), QString::number(alpha, 16));
    const QString key = name + suffix;
    if (Material* cached = materials.value(key))
        return cached;
    auto* material = new Material(nullptr, basic::createGuid(), name.isEmpty() ? suffix : name);
    if (style.hasColour) {
        const basic::Color4 colour(static_cast<float>(style.colour[0]),
            static_cast<float>(style.colour[1]), static_cast<float>(style.colour[2]), 1.0f);
        material->setAmbient(colour);
        material->setDiffuse(colour);
    }
    if (style.hasSpecular) {
        material->setSpecular(basic::Color4(static_cast<float>(style.specular[0]),
            static_cast<float>(style.specular[1]), static_cast<float>(style.specular[2]), 1.0f));
    }
    // The material keeps its shininess from 0 to 1 for specular exponents from 0 to 128.
    if (style.hasSpecularity) {
        // An exponent of 64 gives 0.5; 200 lies above the limit and is clamped to 1.
        material->setShininess(
            static_cast<float>(std::clamp(style.specularity / maxSpecularExponent, 0.0, 1.0)));
    }
    if (style.transparency > 0.0)
        material->setTransparency(static_cast<float>(style.transparency));
    materials.insert(key, material);
    model->addMaterial(material);
    return material;
}

} // namespace datamodelIFC
