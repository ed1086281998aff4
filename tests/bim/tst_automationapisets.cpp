/*
 * Creates selection sets from scripts and checks them on two sides: by the values the scripts
 * return, and by reading the set tree of the geometry project in C++. A script hands back the
 * identifier of a new set, the tree finds the container for it, and a helper flattens the
 * container's children into a map. The grouping test depends on its order, since the second tree
 * is made while the leaf names of the first are still taken.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// The names of the children of the set, each with the identifiers its members stand for.
QMap<QString, QStringList> membersByChild(model::IContainer* set)
{
    // Children of the same name share one entry and the later one wins, so the size of the map
    // counts names, not children.
    QMap<QString, QStringList> members;
    for (int i = 0; i < set->childCount(); ++i) {
        // Container and object are looked up by the same index; a child that lacks either gets no
        // entry.
        auto* child = dynamic_cast<model::IContainer*>(set->childAt(i));
        model::IObject* object = set->getChildObject(i);
        if (!child || !object)
            continue;
        QStringList ids;
        for (int j = 0; j < child->childCount(); ++j)
            if (model::IObject* member = child->getChildObject(j))
                ids.append(member->getID());
        // Sorted so that the expected lists do not depend on the order in the tree.
        ids.sort();
        members.insert(object->getName(), ids);
    }
    return members;
}

} // namespace

// Selection sets through the automation level of "velmarAPI".
class TestAutomationApiSets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void setsAndMembers()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // w1 is a wall and no set, so 'C' lands at the top and there are two roots, 'A' and 'C'.
        // Adding known walls answers 1, a list with an unknown identifier -2, and a target that is
        // no set -1. Taking out an unknown element still answers 1; taking out w2 lowers the
        // contained elements from 3 to 2. Removing 'C' leaves 'A' as the one root.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "var a = velmarAPI.createSelectionSet('A');"
                     "var b = velmarAPI.createSelectionSet('', a);"
                     "var c = velmarAPI.createSelectionSet('C', 'w1');"
                     "[velmarAPI.getRootNodeListSelectionSets().length, velmarAPI.getParent(b) == a,"
                     " velmarAPI.getAsJSON(b).Name, velmarAPI.getRootNodeListSelectionSets('activities'),"
                     " velmarAPI.addToSelectionSetGeometry(a, 'w1;w2;'),"
                     " velmarAPI.addToSelectionSetGeometry(a, 'w1;nothing;'),"
                     " velmarAPI.getContainedElements(a, 1).length,"
                     " velmarAPI.removeFromSelectionSetGeometry(a, 'nothing;'),"
                     " velmarAPI.removeFromSelectionSetGeometry(a, 'w2;'),"
                     " velmarAPI.getContainedElements(a, 1).length,"
                     " velmarAPI.addToSelectionSetGeometry('w1', 'w2;'),"
                     " velmarAPI.removeSelectionSet(c), velmarAPI.removeSelectionSet('nothing'),"
                     " velmarAPI.getRootNodeListSelectionSets().length]")),
            QStringLiteral("[2,true,\"\",[],1,-2,3,1,1,2,-1,true,false,1]"));
    }

    void setsGroupedByAPropertyWithThreeValues()
    {
        bimTestSupport::ScriptProject scripted;
        domainGeometry3D::SelectionSetTree& tree = scripted.fixture.geometry->getSelectionSets();
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);

        // The engine is asked directly because the harness answers in JSON, which would put quotes
        // around the identifier.
        const QString id = harness.engine
                               .evaluate(QStringLiteral("velmarAPI.createSelectionSets('Material', "
                                                        "'By material')"))
                               .toString();
        domainGeometry3D::SelectionSetsContainer* top = tree.findSelectionSet(id);
        QVERIFY2(top, qPrintable(id));
        QCOMPARE(top->getName(), QStringLiteral("By material"));
        const QMap<QString, QStringList> members = membersByChild(top);
        // The parts of w2 stand for it and inherit its value.
        QCOMPARE(members.value(QStringLiteral("Concrete")), (QStringList {"w1", "w2-a", "w2-b"}));
        QCOMPARE(members.value(QStringLiteral("Brick")), QStringList {"w3"});
        QCOMPARE(members.value(QStringLiteral("Wood")), QStringList {"w4"});
        QCOMPARE(members.value(QStringLiteral("(empty)")), (QStringList {"axis", "s1", "s2", "s3"}));
        // The three materials and '(empty)' make four groups, so no further one was created.
        QCOMPARE(members.size(), 4);
        // The record begins with the property's name and ends in '##0'; what stands between is
        // left open.
        const model::IProperty* record = scripted.fixture.geometry->getDefaultModel()->getRepository()->getProperty(
            top, QStringLiteral("SelSet-ID"), model::DataTypeString, false, nullptr);
        QVERIFY(record);
        QVERIFY(record->getValue().toString().startsWith(QLatin1String("Material##")));
        QVERIFY(record->getValue().toString().endsWith(QLatin1String("##0")));

        // A second tree of a leaf's name gets a free name, and keys must be offered.
        const QString again
            = harness.engine
                  .evaluate(QStringLiteral("velmarAPI.createSelectionSets('Height##xs:double', 'Wood')"))
                  .toString();
        domainGeometry3D::SelectionSetsContainer* second = tree.findSelectionSet(again);
        QVERIFY(second);
        QCOMPARE(second->getName(), QStringLiteral("Wood~(2)"));
        // Interval bounds are written without padding, so a script finds the set by its name.
        QCOMPARE(membersByChild(second).value(QStringLiteral("[2.500 - 3.000]")),
            QStringList {"w3"});
        // The answer is an empty identifier, seen here as a JSON string with its quotes.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.createSelectionSets('Nothing##xs:double', 'X')")),
            QStringLiteral("\"\""));
    }
};

VELMAR_TEST(TestAutomationApiSets)
#include "tst_automationapisets.moc"
