#pragma once

#include "testbimproject.h"

#include <testSupport/testsupport.h>

#include <QString>
#include <QVariant>

namespace domainGeometry3D {
class Model;
class Project;
} // namespace domainGeometry3D
namespace model {
class Element;
class IContainer;
} // namespace model

namespace bimTestSupport {

// The global project with one geometry model whose top container takes the test's elements,
// and on request a property database or a server database of its own.
class PropertyFixture
{
public:
    PropertyFixture();
    ~PropertyFixture();

    // An element in the model's repository, found by the geometry project.
    model::Element* addElement(const QString& id, const QString& name);
    // A value in the geometry project's own store; the type is registered with the unit.
    void setValue(model::Element* element, const QString& name, int dataType, const QVariant& value,
        const QString& unit = QString());
    // The element's own value, invalid when it has none.
    QVariant value(model::Element* element, const QString& name, int dataType) const;

    // A new SQLite property database in the fixture's folder.
    bool openPropertyDatabase();
    // A SQLite file under the server database's connection name.
    bool openServerDatabase();

    testSupport::TempFolder folder;
    TestBimProject project;
    domainGeometry3D::Project* geometry;
    domainGeometry3D::Model* model;
    model::IContainer* top;
};

} // namespace bimTestSupport
