/*
 * Tests smart sets, whose content is worked out from a list of rules instead of being put together
 * by hand. SmartSite builds a small project with known property values and an empty smart set; a
 * test appends rules, calls evaluate() on the set tree and compares the names of the resulting
 * sub-sets and members. Rules run in the order they were appended, a later one working on what an
 * earlier one left. Further tests cover the configuration map, the rule descriptions and the XML
 * form in both directions. Names given by the user, links that would lead a set back to itself and
 * the question asked for too many properties have tests of their own.
 */
#include "setfixtures.h"

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/smartsetcontainer.h>

#include <basic/errorcode.h>
#include <model/idmapping.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using domainGeometry3D::GroupByPropertyListConfig;
using domainGeometry3D::RuleContainer;
using domainGeometry3D::RuleFilter;
using domainGeometry3D::RulePropertyList;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SmartSetContainer;
using setFixtures::memberNames;
using setFixtures::SetSite;
using setFixtures::subSet;
using setFixtures::subSetNames;

namespace {

// The same key serves the fixture's values and the rules under test, so name and data type agree
// on both sides.
const model::PropertyTypeKey kindKey(QStringLiteral("kind"), model::DataTypeString);

// The fixture's elements carry "kind": a and w "x", b and loose "y"; the wall has none.
struct SmartSite : SetSite
{
    // The smart set is made directly under the tree's root and without a name, so a test that
    // reads a name after evaluate() sees what the evaluation put there. The values are set first
    // because they are what the rules look at.
    SmartSite()
    {
        setValue(a, kindKey.getName(), model::DataTypeString, "x");
        setValue(w, kindKey.getName(), model::DataTypeString, "x");
        setValue(b, kindKey.getName(), model::DataTypeString, "y");
        setValue(loose, kindKey.getName(), model::DataTypeString, "y");
        smart = tree.createSmartSet(tree.getRoot(), QString(), QString());
    }

    // The id is stored as plain text and not looked up here, so a test can name a container that
    // does not exist, such as "c1". The set takes over the rule.
    void addContainerRule(const QString& id)
    {
        auto rule = std::make_unique<RuleContainer>();
        rule->setLinkedContainerId(id);
        smart->appendRule(std::move(rule));
    }

    // The pattern is matched against "kind" alone, so "x" can only find a and w, and "y" only b
    // and loose.
    void addFilterRule(const QString& pattern)
    {
        auto rule = std::make_unique<RuleFilter>();
        rule->setFilterItems({model::Filter(pattern, kindKey)});
        smart->appendRule(std::move(rule));
    }

    // The order of the keys matters: it is the order in which they appear in the generated set
    // name, as in "/kind/second/third".
    void addPropertyRule(const QList<model::PropertyTypeKey>& keys)
    {
        auto rule = std::make_unique<RulePropertyList>();
        rule->setProperties(keys);
        smart->appendRule(std::move(rule));
    }

    // Compares the pointer and not just the id, so another object registered under the same id
    // does not count. The set must not be null, as its id is read first.
    bool isRegistered(const model::Element* set) const
    {
        return project->getRepository()->getObject(set->getID()) == set;
    }

    // Set by the constructor and not deleted here; the tree that made the set keeps it.
    SmartSetContainer* smart = nullptr;
};

// Neither a document start nor automatic formatting is switched on, so the text is the bare
// element on one line and can be compared with a literal.
QString ruleListXml(const QSet<SmartSetContainer*>& sets, const model::IdIndexMapper& mapper)
{
    QString text;
    QXmlStreamWriter writer(&text);
    domainGeometry3D::writeSmartSetRuleList(writer, mapper, sets);
    return text;
}

class TestSmartSets : public QObject
{
    Q_OBJECT

private slots:
    // Reset before and after each test function and data row, so that nothing kept in a singleton
    // reaches the next one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The argument of toVariantMap() names keys to leave out: intervalSize is missing from the
    // result. QVariantMap sorts its keys, hence the alphabetical order expected.
    void configurationMaps()
    {
        GroupByPropertyListConfig config;
        const QVariantMap map = config.toVariantMap({QStringLiteral("intervalSize")});
        QCOMPARE(map.keys(),
            (QStringList {
                "considerCompositeParts", "considerOpenings", "considerParts", "maxItems"}));
        // A map without a single known key is refused. With known keys, text is converted ("3" to
        // 3, "false" to false) and settings the map does not name keep their values, here
        // considerOpenings and the interval of 0.5.
        QVERIFY(!config.fromVariantMap({{QStringLiteral("other"), 1}}));
        QVERIFY(config.fromVariantMap(
            {{QStringLiteral("maxItems"), "3"}, {QStringLiteral("considerParts"), "false"}}));
        QCOMPARE(config.maxItems, 3);
        QVERIFY(!config.considerParts);
        QVERIFY(config.considerOpenings);
        QCOMPARE(config.intervalSize, 0.5);
    }

    // Filter items stand in brackets with a semicolon between them, property names are joined by a
    // semicolon alone. An empty list still gives the heading, including its trailing space.
    void descriptions()
    {
        RuleFilter filter;
        filter.setFilterItems({model::Filter(QStringLiteral("a*"),
                                   model::PropertyTypeKey("zrName", model::DataTypeString)),
            model::Filter(
                QStringLiteral(">1"), model::PropertyTypeKey("zrVolume", model::DataTypeDouble))});
        QCOMPARE(
            filter.getDescription(), QStringLiteral("Filter Rule: [zrName 'a*'];[zrVolume '>1']"));
        RulePropertyList list;
        list.setProperties({kindKey, model::PropertyTypeKey("zrVolume", model::DataTypeDouble)});
        QCOMPARE(list.getDescription(), QStringLiteral("Property List: kind;zrVolume"));
        QCOMPARE(RulePropertyList().getDescription(), QStringLiteral("Property List: "));
        RuleContainer container;
        container.setLinkedContainerId(QStringLiteral("c1"));
        QCOMPARE(container.getDescription(), QStringLiteral("Linked Container: c1"));
    }

    void ruleListElement()
    {
        SmartSite site;
        site.addContainerRule(QStringLiteral("c1"));
        site.addPropertyRule({kindKey});
        site.addFilterRule(QStringLiteral("a*"));
        model::IdIndexMapper mapper;
        // The mapper hands out numbers from 1 in the order ids are first asked for. "other" takes
        // 1, so the smart set gets 2, and the writer finds that same number again when it asks.
        mapper.getIndex(QStringLiteral("other"));
        mapper.getIndex(site.smart->getID());
        // The whole text is compared, so the order of attributes and rules and the six decimals of
        // the interval are fixed too.
        QCOMPARE(ruleListXml({site.smart}, mapper),
            QStringLiteral("<smRuleList><smartSet ID=\"2\"><groupConfig maxItems=\"0\" "
                           "cutParts=\"true\" compositeParts=\"true\" openings=\"true\" "
                           "interval=\"0.500000\"/><ruleItem type=\"container\" cID=\"c1\"/>"
                           "<ruleItem type=\"proplist\"><prop name=\"kind\" type=\"xs:string\"/>"
                           "</ruleItem><ruleItem type=\"filter\"><filter pName=\"kind\" "
                           "pType=\"xs:string\" pattern=\"a*\"/></ruleItem></smartSet>"
                           "</smRuleList>"));
    }

    void ruleListIsReadIntoTheSetsOfTheFile()
    {
        SmartSite site;
        SmartSetContainer* other = site.tree.createSmartSet(site.tree.getRoot(), {}, {});
        // Each oddity has its own expectation below: "x" and "nan" leave maxItems and the interval
        // at their defaults, an unknown rule type is skipped with its content, a foreign element
        // inside a property list is passed over, and the set "gone" has no entry in the mapping,
        // so its rule lands nowhere.
        const QString text = QStringLiteral(
            "<smRuleList><smartSet ID=\"1\"><groupConfig maxItems=\"x\" cutParts=\"false\" "
            "interval=\"nan\"/><ruleItem type=\"unknown\"><prop name=\"a\"/></ruleItem>"
            "<ruleItem type=\"proplist\"><prop name=\"kind\" type=\"xs:string\"/><other/>"
            "</ruleItem><ruleItem type=\"container\" cID=\"c1\"/></smartSet>"
            "<smartSet ID=\"gone\"><ruleItem type=\"container\" cID=\"c2\"/></smartSet>"
            "</smRuleList><after/>");
        // From the id in the file to the id of the set in memory. The reader needs this and the
        // table of sets by memory id to find the target of an entry.
        model::IdMapping mapping {{QStringLiteral("1"), site.smart->getID()}};
        QXmlStreamReader reader(text);
        // The function expects the reader to stand on the start of smRuleList already.
        reader.readNextStartElement();
        domainGeometry3D::readSmartSetRuleList(
            reader, mapping, {{site.smart->getID(), site.smart}, {other->getID(), other}});
        // Reading must stop on the closing tag, so that a caller can go on from there. Going on to
        // <after/>, a second root element, would put the reader into its error state.
        QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("smRuleList"));
        QVERIFY(!reader.hasError());

        // Two of the three rules remain, in file order: the property list first, then the
        // container link.
        QCOMPARE(site.smart->getRules().size(), std::size_t(2));
        QCOMPARE(site.smart->getRules().front()->getDescription(),
            QStringLiteral("Property List: kind"));
        QCOMPARE(site.smart->getRules().back()->getDescription(),
            QStringLiteral("Linked Container: c1"));
        const GroupByPropertyListConfig& config = site.smart->getConfig();
        QCOMPARE(config.maxItems, 0);
        QVERIFY(!config.considerParts);
        QVERIFY(config.considerCompositeParts);
        QCOMPARE(config.intervalSize, 0.5);
        // This set was offered to the reader, but the file has no entry for it, so it gets no
        // rule.
        QVERIFY(other->getRules().empty());
    }

    void withoutRulesTheSetIsEmptied()
    {
        SmartSite site;
        // Both a sub-set and a direct element are put in, since evaluating without rules has to
        // remove either kind.
        SelectionSetsContainer* sub = site.tree.createSelectionSet(site.smart, {}, {});
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, {sub, site.smart});
        // Adding children has not moved the update time: it still equals the creation time, as the
        // last comparison shows. The check after evaluate() allows equality because the clock may
        // not have advanced in between.
        const QDateTime before = site.smart->getUpdated();
        site.smart->evaluate(site.tree);
        QCOMPARE(site.smart->childCount(), 0);
        QVERIFY(site.smart->getUpdated() >= before);
        QCOMPARE(site.smart->getCreated(), before);
    }

    // The result repeats the containers that lead to a match: the model's root holds "storey",
    // which holds a. The element b lies in the same storey but has the value "y", so it is left
    // out.
    void filterRuleMirrorsTheProjectStructure()
    {
        SmartSite site;
        site.addFilterRule(QStringLiteral("x"));
        site.smart->evaluate(site.tree);
        const QString modelRoot = site.model->getRoot()->getName();
        QCOMPARE(subSetNames(site.smart), QStringList {modelRoot});
        SelectionSetsContainer* house = subSet(site.smart, 0);
        QCOMPARE(subSetNames(house), QStringList {"storey"});
        // The wall does not match; its part is not looked at inside the composite.
        QCOMPARE(memberNames(house), QStringList());
        QCOMPARE(memberNames(subSet(house, 0)), QStringList {"a"});
        QVERIFY(site.isRegistered(subSet(house, 0)));

        // A filter without a match leaves no empty copies of the containers behind.
        auto none = std::make_unique<RuleFilter>();
        none->setFilterItems({model::Filter(QStringLiteral("nothing"), kindKey)});
        SmartSetContainer* empty = site.tree.createSmartSet(site.tree.getRoot(), {}, {});
        empty->appendRule(std::move(none));
        empty->evaluate(site.tree);
        QCOMPARE(empty->childCount(), 0);
    }

    void propertyListRuleKeepsTheUsersNames()
    {
        SmartSite site;
        // The unknown key is dropped from the grouping and from the generated name, which becomes
        // "/kind" and not "/kind/unknown".
        site.addPropertyRule({kindKey, model::PropertyTypeKey("unknown", model::DataTypeString)});
        site.smart->evaluate(site.tree);
        QCOMPARE(site.smart->getName(), QStringLiteral("/kind"));
        QCOMPARE(site.tree.getSourceName(site.smart), QStringLiteral("/kind"));
        // One sub-set per value, and "(empty)" for elements without one. The part w is grouped by
        // its own value, although the filter rule passes it over inside the wall.
        QCOMPARE(subSetNames(site.smart), (QStringList {"x", "y", "(empty)"}));
        QCOMPARE(memberNames(subSet(site.smart, 0)), (QStringList {"a", "w"}));
        QCOMPARE(memberNames(subSet(site.smart, 2)), QStringList {"wall"});
        // The temporary grouping is gone.
        QCOMPARE(subSetNames(site.tree.getRoot()), QStringList {"/kind"});

        // The second evaluation must recognise the group of "x" although it is now called "Ex".
        // Going by the shown name would bring back a sub-set "x" and lose the user's name.
        site.smart->setName(QStringLiteral("Mine"));
        subSet(site.smart, 0)->setName(QStringLiteral("Ex"));
        site.smart->evaluate(site.tree);
        QCOMPARE(site.smart->getName(), QStringLiteral("Mine"));
        QCOMPARE(subSetNames(site.smart), (QStringList {"Ex", "y", "(empty)"}));
        QCOMPARE(memberNames(subSet(site.smart, 0)), (QStringList {"a", "w"}));
        QCOMPARE(site.tree.getRoot()->childCount(), 1);
    }

    // With no usable key left the name is the bare "/" and the elements become direct members,
    // parts included.
    void unknownKeysGroupByNothing()
    {
        SmartSite site;
        site.addPropertyRule({model::PropertyTypeKey("unknown", model::DataTypeString)});
        site.smart->evaluate(site.tree);
        QCOMPARE(site.smart->getName(), QStringLiteral("/"));
        QCOMPARE(memberNames(site.smart), (QStringList {"a", "b", "wall", "w", "loose"}));
    }

    // The first rule makes the groups x, y and (empty); the filter then works on these groups, so
    // "y" is left with its members and the emptied groups go. A filter on its own would have
    // repeated the project's containers instead.
    void laterRulesWorkOnTheResult()
    {
        SmartSite site;
        site.addPropertyRule({kindKey});
        site.addFilterRule(QStringLiteral("y"));
        site.smart->evaluate(site.tree);
        QCOMPARE(subSetNames(site.smart), QStringList {"y"});
        QCOMPARE(memberNames(subSet(site.smart, 0)), (QStringList {"b", "loose"}));
        QVERIFY(site.isRegistered(subSet(site.smart, 0)));
        QCOMPARE(site.tree.getRoot()->childCount(), 1);
    }

    void containerRule()
    {
        SmartSite site;
        site.addContainerRule(site.project->getProjectStructureRoot()->getID());
        site.smart->evaluate(site.tree);
        QCOMPARE(site.smart->getName(), QStringLiteral("Project"));

        SmartSetContainer* linked = site.tree.createSmartSet(site.tree.getRoot(), {}, {});
        auto rule = std::make_unique<RuleContainer>();
        rule->setLinkedContainerId(site.model->getRoot()->getID());
        // The set owns the rule after the move, so this plain pointer is kept to change the link
        // later. It is valid only while the set still holds the rule.
        RuleContainer* link = rule.get();
        linked->appendRule(std::move(rule));
        linked->evaluate(site.tree);
        // Unlike a property list, a container rule puts the linked container's name back over one
        // the user gave.
        linked->setName(QStringLiteral("Mine"));
        linked->evaluate(site.tree);
        QCOMPARE(linked->getName(), site.model->getRoot()->getName());
        QCOMPARE(subSetNames(linked), QStringList {"storey"});
        QCOMPARE(memberNames(linked), (QStringList {"wall", "loose"}));
        QCOMPARE(memberNames(subSet(linked, 0)), (QStringList {"a", "b"}));

        // A missing container leaves the sub-sets, emptied.
        link->setLinkedContainerId(QStringLiteral("missing"));
        // The sub-set itself survives while its members go, so it is still there should the link
        // find a container again.
        linked->evaluate(site.tree);
        QCOMPARE(subSetNames(linked), QStringList {"storey"});
        QCOMPARE(subSet(linked, 0)->childCount(), 0);
        QCOMPARE(memberNames(linked), QStringList());
    }

    void containerRuleIgnoresSetsAroundOrInsideTheSmartSet_data()
    {
        // The number is an index into the list of choices in the test: 0 is outer, 1 is inner, 2
        // is kept.
        QTest::addColumn<int>("linked");
        QTest::newRow("the set around it") << 0;
        QTest::newRow("itself") << 1;
        QTest::newRow("a set inside it") << 2;
    }

    // Following such a link would make the set a copy of something that contains it or that it
    // contains. The link is treated like a missing container: names and sub-sets stay, the members
    // of the smart set go, and the set around it keeps its own.
    void containerRuleIgnoresSetsAroundOrInsideTheSmartSet()
    {
        QFETCH(int, linked);
        SmartSite site;
        SelectionSetsContainer* outer
            = site.tree.createSelectionSet(site.tree.getRoot(), {}, QStringLiteral("Outer"));
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, {outer});
        SmartSetContainer* inner = site.tree.createSmartSet(outer, {}, QStringLiteral("Inner"));
        SelectionSetsContainer* kept = site.tree.createSelectionSet(inner, {}, QStringLiteral("K"));
        site.tree.addObjectsToContainers(result, {site.b}, {kept});
        auto rule = std::make_unique<RuleContainer>();
        const QList<SelectionSetsContainer*> choices {outer, inner, kept};
        rule->setLinkedContainerId(choices.at(linked)->getID());
        inner->appendRule(std::move(rule));

        inner->evaluate(site.tree);
        QCOMPARE(inner->getName(), QStringLiteral("Inner"));
        QCOMPARE(subSetNames(inner), QStringList {"K"});
        QCOMPARE(kept->childCount(), 0);
        QCOMPARE(subSetNames(outer), QStringList {"Inner"});
        QCOMPARE(memberNames(outer), QStringList {"a"});
    }

    void manyPropertiesAskOncePerEvaluation()
    {
        SmartSite site;
        const model::PropertyTypeKey second(QStringLiteral("second"), model::DataTypeString);
        const model::PropertyTypeKey third(QStringLiteral("third"), model::DataTypeString);
        site.setValue(site.a, second.getName(), model::DataTypeString, "s");
        site.setValue(site.a, third.getName(), model::DataTypeString, "t");
        site.addPropertyRule({kindKey, second, third});
        // The rule names three properties, one more than the limit, which is what brings up the
        // question.
        site.smart->config().maxItems = 2;
        testSupport::ScopedPrompts prompts;
        // The answer is queued before evaluate(), because the prompt is answered from the queue
        // while the evaluation runs.
        prompts.enqueue(int(QMessageBox::Yes));
        site.smart->evaluate(site.tree);
        QCOMPARE(prompts.askedTitles(), QStringList {"Create Selection Set"});
        QCOMPARE(site.smart->getName(), QStringLiteral("/kind/second/third"));

        // Answering "No" does not silence later evaluations: the question came up a second time,
        // and no temporary grouping is left under the root.
        prompts.enqueue(int(QMessageBox::No));
        site.smart->evaluate(site.tree);
        QCOMPARE(prompts.askedTitles().size(), 2);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        QCOMPARE(site.tree.getRoot()->childCount(), 1);

        // 0 stands for no limit, so three properties pass without a question and the count of
        // titles stays at 2.
        site.smart->config().maxItems = 0;
        site.smart->evaluate(site.tree);
        QCOMPARE(prompts.askedTitles().size(), 2);
    }

    void smartSetFromTheCurrentFilter()
    {
        SmartSite site;
        site.project->getFilterModel()->setFilters({model::Filter(QStringLiteral("y"), kindKey)});
        // No evaluate() follows, yet the members are there: creating the set from the filter
        // evaluates it as well. They are collected through the sub-sets, and into a QSet, so their
        // order is left open.
        SmartSetContainer* smart = site.tree.createSmartSetFromFilter();
        QCOMPARE(smart->getParent(), site.tree.getRoot());
        QCOMPARE(smart->getName(), QStringLiteral("newSmartSet"));
        QCOMPARE(smart->getRules().size(), std::size_t(1));
        QCOMPARE(smart->getRules().front()->getRuleType(), QStringLiteral("RuleFilter"));
        QSet<model::Element*> members;
        domainGeometry3D::collectSelectionSetElements(smart, members);
        QCOMPARE(projectFixtures::namesOf(members), (QSet<QString> {"b", "loose"}));
    }
};

} // namespace

// Q_OBJECT in a source file needs the .moc include below, and that must come after the class it
// describes.
VELMAR_TEST(TestSmartSets)
#include "tst_smartsets.moc"
