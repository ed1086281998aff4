#pragma once

#include <QString>

namespace domainGeometry3D {

class Model;

// What other domains may ask of the geometry domain without knowing the application's project:
// an empty geometry model, listed in the project like any created model.
class IDomainGeometry
{
public:
    virtual ~IDomainGeometry() = default;
    virtual Model* createModel(const QString& name) = 0;
};

} // namespace domainGeometry3D
