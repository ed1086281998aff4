/*
 * Writes a geometry project's selection sets and property repository to a temporary folder, reads
 * them back into a second project and compares the two. The comparison works on text: the set tree
 * is flattened into one string per project, so a lost member, option, rule or nesting level shows
 * as a string difference. Further tests feed hand-written XML to the reader and check the status
 * codes, the recorded error messages and what was still taken from a damaged file. The files are
 * found through the project folder and the name "P", so a source and a target built on the same
 * folder share them.
 */
#include "../propertyfixture.h"

#include <persistence/persistencegeometry.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/groupbypropertylistconfig.h>
#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>
#include <domainGeometry3D/surface.h>

#include <model/element.h>
#include <model/filter.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

using bimTestSupport::PropertyFixture;
using domainBim::PersistenceGeometry;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SmartSetContainer;

namespace {

// The fixture's project named "P" in the given folder, reporting to a recording progress, with
// the elements of the identifiers.
struct GeometryFiles
{
    // The folder and name must be set before any file is read or written, since path() and the
    // expected messages are built from them. Each surface is created below the fixture's top
    // object and also added to the repository; its name is the identifier in capitals, "e1" giving
    // "E1".
    GeometryFiles(const QString& directory, const QStringList& elementIds)
    {
        fixture.project.projectDirectory = directory;
        fixture.project.projectName = QStringLiteral("P");
        fixture.project.setProgress(&progress);
        // Surfaces: selection sets hold geometric elements.
        for (const QString& id : elementIds) {
            auto* surface = new domainGeometry3D::Surface(fixture.top, id, id.toUpper());
            fixture.model->getRepository()->addObject(surface);
            elements.append(surface);
        }
    }
    // The project holds a pointer to this struct's own recorder, so it is dropped here, before the
    // members are destroyed.
    ~GeometryFiles() { fixture.project.clearProgressStack(); }

    domainGeometry3D::Project& project() { return *fixture.geometry; }
    domainGeometry3D::SelectionSetTree& sets() { return fixture.geometry->getSelectionSets(); }
    QString path(const QString& suffix) const
    {
        // With the suffix ".setGEO.xml" this gives "<folder>/P.setGEO.xml".
        return fixture.project.projectDirectory + QStringLiteral("/P") + suffix;
    }
    // A file that cannot be opened gives empty bytes, so a following check for expected text fails
    // instead of crashing.
    QByteArray fileText(const QString& suffix) const
    {
        QFile file(path(suffix));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces any earlier content. QVERIFY returns from this helper alone: a failed open is
    // recorded as a failure, but the calling test runs on.
    void writeFile(const QString& suffix, const QByteArray& content) const
    {
        QFile file(path(suffix));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Declared before the fixture so that it is destroyed after it; the project inside the fixture
    // reports to this object.
    testSupport::RecordingProgress progress;
    PropertyFixture fixture;
    // In the order of the identifiers passed in, so index 0 is the first identifier; addMembers()
    // and the value checks rely on these positions.
    QList<model::Element*> elements;
};

// Gives the rule type followed by what that kind of rule carries, separated by spaces. A filter on
// Width with the pattern ">2.5" ends in "=>2.5" after its key. Filter items and properties keep
// their order, so a reordering on reading is noticed.
QString describeRule(const domainGeometry3D::RuleBase& rule)
{
    QStringList parts {rule.getRuleType()};
    if (const auto* container = dynamic_cast<const domainGeometry3D::RuleContainer*>(&rule))
        parts << container->getLinkedContainerId();
    if (const auto* filter = dynamic_cast<const domainGeometry3D::RuleFilter*>(&rule)) {
        for (const model::Filter& item : filter->getFilterItems())
            parts << item.getKey().toString() + QLatin1Char('=') + item.getPattern();
    }
    if (const auto* list = dynamic_cast<const domainGeometry3D::RulePropertyList*>(&rule)) {
        for (const model::PropertyTypeKey& key : list->getProperties())
            parts << key.toString();
    }
    return parts.join(QLatin1Char(' '));
}

// The tree below the set: per set its identifier, name, sorted members, smart options and
// rules, then its sub-sets in brackets.
QString describe(const SelectionSetsContainer* set)
{
    QStringList members;
    QStringList subSets;
    // A child is either a sub-set, which is described recursively, or an entry that refers to an
    // object, which counts as a member. An entry without an object is left out.
    for (int i = 0; i < set->childCount(); ++i) {
        model::IContainerObject* child = set->childAt(i);
        if (const auto* subSet = dynamic_cast<const SelectionSetsContainer*>(child))
            subSets << describe(subSet);
        else if (child->getObject())
            members << child->getObject()->getID();
    }
    // Sorting makes the member order irrelevant to the comparison; sub-sets are not sorted, so
    // their order does count.
    std::sort(members.begin(), members.end());
    // The arg() overload taking several strings replaces all places in one pass, so a percent sign
    // in a set name is not taken for a placeholder.
    QString text = QStringLiteral("%1:%2{%3}").arg(set->getID(), set->getName(), members.join(','));
    if (const auto* smart = dynamic_cast<const SmartSetContainer*>(set)) {
        const domainGeometry3D::GroupByPropertyListConfig& config = smart->getConfig();
        // Booleans print as 1 or 0. The smart set of the round trip gives "smart 10 1 1 0 0.5
        // 2024-05-06T07:08:09".
        text += QStringLiteral(" smart %1 %2 %3 %4 %5 %6")
                    .arg(config.maxItems)
                    .arg(config.considerParts)
                    .arg(config.considerCompositeParts)
                    .arg(config.considerOpenings)
                    .arg(config.intervalSize)
                    .arg(smart->getCreated().toString(Qt::ISODate));
        for (const std::unique_ptr<domainGeometry3D::RuleBase>& rule : smart->getRules())
            text += QStringLiteral(" <") + describeRule(*rule) + QLatin1Char('>');
    }
    // A set with one sub-set reads, for example, "s1:Walls{e1,e2,e3} [s2:Ground floor{e1}]".
    return subSets.isEmpty() ? text : text + QStringLiteral(" [") + subSets.join("; ") + ']';
}

// The indexes are positions in files.elements and must be in range, as QList::at() asserts on
// others.
void addMembers(GeometryFiles& files, SelectionSetsContainer* set, const QList<int>& indexes)
{
    QList<model::IObject*> objects;
    for (int index : indexes)
        objects << files.elements.at(index);
    basic::ErrorCode result;
    files.sets().addObjectsToContainers(result, objects, {set});
}

const QStringList elementIds {
    QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3"), QStringLiteral("e4")};

} // namespace

class TestPersistenceGeometryFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, so singleton state does
    // not reach the next run.
    void cleanup() { testSupport::resetSingletons(); }

    // Builds sets of every kind the writer treats differently (plain, nested, smart, kept in an
    // own file), saves them and reads them into a project that lacks one element.
    void roundTripOfRepositoryAndSets()
    {
        testSupport::TempFolder folder;
        GeometryFiles source(folder.path(), elementIds);
        domainGeometry3D::SelectionSetTree& sets = source.sets();
        SelectionSetsContainer* plain = sets.createSelectionSet(
            sets.getRoot(), QStringLiteral("s1"), QStringLiteral("Walls"));
        addMembers(source, plain, {0, 1, 2});
        // e1 is a member of both the outer and the nested set, so membership in one must not
        // displace it from the other.
        SelectionSetsContainer* nested
            = sets.createSelectionSet(plain, QStringLiteral("s2"), QStringLiteral("Ground floor"));
        addMembers(source, nested, {0});

        SmartSetContainer* smart
            = sets.createSmartSet(sets.getRoot(), QStringLiteral("sm"), QStringLiteral("By type"));
        // Whole seconds, because describe() prints the time as ISO text without milliseconds.
        smart->setCreated(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        smart->config().maxItems = 10;
        smart->config().intervalSize = 0.5;
        smart->config().considerOpenings = false;
        // One rule of each kind that describeRule() tells apart, so each branch of writing and
        // reading is used and the order of mixed kinds is checked.
        auto filter = std::make_unique<domainGeometry3D::RuleFilter>();
        filter->setFilterItems({model::Filter(QStringLiteral(">2.5"),
            model::PropertyTypeKey(QStringLiteral("Width"), model::DataTypeDouble))});
        smart->appendRule(std::move(filter));
        auto list = std::make_unique<domainGeometry3D::RulePropertyList>();
        list->setProperties({model::PropertyTypeKey(QStringLiteral("Type"), model::DataTypeString),
            model::PropertyTypeKey(QStringLiteral("Level"), model::DataTypeInt)});
        smart->appendRule(std::move(list));
        auto container = std::make_unique<domainGeometry3D::RuleContainer>();
        container->setLinkedContainerId(QStringLiteral("structure-7"));
        smart->appendRule(std::move(container));

        // e4 belongs to this set alone. That makes it a marker: wherever e4 turns up in the main
        // file, the content of the separate set has leaked into it.
        SelectionSetsContainer* external = sets.createSelectionSet(
            sets.getRoot(), QStringLiteral("ext"), QStringLiteral("Kept apart"));
        addMembers(source, external, {3});
        external->setOwnFile(1);

        // One value on an element and one on a set, since both kinds of object can carry
        // properties and both must come back.
        source.fixture.setValue(
            source.elements.at(0), QStringLiteral("Cost"), model::DataTypeDouble, 99.25);
        source.fixture.setValue(
            plain, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("checked"));

        QCOMPARE(PersistenceGeometry::writeSelectionSets(source.project(), folder.path()), 1);
        QCOMPARE(plain->getState(), 1);
        QCOMPARE(nested->getState(), 1);

        // The raw text is checked as well, because a round trip would not notice a format change
        // made in writer and reader alike. The interval 0.5 is expected with six decimals.
        const QByteArray text = source.fileText(QStringLiteral(".setGEO.xml"));
        QVERIFY(text.contains("xsi:noNamespaceSchemaLocation=\"ZRI-Objects.xsd\""));
        QVERIFY(text.contains("sourceFormat=\"zrixml\""));
        QVERIFY(text.contains("zriversion=\"1.4\""));
        QVERIFY(text.contains("<setSection version=\"quon_1.4\">"));
        QVERIFY(text.contains("interval=\"0.500000\""));
        QVERIFY(text.contains("maxItems=\"10\""));
        // The externally stored set: named in the mapping and by its file, its content apart.
        QVERIFY(text.contains("v=\"ext\""));
        QVERIFY(!text.contains("v=\"e4\""));
        QVERIFY(text.contains(QStringLiteral("fn=\"%1\"").arg(external->getFileName()).toUtf8()));

        // The target has lost e3.
        GeometryFiles target(
            folder.path(), {QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e4")});
        // A missing member does not fail the read: the status is still 1 and the loss is reported
        // as a single warning that counts e3 once.
        int status = 0;
        PersistenceGeometry::readProject(target.project(), folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(target.progress.errors,
            QStringList {QStringLiteral("Warning, 1 objects not found in project.")});
        // The first two messages and their order are fixed; later ones may differ.
        QCOMPARE(target.progress.messages.mid(0, 2),
            (QStringList {QStringLiteral("Reading Project Repository from [%1] ...")
                              .arg(target.path(QStringLiteral(".prjGEO.xml"))),
                QStringLiteral("Reading Project Selection Sets ...")}));
        // Each project has a root of its own.
        QString expected = describe(source.sets().getRoot()).section(QLatin1Char(':'), 1);
        // The two expected differences: e3 does not exist in the target, and the separately stored
        // set stays empty until its own file is loaded.
        expected.replace(QStringLiteral("{e1,e2,e3}"), QStringLiteral("{e1,e2}"));
        expected.replace(QStringLiteral("Kept apart{e4}"), QStringLiteral("Kept apart{}"));
        QCOMPARE(describe(target.sets().getRoot()).section(QLatin1Char(':'), 1), expected);
        // Guards the comparison itself: had the source lost the smart options, both texts could
        // agree without them.
        QVERIFY(expected.contains(QStringLiteral("smart 10 1 1 0 0.5 2024-05-06T07:08:09")));

        // After the project read, the set is there by name with state 0 and no members; loading
        // its own file is a step of its own and brings in e4.
        SelectionSetsContainer* readExternal
            = target.sets().findSelectionSet(QStringLiteral("ext"));
        QCOMPARE(readExternal->getState(), 0);
        basic::ErrorCode loaded;
        target.sets().getFiles().loadSelectionSetFile(loaded, readExternal, nullptr);
        QCOMPARE(loaded.code, 1);
        QCOMPARE(describe(readExternal), QStringLiteral("ext:Kept apart{e4}"));

        QCOMPARE(target.fixture.value(
                     target.elements.at(0), QStringLiteral("Cost"), model::DataTypeDouble),
            QVariant(99.25));
        QCOMPARE(target.fixture.value(target.sets().findSelectionSet(QStringLiteral("s1")),
                     QStringLiteral("Note"), model::DataTypeString),
            QVariant(QStringLiteral("checked")));
    }

    // Writing must also work with neither elements nor sets, and must leave both project files
    // behind.
    void projectWithoutSetsWritesAnEmptyRuleList()
    {
        testSupport::TempFolder folder;
        GeometryFiles files(folder.path(), {});
        QCOMPARE(PersistenceGeometry::writeSelectionSets(files.project(), folder.path()), 1);
        const QByteArray text = files.fileText(QStringLiteral(".setGEO.xml"));
        // The match includes line breaks and indentation, so it fixes the layout of the file too,
        // with the empty rule list written as one closed tag.
        QVERIFY(text.contains(
            "<setSection version=\"quon_1.4\">\n      <smRuleList/>\n    </setSection>"));
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects xmlns:xsi="));
        QVERIFY(
            files.fileText(QStringLiteral(".prjGEO.xml")).contains("<domainGeometry xmlns:xsi="));
    }

    // The options column follows the order of describe(): maxItems, cutParts, compositeParts,
    // openings, interval. The rows show that an absent attribute leaves 0 1 1 1 0.5 in place.
    void groupConfigReadsOnlyWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("groupConfig");
        QTest::addColumn<QString>("options");
        QTest::newRow("no interval")
            << QByteArray("<groupConfig maxItems=\"3\" openings=\"false\"/>") << "3 1 1 0 0.5";
        // "wide" cannot be converted, so the interval stays 0.5 while the valid cutParts beside it
        // is still taken.
        QTest::newRow("interval no number")
            << QByteArray("<groupConfig interval=\"wide\" cutParts=\"false\"/>") << "0 0 1 1 0.5";
        // Every value differs from the one kept when its attribute is absent, so an attribute that
        // is ignored shows up.
        QTest::newRow("all") << QByteArray("<groupConfig maxItems=\"7\" cutParts=\"false\" "
                                           "compositeParts=\"false\" openings=\"false\" "
                                           "interval=\"2.250000\"/>")
                             << "7 0 0 0 2.25";
    }

    void groupConfigReadsOnlyWhatIsThere()
    {
        QFETCH(QByteArray, groupConfig);
        QFETCH(QString, options);
        testSupport::TempFolder folder;
        GeometryFiles files(folder.path(), {});
        // The root element's name is arbitrary here. Identifiers in the sets are keys into the
        // mapping: container 1 resolves to "sm", and smartSet 1 gives that same set its options,
        // while 9 matches no container.
        files.writeFile(QStringLiteral(".setGEO.xml"),
            "<odd><IDMapping><ID k=\"0\" v=\"root\"/><ID k=\"1\" v=\"sm\"/></IDMapping>"
            "<setSection><container ID=\"1\" name=\"S\" smart=\"1\"/>"
            "<smRuleList><smartSet ID=\"1\">"
                + groupConfig
                + "<ruleItem type=\"unknown\"/></smartSet>"
                  "<smartSet ID=\"9\"><ruleItem type=\"container\" cID=\"x\"/></smartSet>"
                  "</smRuleList></setSection></odd>");
        int status = 0;
        PersistenceGeometry::readSelectionSets(files.project(), folder.path(), status);
        QCOMPARE(status, 1);
        const QString read = describe(files.sets().findSelectionSet(QStringLiteral("sm")));
        // The space after the options ends the last number, so 0.5 does not match 0.55. The
        // creation time behind it is left open, as the file names none.
        QVERIFY2(
            read.startsWith(QStringLiteral("sm:S{} smart %1 ").arg(options)), qPrintable(read));
        // Neither the unknown rule nor the rules of an unknown smart set are taken.
        QVERIFY(!read.contains(QLatin1Char('<')));
    }

    // A reader that descends without limit could exhaust the stack on such a file; 600 levels are
    // to be refused as a damaged file is, with -2.
    void setsNestedWithoutEndAreRefused()
    {
        testSupport::TempFolder folder;
        GeometryFiles files(folder.path(), {});
        QByteArray nested;
        // Built from the inside out: each pass wraps the text so far, so c0 is innermost and c599
        // outermost.
        for (int depth = 0; depth < 600; ++depth)
            nested
                = "<container ID=\"c" + QByteArray::number(depth) + "\">" + nested + "</container>";
        files.writeFile(QStringLiteral(".setGEO.xml"),
            "<objects><setSection>" + nested + "</setSection></objects>");
        int status = 0;
        PersistenceGeometry::readSelectionSets(files.project(), folder.path(), status);
        QCOMPARE(status, -2);
        // One message for the whole file, not one per level.
        QCOMPARE(files.progress.errors.size(), 1);
    }

    // A missing file is named; a damaged sets file gives the sets read before the damage, a
    // damaged repository nothing.
    void missingAndDamagedFiles()
    {
        testSupport::TempFolder folder;
        GeometryFiles files(folder.path(), elementIds);
        int status = 0;
        // Neither file exists yet; the sets file is the one named, and no second error follows.
        PersistenceGeometry::readProject(files.project(), folder.path(), status);
        QCOMPARE(status, -1);
        QCOMPARE(files.progress.errors,
            QStringList {QStringLiteral("Could not open file [%1]")
                             .arg(files.path(QStringLiteral(".setGEO.xml")))});

        // The first container is complete, the second breaks off inside its start tag. The set "s"
        // must therefore survive and "t" must not appear.
        files.writeFile(QStringLiteral(".setGEO.xml"),
            "<objects><IDMapping><ID k=\"0\" v=\"e1\"/></IDMapping><setSection>"
            "<container ID=\"s\" name=\"Half\"><set>0</set></container><container ID=\"t\"");
        files.writeFile(QStringLiteral(".prjGEO.xml"), "<domainGeometry><repository>");
        PersistenceGeometry::readProject(files.project(), folder.path(), status);
        QCOMPARE(status, -2);
        QCOMPARE(files.sets().getRoot()->childCount(), 1);
        QVERIFY(files.sets().findSelectionSet(QStringLiteral("s")));

        // Reading the model list from the same damaged folder gives -2 too, while writing to a
        // folder that does not exist gives -1.
        PersistenceGeometry::readModelList(files.project(), folder.path(), status);
        QCOMPARE(status, -2);
        QCOMPARE(PersistenceGeometry::writeSelectionSets(
                     files.project(), folder.filePath(QStringLiteral("missing"))),
            -1);
    }
};

VELMAR_TEST(TestPersistenceGeometryFiles)
#include "tst_persistencegeometryfiles.moc"
