#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class Model;

// The elements a model file has no record for, and the refusal of an export that would leave
// them out: such a file would read back as a model that lost them, so the export writes
// nothing and says why. Point clouds are kept in files of their own and have no record in any
// model file; a format with further gaps names its own kinds and refuses with refusal().
class LeftOutElements
{
    Q_DECLARE_TR_FUNCTIONS(LeftOutElements)

public:
    // Whether an element below the container, at any depth, is a point cloud.
    static bool holdsPointCloud(const model::IContainer* container);
    // The text that names point clouds in a list of kinds.
    static QString pointClouds();
    // The kinds of the model's elements that no model file holds: point clouds; empty when
    // there are none and for no model.
    static QStringList of(const Model* model);
    // Code -1 "The model '%1' holds %2 that the %3 format cannot carry; nothing was
    // written.", the kinds joined by ", ".
    static basic::ErrorCode refusal(
        const Model& model, const QStringList& kinds, const QString& format);
    // The refusal for the first of the models that holds elements of the kinds of `of`; code 1
    // with an empty text when none does.
    static basic::ErrorCode check(const QList<Model*>& models, const QString& format);
};

} // namespace domainGeometry3D
