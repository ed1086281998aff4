/*
 * Runs link rules between tasks in one project and elements in another, and checks which links
 * come out. A rule turns each side into a comparison text, its link value, and joins a task to an
 * element where both texts agree. Schedule builds the common scene, linksOf flattens the link set
 * into sorted text, and Lines records what a run reports. Links made by a run and links made by
 * hand share one link set and differ by the maker's name on their stamp, so a repeated run can
 * replace its own links and leave the others.
 */
#include <model/domainmask.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>
#include <model/property.h>

#include <basic/progress.h>

#include <modelTestSupport/linkedprojects.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

using model::LinkRule;
using model::LinkRuleModel;
using modelTestSupport::LinkedProjects;
using modelTestSupport::TestElement;

// The maker's name under which a rule run files its links. The removal message checked further
// down spells out the same text, so the two must change together.
const QString Rules = QStringLiteral("LinkRules (activities-geometry)");

// Keeps the reported texts in the order they arrive and drops the numeric progress, which no test
// here checks.
class Lines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }

    QStringList messages;
    // Compared as a whole list, so the number and the order of the reports both count.
    QStringList statuses;
};

// "source>target" for every link, in text order.
QStringList linksOf(model::ObjectToObjectSet* links, const QList<TestElement*>& sources)
{
    QStringList pairs;
    for (TestElement* source : sources) {
        // A new set for each source keeps one task's targets from being paired with the next task.
        QSet<model::IObject*> targets;
        links->getLinkedObjects(source, targets);
        for (model::IObject* target : qAsConst(targets))
            pairs << source->getName() + QLatin1Char('>') + target->getName();
    }
    // QSet has no fixed iteration order, so only a sorted list can be compared with a literal one.
    // Sorting goes by character code: "t1>A 1" comes before "t1>A1", and that before "t1>a1".
    pairs.sort();
    return pairs;
}

// Tasks with a location text and elements with a name and a level, joined by a rule that
// compares the location with "<name>-<level>"; the rule sits on the tasks' group.
struct Schedule
{
    Schedule()
    {
        // The task's property is on the left, the element's template on the right: "A 1" at level
        // "EG" gives "a1-eg", and so does the location "A1-EG".
        rule = p.addRule(QStringLiteral("ByLevel"), QStringLiteral("Location"),
            QStringLiteral("[[Name]]-[[Level]]"));
        group = p.addTaskGroup(QStringLiteral("group"));
        p.rules()->setLinkRuleToElement(group, rule, false);
        // The index runs one behind the name: tasks[0] is "t1" in the expected lists.
        for (const char* name : {"t1", "t2", "t3", "t4"})
            tasks << p.addTask(name, group);
        p.setText(tasks[0], QStringLiteral("Location"), QStringLiteral("A1-EG"));
        // Differs from t1 in case and by a space, yet gives the same link value, so t1 and t2
        // share a target. t4 gets no location and stays unlinked.
        p.setText(tasks[1], QStringLiteral("Location"), QStringLiteral("a 1-eg"));
        p.setText(tasks[2], QStringLiteral("Location"), QStringLiteral("B2-OG"));
        a1 = p.addElement(QStringLiteral("A 1"), QStringLiteral("EG"));
        b2 = p.addElement(QStringLiteral("B 2"), QStringLiteral("OG"));
        // Without a level the template cannot be filled, so this element never gains a link.
        noLevel = p.addElement(QStringLiteral("C"), QString());
        p.rules()->setProgress(&lines);
    }

    model::ObjectToObjectSet* links() const { return p.tasks.getLinkSet(); }
    QStringList allLinks() const { return linksOf(links(), tasks); }

    LinkedProjects p;
    Lines lines;
    LinkRule* rule;
    modelTestSupport::TestContainer* group;
    QList<TestElement*> tasks;
    TestElement* a1;
    TestElement* b2;
    TestElement* noLevel;
};

} // namespace

class TestLinkRuns : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so every case starts with
    // reset singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Each row holds the rule's right property, the element's name and the link value expected.
    // The element's level is "EG" throughout.
    void linkValues_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");

        // Placeholder values are lower-cased and lose their spaces, while the hyphen between them
        // stays.
        QTest::newRow("name and level") << "[[Name]]-[[Level]]"
                                        << "A 1"
                                        << "a1-eg";
        QTest::newRow("name in any case") << "[[NAME]]"
                                          << "Wall 01"
                                          << "wall01";
        // Without closing brackets nothing is looked up: the result is the word "level" itself,
        // not the element's "eg".
        QTest::newRow("no closing brackets") << "[[Level"
                                             << "A 1"
                                             << "level";
        // An unresolved placeholder leaves its mark in place and the rest of the text is still
        // filled in.
        QTest::newRow("missing property") << "[[Name]]/[[Zone]]"
                                          << "A 1"
                                          << "a1/[[???]]";
        // The element does have a Count of 3, but an integer does not fill a placeholder.
        QTest::newRow("number is no text") << "[[Count]]"
                                           << "A 1"
                                           << "[[???]]";
        // An empty placeholder names no property, so it cannot be resolved either.
        QTest::newRow("empty placeholder") << "[[]]"
                                           << "A 1"
                                           << "[[???]]";
        QTest::newRow("empty placeholder after a name") << "[[Name]]-[[]]"
                                                        << "A 1"
                                                        << "a1-[[???]]";
        // A property named without brackets is read directly. Its text is lower-cased, but the
        // underscore and the trailing tab survive.
        QTest::newRow("plain text") << "Code"
                                    << "A 1"
                                    << "wall_01\t";
        // A double read directly comes with a decimal comma and four decimals: 2.5 gives "2,5000".
        QTest::newRow("plain number") << "Width"
                                      << "A 1"
                                      << "2,5000";
        QTest::newRow("plain missing") << "Zone"
                                       << "A 1"
                                       << "";
    }

    void linkValues()
    {
        QFETCH(QString, property);
        QFETCH(QString, name);
        QFETCH(QString, value);

        LinkedProjects p;
        TestElement* element
            = p.addElement(name, QStringLiteral("EG"), QStringLiteral("Wall_01\t"));
        // The type has to be registered first, because the property object below is built with it.
        model::PropertyType* count = model::PropertyType::registerType(
            QStringLiteral("Count"), model::DataTypeInt, 1, QString(), true, QString());
        p.elementModel->getRepository()->setProperty(
            element->getID(), new model::PropertyInt(3, count));
        model::PropertyType* width = model::PropertyType::registerType(
            QStringLiteral("Width"), model::DataTypeDouble, 1, QString(), true, QString());
        p.elementModel->getRepository()->setProperty(
            element->getID(), new model::PropertyDouble(2.5, width));
        LinkRule* rule = p.addRule(QStringLiteral("R"), QStringLiteral("Location"), property);
        // The width is stored as a double, so the rule's key must carry that datatype too.
        if (property == QLatin1String("Width"))
            rule->setRightProperty(model::PropertyTypeKey(property, model::DataTypeDouble));
        QCOMPARE(p.rules()->getRightLinkValue(element, rule), value);

        // The same computation on the own side, for a task under the rule.
        TestElement* task = p.addTask(name);
        // Name and Level now equal the element's, so a template must give the same text on both
        // sides. Count is not set here, so "[[Count]]" fails as missing rather than as a number.
        p.setText(task, QStringLiteral("Level"), QStringLiteral("EG"));
        rule->setLeftProperty(rule->getRightProperty());
        // A task has no link value until a rule is assigned to it, even though the rule exists.
        QCOMPARE(p.rules()->getLeftLinkValue(task), QString());
        p.rules()->setLinkRuleToElement(task, rule, false);
        // The rows without a template read Code, Width or Zone directly. The test sets none of
        // these on the task, so their expected texts apply to the element side only.
        if (!property.contains(QLatin1String("[[")))
            return;
        QCOMPARE(p.rules()->getLeftLinkValue(task), value);
    }

    void emptyRightPropertyAndSelfReference()
    {
        LinkedProjects p;
        TestElement* element = p.addElement(QStringLiteral("A"), QStringLiteral("EG"));
        LinkRule* rule
            = p.addRule(QStringLiteral("R"), QStringLiteral("[[zrLinkRuleValue]]"), QString());
        QCOMPARE(p.rules()->getRightLinkValue(element, rule), QString());
        TestElement* task = p.addTask(QStringLiteral("t"));
        p.rules()->setLinkRuleToElement(task, rule, false);
        // A template that names the link value itself cannot be resolved.
        QCOMPARE(p.rules()->getLeftLinkValue(task), QStringLiteral("[[???]]"));
        model::IProperty* shown
            = p.tasks.getProperty(task, QStringLiteral("zrLinkRuleValue"), 2, true, nullptr);
        QCOMPARE(shown ? shown->toString() : QString(), QStringLiteral("[[???]]"));
        // Neither the unresolved left value nor the empty right one may produce a link.
        QCOMPARE(p.rules()->updateRuleBasedLinks(false), 0);
    }

    void ruleRunLinksAndKeepsHandMadeLinks()
    {
        Schedule s;
        LinkRuleModel* rules = s.p.rules();
        model::ObjectToObjectSet* links = s.links();
        // A fixed time in the past shows at once if a run rewrites the stamp.
        const QDateTime handTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        // These two links are also ones the rule makes, which leaves only t2 to "A 1" for the run
        // to add.
        links->addLink(s.tasks[2], s.b2, QStringLiteral("ann"), handTime);
        links->addLink(s.tasks[0], s.a1, QStringLiteral("ann"), handTime);
        // The spies start after the manual links, so they count the run alone: one transaction,
        // however many links it sets.
        QSignalSpy finished(links, &model::ObjectToObjectSet::transactionFinished);
        QSignalSpy updated(rules, &LinkRuleModel::linkruleUpdated);

        // The hand-made links the rule also makes count among its links.
        QCOMPARE(rules->updateRuleBasedLinks(false), 3);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(s.allLinks(), QStringList({"t1>A 1", "t2>A 1", "t3>B 2"}));
        QCOMPARE(s.lines.messages.last(), QStringLiteral("3 Objects linked to generic Items."));
        // The hand-made links stay in their maker's record, untouched.
        for (TestElement* task : {s.tasks[0], s.tasks[2]}) {
            const model::LinkStamp* hand = links->getStamp(task, QStringLiteral("ann"));
            QVERIFY(hand && hand->hasTargets());
            QVERIFY(!hand->getUpdated().isValid());
            QCOMPARE(hand->getCreated(), handTime);
            QVERIFY(!links->getStamp(task, Rules));
        }
        QCOMPARE(links->getStamp(s.tasks[1], Rules)->getTargets(), QSet<model::IObject*>({s.a1}));

        // A second run replaces its own links only.
        QCOMPARE(rules->updateRuleBasedLinks(false), 3);
        QCOMPARE(s.allLinks(), QStringList({"t1>A 1", "t2>A 1", "t3>B 2"}));
        QCOMPARE(links->getStamp(s.tasks[2], QStringLiteral("ann"))->getCreated(), handTime);

        // The computed link properties of both sides.
        bool inherited = false;
        // The rule sits on the group, so the task reports its name as an inherited value.
        QCOMPARE(rules->getProperty(s.tasks[1], "zrLinkRule", 2, true, &inherited)->toString(),
            QStringLiteral("ByLevel"));
        QVERIFY(inherited);
        model::IProperty* value
            = s.p.tasks.getProperty(s.tasks[1], "zrLinkRuleValue", 2, true, nullptr);
        QCOMPARE(value ? value->toString() : QString(), QStringLiteral("a1-eg"));
        // A task without a location has no link value property at all, rather than an empty one.
        QVERIFY(!s.p.tasks.getProperty(s.tasks[3], "zrLinkRuleValue", 2, true, nullptr));
        // As a provider for the elements, the rule model offers the rule's right link value as a
        // text property, with the domain and the rule's name in the property name.
        s.p.elements.addPropertyProvider(rules, false);
        QHash<QString, model::PropertyTypeKey> types;
        s.p.elements.getPropertyTypes(model::DomainGeometry, types);
        QVERIFY(types.contains("activities:ByLevel-LinkValue##xs:string"));
        value = s.p.elements.getProperty(s.b2, "activities:ByLevel-LinkValue", 2, true, nullptr);
        QCOMPARE(value ? value->toString() : QString(), QStringLiteral("b2-og"));
        QCOMPARE(value->getColor2(), QColor(120, 120, 70));
        value
            = s.p.elements.getProperty(s.noLevel, "activities:ByLevel-LinkValue", 2, true, nullptr);
        QCOMPARE(value ? value->toString() : QString(), QStringLiteral("c-[[???]]"));
        s.p.elements.removePropertyProvider(rules);

        // Removing the rule's links leaves the hand-made ones.
        finished.clear();
        // Only the link of t2 carries the rule's stamp, so it alone goes, again in one
        // transaction.
        rules->removeRuleBasedLinks();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(s.allLinks(), QStringList({"t1>A 1", "t3>B 2"}));
        QCOMPARE(s.lines.messages.last(),
            QStringLiteral("Links between Objects and generic Items created by "
                           "'LinkRules (activities-geometry)' have been removed."));
    }

    void manyToManyWithOneStamp()
    {
        Schedule s;
        // This element and the next also reduce to "a1-eg", since case and spaces do not count.
        TestElement* a1Copy = s.p.addElement(QStringLiteral("a1"), QStringLiteral("eg"));
        TestElement* a1Third = s.p.addElement(QStringLiteral("A1"), QStringLiteral("E G"));
        // Two tasks times three elements, plus t3 to "B 2": 2 * 3 + 1 = 7.
        QCOMPARE(s.p.rules()->updateRuleBasedLinks(false), 7);
        QCOMPARE(s.allLinks(),
            QStringList({"t1>A 1", "t1>A1", "t1>a1", "t2>A 1", "t2>A1", "t2>a1", "t3>B 2"}));
        const model::LinkStamp* first = s.links()->getStamp(s.tasks[0], Rules);
        const model::LinkStamp* second = s.links()->getStamp(s.tasks[1], Rules);
        QCOMPARE(first->getTargets(), QSet<model::IObject*>({s.a1, a1Copy, a1Third}));
        // Links of one run share one creation time, even across tasks.
        QCOMPARE(first->getCreated(), second->getCreated());
    }

    void emptyPlaceholdersLinkNothing()
    {
        Schedule s;
        s.rule->setRightProperty(
            model::PropertyTypeKey(QStringLiteral("[[]]"), model::DataTypeString));
        s.rule->setLeftProperty(
            model::PropertyTypeKey(QStringLiteral("[[]]"), model::DataTypeString));
        QCOMPARE(s.p.rules()->updateRuleBasedLinks(false), 0);
        QVERIFY(s.allLinks().isEmpty());
    }

    void inactiveRulesAndVisibleOnlyRuns()
    {
        Schedule s;
        LinkRuleModel* rules = s.p.rules();
        QCOMPARE(rules->updateRuleBasedLinks(false), 3);

        // Visible-only: the hidden task keeps its rule-made link even though its value changed.
        s.p.tasks.setVisible(s.tasks[1], false);
        s.p.setText(s.tasks[1], QStringLiteral("Location"), QStringLiteral("B2-OG"));
        // The visible t1 moves from "A 1" to "B 2". With t3 that makes the 2 the run returns; the
        // link kept by the hidden t2 is not counted.
        s.p.setText(s.tasks[0], QStringLiteral("Location"), QStringLiteral("B2-OG"));
        QCOMPARE(rules->updateRuleBasedLinks(true), 2);
        QCOMPARE(s.allLinks(), QStringList({"t1>B 2", "t2>A 1", "t3>B 2"}));

        // An inactive rule links nothing, and a full run removes its earlier links.
        s.rule->setActive(false);
        QCOMPARE(rules->updateRuleBasedLinks(false), 0);
        QVERIFY(s.allLinks().isEmpty());
        QCOMPARE(s.lines.messages.last(), QStringLiteral("0 Objects linked to generic Items."));
    }

    void progressOfLongRuns()
    {
        LinkedProjects p;
        Lines lines;
        p.rules()->setProgress(&lines);
        LinkRule* rule = p.addRule(
            QStringLiteral("R"), QStringLiteral("[[Name]]"), QStringLiteral("[[Name]]"));
        // With the model's root container, 120 elements that accept links.
        for (int i = 0; i < 119; ++i) {
            // Padding to three digits turns 5 into "t005", the one task name that the single
            // element matches.
            TestElement* task = p.addTask(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')));
            p.rules()->setLinkRuleToElement(task, rule, false);
        }
        p.addElement(QStringLiteral("t005"), QString());
        QCOMPARE(p.rules()->updateRuleBasedLinks(false), 1);
        QStringList expected;
        // The first ten steps are reported one by one, later ones only at 50 and 100. Counting
        // starts at zero, so "(120/120)" never appears.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 100})
            expected << QStringLiteral("Process Element (%1/120)").arg(i);
        // The element side follows the tasks. Its total is 2 although the test adds a single
        // element.
        expected << QStringLiteral("Process Object (0/2)")
                 << QStringLiteral("Process Object (1/2)");
        QCOMPARE(lines.statuses, expected);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
VELMAR_TEST(TestLinkRuns)
#include "tst_linkruns.moc"
