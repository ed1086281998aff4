#pragma once

#include <domainBim/importoptions.h>

class QString;

namespace model {
class IContainer;
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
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

    // Takes the elements out of the model that have a vertex beyond any real site
    // (domainGeometry3D::elementsBeyondSite) through deleteReplaced, and returns how many. The
    // geometry project leaves them out of every model that joins it as well; a reader calls
    // this to count them in its own report.
    int leaveOutBeyondSite();
    // The warning for a count of elements left out beyond any real site.
    static QString beyondSiteMessage(int count);

    domainGeometry3D::Model* model = nullptr;
    ImportOptions options;

protected:
    // A container of the model below the parent, or below the model's root without one; the
    // model must stand, and the caller registers the container in its tables. A composite
    // takes the place of the element registered under its identifier in the model's
    // repository when that element hangs in a geometric container: the container hangs where
    // the element would have been its parent, takes over what hangs below the element, and
    // the element goes to deleteReplaced.
    domainGeometry3D::GeometricContainer* createReplacingContainer(
        model::IContainer* parent, const QString& id, const QString& name, bool composite);
    // Whether a container of the identifier takes the place of the element registered under it:
    // a composite does so for an element that sits in a geometric container.
    bool takesPlaceOf(const QString& id, bool composite) const;
    // The identifier of an object read from a file while the repository holds no object under
    // it, else the identifier numbered through model::uniqueObjectId (a fresh one for a taken
    // empty identifier), so that an earlier object of the identifier stays registered. An
    // empty identifier no object holds stays as read, so that the file is written again as it
    // was.
    QString freeObjectId(const QString& id) const;
    // Takes the element out of its parent and the model's repository and deletes it; a
    // factory that keeps tables of its own drops the element from them first.
    virtual void deleteReplaced(domainGeometry3D::GeometricElement* element);
};

} // namespace domainBim
