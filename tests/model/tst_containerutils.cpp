/*
 * Checks how containers, proxies and the visibility collector treat their objects: what counts as
 * a child, which child types are accepted, who survives a deletion and which visibility answers
 * are remembered. Nodes attach themselves to the parent given at construction, and the tests
 * detach a container before deleting it. The collector keeps the answers it has given, so the
 * order of queries and visibility changes matters in its test.
 */
#include <model/containerutils.h>
#include <model/project.h>

#include <modelTestSupport/testdomain.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

using modelTestSupport::TestElement;
using modelTestSupport::TestProject;

} // namespace

class TestContainerUtils : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void containers()
    {
        model::Container root(nullptr, QStringLiteral("root-id"), QStringLiteral("Root"));
        auto* counted = new model::Container(&root);
        auto* uncounted
            = new model::Container(&root, QStringLiteral("u"), QStringLiteral("U"), false);
        // The false passed for uncounted keeps it out of childCount(), while getChildren() still
        // lists it: 1 against 2.
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(root.getChildren().size(), 2);
        QCOMPARE(root.getID(), QStringLiteral("root-id"));
        QCOMPARE(root.getName(), QStringLiteral("Root"));
        // A container made without an ID generates one, but its name stays empty.
        QVERIFY(!counted->getID().isEmpty());
        QVERIFY(counted->getName().isEmpty());
        QCOMPARE(root.getType(), 0);
        QCOMPARE(root.getObject(), static_cast<model::IObject*>(&root));
        QVERIFY(!root.acceptsDrop(QStringLiteral("Height")));
        QCOMPARE(
            root.toVariantMap().value(QStringLiteral("Name")).toString(), QStringLiteral("Root"));

        // The children outlive a deleted container and no longer point at it.
        auto* child = new TestElement(QStringLiteral("child"), counted);
        // Detached first, so that root keeps no pointer to the container deleted next.
        root.removeChild(counted);
        delete counted;
        QCOMPARE(child->getParent(), static_cast<model::IContainer*>(nullptr));
        delete child;
        QCOMPARE(root.childCount(), 0);
        root.deleteChildren();
        delete uncounted;
    }

    void childTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        // A type of nothing but white space counts as no type and is accepted like the empty one.
        QTest::newRow("blank") << QStringLiteral("  \t") << true;
        QTest::newRow("named") << QStringLiteral("Wall") << false;
    }

    void childTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        model::Container container;
        model::HierarchyProxyContainer proxy;
        QCOMPARE(container.acceptsChildType(type), accepted);
        QCOMPARE(proxy.acceptsChildType(type), accepted);
    }

    void proxyContainers()
    {
        TestElement shown(QStringLiteral("shown"), nullptr);
        model::HierarchyProxyContainer top;
        auto* proxy = new model::HierarchyProxyContainer(&top);
        QCOMPARE(top.childCount(), 1);
        QCOMPARE(proxy->getObject(), static_cast<model::IObject*>(nullptr));
        // The proxy just refers to shown, which lives on the stack and outlasts the proxy deleted
        // below.
        proxy->setObject(&shown);
        QCOMPARE(proxy->getObject(), static_cast<model::IObject*>(&shown));
        QVERIFY(!proxy->acceptsDrop(QString()));
        auto* below = new model::HierarchyProxy(proxy);
        top.removeChild(proxy);
        delete proxy;
        QCOMPARE(below->getParent(), static_cast<model::IContainer*>(nullptr));
        delete below;
    }

    void visibleObjects()
    {
        TestProject project;
        // The project deletes the tree with its root.
        auto* hiddenFolder = new model::Container(project.root());
        auto* level2 = new model::Container(hiddenFolder);
        auto* level3 = new model::Container(level2);
        auto* deep = new TestElement(QStringLiteral("deep"), level3);
        auto* hidden = new TestElement(QStringLiteral("hidden"), hiddenFolder);
        auto* emptyFolder = new model::Container(project.root());
        // The list type is spelled out because the pointers are of different classes, from which a
        // braced list cannot deduce one. deep is left out and stays the one visible object in the
        // tree.
        for (model::IStatusObject* object : std::initializer_list<model::IStatusObject*> {
                 hiddenFolder, level2, level3, hidden, emptyFolder})
            object->setVisible(false);

        model::VisibleObjectsCollector collector(&project);
        // hiddenFolder is hidden itself but counts as visible through deep, three containers down.
        // This query must come before deep is hidden, as it is what makes the collector remember
        // deep.
        QVERIFY(collector.isVisible(hiddenFolder));
        // The element found below is known now: hiding it later does not change the answer.
        deep->setVisible(false);
        QVERIFY(collector.isVisible(deep));
        QVERIFY(!collector.isVisible(hidden));
        hidden->setVisible(true);
        // A negative answer is kept as well: hidden was found invisible before it was shown.
        QVERIFY(!collector.isVisible(hidden));
        QVERIFY(!collector.isVisible(emptyFolder));
        QVERIFY(!collector.isVisible(nullptr));

        // A new collector starts without remembered answers and sees the current state: level2 has
        // lost its visible descendant, hidden has become visible.
        model::VisibleObjectsCollector fresh(&project);
        QVERIFY(!fresh.isVisible(level2));
        QVERIFY(fresh.isVisible(hidden));
    }
};

VELMAR_TEST(TestContainerUtils)
#include "tst_containerutils.moc"
