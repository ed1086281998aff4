#pragma once

#include <domainBim/importoptions.h>

namespace model {
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainGeometry3D {
class Model;
class Surface;
} // namespace domainGeometry3D

namespace domainBim {

// The base of the geometry importers' factories: it holds the model being built and a copy of
// the import options, and turns the property records of the readers into values of the model.
// The import driver takes the finished model out; the factory never deletes it on its own.
class FactoryGeometry
{
public:
    FactoryGeometry() = default;
    FactoryGeometry(const FactoryGeometry&) = delete;
    FactoryGeometry& operator=(const FactoryGeometry&) = delete;
    virtual ~FactoryGeometry();

    // A new model with the options' model identifier (a new one when it is empty), named with
    // the options' model name when that is set. Each call makes a new model; the one held
    // before is the caller's.
    virtual domainGeometry3D::Model* createModel();
    virtual void deleteModel();
    // Registers the record's property type for the geometry domain (by code, or by the
    // datatype text when no code is given), stores the value on the record's object in the
    // model's repository, replacing one of the same type, and returns it. Null without a
    // model or when no value can be made of the record.
    virtual model::IProperty* createProperty(const model::zriPropertyData& data);

    // The last step of a surface read with its triangle normals: faces at 15 degrees below
    // the triangle limit, then edges.
    static void finishSurface(domainGeometry3D::Surface* surface);
    static constexpr int maxTrianglesForFaces = 5000;

    domainGeometry3D::Model* model = nullptr;
    ImportOptions options;
};

} // namespace domainBim
