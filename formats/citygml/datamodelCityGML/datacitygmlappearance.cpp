/*
 * Reads the appearance part of a CityGML document: X3D materials become Material objects held by
 * the factory, while textures are only counted and their coordinates checked. Control follows the
 * nesting of the elements, each reader method consuming events up to an end tag it knows, so that
 * its caller's loop can go on from there. What remains afterwards is materialTargets, which leads
 * from a target id to its material, and the texture count in m_textures.
 */
#include "datacitygml.h"

#include <basic/filenumbers.h>

#include "cityxmlreader.h"
#include "factory.h"

#include <domainGeometry3D/material.h>

#include <basicGui/colors.h>

#include <basic/color.h>
#include <basic/identifiers.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>

namespace datamodelCityGML {

namespace {

// The tokens of plain ASCII text apart by blanks, as QString::simplified and a split by spaces
// give them.
QVector<QLatin1String> blankSeparated(QLatin1String text)
{
    // The tokens point into the bytes of the text and copy nothing, so they hold only as long as
    // those bytes do. Leading, trailing and repeated blanks give no empty tokens: " 0.5  1\n"
    // yields "0.5" and "1".
    QVector<QLatin1String> tokens;
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < end) {
        while (at < end && blank(*at))
            ++at;
        const char* const token = at;
        while (at < end && !blank(*at))
            ++at;
        if (at > token)
            tokens.append(QLatin1String(token, int(at - token)));
    }
    return tokens;
}

bool isFloat(const QString& text)
{
    bool ok = false;
    basic::plainFloat(text, &ok);
    return ok;
}

// Whether QString::toFloat reads the token: a plain decimal number in the range of a float at
// once, anything else through QString.
bool isFloat(QLatin1String token)
{
    // The character test keeps words such as "inf" and "nan", which from_chars would accept, away
    // from the quick path. A failed test rejects nothing, it only leaves the decision to QString.
    bool plain = true;
    for (const char c : token)
        plain = plain && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E');
    if (plain) {
        float value = 0.0f;
        const char* const end = token.data() + token.size();
        const std::from_chars_result read = basic::plainFromChars(token.data(), end, value);
        // The whole token must be used up, so "1-2" does not pass here. Nonzero values below the
        // smallest normal float, such as 1e-40, are also left to the slower check.
        if (read.ec == std::errc() && read.ptr == end
            && (value == 0.0f || std::abs(value) >= std::numeric_limits<float>::min()))
            return true;
    }
    return isFloat(QString(token));
}

bool atEnd(const CityXmlReader& xml, const char* localName)
{
    return xml.isEndElement() && xml.name() == QLatin1String(localName);
}

// Red, green and blue of a colour text; a missing component is 1.
basic::Color4 readColour(CityXmlReader& xml)
{
    const QStringList parts
        = xml.readElementText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Starting from 1 fills the gaps: "0.5 0.25" gives 0.5, 0.25 and 1. Components after the third
    // are ignored, and alpha is fixed at 1 because transparency is set separately.
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        rgb[i] = basic::plainFloat(parts.at(i));
    return basic::Color4(rgb[0], rgb[1], rgb[2], 1.0f);
}

QString withoutHash(QString text)
{
    // Targets are written as references, "#wall1", but are stored as the bare id "wall1". Only one
    // leading hash is removed.
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    return text;
}

} // namespace

void DataCityGML::readAppearance(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        // Either end tag stops the loop, so the method works whether it was entered from the
        // member element or from the appearance itself.
        if (atEnd(xml, "appearanceMember") || atEnd(xml, "appearance"))
            return;
        if (xml.isStartElement() && xml.name() == QLatin1String("Appearance"))
            readAppearanceObject(xml);
    }
}

void DataCityGML::readAppearanceObject(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (atEnd(xml, "Appearance"))
            return;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("X3DMaterial"))
            readX3DMaterial(xml);
        else if (xml.name() == QLatin1String("surfaceDataMember"))
            readSurfaceDataMember(xml);
    }
}

void DataCityGML::readSurfaceDataMember(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (atEnd(xml, "surfaceDataMember"))
            return;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("X3DMaterial"))
            readX3DMaterial(xml);
        else if (xml.name() == QLatin1String("ParameterizedTexture"))
            readParameterizedTexture(xml);
    }
}

void DataCityGML::readX3DMaterial(CityXmlReader& xml)
{
    // The material is owned here until the factory takes it, so the early return for a material
    // without targets also frees it.
    auto material
        = std::make_unique<domainGeometry3D::Material>(nullptr, basic::createGuid(), QString());
    QStringList targets;
    bool hasTransparency = false;
    float transparency = 0.0f;
    while (!xml.atEnd()) {
        xml.readNext();
        if (atEnd(xml, "X3DMaterial"))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("diffuseColor")) {
            material->setDiffuse(readColour(xml));
        } else if (name == QLatin1String("emissiveColor")) {
            // The emissive colour is stored as the ambient one.
            material->setAmbient(readColour(xml));
        } else if (name == QLatin1String("specularColor")) {
            material->setSpecular(readColour(xml));
        } else if (name == QLatin1String("shininess")) {
            material->setShininess(basic::plainFloat(xml.readElementText().trimmed()));
        } else if (name == QLatin1String("transparency")) {
            hasTransparency = true;
            transparency = basic::plainFloat(xml.readElementText().trimmed());
        } else if (name == QLatin1String("target")) {
            const QString target = withoutHash(xml.readElementText());
            if (!target.isEmpty())
                targets.append(target);
        }
    }
    if (targets.isEmpty())
        return;
    material->setTransparency(hasTransparency ? transparency : 0.0f);
    // Materials of equal colour and transparency but different shine stay apart: the shine is
    // part of the name whenever it is not the default one.
    QString name
        = QStringLiteral("mat-citygml-") + basicGui::colorToHexString(material->getDiffuse());
    // The suffix is added only if the factory already has a material of this name with another
    // shininess. If the first one has 0.25 and a later one of the same diffuse colour 0.5, the
    // later name ends in "-s0.5".
    const domainGeometry3D::Material* sameColour = factory->findMaterial(name);
    if (sameColour && sameColour->getShininess() != material->getShininess())
        name += QStringLiteral("-s%1").arg(double(material->getShininess()));
    material->setName(name);
    // The factory may answer with a material it already has. Ownership is given up only if it
    // returned this very object; otherwise the new one is deleted at the end of the method and the
    // targets refer to the existing one.
    domainGeometry3D::Material* used = factory->addMaterial(material.get());
    if (used == material.get())
        material.release();
    for (const QString& target : qAsConst(targets))
        materialTargets.insert(target, used);
}

void DataCityGML::readParameterizedTexture(CityXmlReader& xml)
{
    ++m_textures;
    while (!xml.atEnd()) {
        xml.readNext();
        if (atEnd(xml, "ParameterizedTexture"))
            return;
        if (!xml.isStartElement())
            continue;
        // Reading the text moves the reader past these elements; their content is not kept.
        if (xml.name() == QLatin1String("imageURI") || xml.name() == QLatin1String("wrapMode"))
            xml.readElementText();
        else if (xml.name() == QLatin1String("target"))
            readTextureTarget(xml);
    }
}

void DataCityGML::readTextureTarget(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (atEnd(xml, "target"))
            return;
        if (xml.isStartElement() && xml.name() == QLatin1String("TexCoordList")) {
            readTexCoordList(xml);
            // readTexCoordList has already consumed the end tag of the target. Looping on here
            // would run into the next target and swallow it.
            return;
        }
    }
}

void DataCityGML::readTexCoordList(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        // The loop waits for the end of the enclosing target, not of the list itself, which is why
        // readTextureTarget returns straight after the call.
        if (atEnd(xml, "target"))
            return;
        if (xml.isStartElement() && xml.name() == QLatin1String("textureCoordinates"))
            readTextureCoordinates(xml);
    }
}

void DataCityGML::readTextureCoordinates(CityXmlReader& xml)
{
    // Taken before the text is read, because the reader moves on and the messages should name the
    // line where the element starts.
    const qint64 line = xml.lineNumber();
    // Nearly always plain ASCII numbers, checked as bytes; any other text through QString.
    QLatin1String plain;
    QVector<bool> read;
    if (xml.readPlainText(plain)) {
        for (const QLatin1String& token : blankSeparated(plain))
            read.append(isFloat(token));
    } else {
        const QStringList values
            = xml.readElementText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& value : values)
            read.append(isFloat(value));
    }
    // Coordinates come in pairs, so five values give one message and no check of the single
    // values. Empty text counts as zero values and passes silently.
    if (read.size() % 2 != 0) {
        qDebug("<%s> wrong number of coordinates in line %lld!", Q_FUNC_INFO, line);
        return;
    }
    for (const bool ok : qAsConst(read)) {
        if (!ok)
            qDebug("<%s> coordinate error in line %lld!", Q_FUNC_INFO, line);
    }
}

} // namespace datamodelCityGML
