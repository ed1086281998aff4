/*
 * Builds one geometry model in a test project and lets a test add elements, store property values
 * and read them back. Elements hang under the first child of the model's root and go into the
 * model's repository, while values are kept by the geometry project under the element's
 * identifier. The two databases are opened only on request, as files in the fixture's own folder.
 */
#include "propertyfixture.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <db/connectiondata.h>
#include <domainDB/databasemodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainRdbms/datardbms.h>
#include <model/property.h>

#include <basic/errorcode.h>

#include <QSqlDatabase>

namespace bimTestSupport {

// The initialisers rely on the order of the members in the class: project before geometry and
// model, model before top. The cast leaves top null if the root's first child is no container.
PropertyFixture::PropertyFixture()
    : geometry(project.getDomainGeometry()->getProject())
    , model(
          project.getDomainGeometry()->createModel(QStringLiteral("M"), true, QString(), QString()))
    , top(dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0)))
{
}

PropertyFixture::~PropertyFixture()
{
    // The created model goes with its document.
    project.deletesDocuments = true;
    // deleteDocument reads the flag when it is called, so the flag has to be set before the
    // documents are cleared.
    project.getDocumentModel()->clear();
}

model::Element* PropertyFixture::addElement(const QString& id, const QString& name)
{
    auto* element = new domainGeometry3D::GenericElement(top, id, name);
    model->getRepository()->addObject(element);
    return element;
}

void PropertyFixture::setValue(model::Element* element, const QString& name, int dataType,
    const QVariant& value, const QString& unit)
{
    model::PropertyType::registerType(name, dataType, geometry->getType(), unit, true, QString());
    geometry->getRepository()->addPropertyType(model::PropertyTypeKey(name, dataType));
    geometry->setObjectPropertyValue(element->getID(), name, dataType, value, true);
}

QVariant PropertyFixture::value(model::Element* element, const QString& name, int dataType) const
{
    const model::IProperty* property
        = geometry->getProperty(element, name, dataType, false, nullptr);
    // A missing property gives an invalid QVariant, which a test can tell from a stored 0 or empty
    // text.
    return property ? property->getValue() : QVariant();
}

bool PropertyFixture::openPropertyDatabase()
{
    db::ConnectionData connection;
    connection.setDbType(db::ConnectionData::DbTypeSqlite);
    connection.FileName = folder.filePath(QStringLiteral("properties.db"));
    basic::ErrorCode result;
    project.getDataBaseModel()->openDB(result, connection, false);
    // Only code 1 counts as opened; a zero code is answered as false.
    return result.code == 1;
}

bool PropertyFixture::openServerDatabase()
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(
        QStringLiteral("QSQLITE"), domainRdbms::DataRDBMS::connectionName());
    connection.setDatabaseName(folder.filePath(QStringLiteral("server.db")));
    return connection.open();
}

} // namespace bimTestSupport
