/*
 * Tests the rule-driven operators that delete or merge the geometric elements of a model, and the
 * post-processor that runs such operators from an XML configuration. A typical test builds a small
 * model with Site, fills an operator's rules from XML text or sets its flags directly, hands it
 * the elements to work on and calls run. It then compares the ids left in the repository, the
 * child order of the containers and the recorded messages. Elements are addressed by string ids
 * throughout, because an operator may destroy the objects that earlier pointers referred to.
 * Singleton state is reset before each test function, so property types created in one do not
 * reach the next.
 */
#include "scriptharness.h"

#include <domainBim/objectdeleter.h>
#include <domainBim/objectmerger.h>
#include <domainBim/postprocessor.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/repository.h>

#include <basic/progress.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using domainBim::ObjectDeleter;
using domainBim::ObjectMerger;
using domainBim::PostProcessor;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Stands in for the progress display and keeps the reported texts in order. The order matters,
// since tests take the last line as the summary of a run, for example "1 objects merged.".
class Messages : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    void status(const QString& text) override { statuses << text; }
    QStringList lines;
    QStringList statuses;
};

// A geometry project with one model lent to it for post-processing, as an importer does.
struct Site
{
    // The model stays owned by this object; the project receives a plain pointer to it. A test
    // that needs the model as a regular member of the project has to withdraw this pointer first.
    Site()
        : project(std::make_unique<Project>(&global))
        , model(std::make_unique<Model>(QStringLiteral("M")))
    {
        global.addProject(project.get());
        project->setPostProcessModel(model.get());
    }

    ~Site()
    {
        // The lent pointer is withdrawn while both objects still exist, and the project goes
        // before the model. In the reverse order the project would for a time hold a pointer to a
        // destroyed model.
        project->setPostProcessModel(nullptr);
        project.reset();
        model.reset();
    }

    // A null parent places the container directly below the model's root. The id doubles as the
    // name, and registration in the repository is what lets the other helpers find the container
    // by its id.
    GeometricContainer* container(model::IContainer* parent, const QString& id, bool composite)
    {
        auto* container = new GeometricContainer(parent ? parent : model->getRoot(), id, id);
        container->setComposite(composite);
        model->getRepository()->addObject(container);
        return container;
    }

    // A unit square of two triangles at x, registered, with the layer value when given.
    Surface* square(
        model::IContainer* parent, const QString& id, double x, const QString& layer = QString())
    {
        auto* surface = new Surface(parent, id, id);
        // The corners run counter-clockwise and the triangles 0-1-2 and 0-2-3 share the diagonal
        // 0-2. Each square thus adds two triangles, which gives the expected 6 after three squares
        // are merged.
        surface->setTriangles(
            {Point(x, 0, 0), Point(x + 1, 0, 0), Point(x + 1, 1, 0), Point(x, 1, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        // Without a layer argument no Layer property is created at all, so text() reports it as
        // missing rather than as an empty string.
        model->getRepository()->addObject(surface);
        if (!layer.isEmpty())
            set(id, QStringLiteral("Layer"), layer);
        return surface;
    }

    // Stores a value under the element's id; a second call with the same name and type replaces
    // the first, which tests use to change a value for one element of a series. Property types
    // made here are inheritable, so a value set on a container also counts for the elements below
    // it.
    void set(const QString& id, const QString& name, const QVariant& value,
        int dataType = model::DataTypeString)
    {
        model->getRepository()->setProperty(id,
            model::PropertyType::createTypedProperty(name, dataType, 1, QString(), true, value));
    }

    // The data type is part of the lookup: a Guid stored as DataTypeID has to be read with that
    // type too. The marker for a missing property keeps it distinct from a property with an empty
    // value.
    QString text(const QString& id, const QString& name, int dataType = model::DataTypeString) const
    {
        const model::IProperty* value = model->getRepository()->getProperty(id, name, dataType);
        return value ? value->getValue().toString() : QStringLiteral("<none>");
    }

    bool has(const QString& id) const { return model->getRepository()->getObject(id); }

    // The list is copied through iterators because a QList of derived pointers does not convert to
    // a QList of base pointers, while each single pointer does.
    QList<model::IObject*> elements() const
    {
        QList<domainGeometry3D::GeometricElement*> found;
        domainGeometry3D::collectGeometricElements(model->getRoot(), found);
        return QList<model::IObject*>(found.cbegin(), found.cend());
    }

    // Prepares the operator as the post-processor does.
    void prepare(domainBim::ObjectSelector& selector)
    {
        selector.setModel(model.get());
        selector.setObjects(elements());
        selector.setProgress(&messages);
    }

    // Gives the ids in child order, so a comparison checks the position of a result as well as its
    // presence. Each child is expected to be a model::Element.
    QStringList childIds(const model::IContainer* container) const
    {
        QStringList ids;
        for (model::IContainerObject* child : container->getChildren())
            ids << dynamic_cast<model::Element*>(child)->getID();
        return ids;
    }

    // The project is constructed with the address of global, so global has to be declared first;
    // members are destroyed in reverse order, which also lets it outlive the project.
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<Project> project;
    std::unique_ptr<Model> model;
    Messages messages;
};

// Reads the operator of the XML text, standing on its start element.
bool readOperator(domainBim::ObjectSelector& selector, const QString& xml)
{
    // Skips ahead to the first start element, which must be the operator's own, because readRules
    // expects the reader to stand there.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    const bool allKept = selector.readRules(reader);
    // readRules has to leave the reader on the end tag of the same element, so that a caller
    // reading several operators in a row can go on behind it. True therefore means two things: the
    // element was consumed exactly, and no rule group was dropped.
    if (!reader.isEndElement() || reader.name() != selector.getElementName())
        return false;
    return allKept;
}

// The texts go into the XML unescaped. The greater-than sign of a pattern such as ">2.5" is legal
// in an attribute value, but a less-than sign, an ampersand or a double quote would break the
// document. The three-argument form of arg replaces all markers in one pass, so a percent sign in
// a pattern is left alone.
QString rule(const QString& name, const QString& dataType, const QString& pattern)
{
    return QStringLiteral("<rule pname=\"%1\" pdatatype=\"%2\" pattern=\"%3\"/>")
        .arg(name, dataType, pattern);
}

// Several rules are passed as one concatenated string and become siblings in the group; an empty
// string gives a group without rules.
QString group(const QString& name, const QString& rules)
{
    return QStringLiteral("<rulegroup name=\"%1\">%2</rulegroup>").arg(name, rules);
}

} // namespace

// Covers the reading of rules and the selection by them, using ObjectDeleter as the operator
// because a selected element is then simply gone from the repository.
class TestObjectSelector : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row, so rows cannot
    // influence each other. The call in cleanupTestCase clears what the last one left behind.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void groupsWithAnInvalidRuleAreDropped()
    {
        Site site;
        ObjectDeleter deleter(site.project.get());
        // The flag value has a leading blank and capitals and must still read as true. The second
        // group has one complete rule and one without a pattern, which costs the whole group and
        // makes the reader report false. The group without rules is kept, and the unknown element
        // is passed over.
        const QString xml = QStringLiteral("<delete removeEmptyContainer=\" TRUE\">")
            + group("helpers", rule("Layer", "xs:string", "Helper"))
            + group("incomplete",
                rule("Layer", "xs:string", "Door")
                    + QStringLiteral("<rule pname=\"Kind\" pdatatype=\"xs:string\"/>"))
            + QStringLiteral("<rulegroup name=\"none\"/><other/></delete>");
        QVERIFY(!readOperator(deleter, xml));
        QVERIFY(deleter.removeEmptyContainer);
        QCOMPARE(deleter.getRuleGroups().size(), 2);
        QCOMPARE(deleter.getRuleGroups().at(0).name, QStringLiteral("helpers"));
        QCOMPARE(deleter.getRuleGroups().at(1).name, QStringLiteral("none"));
        QVERIFY(deleter.getRuleGroups().at(1).rules.isEmpty());

        // The dropped group selects nothing; the empty group neither.
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.square(level, QStringLiteral("h"), 0, QStringLiteral("Helper"));
        site.square(level, QStringLiteral("d"), 1, QStringLiteral("Door"));
        // With Kind present, d satisfies everything the incomplete group names. If just the broken
        // rule had been dropped instead of the group, the remaining Layer rule would select d and
        // the check below would fail.
        site.set(QStringLiteral("d"), QStringLiteral("Kind"), QStringLiteral("Leaf"));
        site.prepare(deleter);
        QSet<model::Element*> created;
        // The first argument of run switches the rules on: true limits the run to the listed
        // elements that match a group, false takes every listed element.
        QVERIFY(deleter.run(true, created));
        QVERIFY(!site.has(QStringLiteral("h")));
        QVERIFY(site.has(QStringLiteral("d")));
        QVERIFY(site.messages.lines.contains(QStringLiteral("1 objects deleted.")));
    }

    // Each row gives the rule groups and the ids expected to go, judged against the elements w1,
    // w2 and h that the test function below builds.
    void rulesSelectElements_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("deleted");
        // With rules switched on, an empty rule list selects nothing rather than everything.
        QTest::newRow("no groups") << QString() << QStringList();
        // The first group matches w1 and w2. The blank in the second pattern separates
        // alternatives, so it matches w1 and h. w1 is hit by both groups but counted once, giving
        // 3 deleted objects and not 4.
        QTest::newRow("groups are alternatives, each element once")
            << group("a", rule("Layer", "xs:string", "Wall*"))
                + group("b", rule("Layer", "xs:string", "WallA Helper"))
            << QStringList {"w1", "w2", "h"};
        // w1 has the layer WallA and the storey EG. w2 passes the layer rule but its storey is OG,
        // and h fails already at the layer.
        QTest::newRow("rules of a group are all required")
            << group("a", rule("Layer", "xs:string", "Wall*") + rule("Storey", "xs:string", "EG"))
            << QStringList {"w1"};
        // The pattern is filled from the tested element itself: w2 has Copy and Layer both set to
        // WallB and matches, while w1 compares Other with WallA and h has no Copy.
        QTest::newRow("a placeholder takes the element's other value")
            << group("a", rule("Layer", "xs:string", "[[Copy]]")) << QStringList {"w2"};
        // Zone is set on the container L alone, yet all three squares below it match.
        QTest::newRow("a value inherited from the container counts")
            << group("a", rule("Zone", "xs:string", "North")) << QStringList {"w1", "w2", "h"};
        // The heights are 2.0 for w1 and 3.0 for w2, so one of them passes 2.5; h has no Height
        // and does not match.
        QTest::newRow("numbers compare as numbers")
            << group("a", rule("Height", "xs:double", ">2.5")) << QStringList {"w2"};
        // Even a pattern that accepts any text selects nothing when the data type name is not
        // recognised. The group itself stays valid, as the test function requires readOperator to
        // succeed for every row.
        QTest::newRow("an unknown datatype never matches")
            << group("a", rule("Layer", "xs:text", "*")) << QStringList();
        QTest::newRow("a missing placeholder value fails the rule")
            << group("a", rule("Layer", "xs:string", "[[Missing]]")) << QStringList();
    }

    void rulesSelectElements()
    {
        QFETCH(QString, groups);
        QFETCH(QStringList, deleted);
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.set(QStringLiteral("L"), QStringLiteral("Zone"), QStringLiteral("North"));
        site.square(level, QStringLiteral("w1"), 0, QStringLiteral("WallA"));
        site.square(level, QStringLiteral("w2"), 1, QStringLiteral("WallB"));
        site.square(level, QStringLiteral("h"), 2, QStringLiteral("Helper"));
        site.set(QStringLiteral("w1"), QStringLiteral("Storey"), QStringLiteral("EG"));
        site.set(QStringLiteral("w2"), QStringLiteral("Storey"), QStringLiteral("OG"));
        site.set(QStringLiteral("w2"), QStringLiteral("Copy"), QStringLiteral("WallB"));
        site.set(QStringLiteral("w1"), QStringLiteral("Copy"), QStringLiteral("Other"));
        site.set(QStringLiteral("w1"), QStringLiteral("Height"), 2.0, model::DataTypeDouble);
        site.set(QStringLiteral("w2"), QStringLiteral("Height"), 3.0, model::DataTypeDouble);

        ObjectDeleter deleter(site.project.get());
        QVERIFY(readOperator(deleter, QStringLiteral("<delete>%1</delete>").arg(groups)));
        site.prepare(deleter);
        QSet<model::Element*> created;
        // The result of run tells whether anything was selected, so a run that matches nothing
        // returns false.
        QCOMPARE(deleter.run(true, created), !deleted.isEmpty());
        for (const QString& id : QStringList {"w1", "w2", "h"})
            QCOMPARE(site.has(id), !deleted.contains(id));
        // A run without a match reports exactly these two lines. Otherwise just the last line is
        // compared, which carries the count.
        if (deleted.isEmpty()) {
            QCOMPARE(site.messages.lines,
                QStringList({"Start deleting objects ...", "No object matches rules."}));
        } else {
            QCOMPARE(site.messages.lines.last(),
                QStringLiteral("%1 objects deleted.").arg(deleted.size()));
        }
    }

    // A placeholder's value stands for itself: only the element whose layer is literally the
    // value goes, whatever pattern characters the value holds.
    void placeholderValuesAreTakenLiterally_data()
    {
        // If the inserted value were read as a pattern, these rows would hit other elements too:
        // "*" everything, "Wall?" both w1 and w2, "Other WallA" w1 as an alternative, and "!WallA"
        // elements such as h.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("deleted");
        const QStringList literal {"lit"};
        QTest::newRow("any") << "*"
                             << "[[Copy]]" << literal;
        QTest::newRow("one character") << "Wall?"
                                       << "[[Copy]]" << literal;
        QTest::newRow("bracket") << "["
                                 << "[[Copy]]" << literal;
        QTest::newRow("blank") << "Other WallA"
                               << "[[Copy]]" << literal;
        QTest::newRow("operator") << "!WallA"
                                  << "[[Copy]]" << literal;
        QTest::newRow("quotes") << "\"Helper\""
                                << "[[Copy]]" << literal;
        // The star comes from the rule and not from the value, so it keeps its meaning: Wall
        // followed by anything matches WallA, WallB and also the bare Wall of the fourth element.
        QTest::newRow("wildcard of the pattern itself")
            << "Wall"
            << "[[Copy]]*" << QStringList {"w1", "w2", "lit"};
    }

    void placeholderValuesAreTakenLiterally()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QStringList, deleted);
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.square(level, QStringLiteral("w1"), 0, QStringLiteral("WallA"));
        site.square(level, QStringLiteral("w2"), 1, QStringLiteral("WallB"));
        site.square(level, QStringLiteral("h"), 2, QStringLiteral("Helper"));
        site.square(level, QStringLiteral("lit"), 3, value);
        // All four elements carry the same Copy value, so each is a candidate if the value were
        // expanded as a pattern; only the layer of lit equals it character for character.
        for (const QString& id : QStringList {"w1", "w2", "h", "lit"})
            site.set(id, QStringLiteral("Copy"), value);
        ObjectDeleter deleter(site.project.get());
        QString xml;
        // The stream writer escapes attribute values, unlike the rule helper above, so any pattern
        // in the data table yields well-formed XML.
        QXmlStreamWriter escaped(&xml);
        escaped.writeStartElement(QStringLiteral("delete"));
        escaped.writeStartElement(QStringLiteral("rulegroup"));
        escaped.writeAttribute(QStringLiteral("name"), QStringLiteral("a"));
        escaped.writeStartElement(QStringLiteral("rule"));
        escaped.writeAttribute(QStringLiteral("pname"), QStringLiteral("Layer"));
        escaped.writeAttribute(QStringLiteral("pdatatype"), QStringLiteral("xs:string"));
        escaped.writeAttribute(QStringLiteral("pattern"), pattern);
        // Closes the three elements still open, innermost first; without it the reader would not
        // reach the end tag that readOperator checks for.
        escaped.writeEndDocument();
        QVERIFY(readOperator(deleter, xml));
        site.prepare(deleter);
        QSet<model::Element*> created;
        QVERIFY(deleter.run(true, created));
        // An element must be either present or listed as deleted, so the two flags have to differ.
        // The id is given as the failure text because the loop hides which element failed.
        for (const QString& id : QStringList {"w1", "w2", "h", "lit"})
            QVERIFY2(site.has(id) != deleted.contains(id), qPrintable(id));
    }

    // With a model set, the elements still leave every domain of the project: the schedule's
    // task keeps no link to a deleted wall.
    void deletionThroughAModelLeavesNoLinkInAnotherDomain()
    {
        bimTestSupport::ScriptProject scripted;
        bimTestSupport::ScriptFixture& fixture = scripted.fixture;
        ObjectDeleter deleter(fixture.geometry);
        // The deleter gets the model and a single element, with no progress object, so run also
        // has to work when nobody listens to its messages.
        deleter.setModel(fixture.model);
        deleter.setObjects({fixture.w1});
        QSet<model::Element*> created;
        QVERIFY(deleter.run(false, created));
        QVERIFY(!fixture.model->getRepository()->getObject(QStringLiteral("w1")));
        QSet<model::IObject*> linked;
        fixture.activities->getLinkSet()->getLinkedObjects(fixture.t1, linked);
        // Comparing the whole set checks both sides: the link to w1 is gone, and the task's link
        // to w2 has survived.
        QCOMPARE(linked, QSet<model::IObject*> {fixture.w2});
    }

    void withoutRulesEveryListedElementGoesWithWhatHangsBelowIt()
    {
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        Surface* wall = site.square(level, QStringLiteral("wall"), 0);
        // A part below the wall, not listed itself: it must not outlive its parent.
        site.square(wall, QStringLiteral("part"), 0);
        site.square(level, QStringLiteral("other"), 1);
        ObjectDeleter deleter(site.project.get());
        site.prepare(deleter);
        // Replaces the list set by prepare, so the order of these two calls matters. The wall is
        // listed twice on purpose: duplicates are counted once, and the part that goes along with
        // it is not counted, so both messages say 1 although two elements leave the repository.
        deleter.setObjects({wall, wall});
        QSet<model::Element*> created;
        QVERIFY(deleter.run(false, created));
        QVERIFY(!site.has(QStringLiteral("wall")));
        QVERIFY(!site.has(QStringLiteral("part")));
        QCOMPARE(site.childIds(level), QStringList {"other"});
        QVERIFY(site.messages.lines.contains(QStringLiteral("1 objects to delete ...")));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("1 objects deleted."));

        // An empty list is reported with its own text and a false result, distinct from the case
        // where rules are given but match nothing.
        deleter.setObjects({});
        QVERIFY(!deleter.run(false, created));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("No objects selected."));
    }
};

// Covers how ObjectMerger groups surfaces by their container, names and places the result, and
// decides which property values it carries over.
class TestObjectMerger : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void surfacesOfAContainerBecomeOne()
    {
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        GeometricContainer* walls = site.container(level, QStringLiteral("C"), false);
        // The three squares get different layers, the same Fire value and, after s2 is changed
        // below, differing storeys. With keepCommonProps on, Fire is therefore the one value that
        // may pass to the result.
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("s%1").arg(i);
            site.square(walls, id, i, QStringLiteral("Wall%1").arg(i));
            site.set(id, QStringLiteral("Storey"), QStringLiteral("EG"));
        }
        site.set(QStringLiteral("s2"), QStringLiteral("Storey"), QStringLiteral("OG"));
        for (int i = 1; i <= 3; ++i)
            site.set(QStringLiteral("s%1").arg(i), QStringLiteral("Fire"), QStringLiteral("F90"));
        // The single surface of its container has no partner, and replaceContainer is off, so it
        // has to stay as it is.
        site.square(level, QStringLiteral("single"), 5);

        ObjectMerger merger(site.project.get());
        merger.keepCommonProps = true;
        site.prepare(merger);
        QSet<model::Element*> created;
        QVERIFY(merger.run(false, created));
        // The result is a child of the container whose surfaces it replaces, and its id is the
        // container's id with "-:-merged" appended.
        QCOMPARE(site.childIds(walls), QStringList {"C-:-merged"});
        QCOMPARE(site.childIds(level), QStringList({"C", "single"}));
        const QString merged = QStringLiteral("C-:-merged");
        QCOMPARE(site.text(merged, QStringLiteral("zrMergedIDs")), QStringLiteral("s1;s2;s3"));
        QCOMPARE(site.text(merged, QStringLiteral("Fire")), QStringLiteral("F90"));
        // Copying a value leaves the project-wide type as it was.
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("Fire"), model::DataTypeString)
                    ->isInheritable());
        QCOMPARE(site.text(merged, QStringLiteral("Storey")), QStringLiteral("<none>"));
        QCOMPARE(site.text(merged, QStringLiteral("Layer")), QStringLiteral("<none>"));
        for (const QString& id : QStringList {"s1", "s2", "s3"})
            QVERIFY(!site.has(id));
        auto* surface = dynamic_cast<Surface*>(site.model->getRepository()->getObject(merged));
        QVERIFY(surface);
        // Three squares of two triangles each: merging keeps all triangles and removes none.
        QCOMPARE(surface->getTriangleCount(), 6);
        QVERIFY(surface->getEdgeCount() > 0);
        QCOMPARE(created, QSet<model::Element*> {surface});
        // Counts the candidates before merging: s1 to s3 in C and single in L make 4 objects in 2
        // containers, though C alone yields a merged result.
        QVERIFY(
            site.messages.lines.contains(QStringLiteral("4 objects in 2 containers to go ...")));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("1 objects merged."));
        // The merged ids describe this one surface, so unlike Fire their property type must not be
        // inheritable. The display name differs from the lookup name by a colon.
        const model::PropertyType* type = model::PropertyType::lookupByName(
            QStringLiteral("zrMergedIDs"), model::DataTypeString);
        QVERIFY(type && !type->isInheritable());
        QCOMPARE(type->getDisplayName(), QStringLiteral("zr:MergedIDs"));
    }

    // Moving a single surface up into its container's place is not counted as a merge, so the
    // count is 0 in that row although run still returns true.
    void aResultTakesThePlaceOfItsCompositeContainer_data()
    {
        QTest::addColumn<int>("surfaces");
        QTest::addColumn<QString>("merged");
        QTest::newRow("merged surfaces") << 2 << QStringLiteral("1 objects merged.");
        QTest::newRow("a single surface") << 1 << QStringLiteral("0 objects merged.");
    }

    void aResultTakesThePlaceOfItsCompositeContainer()
    {
        QFETCH(int, surfaces);
        QFETCH(QString, merged);
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        // The siblings B, D and A are deliberately not in alphabetical order, with D in the
        // middle. A result that was appended or sorted instead of put into D's old position would
        // change the expected order.
        site.container(level, QStringLiteral("B"), false);
        GeometricContainer* door = site.container(level, QStringLiteral("D"), true);
        door->setName(QStringLiteral("Door"));
        site.set(
            QStringLiteral("D"), QStringLiteral("Guid"), QStringLiteral("g-1"), model::DataTypeID);
        site.container(level, QStringLiteral("A"), false);
        for (int i = 1; i <= surfaces; ++i)
            site.square(door, QStringLiteral("p%1").arg(i), i, QStringLiteral("Leaf"));
        // A composite container at the top level stays.
        GeometricContainer* top = site.container(nullptr, QStringLiteral("T"), true);
        site.square(top, QStringLiteral("t1"), 0);

        ObjectMerger merger(site.project.get());
        merger.replaceContainer = true;
        site.prepare(merger);
        QSet<model::Element*> created;
        QVERIFY(merger.run(false, created));
        QCOMPARE(site.childIds(level), QStringList({"B", "D", "A"}));
        // The id D now belongs to a surface instead of the container, so references by id still
        // resolve. Its name Door comes from the container, not from the parts.
        auto* surface = dynamic_cast<Surface*>(site.model->getRepository()->getObject("D"));
        QVERIFY(surface);
        QCOMPARE(surface->getParent(), level);
        QCOMPARE(surface->getName(), QStringLiteral("Door"));
        QVERIFY(surface->getEdgeCount() > 0);
        // The container's own values stay with its identifier.
        QCOMPARE(site.text("D", "Guid", model::DataTypeID), QStringLiteral("g-1"));
        // Two parts make a new surface that lists p1;p2 and, with keepCommonProps left off, drops
        // even their common layer. A single part is carried over with its own values, so it keeps
        // Leaf and has no list of merged ids.
        QCOMPARE(site.text("D", "zrMergedIDs"),
            surfaces == 2 ? QStringLiteral("p1;p2") : QStringLiteral("<none>"));
        QCOMPARE(site.text("D", "Layer"),
            surfaces == 2 ? QStringLiteral("<none>") : QStringLiteral("Leaf"));
        QCOMPARE(site.childIds(top), QStringList {"t1"});
        QCOMPARE(site.messages.lines.last(), merged);
    }

    void withoutAModelTheProjectsModelsAreMerged()
    {
        Site site;
        // Takes the model back from post-processing and adds it to the project's own list. The
        // merger gets no model here and has to find the surfaces through the project.
        site.project->setPostProcessModel(nullptr);
        site.project->addModel(site.model.get());
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.square(level, QStringLiteral("a"), 0, QStringLiteral("Wall"));
        site.square(level, QStringLiteral("b"), 1, QStringLiteral("Wall"));
        site.set(QStringLiteral("a"), QStringLiteral("Storey"), QStringLiteral("EG"));
        site.set(QStringLiteral("b"), QStringLiteral("Storey"), QStringLiteral("OG"));

        ObjectMerger merger(site.project.get());
        // Set to true beforehand so that the "0" read from the XML is shown to overwrite it. The
        // value "yes" does not count as true, hence skipClosed stays off.
        merger.keepCommonProps = true;
        QVERIFY(readOperator(merger,
            QStringLiteral("<merge replaceContainer=\"1\" keepCommonProps=\"0\" skipClosed=\"yes\">"
                           "</merge>")));
        QVERIFY(merger.replaceContainer && !merger.keepCommonProps && !merger.skipClosed);
        QString written;
        QXmlStreamWriter writer(&written);
        writer.writeStartElement(merger.getElementName());
        merger.writeAttributes(writer);
        writer.writeEndElement();
        // Flags are written back normalised to 1 or 0, so the "yes" that was read comes out as
        // "0".
        QCOMPARE(written,
            QStringLiteral(
                "<merge replaceContainer=\"1\" keepCommonProps=\"0\" skipClosed=\"0\"/>"));

        // Switches from the flags that were read to the ones this merge needs: the common layer
        // Wall should be kept and the differing storeys EG and OG dropped.
        merger.replaceContainer = false;
        merger.keepCommonProps = true;
        QList<domainGeometry3D::GeometricElement*> elements;
        site.project->getAllGeometricElements(elements);
        merger.setObjects(QList<model::IObject*>(elements.cbegin(), elements.cend()));
        merger.setProgress(&site.messages);
        QSet<model::Element*> created;
        QVERIFY(merger.run(false, created));
        QCOMPARE(site.childIds(level), QStringList {"L-:-merged"});
        QCOMPARE(site.text("L-:-merged", "zrMergedIDs"), QStringLiteral("a;b"));
        QCOMPARE(site.text("L-:-merged", "Layer"), QStringLiteral("Wall"));
        QCOMPARE(site.text("L-:-merged", "Storey"), QStringLiteral("<none>"));
        QVERIFY(!site.has(QStringLiteral("a")) && !site.has(QStringLiteral("b")));

        // A single surface takes the place of its composite container in a model of the list.
        GeometricContainer* door = site.container(level, QStringLiteral("D"), true);
        site.square(door, QStringLiteral("p"), 3);
        ObjectMerger replacing(site.project.get());
        replacing.replaceContainer = true;
        // Just the new surface p is listed, so the earlier result L-:-merged is not touched. D is
        // replaced in place and remains the second child.
        replacing.setObjects({site.model->getRepository()->getObject(QStringLiteral("p"))});
        QVERIFY(replacing.run(false, created));
        QCOMPARE(site.childIds(level), QStringList({"L-:-merged", "D"}));
        QVERIFY(
            dynamic_cast<Surface*>(site.model->getRepository()->getObject(QStringLiteral("D"))));
    }

    // The limit is exclusive: 9999 triangles still get edges and faces, 10000 no longer do.
    void largeResultsGetNoEdges_data()
    {
        QTest::addColumn<int>("triangles");
        QTest::addColumn<bool>("edges");
        QTest::newRow("below the limit") << 9999 << true;
        QTest::newRow("at the limit") << 10000 << false;
    }

    void largeResultsGetNoEdges()
    {
        QFETCH(int, triangles);
        QFETCH(bool, edges);
        // A strip of triangles along x.
        QVector<Point> points;
        // Column i puts its lower point at index 2i and its upper point at 2i + 1. The loop
        // creates triangles / 2 + 2 columns, enough for the highest index used: 9999 triangles
        // reach index 10000, and 10002 points exist.
        for (int i = 0; i <= triangles / 2 + 1; ++i)
            points << Point(i, 0, 0) << Point(i, 1, 0);
        QVector<quint32> indices;
        for (int t = 0; t < triangles; ++t) {
            // Integer division gives both triangles of a cell the same base. For t = 5 the base is
            // 4, and the odd branch uses the points 5, 6 and 7. The two branches order their
            // corners so that all triangles face the same way.
            const quint32 base = quint32(t / 2 * 2);
            if (t % 2)
                indices << base + 1 << base + 2 << base + 3;
            else
                indices << base << base + 2 << base + 1;
        }
        Surface surface(nullptr, QStringLiteral("s"), QStringLiteral("s"));
        surface.setTriangles(points, indices, {}, 1e-5);
        // Makes sure that no triangle was lost while the surface was filled; otherwise the row at
        // the limit could slip below it and test the wrong side.
        QCOMPARE(surface.getTriangleCount(), triangles);
        domainBim::refreshSurface(&surface);
        QCOMPARE(surface.edgesEnabled(), edges);
        QCOMPARE(surface.getEdgeCount() > 0, edges);
        QCOMPARE(surface.getFaceCount() > 0, edges);
    }

    void dwfSurfacesWithAGuidStay()
    {
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        // The file name is set on the container and found from there for its surfaces. Its
        // extension is in mixed case, so the check has to ignore case.
        site.set(QStringLiteral("L"), QStringLiteral("ImportFileName"),
            QStringLiteral("/plans/Plan.DwFx"));
        site.square(level, QStringLiteral("a"), 0);
        site.square(level, QStringLiteral("b"), 1);
        site.square(level, QStringLiteral("c"), 2);
        site.set(
            QStringLiteral("b"), QStringLiteral("Guid"), QStringLiteral("g"), model::DataTypeID);
        ObjectMerger merger(site.project.get());
        site.prepare(merger);
        QSet<model::Element*> created;
        QVERIFY(merger.run(false, created));
        // b has a Guid and is left out of the merge, while a and c are joined around it. The
        // result is appended behind b instead of taking the place of a.
        QCOMPARE(site.childIds(level), QStringList({"b", "L-:-merged"}));
        QCOMPARE(site.text("L-:-merged", "zrMergedIDs"), QStringLiteral("a;c"));
    }

    void laterMergesOfAPassKeepEarlierResults()
    {
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.square(level, QStringLiteral("w1"), 0, QStringLiteral("Wall"));
        site.square(level, QStringLiteral("w2"), 1, QStringLiteral("Wall"));
        site.square(level, QStringLiteral("r1"), 2, QStringLiteral("Roof"));
        site.square(level, QStringLiteral("r2"), 3, QStringLiteral("Roof"));
        // One set is shared by all runs of this pass. A merger adds its results to it and passes
        // over listed elements that are already in it, which is how later mergers recognise
        // earlier results.
        QSet<model::Element*> created;
        ObjectMerger walls(site.project.get());
        QVERIFY(readOperator(walls,
            QStringLiteral("<merge>%1</merge>")
                .arg(group("w", rule("Layer", "xs:string", "Wall")))));
        site.prepare(walls);
        QVERIFY(walls.run(true, created));

        // Everything is listed again; the wall result is left alone and keeps its entry.
        ObjectMerger all(site.project.get());
        site.prepare(all);
        QVERIFY(all.run(false, created));
        // L-:-merged is already taken by the walls, so the second result in the same container
        // gets the suffix -2 instead of overwriting the first in the repository.
        QCOMPARE(site.childIds(level), QStringList({"L-:-merged", "L-:-merged-2"}));
        QCOMPARE(site.text("L-:-merged", "zrMergedIDs"), QStringLiteral("w1;w2"));
        QCOMPARE(site.text("L-:-merged-2", "zrMergedIDs"), QStringLiteral("r1;r2"));
        QCOMPARE(created.size(), 2);
        QCOMPARE(site.messages.lines.last(), QStringLiteral("1 objects merged."));

        // Both surfaces left are results from this pass. Once they are passed over nothing remains
        // to merge, so run returns false with a text of its own.
        ObjectMerger none(site.project.get());
        site.prepare(none);
        QVERIFY(!none.run(false, created));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("Empty object list."));
    }
};

// Covers the way from configuration file to finished model: finding and reading the file, lending
// the model to the project, and running the operators that were read.
class TestPostProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void configurationNames()
    {
        // The kind is placed between the base name and the extension; an empty kind leaves out its
        // dot as well, giving no doubled dot.
        QCOMPARE(PostProcessor::configurationFileName(QStringLiteral("dwf")),
            QStringLiteral("ConfigImport.dwf.xml"));
        QCOMPARE(
            PostProcessor::configurationFileName(QString()), QStringLiteral("ConfigImport.xml"));
        const QStringList folders = PostProcessor::configurationFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
    }

    void aConfigurationMergesAndDeletes()
    {
        Site site;
        PostProcessor processor(site.project.get(), QStringLiteral("dwf"),
            {testSupport::dataPath(QStringLiteral("bim/postprocess/good"))});
        // The file is found and read in the constructor, so the path and the rules are available
        // before a model is set.
        QCOMPARE(processor.getConfigurationPath(),
            testSupport::dataPath(QStringLiteral("bim/postprocess/good/ConfigImport.dwf.xml")));
        QCOMPARE(processor.logRules(),
            QStringList({"Merge (Replace Container:no, Keep Common Properties: yes, Skip Closed "
                         "Objects:yes)",
                "  Rulegroup [walls]",
                "  - Rule: PropertyType ['Layer', xs:string], Pattern='Wall*'", "Delete",
                "  Rulegroup [helpers]",
                "  - Rule: PropertyType ['Layer', xs:string], Pattern='Helper'"}));

        // Site has already lent its model to the project. Clearing that first makes sure the check
        // below sees the pointer set by the processor.
        site.project->setPostProcessModel(nullptr);
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        GeometricContainer* walls = site.container(level, QStringLiteral("C"), false);
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("w%1").arg(i);
            // Adding i to the letter gives WallB, WallC and WallD for i from 1 to 3, three
            // different layers that all match the pattern Wall*.
            site.square(walls, id, i, QStringLiteral("Wall") + QChar('A' + i));
            site.set(id, QStringLiteral("Storey"), QStringLiteral("EG"));
        }
        site.square(walls, QStringLiteral("h"), 5, QStringLiteral("Helper"));
        site.square(walls, QStringLiteral("d"), 6, QStringLiteral("Door"));
        site.set(QStringLiteral("d"), QStringLiteral("Kind"), QStringLiteral("Leaf"));

        processor.setProgress(&site.messages);
        processor.setModel(site.model.get());
        QCOMPARE(site.project->getPostProcessModel(), site.model.get());
        QVERIFY(processor.run(true));
        // Setting a null model withdraws the loan from the project, so the caller has to do this
        // once the run is finished.
        processor.setModel(nullptr);
        QVERIFY(!site.project->getPostProcessModel());

        // The helper h was deleted and the three walls became one surface, while the Door square
        // matched neither group and stays. Storey is EG on all walls and is kept, as the
        // configuration asks for common properties.
        QCOMPARE(site.childIds(walls), QStringList({"d", "C-:-merged"}));
        QCOMPARE(site.text("C-:-merged", "zrMergedIDs"), QStringLiteral("w1;w2;w3"));
        QCOMPARE(site.text("C-:-merged", "Storey"), QStringLiteral("EG"));
        QVERIFY(site.messages.lines.contains(QStringLiteral("1 objects merged.")));
        QVERIFY(site.messages.lines.contains(QStringLiteral("1 objects deleted.")));
    }

    void aDamagedConfigurationAddsNothing()
    {
        Site site;
        GeometricContainer* level = site.container(nullptr, QStringLiteral("L"), false);
        site.square(level, QStringLiteral("w"), 0, QStringLiteral("Wall"));
        testSupport::ScopedPrompts prompts;
        // The answer has to be queued before the processor is created, since the constructor reads
        // the file and asks at once.
        prompts.enqueue(int(QMessageBox::Abort));
        PostProcessor damaged(site.project.get(), QStringLiteral("dwf"),
            {testSupport::dataPath(QStringLiteral("bim/postprocess/damaged"))});
        QCOMPARE(prompts.askedTitles(), QStringList {"Reading config file ..."});
        QVERIFY(prompts.askedTexts().first().startsWith(
            QStringLiteral("QXmlStreamReader has encountered an error code = ")));
        QVERIFY(damaged.getRuleKinds().isEmpty());
        QVERIFY(damaged.getConfigurationPath().isEmpty());
        damaged.setModel(site.model.get());
        // After a damaged file the processor holds no rules and no path. Running it is still a
        // success that changes nothing, so the wall must survive.
        QVERIFY(damaged.run(true));
        QVERIFY(site.has(QStringLiteral("w")));

        // The next folder's file is read instead.
        prompts.enqueue(int(QMessageBox::Abort));
        PostProcessor fallback(site.project.get(), QStringLiteral("dwf"),
            {testSupport::dataPath(QStringLiteral("bim/postprocess/damaged")),
                testSupport::dataPath(QStringLiteral("bim/postprocess/good"))});
        QCOMPARE(fallback.getRuleKinds().size(), 2);
        QVERIFY(
            fallback.getConfigurationPath().endsWith(QStringLiteral("good/ConfigImport.dwf.xml")));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void everyPostProcessElementIsRead()
    {
        testSupport::TempFolder folder;
        // Two postprocess elements are read one after the other and their operators are joined in
        // file order. The delete between them lies outside both and is skipped, as is the unknown
        // x, so the log ends with a single Delete. Flags missing from the merge element are logged
        // as no.
        folder.writeFile(QStringLiteral("ConfigImport.xml"),
            "<a><postprocess><merge><rulegroup name=\"g\">"
            "<rule pname=\"Layer\" pdatatype=\"xs:string\" pattern=\"W*\"/></rulegroup></merge>"
            "</postprocess><delete/><postprocess><x/><delete/></postprocess></a>");
        Site site;
        PostProcessor processor(site.project.get(), QString(), {folder.path()});
        QCOMPARE(processor.logRules(),
            QStringList({"Merge (Replace Container:no, Keep Common Properties: no, Skip Closed "
                         "Objects:no)",
                "  Rulegroup [g]", "  - Rule: PropertyType ['Layer', xs:string], Pattern='W*'",
                "Delete"}));

        // No file: nothing to do, which is no failure.
        PostProcessor none(site.project.get(), QStringLiteral("ifc"), {folder.path()});
        QVERIFY(none.getRuleKinds().isEmpty());
        QVERIFY(none.run(true));
    }
};

// The classes above use Q_OBJECT inside a .cpp file, so their moc file has to be included here,
// after the class definitions it refers to.
VELMAR_TEST(TestObjectSelector)
VELMAR_TEST(TestObjectMerger)
VELMAR_TEST(TestPostProcessor)

#include "tst_postprocessor.moc"
