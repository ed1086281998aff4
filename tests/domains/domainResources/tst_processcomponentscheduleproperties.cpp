/*
 * Tests how process components refer to the visualisation styles and task restrictions of a
 * schedule. The component project answers these properties only after it has been given the
 * schedule's two models, so the test runs the same calls before and after that step. One test body
 * serves both kinds of reference, chosen by a data row. Access goes through the project by name or
 * by identifier, and the stored identifier is checked on the element itself.
 */
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainProcessComponents::Container;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentBaseElement;
using domainProcessComponents::ProcessComponentProject;

namespace {

// A container "g" holding the component "b", and the schedule's styles and restrictions
// "Red" (r-1) and "Blue" (r-2), not yet handed to the project.
struct ScheduleSite
{
    // Builds the tree and fills both schedule models, but leaves connecting them to the test,
    // which first needs the state without them.
    ScheduleSite()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , components(std::make_unique<ProcessComponentProject>(&global, geometry.get()))
    {
        global.addProject(geometry.get());
        global.addProject(components.get());
        ProcessComponent* root = components->createModel()->getRootItem();
        group = components->createContainer(root, QStringLiteral("g"), QStringLiteral("G"));
        b = components->createProcessComponent(group, QStringLiteral("b"), QStringLiteral("B"));
        for (const QString& name : {QStringLiteral("Red"), QStringLiteral("Blue")}) {
            // The number is taken from the count before the style is added: 0 gives r-1 for Red,
            // then 1 gives r-2 for Blue. The restriction reuses the same identifier, so both data
            // rows can expect equal values.
            const QString id = QStringLiteral("r-%1").arg(visualisations.itemCount() + 1);
            auto* style = new domainActivities::TaskVisualisation(id);
            style->setName(name);
            visualisations.addVisualisation(style);
            auto* restriction = new domainActivities::TaskRestrictions(id);
            restriction->setName(name);
            restrictions.getRestrictions().append(restriction);
        }
    }

    // The value of the property, empty when there is none.
    QString text(model::IContainerObject* node, const QString& name, int dataType, bool inherit,
        bool* inherited = nullptr)
    {
        model::IProperty* property
            = components->getProperty(node, name, dataType, inherit, inherited);
        return property ? property->toString() : QString();
    }

    // Takes the common base type, so a test can write to the container and to the component in the
    // same way.
    int write(ProcessComponentBaseElement* element, const QString& name, int dataType,
        const QString& value)
    {
        return components->setPropertyValue(element->getID(), name, dataType, value);
    }

    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<ProcessComponentProject> components;
    domainActivities::TaskVisualisationModel visualisations;
    domainActivities::TaskRestrictionsModel restrictions;
    Container* group;
    ProcessComponent* b;
};

} // namespace

// The schedule's 4D visualisation style and task restriction of process components, read and
// written by name or identifier and inherited along the tree.
class TestProcessComponentScheduleProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The two rows differ only in the property name. The rest of the test is derived from it, so
    // both references must follow the same rules.
    void styleAndRestriction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("visualisation") << QStringLiteral("TaskVisualisation");
        QTest::newRow("restrictions") << QStringLiteral("TaskRestrictions");
    }

    void styleAndRestriction()
    {
        QFETCH(QString, name);
        // The reference has two properties: TaskVisualisation is the name as a string, and
        // TaskVisualisationID is the identifier with its own data type.
        const QString idName = name + QStringLiteral("ID");
        const bool visualisation = name == QLatin1String("TaskVisualisation");
        ScheduleSite s;
        // Reads the stored identifier straight from the element, without the project. This
        // separates what an element holds itself from what it merely inherits.
        auto ownId = [&](const ProcessComponentBaseElement* element) {
            return visualisation ? element->getTaskVisualisationID()
                                 : element->getTaskRestrictionsID();
        };
        const QString nameKey = model::PropertyTypeKey(name, model::DataTypeString).toString();
        const QString idKey = model::PropertyTypeKey(idName, model::DataTypeID).toString();

        // Without the schedule's model the property is neither listed nor answered, and
        // writing it changes nothing.
        QHash<QString, model::PropertyTypeKey> types;
        s.components->getPropertyTypes(128, types);
        QVERIFY(!types.contains(nameKey));
        // The result is 1 although nothing is stored, so the return value alone does not tell
        // whether the reference was set.
        QCOMPARE(s.write(s.group, name, model::DataTypeString, QStringLiteral("Red")), 1);
        QVERIFY(ownId(s.group).isEmpty());

        s.components->setTaskVisualisationModel(&s.visualisations);
        s.components->setTaskRestrictionsModel(&s.restrictions);
        // The hash is emptied so that the keys found below can only come from the second call.
        types.clear();
        s.components->getPropertyTypes(128, types);
        QVERIFY(types.contains(nameKey));
        QVERIFY(types.contains(idKey));
        QVERIFY(model::PropertyType::lookupByName(name, model::DataTypeString)->isInheritable());
        // Connecting the models sets no reference by itself, and the earlier write of Red was not
        // kept for later.
        QVERIFY(s.text(s.group, name, model::DataTypeString, true).isEmpty());

        // The name is looked up in the schedule's model and the matching identifier is stored: Red
        // becomes r-1.
        QCOMPARE(s.write(s.group, name, model::DataTypeString, QStringLiteral("Red")), 1);
        QCOMPARE(ownId(s.group), QStringLiteral("r-1"));
        bool inherited = false;
        // The component has no reference of its own, so it gets the name found through the
        // container's identifier.
        QCOMPARE(s.text(s.b, name, model::DataTypeString, true, &inherited), QStringLiteral("Red"));
        QVERIFY(inherited);
        // The identifier is inherited in the same way as the name, so both properties agree on
        // r-1.
        QCOMPARE(s.text(s.b, idName, model::DataTypeID, true), QStringLiteral("r-1"));
        // Without inheritance the answer is empty, which shows that the container's reference was
        // not copied down.
        QVERIFY(s.text(s.b, name, model::DataTypeString, false).isEmpty());

        // A name or identifier that no record has leaves the reference; the empty text clears it.
        QCOMPARE(s.write(s.b, name, model::DataTypeString, QStringLiteral("Green")), 1);
        QCOMPARE(s.write(s.b, idName, model::DataTypeID, QStringLiteral("r-9")), 1);
        QVERIFY(ownId(s.b).isEmpty());
        // A known identifier is accepted directly, and the name then follows from it: r-2 reads as
        // Blue. The component's own reference takes precedence over the Red of the container.
        QCOMPARE(s.write(s.b, idName, model::DataTypeID, QStringLiteral("r-2")), 1);
        QCOMPARE(
            s.text(s.b, name, model::DataTypeString, true, &inherited), QStringLiteral("Blue"));
        // The flag was still true from the earlier read, so this also proves that the call sets it
        // back to false for an element's own value.
        QVERIFY(!inherited);
        QCOMPARE(s.write(s.group, name, model::DataTypeString, QString()), 1);
        QVERIFY(ownId(s.group).isEmpty());
        // Inheritance is on here, but with the container's own reference cleared nothing above it
        // supplies one.
        QVERIFY(s.text(s.group, name, model::DataTypeString, true).isEmpty());
    }
};

VELMAR_TEST(TestProcessComponentScheduleProperties)
#include "tst_processcomponentscheduleproperties.moc"
