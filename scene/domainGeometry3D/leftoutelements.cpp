/*
 * Finds out whether models contain elements that a file format cannot carry, and words the
 * refusal. check asks of for each model in turn, of searches the tree through holdsPointCloud, and
 * the first model with a hit ends the search; later ones are not looked at.
 */
#include "leftoutelements.h"

#include "geometricelement.h"
#include "geometrymodel.h"

namespace domainGeometry3D {

// NOLINTNEXTLINE(misc-no-recursion): walks what the program holds
bool LeftOutElements::holdsPointCloud(const model::IContainer* container)
{
    if (!container)
        return false;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        const auto* element = dynamic_cast<const GeometricElement*>(child);
        if (element && element->isPointCloud())
            return true;
        // A child that is no container casts to null, which the guard at the top answers with
        // false; that ends the recursion.
        if (holdsPointCloud(dynamic_cast<const model::IContainer*>(child)))
            return true;
    }
    return false;
}

QString LeftOutElements::pointClouds()
{
    return tr("point clouds");
}

QStringList LeftOutElements::of(const Model* model)
{
    if (model && holdsPointCloud(model->getRootContainer()))
        return {pointClouds()};
    return {};
}

basic::ErrorCode LeftOutElements::refusal(
    const Model& model, const QStringList& kinds, const QString& format)
{
    return basic::ErrorCode(-1,
        tr("The model '%1' holds %2 that the %3 format cannot carry; nothing was written.")
            .arg(model.getName(), kinds.join(QStringLiteral(", ")), format));
}

basic::ErrorCode LeftOutElements::check(const QList<Model*>& models, const QString& format)
{
    for (const Model* model : models) {
        const QStringList kinds = of(model);
        if (!kinds.isEmpty())
            return refusal(*model, kinds, format);
    }
    return basic::ErrorCode(1, QString());
}

} // namespace domainGeometry3D
