/*
 * Checks the first two columns of three domain trees, ordinal number and name, for the values they
 * list and for how they filter. Each data row picks a tree; the test builds a fresh site, fills
 * the matching project, hides one item and then queries the project's object hierarchy. The value
 * lists are read before a filter is applied, because filtering changes which items are visible.
 */
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/objecthierarchy.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// Travels through the test data as a plain int and is cast back before fill, so the enum needs no
// metatype registration.
enum Tree { BuildingStructure, Resources, ProcessComponents };

// The three projects; each tree gets one model with the items "A", "B" and the group "G"
// holding "C", and a hidden item "H".
struct TreesSite
{
    TreesSite() { global.addProject(&geometry); }

    // Creation order sets the expected numbers: under the root 1, A is 1.1, B 1.2, H 1.3 and G
    // 1.4, and C inside G is 1.4.1. Reordering the calls breaks the lists in the test data.
    model::IProject* fill(Tree tree)
    {
        switch (tree) {
        case BuildingStructure: {
            auto* root = structure.createModel()->getRootElement();
            for (const char* name : {"A", "B", "H"})
                structure.createElement(4, root, QString(), QLatin1String(name));
            auto* group = structure.createElement(1, root, QString(), QStringLiteral("G"));
            structure.createElement(4, group, QString(), QStringLiteral("C"));
            return &structure;
        }
        case Resources: {
            auto* root = resources.createModel()->getRootType();
            for (const char* name : {"A", "B", "H"})
                resources.createResourceInstance(root, QString(), QLatin1String(name));
            auto* group = resources.createResourceType(root, QString(), QStringLiteral("G"));
            resources.createResourceInstance(group, QString(), QStringLiteral("C"));
            return &resources;
        }
        case ProcessComponents: {
            auto* root = components.createModel()->getRootItem();
            for (const char* name : {"A", "B", "H"})
                components.createProcessComponent(root, QString(), QLatin1String(name));
            auto* group = components.createContainer(root, QString(), QStringLiteral("G"));
            components.createProcessComponent(group, QString(), QStringLiteral("C"));
            return &components;
        }
        }
        return nullptr;
    }

    // Later members take the addresses of global, geometry and structure, so those have to be
    // declared, and thus constructed, first.
    modelTestSupport::TestGlobalProject global;
    domainGeometry3D::Project geometry {&global};
    domainBuildingStructure::BuildingStructureProject structure {&global, &geometry};
    domainResources::ResourcesProject resources {&global, &geometry, &structure};
    domainProcessComponents::ProcessComponentProject components {&global, &geometry};
};

// The element of the project named so.
model::Element* named(model::IProject* project, const QString& name)
{
    // The first match wins, so a name looked up here should be unique within the project; null
    // means that no element has it.
    for (model::IModel* m : project->getModels()) {
        for (model::Element* element : m->getRepository()->getObjects()) {
            if (element->getName() == name)
                return element;
        }
    }
    return nullptr;
}

} // namespace

// The value lists of the ordinal-number and name columns of the numbered domain trees.
class TestFixedTreeColumns : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void valuesOfTheFixedColumns_data()
    {
        QTest::addColumn<int>("tree");
        // 1.3 is missing from the rows because H is hidden. G still counts as the fourth child, so
        // hiding leaves a gap and does not renumber.
        QTest::addColumn<QStringList>("numbers");
        // The process components' containers have no number in the list.
        QTest::newRow("building structure")
            << int(BuildingStructure) << QStringList({"1", "1.1", "1.2", "1.4", "1.4.1"});
        QTest::newRow("resources")
            << int(Resources) << QStringList({"1", "1.1", "1.2", "1.4", "1.4.1"});
        QTest::newRow("process components")
            << int(ProcessComponents) << QStringList({"1", "1.1", "1.2", "1.4.1"});
    }

    void valuesOfTheFixedColumns()
    {
        QFETCH(int, tree);
        QFETCH(QStringList, numbers);
        TreesSite site;
        model::IProject* project = site.fill(Tree(tree));
        project->setVisible(named(project, QStringLiteral("H")), false);
        model::IObjectHierarchy* hierarchy = project->getObjectHierarchy();

        QStringList values;
        // Both flags start at the opposite of the expected result, so the checks fail if the call
        // leaves them untouched.
        bool more = true;
        bool hidden = false;
        hierarchy->getColumnValues(0, values, 100, more, hidden, false, nullptr);
        // Sorts as text, which fits the lists only while each part has one digit: "1.10" would
        // come before "1.2".
        values.sort();
        QCOMPARE(values, numbers);
        QVERIFY(!more);
        QVERIFY(hidden);

        values.clear();
        hierarchy->getColumnValues(1, values, 100, more, hidden, false, nullptr);
        values.sort();
        // Only the first four names are compared, so a further entry is tolerated if it sorts
        // after G.
        QCOMPARE(values.mid(0, 4), QStringList({"A", "B", "C", "G"}));
        QVERIFY(!values.contains(QStringLiteral("H")));

        values.clear();
        // At least four names are available, so a limit of 2 cuts the list short and more has to
        // become true.
        hierarchy->getColumnValues(1, values, 2, more, hidden, false, nullptr);
        QCOMPARE(values.size(), 2);
        QVERIFY(more);

        // The column filters go by the number and by the name.
        hierarchy->filterColumn(0, QStringLiteral("1.2"), false);
        QVERIFY(project->isVisible(named(project, QStringLiteral("B"))) > 0);
        QVERIFY(project->isVisible(named(project, QStringLiteral("A"))) < 1);
        // A was filtered out by its number and has to reappear here, so the name filter is not
        // intersected with the earlier number filter.
        hierarchy->filterColumn(1, QStringLiteral("#A"), false);
        QVERIFY(project->isVisible(named(project, QStringLiteral("A"))) > 0);
        QVERIFY(project->isVisible(named(project, QStringLiteral("B"))) < 1);
    }
};

VELMAR_TEST(TestFixedTreeColumns)
#include "tst_fixedtreecolumns.moc"
