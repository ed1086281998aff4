#include "setfixtures.h"

#include <domainGeometry3D/elementcollection.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::SelectionSetsContainer;
using setFixtures::memberNames;
using setFixtures::SetSite;
using setFixtures::subSetNames;

namespace {

QSet<model::IContainer*> only(model::IContainer* container)
{
    return {container};
}

class TestSelectionSets : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void createdSetsAreRegisteredAndMarkTheirAncestorsChanged()
    {
        SetSite site;
        SelectionSetsContainer* root = site.tree.getRoot();
        SelectionSetsContainer* outer = site.tree.createSelectionSet(root, QString(), QString());
        QVERIFY(basic::isGuid(outer->getID()));
        QCOMPARE(outer->getName(), QStringLiteral("newSelectionSet"));
        QCOMPARE(site.project->findObject(outer->getID(), nullptr), outer);

        SelectionSetsContainer* inner
            = site.tree.createSelectionSet(outer, QStringLiteral("i"), QStringLiteral("Inner"));
        root->setState(1);
        outer->setState(1);
        inner->setState(1);
        site.tree.createSelectionSet(inner, QString(), QStringLiteral("Leaf"));
        QCOMPARE(inner->getState(), 2);
        QCOMPARE(outer->getState(), 2);
        QCOMPARE(root->getState(), 2);

        // While its file is read, a set keeps its state.
        inner->setState(1);
        inner->setLoading(true);
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, only(inner));
        QCOMPARE(inner->getState(), 1);

        QVERIFY(!site.tree.createContainer(nullptr, QStringLiteral("x")));
        model::IContainerObject* made = site.tree.createContainer(root, QStringLiteral("x"));
        QCOMPARE(dynamic_cast<SelectionSetsContainer*>(made)->getName(), QStringLiteral("x"));
    }

    void membersAreAddedOncePerObjectOfAMemberKind()
    {
        SetSite site;
        SelectionSetsContainer* set = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        basic::ErrorCode result(-5, QStringLiteral("old"));
        site.tree.addObjectsToContainers(result,
            {site.a, site.a, site.storey, site.wall, site.project.get(), site.b}, only(set));
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(memberNames(set), (QStringList {"a", "wall", "b"}));

        site.tree.addObjectsToContainers(result, {site.b, site.loose}, only(set));
        QCOMPARE(memberNames(set), (QStringList {"a", "wall", "b", "loose"}));
    }

    void membersAreRemovedOnlyFromTheContainersThemselves()
    {
        SetSite site;
        SelectionSetsContainer* set = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        SelectionSetsContainer* sub = site.tree.createSelectionSet(set, {}, {});
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a, site.b}, only(set));
        site.tree.addObjectsToContainers(result, {site.loose}, only(sub));

        site.tree.removeObjectsFromContainers(result, {site.loose, site.a, site.w}, only(set));
        QCOMPARE(result.code, 1);
        QCOMPARE(memberNames(set), QStringList {"b"});
        QCOMPARE(memberNames(sub), QStringList {"loose"});

        QSet<model::Element*> elements;
        domainGeometry3D::collectSelectionSetElements(set, elements);
        QCOMPARE(projectFixtures::namesOf(elements), (QSet<QString> {"b", "loose"}));
    }

    void copiedStructuresGetNewIdentifiers()
    {
        SetSite site;
        SelectionSetsContainer* source = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        SelectionSetsContainer* sub = site.tree.createSelectionSet(source, {}, QStringLiteral("S"));
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, only(source));
        site.tree.addObjectsToContainers(result, {site.b}, only(sub));

        SelectionSetsContainer target(nullptr);
        new SelectionSetsContainer(&target, QStringLiteral("old"), QStringLiteral("old"));
        target.copyStructureFrom(source);
        QCOMPARE(subSetNames(&target), QStringList {"S"});
        QCOMPARE(memberNames(&target), QStringList {"a"});
        SelectionSetsContainer* copy = setFixtures::subSet(&target, 0);
        QVERIFY(copy->getID() != sub->getID());
        QVERIFY(basic::isGuid(copy->getID()));
        QCOMPARE(memberNames(copy), QStringList {"b"});

        SelectionSetsContainer empty(nullptr);
        target.copyStructureFrom(&empty);
        QCOMPARE(target.childCount(), 0);
    }

    void findingASetMatchesSetsOnly()
    {
        SetSite site;
        SelectionSetsContainer* outer = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        SelectionSetsContainer* inner
            = site.tree.createSelectionSet(outer, QStringLiteral("in"), {});
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, only(inner));
        QCOMPARE(site.tree.findSelectionSet(QStringLiteral("in")), inner);
        QCOMPARE(site.tree.findSelectionSet(outer->getID()), outer);
        QVERIFY(!site.tree.findSelectionSet(site.a->getID()));
        QVERIFY(!site.tree.findSelectionSet(QStringLiteral("nothing")));
    }

    void onlyBlankTextsAreAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral("  \t") << true;
        QTest::newRow("text") << QStringLiteral(" zrName ") << false;
    }

    void onlyBlankTextsAreAccepted()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        SetSite site;
        QCOMPARE(site.tree.getRoot()->acceptsChildType(text), accepted);
        QCOMPARE(site.tree.getRoot()->acceptsDrop(text), accepted);
    }
};

} // namespace

VELMAR_TEST(TestSelectionSets)
#include "tst_selectionsets.moc"
