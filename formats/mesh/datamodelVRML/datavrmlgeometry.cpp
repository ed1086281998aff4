// The contents of a Shape: its appearance (Material, ImageTexture) and its geometry node with
// the coordinate, texture-coordinate and index lists.
#include "datavrml.h"

#include "factory.h"
#include "vrmltokens.h"

#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/imagefiles.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/filenumbers.h>
#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>

#include <basic/color.h>
#include <basic/textutils.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace datamodelVRML {

namespace {

// Handed to every setTriangles and setLines call below, so surfaces and lines are built with one
// and the same value.
constexpr double MergeTolerance = 1e-5;
// Cylinder and Cone take this count as it is. The Sphere takes it for one direction and half of it
// for the other, 24 and 12.
constexpr int PrimitiveSegments = 24;
const char* const DefaultObjectMaterial = "vrml-default-mat-objects";
const char* const DefaultLineMaterial = "vrml-default-mat-lines";

// Every token but "false", in upper or lower case, counts as true: "FALSE" gives false, while
// "TRUE" and "0" both give true.
bool flagValue(const QString& token)
{
    return token.toLower() != QLatin1String("false");
}

// The numbers of a list token: commas separate numbers as blanks do.
bool appendNumbers(const QString& token, QVector<double>& out)
{
    // Empty parts are skipped, so "1,2,,3" gives three numbers, and a token of commas alone adds
    // nothing and still succeeds.
    const QStringList parts = token.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        // Infinite and undefined values are refused like text. The numbers in front of the bad
        // part stay in out, so a caller that gets false must not take out as unchanged.
        const double value = basic::plainNumber(part, &ok);
        if (!ok || !std::isfinite(value))
            return false;
        out.append(value);
    }
    return true;
}

QString hexByte(float value)
{
    return QString::number(int(value * 255.0f), 16);
}

} // namespace

// A USE is read again at its definition, which is no USE: one level.
// NOLINTNEXTLINE(misc-no-recursion)
int DataVRML::handleAppearance(int& pos)
{
    // The longest opening looked at without a further check is "DEF name Appearance", the three
    // tokens after pos, so all three have to exist.
    if (pos >= m_tokenCount - 3)
        return ErrorEnd;
    int p = pos + 1;
    if (is(m_tokens.at(p), "USE")) {
        pos = p + 1;
        // The Appearance named so is read again where it was defined.
        const int defined = definitionBefore(m_tokens.at(pos), pos);
        // A name without definition gives -1, and a name may also belong to a node of another
        // kind. Both leave the current material as it is and do not fail the Shape. Position 0 is
        // refused because the call below starts one token before the type.
        if (defined < 1 || !is(m_tokens.at(defined), "Appearance"))
            return Success;
        // The function looks at the token after the position it is given, so it starts on the
        // token before the type and finds "Appearance" at once, past the DEF and its name. The
        // separate variable keeps pos on the name after USE, where the caller goes on; otherwise
        // it would continue behind the definition and read that part of the scene again.
        int at = defined - 1;
        return handleAppearance(at);
    }
    if (is(m_tokens.at(p), "DEF"))
        p += 2;
    if (p >= m_tokenCount || !is(m_tokens.at(p), "Appearance")) {
        // NULL or a node of another kind: passed over whole.
        pos = p < m_tokenCount && blockStart(p) >= 0 ? blockEndOf(blockStart(p)) : p;
        return Success;
    }
    const int start = blockStart(p);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    int result = Success;
    for (int q = start + 1; q < end; ++q) {
        const QString& token = m_tokens.at(q);
        // A block that no field below has taken is jumped over, so that words inside it are not
        // mistaken for fields of the Appearance.
        if (is(token, "{")) {
            q = blockEndOf(q);
        } else if (is(token, "material")) {
            const int status = handleMaterial(q);
            // Only these errors end the Appearance. A USE of an unknown material is not among
            // them: the loop goes on, and the geometry of the Shape can still be read.
            if (status == ErrorFieldValue || status == ErrorBlock || status == ErrorEnd)
                result = status;
        } else if (is(token, "texture") && q + 1 < end) {
            int node = q + 1;
            if (is(m_tokens.at(node), "DEF"))
                node += 2;
            if (node < end && is(m_tokens.at(node), "ImageTexture")) {
                q = node;
                // The result is left aside on purpose of the flow here: a texture that cannot be
                // loaded costs the Shape neither its material nor its geometry.
                handleImageTexture(q);
            } else if (node < end && blockStart(node) >= 0) {
                // Another kind of texture node is counted under its type. q stays where it is, and
                // the loop jumps over the block when it comes to its "{".
                ++m_notRead[m_tokens.at(node)];
            }
        }
        if (result != Success)
            break;
    }
    pos = end;
    return result;
}

// Sets m_material from the node after the field name. A node with DEF is made in the factory under
// that name, so a later USE finds it there and need not read the definition again.
int DataVRML::handleMaterial(int& pos)
{
    if (pos >= m_tokenCount - 2)
        return ErrorEnd;
    MaterialValues values;
    int p = pos + 1;
    if (is(m_tokens.at(p), "USE")) {
        const QString name = m_tokens.at(p + 1);
        pos = p + 1;
        // An unknown name leaves m_material null, not at its former value. An ImageTexture that
        // follows then ends with ErrorMaterial.
        m_material = m_factory->findMaterial(name);
        if (!m_material) {
            qDebug() << "WARNING: Material [" << name
                     << "] specified with USE not found in list of defined materials, use "
                        "default material!";
            return ErrorMaterial;
        }
        return Success;
    }
    if (is(m_tokens.at(p), "DEF")) {
        values.name = m_tokens.at(p + 1);
        p += 2;
    }
    // After "DEF name" p can stand one past the last token, hence the check before the look at the
    // type. NULL or a node of another kind leaves m_material as it was.
    if (p >= m_tokenCount || !is(m_tokens.at(p), "Material")) {
        pos = p;
        return Success;
    }
    const int result = readMaterialFields(values, p);
    pos = p;
    if (result != Success) {
        qDebug() << "ERROR: Reading Material DEF [" << values.name << "]";
        return result;
    }
    m_material = materialFor(values);
    return Success;
}

// Overwrites the defaults in values with the fields that are present. pos must stand on the node's
// type.
int DataVRML::readMaterialFields(MaterialValues& values, int& pos)
{
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    // Set before the loop, so that the error exits also leave pos on the closing brace.
    pos = end;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        // At most one of the two pointers is set, and it decides how many numbers follow: three
        // for a colour, one for a single value, none for any other token, which is passed over.
        float* colour = is(token, "diffuseColor") ? values.diffuse
            : is(token, "specularColor")          ? values.specular
            : is(token, "emissiveColor")          ? values.emissive
                                                  : nullptr;
        float* single = is(token, "ambientIntensity") ? &values.ambientIntensity
            : is(token, "transparency")               ? &values.transparency
            : is(token, "shininess")                  ? &values.shininess
                                                      : nullptr;
        const int count = colour ? 3 : single ? 1 : 0;
        if (count == 0)
            continue;
        // The last value stands at p + count and must lie before the closing brace. With
        // diffuseColor at 10 and the brace at 14 the values are 11 to 13; with the brace at 13 one
        // is missing.
        if (p + count >= end)
            return ErrorBlock;
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            // p moves along with the values, so the outer loop goes on behind the last of them.
            const float value = basic::plainFloat(m_tokens.at(++p), &ok);
            if (!ok || !std::isfinite(value))
                return badValue(p, ErrorFieldValue);
            (colour ? colour[i] : *single) = value;
        }
    }
    return Success;
}

// Finds or makes the material for the values read. DEF names are looked up in the factory,
// materials without name in m_unnamedMaterials.
domainGeometry3D::Material* DataVRML::materialFor(const MaterialValues& values)
{
    QString name = values.name;
    if (!name.isEmpty()) {
        // A known name is returned as it stands and the values are not written again, so an
        // Appearance read once more through USE leads to the same material.
        if (domainGeometry3D::Material* known = m_factory->findMaterial(name))
            return known;
    } else {
        // Materials without name are shared by all their values, not by the colour alone.
        QStringList parts;
        // Nine significant digits are enough to tell any two different floats apart. With fewer,
        // two slightly different materials could get the same key and be merged.
        for (float value : values.diffuse)
            parts.append(QString::number(value, 'g', 9));
        for (float value : values.specular)
            parts.append(QString::number(value, 'g', 9));
        parts << QString::number(values.ambientIntensity, 'g', 9)
              << QString::number(values.shininess, 'g', 9)
              << QString::number(values.transparency, 'g', 9);
        const QString key = parts.join(QLatin1Char('/'));
        if (domainGeometry3D::Material* known = m_unnamedMaterials.value(key))
            return known;
        // The last pair of digits is the opacity: white with transparency 0 gives
        // "vrml-default-mat-#ffffffff".
        const QString base = QStringLiteral("vrml-default-mat-#") + hexByte(values.diffuse[0])
            + hexByte(values.diffuse[1]) + hexByte(values.diffuse[2])
            + hexByte(1.0f - values.transparency);
        // Two materials that differ only in shininess have different keys but the same base. The
        // name has to be one the factory does not know yet, because the lookup by name below
        // decides which material receives the values; a taken name would overwrite another
        // material.
        name = m_materialNames.unique(
            base, [this](const QString& known) { return m_factory->findMaterial(known); },
            QStringLiteral("-"), 2);
        domainGeometry3D::Material* material = nullptr;
        material = m_factory->createMaterial(m_factory->uniqueId(basic::qualifiedName(
                                                 name + QString::number(m_shapeCounter), m_prefix)),
            name);
        m_unnamedMaterials.insert(key, material);
    }
    // For a name given with DEF the lookup above has already failed, so this one leads to the
    // creation below it. For a material without name it is meant to fetch the one just made.
    domainGeometry3D::Material* material = m_factory->findMaterial(name);
    if (!material)
        material = m_factory->createMaterial(
            basic::qualifiedName(name + QString::number(m_shapeCounter), m_prefix), name);
    const float* d = values.diffuse;
    const float a = values.ambientIntensity;
    material->setDiffuse(basic::Color4(d[0], d[1], d[2], 1.0f));
    // The ambient colour is the diffuse colour times the ambient intensity, as VRML defines it:
    // diffuse 0.8 0.4 0 with intensity 0.2 gives 0.16 0.08 0. Alpha stays 1 in all three colours,
    // since the transparency is set separately.
    material->setAmbient(basic::Color4(d[0] * a, d[1] * a, d[2] * a, 1.0f));
    material->setSpecular(
        basic::Color4(values.specular[0], values.specular[1], values.specular[2], 1.0f));
    material->setShininess(values.shininess);
    material->setTransparency(values.transparency);
    return material;
}

// Made on first need and found by its name from then on, so the whole scene shares one default
// material for surfaces.
domainGeometry3D::Material* DataVRML::getDefaultMaterial()
{
    const QString name = QLatin1String(DefaultObjectMaterial);
    if (domainGeometry3D::Material* known = m_factory->findMaterial(name))
        return known;
    domainGeometry3D::Material* material
        = m_factory->createMaterial(basic::qualifiedName(name, m_prefix), name);
    const basic::Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
    material->setAmbient(white);
    material->setDiffuse(white);
    material->setSpecular(white);
    material->setShininess(0.5f);
    material->setTransparency(0.0f);
    return material;
}

// Works as getDefaultMaterial does, under a name of its own, so lines and surfaces never share
// their default.
domainGeometry3D::Material* DataVRML::getDefaultLineMaterial()
{
    const QString name = QLatin1String(DefaultLineMaterial);
    if (domainGeometry3D::Material* known = m_factory->findMaterial(name))
        return known;
    domainGeometry3D::Material* material
        = m_factory->createMaterial(basic::qualifiedName(name, m_prefix), name);
    const basic::Color4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    material->setAmbient(grey);
    material->setDiffuse(grey);
    material->setSpecular(basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
    material->setShininess(0.5f);
    material->setTransparency(0.0f);
    return material;
}

// Loads the image into the current material; pos must stand on the node's type.
int DataVRML::handleImageTexture(int& pos)
{
    // The image is stored in m_material, so without a material there is nothing that could hold
    // it.
    if (!m_material)
        return ErrorMaterial;
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    for (int p = start + 1; p < end; ++p) {
        if (!is(m_tokens.at(p), "url"))
            continue;
        // The value is a single string or a bracketed list. Of a list the first entry is taken,
        // and an empty list is an ErrorUrl.
        int value = p + 1;
        if (value < end && is(m_tokens.at(value), "["))
            ++value;
        if (value >= end || is(m_tokens.at(value), "]"))
            return ErrorUrl;
        QString url = m_tokens.at(value);
        url.remove(QLatin1Char('"'));
        // Relative to the file the node stands in, an Inline file or the scene.
        const QString folder
            = QFileInfo(m_files.value(m_tokenFiles.value(value), m_fileName)).absolutePath();
        // Resolves "..", which may be harmless in an Inline file: for a scene in /s and a node in
        // /s/parts, "../img/a.png" becomes /s/img/a.png. The folder check below then sees it as
        // "img/a.png", inside the scene's folder.
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + url);
        // A url that leads out of the scene's folder is not followed.
        const QString sceneFolder = QFileInfo(m_fileName).absolutePath();
        const basic::FolderPath found = datamodelMesh::findFile(
            basic::pathInFolder(sceneFolder, QDir(sceneFolder).relativeFilePath(path)));
        if (found.isEmpty()) {
            const QString line
                = QStringLiteral("WARNING: Could not find texture file [%1]").arg(path);
            progressMessage(line);
            qDebug() << line;
            return ErrorTexture;
        }
        const QImage image = domainGeometry3D::readImageFile(found);
        if (image.isNull())
            return ErrorTexture;
        // Only the last part of the url is kept as the name: "textures/wood.png" is stored as
        // "wood.png".
        m_material->setTextureFile(QFileInfo(url).fileName());
        m_material->setTexture(QPixmap::fromImage(image));
        return Success;
    }
    // Reached by an ImageTexture without a url field, which leaves the material unchanged.
    return Success;
}

// Reads the node after the field name and stores the result in m_lastStatus as well as returning
// it.
int DataVRML::handleGeometry(int& pos)
{
    if (pos >= m_tokenCount - 3)
        return ErrorEnd;
    int p = pos + 1;
    if (is(m_tokens.at(p), "USE")) {
        // The node named so is read again where it was defined.
        pos = p + 1;
        // The node is read anew instead of sharing its element, because the new element has to be
        // placed by the Transforms around this USE, not by those around the definition.
        p = definitionBefore(m_tokens.at(pos), pos);
        if (p < 0) {
            ++m_notRead[QStringLiteral("USE ") + m_tokens.at(pos)];
            return Success;
        }
        // A copy takes the movement through the definition, so pos stays on the name after USE and
        // the caller goes on from there.
        int at = p;
        const int result = handleGeometryNode(at);
        m_lastStatus = result;
        return result;
    }
    // A geometry node named with DEF is read as any other.
    if (is(m_tokens.at(p), "DEF"))
        p += 2;
    if (p >= m_tokenCount)
        return ErrorEnd;
    const int result = handleGeometryNode(p);
    m_lastStatus = result;
    pos = p;
    return result;
}

// Chooses the reader by the type at p. On success p ends on the closing brace of the node, and the
// caller's loop steps on from there.
int DataVRML::handleGeometryNode(int& p)
{
    const QString& node = m_tokens.at(p);
    int result = Success;
    if (is(node, "IndexedFaceSet"))
        result = handleIndexedFaceSet(p);
    else if (is(node, "IndexedLineSet"))
        result = handleIndexedLineSet(p);
    else if (is(node, "Box"))
        result = handleBox(p);
    else if (is(node, "Cylinder"))
        result = handleCylinder(p);
    else if (is(node, "Cone"))
        result = handleCone(p);
    else if (is(node, "Sphere"))
        result = handleSphere(p);
    else if (is(node, "Extrusion"))
        result = handleExtrusion(p);
    else if (is(node, "ElevationGrid"))
        result = handleElevationGrid(p);
    else if (blockStart(p) >= 0) {
        // Only a token followed by a block is a node and counts as not read; a plain NULL is
        // neither counted nor passed over.
        ++m_notRead[node];
        p = blockEndOf(blockStart(p));
    }
    return result;
}

// pos stands on the "{", so the type is the token just before it, with or without DEF: both "color
// Color {" and "color DEF c Color {" are counted. Other nodes, such as Normal, are passed over
// without a count.
void DataVRML::passNode(int& pos)
{
    if (pos > 0 && is(m_tokens.at(pos - 1), "Color"))
        ++m_notRead[QStringLiteral("Color")];
    pos = blockEndOf(pos);
}

int DataVRML::handleIndexedFaceSet(int& pos)
{
    // These lists are members that each node fills anew. Anything left from the node before would
    // be taken into this surface, and the indices would point at the wrong points.
    m_points.clear();
    m_triangles.clear();
    m_textureCoordinates.clear();
    m_textureTriples.clear();
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    // The lists first, then their indices: fields may stand in any order.
    QVector<int> coordIndex;
    QVector<int> texCoordIndex;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        int result = Success;
        // Jumping over the block here keeps the tokens of nodes such as Color or Normal from being
        // read as fields of the face set.
        if (is(token, "{")) {
            passNode(p);
        } else if (is(token, "coord")) {
            result = handleCoordinate(p);
        } else if (is(token, "texCoord")) {
            // A failure here is not passed on: the numbers are added only after the whole list has
            // been parsed, so the surface is simply built without texture coordinates.
            handleTextureCoordinates(p);
        } else if (is(token, "coordIndex")) {
            // Only the place of the list is kept. Its indices are checked against the number of
            // points, which is not known until the whole block has been read.
            coordIndex.append(p);
        } else if (is(token, "texCoordIndex")) {
            texCoordIndex.append(p);
        }
        if (result != Success) {
            // clear also empties the tokens, so the function has to return at once; going on in
            // the loop would read positions that no longer exist.
            clear();
            return result;
        }
    }
    // Each position is a copy, so moving it through its list leaves the stored one and pos alone.
    for (int at : coordIndex) {
        if (m_points.isEmpty()) {
            clear();
            return ErrorNoPoints;
        }
        const int result = handleCoordIndexFace(at);
        if (result != Success) {
            clear();
            return result;
        }
    }
    // A list that does not parse fails before its first triple is added, so it adds all it holds
    // or nothing. The surface is made in both cases.
    for (int at : texCoordIndex)
        handleTexCoordIndex(at);
    pos = end;

    // Has to come before createSurface, which puts the element into m_container.
    updateContainer();
    QString id;
    QString name;
    nameElement(QStringLiteral("Shape"), id, name);
    m_surface = m_factory->createSurface(m_container, id, name);
    registerElement(m_surface);
    ++m_elementCount;
    QVector<quint32> indices;
    // The conversion to unsigned loses nothing: m_triangles holds only indices that were checked
    // to lie between 0 and the number of points.
    indices.reserve(m_triangles.size());
    for (int index : qAsConst(m_triangles))
        indices.append(quint32(index));
    m_surface->setTriangles(m_points, indices, m_textureTriples, MergeTolerance);
    return Success;
}

// Fills m_points with placed points, either from a stored set (USE) or from the node itself.
int DataVRML::handleCoordinate(int& pos)
{
    if (pos >= m_tokenCount - 2)
        return ErrorEnd;
    int p = pos + 1;
    if (is(m_tokens.at(p), "USE")) {
        const QString name = m_tokens.at(p + 1);
        pos = p + 1;
        if (!m_coordinateSets.contains(name)) {
            qDebug() << "ERROR: Coordinate set [" << name << "] not found";
            return ErrorCoordinateUse;
        }
        // The stored points are as the file gives them and are placed here by the Transforms now
        // in force.
        const QVector<geometry3D::Point> stored = m_coordinateSets.value(name);
        m_points.clear();
        m_points.reserve(stored.size());
        for (const geometry3D::Point& point : stored)
            m_points.append(transformPoint(point));
        return m_points.isEmpty() ? ErrorNoPoints : Success;
    }
    QString name;
    if (is(m_tokens.at(p), "DEF")) {
        name = m_tokens.at(p + 1);
        p += 2;
    }
    QVector<geometry3D::Point> read;
    const int result = handlePointCoordinates(p, read);
    pos = p;
    m_lastStatus = result;
    if (result != Success)
        return result;
    // Stored before placement, so that each USE can place the set for itself. A point 1 0 0 under
    // a translation of 5 in x goes to 6 0 0, and its USE under a translation of 2 to 3 0 0; from
    // the placed point it would become 8 0 0. A set read later under the same name replaces the
    // earlier one.
    if (!name.isEmpty())
        m_coordinateSets.insert(name, read);
    for (const geometry3D::Point& point : qAsConst(read))
        m_points.append(transformPoint(point));
    return Success;
}

// Appends the points as written, without placing them. pos must stand on the node's type and ends
// on its closing brace once the block has been found.
int DataVRML::handlePointCoordinates(int& pos, QVector<geometry3D::Point>& points)
{
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorEnd;
    const int end = blockEndOf(start);
    pos = end;
    int open = start + 1;
    while (open < end && !is(m_tokens.at(open), "["))
        ++open;
    if (open >= end) {
        // This empties the tokens too, so callers must not look at them again after an error from
        // here.
        clear();
        return ErrorBlock;
    }
    QVector<double> values;
    for (int p = open + 1; p < end && !is(m_tokens.at(p), "]"); ++p) {
        if (!appendNumbers(m_tokens.at(p), values))
            return badValue(p, ErrorNumber);
    }
    // Numbers that do not fill a whole point are dropped: seven numbers give two points, and the
    // seventh is left out.
    for (int i = 0; i + 2 < values.size(); i += 3)
        points.append(geometry3D::Point(values.at(i), values.at(i + 1), values.at(i + 2)));
    return points.isEmpty() ? ErrorNoPoints : Success;
}

int DataVRML::handleTextureCoordinates(int& pos)
{
    if (pos + 1 >= m_tokenCount)
        return ErrorEnd;
    int p = pos + 1;
    if (is(m_tokens.at(p), "DEF"))
        p += 2;
    const int start = blockStart(p);
    if (start < 0) {
        pos = p;
        return ErrorEnd;
    }
    const int end = blockEndOf(start);
    pos = end;
    int open = start + 1;
    while (open < end && !is(m_tokens.at(open), "["))
        ++open;
    if (open >= end)
        return ErrorBlock;
    QVector<double> values;
    for (int q = open + 1; q < end && !is(m_tokens.at(q), "]"); ++q) {
        if (!appendNumbers(m_tokens.at(q), values))
            return badValue(q, ErrorNumber);
    }
    // Taken in pairs, and an odd last number is dropped: five numbers give two texture
    // coordinates. Nothing is added before the whole list has parsed.
    for (int i = 0; i + 1 < values.size(); i += 2)
        m_textureCoordinates.append(UV(float(values.at(i)), float(values.at(i + 1))));
    return Success;
}

// Splits the list after the field name at pos into runs that end with -1. "[0 1 2 -1 3 4 5]" gives
// 0 1 2 and 3 4 5. The indices are not checked against any size here; that is left to the callers,
// which know what they point to.
int DataVRML::readIndexList(int& pos, QVector<QVector<int>>& faces)
{
    int open = pos + 1;
    if (open >= m_tokenCount || !is(m_tokens.at(open), "["))
        return ErrorBlock;
    QVector<int> face;
    for (int p = open + 1; p < m_tokenCount; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "]")) {
            // The last run needs no -1 of its own, and after a closing -1 no empty run is added.
            if (!face.isEmpty())
                faces.append(face);
            pos = p;
            return Success;
        }
        const QStringList parts = token.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            bool ok = false;
            const int index = basic::plainInteger(part, &ok);
            if (!ok) {
                pos = p;
                // A closing bracket further on means that the token itself is wrong; without one
                // the list was never finished.
                return m_tokens.indexOf(QStringLiteral("]"), p) >= 0 ? ErrorIndex : ErrorEnd;
            }
            // Two -1 in a row add an empty run, which the callers pass over by its size. Other
            // negative numbers are kept here and fail the callers' range check.
            if (index == -1) {
                faces.append(face);
                face.clear();
            } else {
                face.append(index);
            }
        }
    }
    return ErrorEnd;
}

// Turns the runs of coordIndex into triangles in m_triangles. m_points must be filled before,
// since every index is checked against it.
int DataVRML::handleCoordIndexFace(int& pos)
{
    QVector<QVector<int>> faces;
    const int result = readIndexList(pos, faces);
    if (result != Success)
        return result;
    for (const QVector<int>& read : qAsConst(faces)) {
        QVector<int> face;
        for (int index : read) {
            // A bad index costs its corner, not the whole face: with four points, 0 1 2 9 becomes
            // the triangle 0 1 2. A face left with fewer than three corners adds nothing.
            if (index < 0 || index >= m_points.size())
                qDebug() << "ERROR: Index out of bounds (" << index << ")";
            else
                face.append(index);
        }
        if (face.size() == 3) {
            m_triangles << face.at(0) << face.at(1) << face.at(2);
        } else if (face.size() == 4) {
            // A quad is cut from its first to its third corner: 0 1 2 3 gives 0 1 2 and 0 2 3.
            // handleTexCoordIndex has to cut the same way, or the texture coordinates would belong
            // to other corners.
            m_triangles << face.at(0) << face.at(1) << face.at(2);
            m_triangles << face.at(0) << face.at(2) << face.at(3);
        } else if (face.size() > 4) {
            // The result needs no check: with more than four corners, all in range, none of the
            // ErrorPolygon cases can occur.
            tesselatePolygon(face, m_triangles);
        }
    }
    return Success;
}

int DataVRML::tesselatePolygon(const QVector<int>& face, QVector<int>& out) const
{
    if (face.size() < 3)
        return ErrorPolygon;
    if (face.size() == 3) {
        out << face.at(0) << face.at(1) << face.at(2);
        return Success;
    }
    geometry3D::Polygon polygon;
    // The mesher numbers the corners from 0 within this polygon, and corners leads back to
    // m_points. For the face 7 3 9 4 5 a triangle 0 2 3 becomes 7 9 4.
    QVector<int> corners;
    for (int index : face) {
        if (index < 0 || index >= m_points.size())
            continue;
        polygon.points.append(m_points.at(index));
        corners.append(index);
    }
    if (corners.size() < 3)
        return ErrorPolygon;
    geometry3D::MeshGenerator mesher;
    mesher.triangulate(polygon);
    for (const geometry3D::IndexTriangle& triangle : qAsConst(polygon.triangles)) {
        // A triangle with a corner that is not one of the polygon's own has no index in m_points,
        // and looking it up would read outside the list.
        if (triangle.a < 0 || triangle.b < 0 || triangle.c < 0 || triangle.a >= corners.size()
            || triangle.b >= corners.size() || triangle.c >= corners.size())
            continue;
        out << corners.at(triangle.a) << corners.at(triangle.b) << corners.at(triangle.c);
    }
    return Success;
}

int DataVRML::handleTexCoordIndex(int& pos)
{
    QVector<QVector<int>> faces;
    const int result = readIndexList(pos, faces);
    if (result != Success)
        return result;
    // Does not check the index itself; the loop below passes in only indices it has found to be in
    // range.
    auto uv = [this](int index) {
        basic::TriangleUV::Corner corner;
        corner.u = m_textureCoordinates.at(index).first;
        corner.v = m_textureCoordinates.at(index).second;
        return corner;
    };
    for (const QVector<int>& read : qAsConst(faces)) {
        QVector<int> face;
        for (int index : read) {
            if (index < 0 || index >= m_textureCoordinates.size())
                qDebug() << "ERROR: Index out of bounds (" << index << ")";
            else
                face.append(index);
        }
        if (face.size() == 3 || face.size() == 4) {
            basic::TriangleUV triple;
            triple.corners[0] = uv(face.at(0));
            triple.corners[1] = uv(face.at(1));
            triple.corners[2] = uv(face.at(2));
            m_textureTriples.append(triple);
            // The second half keeps the first corner and takes the third and fourth, as the quad
            // is cut in handleCoordIndexFace: 4 5 6 7 gives 4 5 6 and 4 6 7.
            if (face.size() == 4) {
                triple.corners[1] = uv(face.at(2));
                triple.corners[2] = uv(face.at(3));
                m_textureTriples.append(triple);
            }
        }
    }
    return Success;
}

int DataVRML::handleIndexedLineSet(int& pos)
{
    // Both lists belong to the current node and are filled anew; old polylines would point into
    // the new points.
    m_points.clear();
    m_polylines.clear();
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    QVector<int> coordIndex;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        int result = Success;
        if (is(token, "{"))
            passNode(p);
        else if (is(token, "coord"))
            result = handleCoordinate(p);
        else if (is(token, "coordIndex"))
            coordIndex.append(p);
        if (result != Success) {
            clear();
            return result;
        }
    }
    // Checked before the index lists are read and before an element is made, so a line set without
    // points leaves nothing behind in the model.
    if (m_points.isEmpty()) {
        qDebug() << "Error: Shape has vertex list with no points!";
        clear();
        return ErrorNoPoints;
    }
    for (int at : coordIndex) {
        const int result = handleCoordIndexLine(at);
        if (result != Success) {
            clear();
            return result;
        }
    }
    pos = end;
    updateContainer();
    QString id;
    QString name;
    nameElement(QStringLiteral("Lines"), id, name);
    m_lines = m_factory->createLines(m_container, id, name);
    registerElement(m_lines);
    ++m_elementCount;
    // The points were already placed when the Coordinate was read, so they go into the element as
    // they are.
    return createLines(m_points);
}

int DataVRML::handleCoordIndexLine(int& pos)
{
    QVector<QVector<int>> lines;
    const int result = readIndexList(pos, lines);
    if (result != Success)
        return result;
    for (const QVector<int>& read : qAsConst(lines)) {
        QVector<int> line;
        for (int index : read) {
            if (index < 0 || index >= m_points.size())
                qDebug() << "ERROR: Index out of bounds (" << index << ")";
            else
                line.append(index);
        }
        // createLines takes the first index of each polyline without a check, so empty runs must
        // not get into m_polylines.
        if (line.size() < 2) {
            qDebug() << "ERROR: Polyline with less then 2 points!";
            continue;
        }
        m_polylines.append(line);
    }
    return Success;
}

int DataVRML::createLines(const QVector<geometry3D::Point>& points)
{
    if (!m_lines) {
        qDebug() << "ERROR: ObjectLines = NULL";
        return ErrorNoLines;
    }
    QVector<quint32> pairs;
    for (const QVector<int>& line : qAsConst(m_polylines)) {
        // b is the last point kept. A point almost on top of it is skipped and b stays, so the
        // line has no gap: with x at 0, 0.0000001 and 1 the one pair is 0 2. The distance is that
        // of the placed points, after all scaling.
        int b = line.first();
        for (int i = 1; i < line.size(); ++i) {
            const int d = line.at(i);
            if (points.at(b).distance(points.at(d)) < 1e-6) {
                qDebug() << "WARNING: Bad line, length almost zero!";
                continue;
            }
            // Pairs lie flat in one list: the polyline 0 1 2 gives 0 1 1 2.
            pairs << quint32(b) << quint32(d);
            b = d;
        }
    }
    m_lines->setLines(points, pairs, MergeTolerance);
    return Success;
}

void DataVRML::addPrimitive(const QString& name, const QString& type)
{
    if (!m_surface) {
        ++m_notRead[type];
        return;
    }
    ++m_elementCount;
    // The functions that make the primitives get an identifier but no name, and the surface does
    // not come from the factory, so both the name and the entry into the factory follow here.
    m_surface->setName(name);
    m_factory->addElement(m_surface);
    registerElement(m_surface);
    // The primitive is built in the node's own coordinates and moved as a whole. addMesh places
    // its points beforehand instead; a surface that went through both would be placed twice.
    transformElement(m_surface);
}

void DataVRML::addMesh(const ShapeMesh& mesh, const QString& fallback)
{
    // Checked before a container is updated or a surface made, so an empty mesh adds nothing but
    // its count.
    if (mesh.triangles.isEmpty()) {
        ++m_notRead[fallback];
        return;
    }
    updateContainer();
    QString id;
    QString name;
    nameElement(fallback, id, name);
    QVector<geometry3D::Point> points;
    points.reserve(mesh.points.size());
    // Placed here, so the functions that build the meshes can work in the node's own coordinates.
    for (const geometry3D::Point& point : mesh.points)
        points.append(transformPoint(point));
    QVector<quint32> indices;
    indices.reserve(mesh.triangles.size());
    for (int index : mesh.triangles)
        indices.append(quint32(index));
    m_surface = m_factory->createSurface(m_container, id, name);
    registerElement(m_surface);
    ++m_elementCount;
    m_surface->setTriangles(points, indices, mesh.uvs, MergeTolerance);
}

bool DataVRML::readNumbers(int& pos, int end, QVector<double>& out) const
{
    // pos stands on the field name. Without brackets reading stops at the first token that is no
    // number and still succeeds: for "spine 0 0 0 ccw" pos ends on the third 0. A field without a
    // value leaves pos and out unchanged. Only a bad token inside brackets gives false.
    int p = pos + 1;
    if (p < end && is(m_tokens.at(p), "[")) {
        for (++p; p < end && !is(m_tokens.at(p), "]"); ++p) {
            if (!appendNumbers(m_tokens.at(p), out))
                return false;
        }
        // Normally the "]" itself. If the block ends without one, pos stays on the last token
        // inside it, so the caller's loop does not run past the brace.
        pos = std::min(p, end - 1);
        return true;
    }
    // A single value without brackets: the numbers up to the next field.
    for (; p < end && appendNumbers(m_tokens.at(p), out); ++p)
        pos = p;
    return true;
}

int DataVRML::handleSphere(int& pos)
{
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    double radius = 1.0;
    // The value is the token after the name, so the loop ends one token early. A radius that is no
    // number keeps the default of 1.
    for (int p = start + 1; p + 1 < end; ++p) {
        bool ok = false;
        const double value = basic::plainNumber(m_tokens.at(p + 1), &ok);
        if (is(m_tokens.at(p), "radius") && ok)
            radius = value;
    }
    addMesh(sphereMesh(radius, PrimitiveSegments, PrimitiveSegments / 2), QStringLiteral("Sphere"));
    return Success;
}

int DataVRML::handleExtrusion(int& pos)
{
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    // Fields that the node does not name keep the values this structure starts with.
    ExtrusionFields fields;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "{")) {
            p = blockEndOf(p);
            continue;
        }
        if (p + 1 < end && (is(token, "beginCap") || is(token, "endCap") || is(token, "ccw"))) {
            // token still refers to the field name after p has moved to the value, so the choice
            // below it is made by the name.
            const bool value = flagValue(m_tokens.at(++p));
            (is(token, "beginCap")        ? fields.beginCap
                    : is(token, "endCap") ? fields.endCap
                                          : fields.ccw)
                = value;
            continue;
        }
        const bool pairs = is(token, "crossSection") || is(token, "scale");
        if (!pairs && !is(token, "spine") && !is(token, "orientation"))
            continue;
        QVector<double> values;
        if (!readNumbers(p, end, values))
            return ErrorNumber;
        if (is(token, "crossSection") || is(token, "scale")) {
            QVector<Vec2>& list = is(token, "scale") ? fields.scale : fields.crossSection;
            // The list may hold default entries, which the values read have to replace, not
            // extend.
            list.clear();
            for (int i = 0; i + 1 < values.size(); i += 2)
                list.append(Vec2(values.at(i), values.at(i + 1)));
        } else if (is(token, "spine")) {
            fields.spine.clear();
            for (int i = 0; i + 2 < values.size(); i += 3)
                fields.spine.append(
                    geometry3D::Point(values.at(i), values.at(i + 1), values.at(i + 2)));
        } else {
            fields.orientation.clear();
            // Each entry takes four numbers, an axis and an angle, and an incomplete last one is
            // dropped, as in the lists of two and three above.
            for (int i = 0; i + 3 < values.size(); i += 4)
                fields.orientation.append(
                    {values.at(i), values.at(i + 1), values.at(i + 2), values.at(i + 3)});
        }
    }
    addMesh(extrusionMesh(fields), QStringLiteral("Extrusion"));
    return Success;
}

int DataVRML::handleElevationGrid(int& pos)
{
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    // Without both dimensions there is no grid. The spacing and ccw defaults are those of VRML.
    int dimension[2] = {0, 0};
    double spacing[2] = {1.0, 1.0};
    bool ccw = true;
    QVector<double> heights;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "{")) {
            passNode(p);
            continue;
        }
        if (p + 1 >= end)
            break;
        // Starts as true so that tokens which are no known field pass the check below.
        bool ok = true;
        if (is(token, "xDimension") || is(token, "zDimension"))
            dimension[is(token, "zDimension") ? 1 : 0] = basic::plainInteger(m_tokens.at(++p), &ok);
        else if (is(token, "xSpacing") || is(token, "zSpacing"))
            spacing[is(token, "zSpacing") ? 1 : 0] = basic::plainNumber(m_tokens.at(++p), &ok);
        else if (is(token, "ccw"))
            ccw = flagValue(m_tokens.at(++p));
        else if (is(token, "height"))
            ok = readNumbers(p, end, heights);
        // A bad number ends the node here, while a Sphere, Cylinder or Cone goes on with its
        // default.
        if (!ok)
            return ErrorNumber;
    }
    addMesh(elevationGridMesh(dimension[0], dimension[1], spacing[0], spacing[1], heights, ccw),
        QStringLiteral("ElevationGrid"));
    return Success;
}

int DataVRML::handleBox(int& pos)
{
    m_points.clear();
    m_triangles.clear();
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    QVector<double> sizes;
    for (int p = start + 1; p < end; ++p) {
        // Every number in the block is taken as a size, and tokens that do not parse are passed
        // over, so "size 2 3 4" and "size 2,3,4" both give three.
        if (!is(m_tokens.at(p), "size"))
            appendNumbers(m_tokens.at(p), sizes);
    }
    // An empty Box has the VRML default of 2 in each direction. One, two or more than three
    // numbers are an error, not filled up or cut.
    if (sizes.isEmpty())
        sizes = {2.0, 2.0, 2.0};
    if (sizes.size() != 3)
        return ErrorGeometry;
    updateContainer();
    QString id;
    QString name;
    const QString type = QStringLiteral("Box");
    nameElement(type, id, name);
    m_surface = domainGeometry3D::createSurfaceFromBoxSize(
        m_container, id, geometry3D::Point(), sizes.at(0), sizes.at(1), sizes.at(2));
    addPrimitive(name, type);
    return Success;
}

int DataVRML::handleCylinder(int& pos)
{
    m_points.clear();
    m_triangles.clear();
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    double radius = 1.0;
    double height = 2.0;
    bool bottom = true;
    bool top = true;
    for (int p = start + 1; p + 1 < end; ++p) {
        const QString& token = m_tokens.at(p);
        bool ok = false;
        if (is(token, "radius") || is(token, "height")) {
            const double value = basic::plainNumber(m_tokens.at(p + 1), &ok);
            if (ok)
                (is(token, "radius") ? radius : height) = value;
            // Steps over the value even when it is no number, so it is not looked at as a field
            // name; the default then stays.
            ++p;
        } else if (is(token, "bottom") || is(token, "top")) {
            (is(token, "bottom") ? bottom : top) = flagValue(m_tokens.at(++p));
        } else if (is(token, "side")) {
            ++p;
        }
    }
    updateContainer();
    QString id;
    QString name;
    const QString type = QStringLiteral("Cylinder");
    nameElement(type, id, name);
    // The axis runs along y with its middle at the origin, as VRML defines it: a height of 2
    // reaches from y = -1 to y = 1.
    m_surface = domainGeometry3D::createSurfaceFromCylinder(m_container, id,
        geometry3D::Point(0.0, -height / 2.0, 0.0), geometry3D::Point(0.0, height / 2.0, 0.0),
        radius, PrimitiveSegments, bottom, top);
    addPrimitive(name, type);
    return Success;
}

int DataVRML::handleCone(int& pos)
{
    m_points.clear();
    m_triangles.clear();
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    pos = end;
    double radius = 1.0;
    double height = 2.0;
    bool bottom = true;
    for (int p = start + 1; p + 1 < end; ++p) {
        const QString& token = m_tokens.at(p);
        bool ok = false;
        // The field is bottomRadius here, not radius as for the Cylinder, and a plain "radius" is
        // passed over.
        if (is(token, "bottomRadius") || is(token, "height")) {
            const double value = basic::plainNumber(m_tokens.at(p + 1), &ok);
            if (ok)
                (is(token, "bottomRadius") ? radius : height) = value;
            ++p;
        } else if (is(token, "bottom")) {
            bottom = flagValue(m_tokens.at(++p));
        } else if (is(token, "side")) {
            ++p;
        }
    }
    updateContainer();
    QString id;
    QString name;
    const QString type = QStringLiteral("Cone");
    nameElement(type, id, name);
    // The bottom lies at -height / 2 and the tip at +height / 2 on the y axis, so the order of the
    // two points decides which way the cone stands: a height of 3 goes from -1.5 up to 1.5.
    m_surface = domainGeometry3D::createSurfaceFromCone(m_container, id,
        geometry3D::Point(0.0, -height / 2.0, 0.0), geometry3D::Point(0.0, height / 2.0, 0.0),
        radius, PrimitiveSegments, bottom);
    addPrimitive(name, type);
    return Success;
}

} // namespace datamodelVRML
