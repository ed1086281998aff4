/*
 * Feeds hand-written set sections to ZriSetSectionReader and compares the selection sets it makes
 * with an expected tree. Context fills a project and a factory model with a few objects, wraps the
 * text of a test in a small document and hands the reader a stream that stands on the section. The
 * objects have to exist by then, because members are named by identifier and an unresolved one is
 * dropped. describe() flattens the resulting sets into one line of text, so a whole tree is
 * checked with a single comparison.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrisetsectionreader.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/domaingeometry.h>

#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriSetSectionReader;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SmartSetContainer;

namespace {

// A set as "name{members and sub-sets}", a member as its object's identifier.
QString describe(const model::IContainer* container)
{
    // The container itself is not named, so a call on the root yields just its contents. Children
    // keep their order, and a child that is neither a set nor a proxy leaves no trace. A root
    // holding the set Walls with the member w1 and the empty set Sub gives "Walls{w1 Sub{}}".
    QStringList parts;
    for (int i = 0; i < container->childCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (const auto* set = dynamic_cast<const SelectionSetsContainer*>(child)) {
            parts << set->getName() + QLatin1Char('{') + describe(set) + QLatin1Char('}');
        } else if (const auto* member = dynamic_cast<const model::HierarchyProxy*>(child)) {
            // A proxy whose object is missing or is no Element shows up as "?" instead of
            // vanishing, so the comparison fails visibly.
            auto* object = dynamic_cast<model::Element*>(
                const_cast<model::HierarchyProxy*>(member)->getObject());
            parts << (object ? object->getID() : QStringLiteral("?"));
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The objects sets refer to: surfaces "w1" and "w2" in the plain container "walls", the
// composite "comp" and "skipped" from the file being read (with its namespace), and "other"
// of the project.
struct Context
{
    // The order of the members matters: the driver is built from the address of the project.
    // Destruction runs the other way round, so factory and driver go while the project still
    // exists.
    bimTestSupport::TestBimProject project;
    DataZri driver {&project};
    FactoryBase factory;
    std::unique_ptr<domainGeometry3D::Surface> other
        = std::make_unique<domainGeometry3D::Surface>(nullptr, "other", "Other");

    explicit Context(const QString& idNamespace = QString())
    {
        // Driver and factory have to know each other before the model is begun and objects are
        // created through the factory.
        factory.setObjectProvider(&driver);
        driver.setFactory(&factory);
        driver.setIdNamespace(idNamespace);
        // The file identifier "1" stands for the set "set-1"; tests use this to tell mapped
        // identifiers from those kept as written.
        driver.idMapping().insert("1", "set-1");
        factory.initModel();
        // Objects are entered under the same qualified identifier that a plain name in the section
        // has to resolve to.
        const auto id = [&idNamespace](const char* text) {
            return datamodelZri::qualifyId(QString::fromLatin1(text), idNamespace);
        };
        // The fourth argument separates the two kinds of container: "walls" with false is refused
        // as a member, "comp" with true is accepted.
        domainGeometry3D::GeometricContainer* walls
            = factory.createContainer(nullptr, id("walls"), "Walls", false, {});
        factory.createObject3D(walls, id("w1"), "W1", false, {});
        factory.createObject3D(walls, id("w2"), "W2", false, {});
        factory.createContainer(nullptr, id("comp"), "Comp", true, {});
        // This object exists and is then marked as skipped, so its absence from a set is due to
        // the skip mark and not to an unknown identifier.
        factory.createGenericObject(walls, id("skipped"), "Skipped");
        driver.skipObject(id("skipped"));
        // Goes into the project's repository under its bare identifier, even when the import has a
        // namespace. The repository gets a plain pointer; ownership stays with the unique_ptr.
        geometryProject()->getRepository()->addObject(other.get());
    }
    ~Context()
    {
        // The members are destroyed after this body, so the object has to leave the repository
        // now, or the repository would keep a pointer to freed memory. The model is deleted by
        // hand and the pointer cleared so that the factory holds no stale one.
        geometryProject()->getRepository()->removeObject(other.get());
        delete factory.model;
        factory.model = nullptr;
    }
    domainGeometry3D::Project* geometryProject() const
    {
        return project.getDomainGeometry()->getProject();
    }
    SelectionSetsContainer* root() const { return geometryProject()->getSelectionSets().getRoot(); }
    // Reads the section below the root; true when the stream went on past it to the element
    // that follows it.
    bool read(const QByteArray& section)
    {
        // The element "after" is the probe for the stream position: it is the next start element
        // only if the reader stopped exactly at the end of the section.
        const QByteArray xml = "<objects><objectSection><setSection version=\"quon_1.4\">" + section
            + "</setSection><after/></objectSection></objects>";
        QXmlStreamReader reader(xml);
        // Descends through objects and objectSection and stops with the stream on the start of
        // setSection, where the reader is called.
        while (reader.readNextStartElement() && reader.name() != QLatin1String("setSection")) { }
        ZriSetSectionReader::readSetSection(driver, root(), reader);
        // Taken before the stream is moved again, since the next step could raise an error of its
        // own.
        error = reader.errorString();
        return reader.readNextStartElement() && reader.name() == QLatin1String("after");
    }
    SmartSetContainer* smartSet(const QString& id) const
    {
        // Null both for an unknown identifier and for a set that is not smart; tests that need the
        // difference look the set up directly as well.
        return dynamic_cast<SmartSetContainer*>(
            geometryProject()->getSelectionSets().findSelectionSet(id));
    }

    QString error;
};

QByteArray nestedContainers(int depth)
{
    // The elements are balanced, so the text is well-formed at any depth and a failure can come
    // from the depth alone.
    return QByteArray("<container ID=\"n\" name=\"N\">").repeated(depth)
        + QByteArray("</container>").repeated(depth);
}

} // namespace

class TestZriSetSection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and every data row, so no row sees the
    // singletons of the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void setsAndTheirMembers_data()
    {
        QTest::addColumn<QString>("idNamespace");
        QTest::newRow("plain identifiers") << QString();
        // The objects of the file carry the namespace, those of the project do not.
        QTest::newRow("import namespace") << QStringLiteral("ns");
    }

    void setsAndTheirMembers()
    {
        QFETCH(QString, idNamespace);
        Context context(idNamespace);
        // The double space between w1 and w2 must not produce an empty member. The last container
        // has a file name but no name or content: it becomes an empty set with the default name
        // newSelectionSet.
        QVERIFY(context.read("<set>w1 other</set>"
                             "<container ID=\"1\" name=\"Walls\">"
                             "<set>w1  w2 comp walls ghost skipped</set>"
                             "<container ID=\"s\" name=\"Sub\"/>"
                             "</container>"
                             "<container ID=\"f\" fn=\"123.set.xml\"/>"));
        // Expected members of the file are qualified like those in Context, while "other" stands
        // bare in the expected text.
        const auto id = [&idNamespace](const QString& text) {
            return datamodelZri::qualifyId(text, idNamespace);
        };
        // Plain containers, unknown and skipped objects are no members.
        QCOMPARE(describe(context.root()),
            QStringLiteral("%1 other Walls{%1 %2 %3 Sub{}} newSelectionSet{}")
                .arg(id("w1"), id("w2"), id("comp")));
        // The section says ID "1"; the set is found under "set-1" through the mapping entered by
        // Context.
        SelectionSetsContainer* walls
            = context.geometryProject()->getSelectionSets().findSelectionSet("set-1");
        QVERIFY(walls);
        QCOMPARE(walls->getState(), 1);
        QCOMPARE(context.root()->getState(), 1);
        QVERIFY(!dynamic_cast<SmartSetContainer*>(walls));
        QVERIFY(context.geometryProject()->getRepository()->getObject("set-1"));
    }

    void smartSetsAndTheirRules()
    {
        Context context;
        // The smart attribute is tried with blanks and capitals, as "1", as "true" and as "yes".
        // The first rule item stands outside any smartSet and must not turn up among the rules of
        // a set.
        QVERIFY(context.read(
            "<container ID=\"10\" name=\"Smart\" smart=\" TRUE \" created=\"2020-01-02T03:04:05\" "
            "updated=\"2021-06-07T08:09:10\"/>"
            "<container ID=\"11\" name=\"Plain\" smart=\"yes\"/>"
            "<container ID=\"12\" name=\"Twin A\" smart=\"1\"/>"
            "<container ID=\"13\" name=\"\" smart=\"true\"/>"
            "<container ID=\"12\" name=\"Twin B\" smart=\"true\"/>"
            "<smRuleList>"
            "<ruleItem type=\"container\" cID=\"before\"/>"
            "<smartSet ID=\"10\">"
            "<groupConfig maxItems=\"3\" cutParts=\"false\" interval=\"2.5\"/>"
            "<ruleItem type=\"proplist\"><prop name=\"Height\" type=\"xs:double\"/>"
            "<prop name=\"Odd\" type=\"xs:weird\"/></ruleItem>"
            "<ruleItem type=\"filter\"><filter pName=\"Name\" pType=\"xs:string\" "
            "pattern=\"Wall*\"/><filter pName=\"H\" pType=\"xs:double\" pattern=\"~~ 5\"/>"
            "</ruleItem>"
            "<ruleItem type=\"sorcery\"><prop name=\"X\" type=\"xs:int\"/></ruleItem>"
            "<ruleItem type=\"container\" cID=\"1\"/>"
            "</smartSet>"
            "<smartSet ID=\"11\"><ruleItem type=\"container\" cID=\"plain\"/></smartSet>"
            "<smartSet ID=\"12\"><ruleItem type=\"container\" cID=\"twin\"/></smartSet>"
            "</smRuleList>"));

        SmartSetContainer* smart = context.smartSet("10");
        QVERIFY(smart);
        QCOMPARE(smart->getName(), QStringLiteral("Smart"));
        QCOMPARE(smart->getCreated(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(smart->getUpdated(), QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10)));
        // The grouping settings of the file are not taken over.
        const domainGeometry3D::GroupByPropertyListConfig defaults;
        // Compared with a default-constructed configuration rather than fixed numbers, so the test
        // does not depend on what the defaults are.
        QCOMPARE(smart->getConfig().maxItems, defaults.maxItems);
        QCOMPARE(smart->getConfig().considerParts, defaults.considerParts);
        QCOMPARE(smart->getConfig().intervalSize, defaults.intervalSize);

        // In file order; the rule of an unknown type is passed over.
        const auto& rules = smart->getRules();
        // Set 10 has four rule items; without "sorcery" three remain, and the container rule moves
        // up to index 2.
        QCOMPARE(int(rules.size()), 3);
        const auto* properties = dynamic_cast<domainGeometry3D::RulePropertyList*>(rules[0].get());
        QVERIFY(properties);
        // A property of an unknown type is not dropped like an unknown rule: it stays in the list
        // with DataTypeUnknown.
        QCOMPARE(properties->getProperties(),
            QList<model::PropertyTypeKey>({model::PropertyTypeKey("Height", model::DataTypeDouble),
                model::PropertyTypeKey("Odd", model::DataTypeUnknown)}));
        const auto* filter = dynamic_cast<domainGeometry3D::RuleFilter*>(rules[1].get());
        QVERIFY(filter);
        QCOMPARE(filter->getFilterItems().size(), 2);
        QCOMPARE(filter->getFilterItems().at(0).getPattern(), QStringLiteral("Wall*"));
        QCOMPARE(filter->getFilterItems().at(0).getKey(),
            model::PropertyTypeKey("Name", model::DataTypeString));
        // A pattern is kept as written, whatever its operators; it is judged when evaluated.
        QCOMPARE(filter->getFilterItems().at(1).getPattern(), QStringLiteral("~~ 5"));
        // The container of a rule is named as written, never mapped.
        const auto* container = dynamic_cast<domainGeometry3D::RuleContainer*>(rules[2].get());
        QVERIFY(container);
        // Context maps "1" to "set-1", so finding "1" here proves that the mapping was not
        // applied.
        QCOMPARE(container->getLinkedContainerId(), QStringLiteral("1"));

        // "yes" makes a plain set, whose rules go nowhere.
        QVERIFY(!context.smartSet("11"));
        QVERIFY(context.geometryProject()->getSelectionSets().findSelectionSet("11"));
        // A repeated identifier is numbered for the set read last, which takes no other's
        // place: the rules of the identifier go to the set read first under it.
        QCOMPARE(describe(context.root()),
            QStringLiteral("Smart{} Plain{} Twin A{} newSmartSet{} Twin B{}"));
        // The children are in file order, with the nameless set at index 3, so the twins are at 2
        // and 4.
        const QList<model::IContainerObject*> sets = context.root()->getChildren();
        auto* twinA = dynamic_cast<SmartSetContainer*>(sets.at(2));
        auto* twinB = dynamic_cast<SmartSetContainer*>(sets.at(4));
        QVERIFY(twinA);
        QVERIFY(twinB);
        QCOMPARE(twinA->getID(), QStringLiteral("12"));
        QCOMPARE(twinB->getID(), QStringLiteral("12:2"));
        QVERIFY(context.geometryProject()->getSelectionSets().findSelectionSet("12") == twinA);
        QVERIFY(context.geometryProject()->getSelectionSets().findSelectionSet("12:2") == twinB);
        QCOMPARE(int(twinA->getRules().size()), 1);
        QVERIFY(twinB->getRules().empty());
        QVERIFY(!smart->getCreated().isNull());
        // Without a created attribute the date stays null instead of becoming the time of the
        // import.
        QVERIFY(twinA->getCreated().isNull());
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("section");
        // A null text means that the tree is not compared; an empty one that is not null would
        // demand a root without content.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<bool>("readsThrough");
        QTest::addColumn<QString>("error");
        // An unknown element is skipped with all it contains: the container in foo and w1 in bar
        // disappear, while w2, which follows bar, is still read.
        QTest::newRow("unknown elements")
            << QByteArray("<foo><container ID=\"in-foo\" name=\"Hidden\"/></foo>"
                          "<container ID=\"a\" name=\"A\"><bar><set>w1</set></bar><set>w2</set>"
                          "</container>")
            << "A{w2}" << true << QString();
        // A set is never a member: a set naming itself, or one of its own name below it,
        // would hold itself.
        QTest::newRow("set nested in itself by identifier")
            << QByteArray("<container ID=\"a\" name=\"A\"><set>a</set>"
                          "<container ID=\"a\" name=\"A2\"><set>a w1</set></container>"
                          "</container><set>a</set>")
            << "A{A2{w1}}" << true << QString();
        // Empty lists and lists of white space add nothing, and unresolved names do not stop the
        // names after them.
        QTest::newRow("unknown and skipped members")
            << QByteArray("<set>ghost skipped  w1 </set><set/><set>\n</set>") << "w1" << true
            << QString();
        // Context appends the end tag of the section while set is still open, hence the mismatch.
        // The container made before the error stays, but the unfinished member list is not
        // applied.
        QTest::newRow("truncated") << QByteArray("<container ID=\"a\" name=\"A\"><set>w1") << "A{}"
                                   << false << "Opening and ending tag mismatch.";
        // The 600 levels exceed what the reader accepts. How much of the tree is left behind is
        // not laid down, so the tree is null here.
        QTest::newRow("nested too deeply") << nestedContainers(600) << QString() << false
                                           << "Selection sets are nested too deeply.";
    }

    void badInput()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, tree);
        QFETCH(bool, readsThrough);
        QFETCH(QString, error);
        Context context;
        QCOMPARE(context.read(section), readsThrough);
        QCOMPARE(context.error, error);
        if (!tree.isNull())
            QCOMPARE(describe(context.root()), tree);
    }

    void withoutRootTheSectionIsPassedOver()
    {
        Context context;
        QXmlStreamReader reader(QByteArray(
            "<setSection><container ID=\"a\" name=\"A\"><set>w1</set></container></setSection>"));
        // The reader expects the stream on the start element of the section.
        reader.readNextStartElement();
        ZriSetSectionReader::readSetSection(context.driver, nullptr, reader);
        // Without a root the section still has to be consumed, so that a caller can go on with the
        // element that follows.
        QVERIFY(reader.isEndElement());
        QVERIFY(!reader.hasError());
        QVERIFY(!context.geometryProject()->getSelectionSets().findSelectionSet("a"));
    }
};

VELMAR_TEST(TestZriSetSection)

#include "tst_zrisetsection.moc"
