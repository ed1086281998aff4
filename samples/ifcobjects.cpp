/*
 * Looks up IFC properties of geometry objects by name and uses the "ifcType" text to pick out the
 * typed objects across all models of a project.
 */
#include "ifcobjects.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/model.h>
#include <model/propertytype.h>
#include <model/repository.h>

QString ifcTextOf(domainGeometry3D::Project& geometry, model::Element* object, const char* name)
{
    return geometry
        .getPropertyValue(object,
            model::PropertyTypeKey(QLatin1String(name), model::DataTypeString), false, false,
            nullptr, false, {})
        .toString();
}

QList<model::Element*> ifcTypedObjects(domainGeometry3D::Project& geometry)
{
    QList<model::Element*> typed;
    for (model::IModel* model : geometry.getModels()) {
        for (model::Element* object : model->getRepository()->getObjects()) {
            // A missing type and an empty one are treated alike: the object is left out.
            if (!ifcTextOf(geometry, object, "ifcType").isEmpty())
                typed.append(object);
        }
    }
    return typed;
}
