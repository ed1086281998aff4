/*
 * Exercises the editing of selection sets: creating them, adding and removing members, copying
 * structures, finding sets and colouring elements by them. The tests work on a fresh site, either
 * through its tree or through the project that owns sets of its own, and read back names and
 * members in order. Two things are checked along the way in several tests: the result object that
 * an edit fills in, and how far an edit reaches, since some calls touch just the given set and
 * others also go through the sets below it.
 */
#include "setfixtures.h"

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SelectionSetTree;
using setFixtures::memberNames;
using setFixtures::SetSite;
using setFixtures::subSetNames;

namespace {

// The editing calls take a set of containers, so this wraps a single one. The container stays with
// its owner.
QSet<model::IContainer*> only(model::IContainer* container)
{
    return {container};
}

class TestSelectionSets : public QObject
{
    Q_OBJECT

private slots:
    // Sets are registered under identifiers, and some tests use fixed ones such as "top" or "in",
    // so each test starts from cleared global state.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void createdSetsAreRegisteredAndMarkTheirAncestorsChanged()
    {
        SetSite site;
        SelectionSetsContainer* root = site.tree.getRoot();
        // An empty identifier is replaced by a new GUID and an empty name by the default name, so
        // both may be left out.
        SelectionSetsContainer* outer = site.tree.createSelectionSet(root, QString(), QString());
        QVERIFY(basic::isGuid(outer->getID()));
        QCOMPARE(outer->getName(), QStringLiteral("newSelectionSet"));
        QCOMPARE(site.project->findObject(outer->getID(), nullptr), outer);

        SelectionSetsContainer* inner
            = site.tree.createSelectionSet(outer, QStringLiteral("i"), QStringLiteral("Inner"));
        // The states are put to 1 by hand after the sets exist, because creating them has already
        // marked their ancestors. The change to 2 can then come only from the next creation.
        root->setState(1);
        outer->setState(1);
        inner->setState(1);
        // The new set is three levels below the root, and the mark climbs from its parent through
        // all of them.
        site.tree.createSelectionSet(inner, QString(), QStringLiteral("Leaf"));
        QCOMPARE(inner->getState(), 2);
        QCOMPARE(outer->getState(), 2);
        QCOMPARE(root->getState(), 2);

        // While its file is read, a set keeps its state.
        inner->setState(1);
        inner->setLoading(true);
        basic::ErrorCode result;
        // This edit would otherwise raise the state to 2, as the creation above did; the loading
        // flag holds it at 1.
        site.tree.addObjectsToContainers(result, {site.a}, only(inner));
        QCOMPARE(inner->getState(), 1);

        // Without a parent nothing is made and null comes back. The text passed here is the name,
        // whereas createSelectionSet takes the identifier first.
        QVERIFY(!site.tree.createContainer(nullptr, QStringLiteral("x")));
        model::IContainerObject* made = site.tree.createContainer(root, QStringLiteral("x"));
        QCOMPARE(dynamic_cast<SelectionSetsContainer*>(made)->getName(), QStringLiteral("x"));
    }

    void membersAreAddedOncePerObjectOfAMemberKind()
    {
        SetSite site;
        SelectionSetsContainer* set = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        // The result starts with an old error to show that the call overwrites both code and text
        // and does not merely leave a fresh object alone.
        basic::ErrorCode result(-5, QStringLiteral("old"));
        // The second a is skipped, and the storey and the project are not of a kind that can be a
        // member. The wall is, and it goes in as itself, not as its parts. Skipped objects do not
        // turn the result into a failure.
        site.tree.addObjectsToContainers(result,
            {site.a, site.a, site.storey, site.wall, site.project.get(), site.b}, only(set));
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(memberNames(set), (QStringList {"a", "wall", "b"}));

        // Duplicates are also checked against members already present: b keeps its old place and
        // only loose is appended.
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

        // Of the three, only a is a direct member. The object loose sits in the set below, which
        // is left alone, and w is in neither; both are passed over and the code is still 1.
        site.tree.removeObjectsFromContainers(result, {site.loose, site.a, site.w}, only(set));
        QCOMPARE(result.code, 1);
        QCOMPARE(memberNames(set), QStringList {"b"});
        QCOMPARE(memberNames(sub), QStringList {"loose"});

        QSet<model::Element*> elements;
        // Collecting, unlike removing, goes down into the sets below, so loose turns up next to b.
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
        // This set is there to be replaced: after the copy, only "S" may be left under the target.
        new SelectionSetsContainer(&target, QStringLiteral("old"), QStringLiteral("old"));
        // Sets are duplicated but members are shared: the copies list the same elements, while the
        // copied set needs its own identifier because identifiers are used to look sets up.
        target.copyStructureFrom(source);
        QCOMPARE(subSetNames(&target), QStringList {"S"});
        QCOMPARE(memberNames(&target), QStringList {"a"});
        SelectionSetsContainer* copy = setFixtures::subSet(&target, 0);
        QVERIFY(copy->getID() != sub->getID());
        QVERIFY(basic::isGuid(copy->getID()));
        QCOMPARE(memberNames(copy), QStringList {"b"});

        SelectionSetsContainer empty(nullptr);
        // Copying replaces the content and does not merge it, so an empty source empties the
        // target.
        target.copyStructureFrom(&empty);
        QCOMPARE(target.childCount(), 0);
    }

    void aStructureIsNotCopiedIntoItself()
    {
        SetSite site;
        SelectionSetsContainer* outer = site.tree.createSelectionSet(site.tree.getRoot(), {}, {});
        SelectionSetsContainer* middle
            = site.tree.createSelectionSet(outer, {}, QStringLiteral("M"));
        SelectionSetsContainer* inner
            = site.tree.createSelectionSet(middle, {}, QStringLiteral("I"));
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, only(outer));
        site.tree.addObjectsToContainers(result, {site.b}, only(inner));

        // A copy into itself never ends; one from inside would go with the old content.
        const QList<QPair<SelectionSetsContainer*, SelectionSetsContainer*>> copies {
            {inner, outer}, {middle, outer}, {outer, outer}, {outer, inner}};
        // Each pair names the target first and the source second. The first two put outer into a
        // set below it, the third copies it onto itself, and the last takes the source from inside
        // the target.
        for (const auto& copy : copies) {
            // The refusal has to come before the old content is removed; the comparisons that
            // follow would fail if the target had been cleared first.
            QVERIFY(!copy.first->copyStructureFrom(copy.second));
            QCOMPARE(subSetNames(outer), QStringList {"M"});
            QCOMPARE(memberNames(outer), QStringList {"a"});
            QCOMPARE(subSetNames(middle), QStringList {"I"});
            QCOMPARE(memberNames(inner), QStringList {"b"});
        }
    }

    void aColourSchemeFromASetColoursItsMembers()
    {
        SetSite site;
        // It owns the new materials.
        site.project->setDefaultModel(new domainGeometry3D::Model);
        // The sets are made in the project's own tree, because the project's colour schemes are
        // asked below to find one by its identifier.
        SelectionSetTree& sets = site.project->getSelectionSets();
        SelectionSetsContainer* top
            = sets.createSelectionSet(sets.getRoot(), QStringLiteral("top"), QStringLiteral("T"));
        SelectionSetsContainer* first = sets.createSelectionSet(top, {}, QStringLiteral("One"));
        SelectionSetsContainer* second = sets.createSelectionSet(top, {}, QStringLiteral("Two"));
        basic::ErrorCode result;
        sets.addObjectsToContainers(result, {site.a}, only(first));
        sets.addObjectsToContainers(result, {site.b, site.wall}, only(second));

        domainGeometry3D::ColorSchemeModel& schemes = site.project->getColorSchemeModel();
        // The set is given by identifier and the scheme by name. The name comes back as the
        // result.
        QCOMPARE(schemes.createColorSchemeFromSet(QStringLiteral("top"), QStringLiteral("S")),
            QStringLiteral("S"));
        const domainGeometry3D::MaterialModel& materials = site.project->getMaterialModel();
        // Each set below the given one gets a material named after its full path, so sets with
        // equal names in different places do not share one.
        domainGeometry3D::Material* one = materials.getMaterialByName(model::objectPath(first));
        domainGeometry3D::Material* two = materials.getMaterialByName(model::objectPath(second));
        // The null checks matter for the comparisons below, where an element without a material
        // would otherwise match a material that was not found.
        QVERIFY(one && two && one != two);
        QCOMPARE(site.a->getMaterial(), one);
        QCOMPARE(site.b->getMaterial(), two);
        // A composite member stands for its parts.
        QCOMPARE(site.w->getMaterial(), two);
        // An element outside the sets must get neither material. Which one it has instead is left
        // open.
        QVERIFY(site.loose->getMaterial() != one && site.loose->getMaterial() != two);
    }

    void theProjectAnswersForItsSets()
    {
        SetSite site;
        SelectionSetTree& sets = site.project->getSelectionSets();
        SelectionSetsContainer* set = sets.createSelectionSet(sets.getRoot(), {}, {});
        // The calls go through the interface, as they would from code that knows nothing of this
        // project class, and must reach the project's own sets.
        model::IProject* project = site.project.get();
        basic::ErrorCode result;
        project->addObjectsToContainers(result, {site.a, site.b}, only(set));
        QCOMPARE(result.code, 1);
        project->removeObjectsFromContainers(result, {site.a}, only(set));
        QCOMPARE(memberNames(set), QStringList {"b"});

        project->createSmartSetFromFilter();
        // The smart set is added directly under the root, after the set that was already there.
        QCOMPARE(subSetNames(sets.getRoot()), (QStringList {"newSelectionSet", "newSmartSet"}));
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
        // The first set was created without an identifier, so the generated one is read back and
        // must work in the same way as the fixed "in".
        QCOMPARE(site.tree.findSelectionSet(outer->getID()), outer);
        // Element a is a member of a set and has an identifier too, but the search gives null for
        // it just as for an unknown one.
        QVERIFY(!site.tree.findSelectionSet(site.a->getID()));
        QVERIFY(!site.tree.findSelectionSet(QStringLiteral("nothing")));
    }

    void onlyBlankTextsAreAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        // Blanks and tabs count as no text at all, so this row is accepted like the empty one. The
        // last row shows that blanks around a word do not help.
        QTest::newRow("blanks") << QStringLiteral("  \t") << true;
        QTest::newRow("text") << QStringLiteral(" zrName ") << false;
    }

    void onlyBlankTextsAreAccepted()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        SetSite site;
        // Both questions are put to the root with the same text and must agree, so a change to one
        // rule has to be made in the other.
        QCOMPARE(site.tree.getRoot()->acceptsChildType(text), accepted);
        QCOMPARE(site.tree.getRoot()->acceptsDrop(text), accepted);
    }
};

} // namespace

VELMAR_TEST(TestSelectionSets)
#include "tst_selectionsets.moc"
