/*
 * Rebuilds a geometry model from its records in the server database. readModelFromDatabase finds
 * the model header, creates the materials and then lets readModelObjects turn the object rows into
 * objects, with createObject choosing the factory call and readObjectGeometry adding material and
 * shape. The factory holds the model while it is being built: a failed read deletes it there, and
 * a successful one takes it out of the factory and returns it. Materials have to exist before the
 * objects, because representations refer to them by record identifier.
 */
#include "persistencegeometry.h"

#include <domainBim/document.h>
#include <domainBim/factoryrdbms.h>
#include <domainBim/servermodelreads.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <domainLaserScan/pointcloud.h>

#include <model/element.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QElapsedTimer>

namespace domainBim {

namespace {

// The level of detail that readObjectGeometry requests for each object.
const int levelOfDetail = 1;
// Milliseconds between two progress lines while objects are being created.
const qint64 progressInterval = 1000;

// The material of its kind for an element whose representation names none.
domainGeometry3D::Material* createDefaultMaterial(model::IObject* object, FactoryRdbms& factory)
{
    // The three kinds are told apart by the object's class, not by its database row. Each call
    // asks the factory for a material under a new identifier, so two line objects without a
    // material do not share one by identifier.
    QString name;
    basic::Color4 colour;
    if (dynamic_cast<domainGeometry3D::ObjectLines*>(object)) {
        name = QStringLiteral("default-mat-lines");
        colour = basic::Color4(127, 127, 127, 1.0f);
    } else if (dynamic_cast<domainGeometry3D::ObjectText*>(object)) {
        name = QStringLiteral("default-mat-text");
        colour = basic::Color4(30, 144, 255, 1.0f);
    } else if (dynamic_cast<domainGeometry3D::ObjectPoint*>(object)) {
        name = QStringLiteral("default-mat-point");
        colour = basic::Color4(255, 140, 0, 1.0f);
    } else {
        // Other kinds, such as surfaces, get no substitute, and the caller then passes null on to
        // setMaterial.
        return nullptr;
    }
    domainGeometry3D::Material* material = factory.createMaterial(basic::createGuid(), name);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setSpecular(colour);
    material->setShininess(0.5f);
    material->setTransparency(0.0f);
    return material;
}

} // namespace

domainGeometry3D::Model* PersistenceGeometry::readModelFromDatabase(
    domainGeometry3D::GeometryProject* project, Document& document, ServerModelReads& database,
    basic::ErrorCode& result)
{
    if (database.isOpen())
        database.report(tr("Reading model with ID %1 ...").arg(document.modelID));
    // The database names the geometry domain "geometry"; "geo" is taken as well.
    StoredModelHeader header;
    // The factory does not exist yet, so there is nothing to clean up here; result already holds
    // the reason set by findModel.
    if (!database.findModel(
            result, document.modelID, {QStringLiteral("geometry"), QStringLiteral("geo")}, header))
        return nullptr;
    const QString& modelRecId = header.recId;
    const QString& name = header.name;
    document.modelName = name;

    // The model the factory makes carries the document's identifier and name.
    FactoryRdbms factory(project);
    factory.options = document.importOptions;
    factory.options.modelId = document.modelID;
    factory.options.modelName = document.modelName;
    factory.setProgressSource(database.getProgressOutput());

    database.report(tr("Reading model '%1' from DB ...").arg(name));
    database.report(tr("Reading model '%1' from DB ... Materials").arg(name));
    QList<domainRdbms::MaterialRecord> records;
    // Kept apart from result, which is overwritten only if this read fails.
    basic::ErrorCode materialsRead;
    database.getMaterialsOfModel(materialsRead, modelRecId, records);
    if (materialsRead.failed()) {
        result = materialsRead;
        factory.deleteModel();
        return nullptr;
    }
    MaterialMap materials;
    for (const domainRdbms::MaterialRecord& record : qAsConst(records)) {
        // The material is created under its own identifier, the one findMaterial is later asked
        // for.
        domainGeometry3D::Material* material
            = factory.createMaterial(record.MaterialID, record.Name);
        material->fromVariantMap(basic::fromJsonString(record.Data));
        if (!record.Texture.isEmpty())
            material->setTextureData(record.Texture, "png");
        // Representations name a material by its database record, while the factory finds it by
        // material identifier; this map leads from the first to the second.
        materials.insert(record.RecID, record.MaterialID);
    }

    // Resets result itself, so the check below sees only the outcome of the object read.
    readModelObjects(modelRecId, name, database, factory, materials, result);
    if (!result.succeeded()) {
        factory.deleteModel();
        return nullptr;
    }
    // The model is dereferenced below, so one has to exist even if the database returned no object
    // rows.
    factory.ensureModel();
    factory.postProcess();

    domainGeometry3D::Model* model = factory.model;
    // Detaches the finished model, so that the factory no longer refers to what the caller
    // receives.
    factory.model = nullptr;
    model->getMetaData().fromVariantMap(basic::fromJsonString(header.metaData));
    // Filling in stored metadata is not a user's change, so the modified mark is cleared after it.
    model->getMetaData().clearModified();
    result = basic::ErrorCode(1, QString());
    return model;
}

void PersistenceGeometry::readModelObjects(const QString& modelRecId, const QString& modelName,
    ServerModelReads& database, FactoryRdbms& factory, const MaterialMap& materials,
    basic::ErrorCode& result)
{
    // Clears what earlier reads left, so that each early return below carries a code from this
    // method or its own query.
    result.reset();
    if (!database.isOpen() || modelRecId.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    database.report(tr("Reading model '%1' from DB ... Object List").arg(modelName));
    QList<domainRdbms::ObjectRecord> rows;
    database.getObjectHierarchyForModel(modelRecId, rows, result);
    if (!result.succeeded())
        return;
    database.report(tr("Reading model '%1' from DB ... Geometry Data Cache").arg(modelName));
    // Requests the representations of the whole model in one go, ahead of the reads by object in
    // readObjectGeometry.
    database.getRepresentationsOfModel(modelRecId, -1);

    // The objects made so far by the record of their row: a row is made once, and its children
    // find it, whatever identifier the factory gave it.
    QHash<QString, model::IObject*> madeByRecId;
    // Parallel to rows: entry i is set once row i has become an object, so that later passes skip
    // it.
    QVector<bool> made(rows.size(), false);

    timer.restart();
    int created = 0;
    int createdInPass = 0;
    // Rows may come in any order, so passes repeat until parents exist. With the rows C (below B),
    // B (below A) and A (no parent), the first pass makes only A, the second B and the third C; in
    // the order A, B, C one pass is enough. A pass that makes nothing ends the loop, so rows with
    // an unknown parent or a circular chain of parents cannot keep it running.
    do {
        createdInPass = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const domainRdbms::ObjectRecord& row = rows.at(i);
            if (made.at(i))
                continue;
            model::IContainer* parent = nullptr;
            if (!row.ParentRecID.isEmpty()) {
                // Null if the parent has not been made yet and also if it is not a container. In
                // both cases the row waits for the next pass, and in the second it is never made.
                parent = dynamic_cast<model::IContainer*>(madeByRecId.value(row.ParentRecID));
                if (!parent)
                    continue;
            }
            model::IObject* object = createObject(row, parent, factory);
            // A row of an unknown kind, or a proxy without a target, stays unmade. Its children
            // then find no parent and are left out too, without failing the read.
            if (!object)
                continue;
            made[i] = true;
            madeByRecId.insert(row.RecID, object);
            // The returned code is not used: an object without a stored representation still
            // belongs in the hierarchy.
            readObjectGeometry(object, row, database, factory, materials);
            for (model::zriPropertyData record : database.parsePropertySet(row.PropertySet)) {
                // The properties are tied to the identifier the object really has, which may
                // differ from the one in its row.
                record.objectId = object->getID();
                factory.createProperty(record);
            }
            ++createdInPass;
            // Checked only after a row has been made, so lines appear at most about once a second.
            // The number shown is the row's position in the current pass, which can fall back when
            // a new pass begins.
            if (timer.elapsed() > progressInterval) {
                database.report(tr("Reading model '%1' from DB ... Object (%2/%3)")
                                    .arg(modelName)
                                    .arg(i)
                                    .arg(rows.size()));
                timer.restart();
            }
        }
        created += createdInPass;
    } while (createdInPass > 0 && created < rows.size());

    database.report(QCoreApplication::translate(
        "Tools4D", "Finished reading objects of model '%1', clearing caches ... ")
                        .arg(modelName));
    database.report(QString());
    // Success means that the queries worked; rows that could not be placed do not change it.
    result = basic::ErrorCode(1, QString());
}

// Maps the kind text of a row to the matching factory call and returns null for a kind it does not
// know. Containers, composites and proxies are handled before the root fallback, so they can reach
// the factory with a null parent.
model::IObject* PersistenceGeometry::createObject(
    const domainRdbms::ObjectRecord& row, model::IContainer* parent, FactoryRdbms& factory)
{
    const QString& kind = row.ObjectTypeRecID;
    const QString& id = row.ObjectID;
    const QString& name = row.Name;
    // Both kinds are containers; the flag tells the factory which of them is a composite.
    if (kind == QLatin1String("container") || kind == QLatin1String("composite"))
        return factory.createContainer(
            parent, id, name, kind == QLatin1String("composite"), QString());
    if (kind == QLatin1String("proxy")) {
        const QVariantMap internal = basic::fromJsonString(row.InternalPropSet);
        // A proxy stands for another object, so a row that does not name its target gives no
        // object.
        if (!internal.contains(QStringLiteral("refId")))
            return nullptr;
        return factory.createProxy(
            parent, id, name, internal.value(QStringLiteral("refId")).toString());
    }
    // A point cloud turns a model without geometry into a laser-scan model.
    if (kind == QLatin1String("pointcloud"))
        return factory.createPointCloud(id, name);
    // The kinds below hang below a parent; without one they go to the model's root.
    if (!parent) {
        // This row may be the first one handled, before the factory has a model, so the model is
        // ensured before its root is used.
        factory.ensureModel();
        parent = factory.model->getRootContainer();
    }
    // The two surface kinds differ only in the flag passed to the factory.
    if (kind == QLatin1String("surface") || kind == QLatin1String("surface_n"))
        return factory.createSurface(
            parent, id, name, kind == QLatin1String("surface_n"), QString());
    if (kind == QLatin1String("line"))
        return factory.createLines(parent, id, name);
    if (kind == QLatin1String("text"))
        return factory.createText(parent, id, name);
    if (kind == QLatin1String("point"))
        return factory.createPoint(parent, id, name);
    if (kind == QLatin1String("generic"))
        return factory.createGenericObject(parent, id, name);
    if (kind == QLatin1String("alignment")) {
        domainGeometry3D::ObjectAlignment* alignment = factory.createAlignment(parent, id, name);
        // An alignment carries data in its row's internal property set, which is applied at once;
        // the other kinds below a parent get nothing from that set here.
        alignment->fromVariantMap(basic::fromJsonString(row.InternalPropSet));
        return alignment;
    }
    return nullptr;
}

// Gives an object its material and shape. Returns 1 when both were applied, -1 for an object that
// is no geometric element, such as a plain container, and the query's own code when no
// representation came back.
int PersistenceGeometry::readObjectGeometry(model::IObject* object,
    const domainRdbms::ObjectRecord& row, ServerModelReads& database, FactoryRdbms& factory,
    const MaterialMap& materials)
{
    auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
    if (!element)
        return -1;
    basic::ErrorCode code;
    const domainRdbms::GeoObjectRecordPtr geoObject
        = database.getRepresentationsOfObject(code, row.RecID, levelOfDetail);
    // Leaves the object without geometry and without a default material.
    if (!geoObject)
        return code.code;

    domainGeometry3D::Material* material = nullptr;
    // The materials loaded with the model are tried first, which avoids a query for each object.
    if (materials.contains(geoObject->representation.MaterialRecID)) {
        material = factory.findMaterial(materials.value(geoObject->representation.MaterialRecID));
    } else {
        domainRdbms::MaterialRecord record;
        basic::ErrorCode materialRead;
        database.getMaterial(materialRead, geoObject->representation.MaterialRecID, record);
        // The record only supplies the material identifier; the material itself still has to be
        // known to the factory, otherwise the default below is used.
        if (materialRead.succeeded())
            material = factory.findMaterial(record.MaterialID);
    }
    // Reached when the representation names no material and also when the one it names cannot be
    // found.
    if (!material)
        material = createDefaultMaterial(object, factory);
    factory.setMaterial(object, material);
    element->geometryFromVariantMap(geoObject->representation.data);
    return 1;
}

} // namespace domainBim
