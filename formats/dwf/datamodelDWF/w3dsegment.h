#pragma once

#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <basic/color.h>

#include <QPair>
#include <QString>
#include <QVector>

class QPixmap;

namespace model {
class IObject;
} // namespace model

namespace domainGeometry3D {
class GeometricElement;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelDWF {

// The colour and texture state of one W3D segment.
class W3DColorData
{
public:
    W3DColorData();
    W3DColorData(const W3DColorData& other) = default;
    W3DColorData& operator=(const W3DColorData& other) = default;
    virtual ~W3DColorData();

    // False, and nothing changes, when a value lies outside 0 to 1.
    bool setColorRGB(float r, float g, float b);
    void setDiffuse(float r, float g, float b);
    void setSpecular(float r, float g, float b);
    void setTransmission(float value);
    void setGloss(float value);
    void setTextureName(const QString& name);
    void setTexturePixmap(QPixmap* pixmap);
    void addGeometryMask(int mask, bool replace);
    bool hasColor() const { return hasColorRGB || hasDiffuse || hasTexture; }
    bool isLineColor() const { return (geometryMask & 4) != 0; }

    bool hasColorRGB = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    bool hasTransmission = false;
    bool hasGloss = false;
    bool hasTexture = false;
    basic::Color4 colorRGB;
    basic::Color4 diffuse;
    basic::Color4 specular;
    float transmission = 0.0f;
    float gloss = 0.5f;
    int geometryMask = 0;
    QString textureName;
    // Owned by the factory's texture table.
    QPixmap* texturePixmap = nullptr;
};

// One open segment of a W3D stream.
class W3DSegment
{
public:
    using Line = QPair<geometry3D::Point, geometry3D::Point>;

    explicit W3DSegment(const QString& label = QString());
    W3DSegment(const W3DSegment& other) = default;
    W3DSegment& operator=(const W3DSegment& other) = default;
    virtual ~W3DSegment();

    void reset();
    // The 16 values of a W3D modelling matrix (row vectors); stored transposed.
    void setMatrix(const float* m);
    void addLine(const geometry3D::Point& a, const geometry3D::Point& b);
    void addPolyline(const QVector<geometry3D::Point>& points);
    void addElement(domainGeometry3D::GeometricElement* element);
    bool hasColorData() const;

    bool hasMatrix = false;
    bool hasLines = false;
    bool hasElements = false;
    QString label;
    QString userOptions;
    int tag = -1;
    vmp::aMatrix matrix;
    W3DColorData colorData;
    model::IObject* object = nullptr;
    QVector<Line> lines;
    QVector<domainGeometry3D::GeometricElement*> elements;
};

// One include-library definition; it owns its elements, which belong to no container and
// no repository.
class IncludeObject
{
public:
    IncludeObject() = default;
    IncludeObject(const IncludeObject&) = delete;
    IncludeObject& operator=(const IncludeObject&) = delete;
    ~IncludeObject();

    QVector<domainGeometry3D::Surface*> surfaces;
    QVector<domainGeometry3D::ObjectLines*> lines;
};

} // namespace datamodelDWF
