#pragma once

#include "worldfiledata.h"

#include <domainBim/factorygeometry.h>

#include <QPixmap>
#include <QString>

namespace domainGeometry3D {
class GeometricContainer;
class Surface;
} // namespace domainGeometry3D

namespace datamodelOrthoImage {

// Builds the model of one ortho image: the container "Root" and one textured rectangle per
// image part.
class Factory : public domainBim::FactoryGeometry
{
public:
    Factory() = default;
    ~Factory() override;

    // Makes the model when there is none, names its root container, then makes the container
    // "Root" (identifier: the model's followed by "-root").
    void createModelRoot(const QString& name);
    // The rectangle of one image part placed by the world data and the options' translation
    // and rotation (never their scale), textured with the pixmap.
    domainGeometry3D::Surface* createImageSurface(const QString& id, const QString& name,
        const QPixmap& pixmap, const WorldFileData& data, const QString& fileName);

    domainGeometry3D::GeometricContainer* getOrthoRoot() const { return m_orthoRoot; }

private:
    domainGeometry3D::GeometricContainer* m_orthoRoot = nullptr;
};

} // namespace datamodelOrthoImage
