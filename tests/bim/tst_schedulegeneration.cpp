/*
 * Checks the generation of a time schedule from a process-component tree and a building structure,
 * and the clean-up and lag arithmetic that go with it. Most tests build a fresh GenerationFixture,
 * run generate() on its schedule, then turn the task tree and its links into sorted text and
 * compare that with expected strings. The root task carries the identifiers of both source roots,
 * so a test steers the generator by overwriting these two properties before the next run. Tests of
 * repeated runs keep paths and identifiers from one run and compare them after the next.
 */
#include "propertyfixture.h"

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>
#include <domainBim/tools4d.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>
#include <domainBuildingStructure/bsrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponentrelation.h>
#include <domainResources/processcomponents.h>

#include <model/objectlinks.h>
#include <model/property.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

// QFETCH and addColumn carry LagInfo values inside QVariant, which needs the type declared as a
// metatype. The macro has to stand at global scope and before the first use in combinedLags_data.
Q_DECLARE_METATYPE(model::LagInfo)

using domainActivities::Task;
using domainBuildingStructure::BuildingStructureElement;
using domainProcessComponents::ProcessComponent;
using model::LagInfo;

namespace {

// Names of the two properties on a schedule's root task that hold the identifiers of the process
// component and the building-structure element to generate from. The tests point the generator at
// another root, or at none, by writing these.
const QString SourcePc = QStringLiteral("pc:SourcePc");
const QString SourceBs = QStringLiteral("pc:SourceBs");

// Expected output of tree() for the unchanged fixture. Siblings are in text order, not in building
// order, so "(empty)" comes before "T1" and Finishes before Structure. Each wall appears twice,
// once below Walls and once below Paint, because it is linked to both components. Slabs have no
// takt value, so in the sections with a takt key they fall under "(empty)", while Storey 1 has no
// takt level at all.
const char* const GoldenTree = R"(Schedule
  Finishes
    P1
      Storey 1
        S1A
          Paint {W1}
        S1B
          Paint {W3}
      Storey 2
        S2A
          T1
            Paint {W5}
        S2B
          T1
            Paint {W7}
    P2
      Storey 1
        S1A
          Paint {W2}
        S1B
          Paint {W4}
      Storey 2
        S2A
          T2
            Paint {W6}
        S2B
          T2
            Paint {W8}
  Structure
    Storey 1
      S1A
        Slabs {D-S1A}
        Walls {W1,W2}
      S1B
        Slabs {D-S1B}
        Walls {W3,W4}
    Storey 2
      S2A
        (empty)
          Slabs {D-S2A}
        T1
          Walls {W5}
        T2
          Walls {W6}
      S2B
        (empty)
          Slabs {D-S2B}
        T1
          Walls {W7}
        T2
          Walls {W8}
)";

// Every rule contributes: the storeys' relation under each leaf, the ordered components'
// relation, the previous location (the previous takt inside a takt-split section), the same
// location (takt tasks resolve to their section) and the takt order.
const QStringList GoldenLinks
    = QStringLiteral(R"(Schedule/Finishes/P1/Storey 1 -> Schedule/Finishes/P1/Storey 2: FS
Schedule/Finishes/P2/Storey 1 -> Schedule/Finishes/P2/Storey 2: FS
Schedule/Structure -> Schedule/Finishes: 2.0 d FS
Schedule/Structure/Storey 1 -> Schedule/Structure/Storey 2: FS
Schedule/Structure/Storey 1/S1A/Slabs -> Schedule/Structure/Storey 1/S1B/Walls: 3.0 h FS
Schedule/Structure/Storey 1/S1A/Walls -> Schedule/Structure/Storey 1/S1A/Slabs: 1.0 d FS
Schedule/Structure/Storey 1/S1B/Walls -> Schedule/Structure/Storey 1/S1B/Slabs: 1.0 d FS
Schedule/Structure/Storey 2/S2A/(empty)/Slabs -> Schedule/Structure/Storey 2/S2A/T1/Walls: 3.0 h FS
Schedule/Structure/Storey 2/S2A/T1/Walls -> Schedule/Structure/Storey 2/S2A/(empty)/Slabs: 1.0 d FS
Schedule/Structure/Storey 2/S2A/T1/Walls -> Schedule/Structure/Storey 2/S2A/T2/Walls: FS
Schedule/Structure/Storey 2/S2A/T2/Walls -> Schedule/Structure/Storey 2/S2A/(empty)/Slabs: 1.0 d FS
Schedule/Structure/Storey 2/S2B/(empty)/Slabs -> Schedule/Structure/Storey 2/S2B/T1/Walls: 3.0 h FS
Schedule/Structure/Storey 2/S2B/T1/Walls -> Schedule/Structure/Storey 2/S2B/(empty)/Slabs: 1.0 d FS
Schedule/Structure/Storey 2/S2B/T1/Walls -> Schedule/Structure/Storey 2/S2B/T2/Walls: FS
Schedule/Structure/Storey 2/S2B/T2/Walls -> Schedule/Structure/Storey 2/S2B/(empty)/Slabs: 1.0 d FS)")
          .split(QLatin1Char('\n'));

// A process-component tree of ordered and unordered components, a building of two storeys
// by two sections (the sections of the second storey split by the takt key "Takt"), two walls
// and a slab in every section, and a schedule whose root task names both roots.
//
//   Shell (ordered)                     Building
//     Structure (ordered)                 Storey 1: S1A, S1B
//       Walls                             Storey 2: S2A, S2B (takt key)
//       Folder (container): Slabs
//     Finishes (ordered, order key "Phase")
//       Paint
//
// Walls of a section have the phases P1 and P2 and the takts T1 and T2; slabs have neither.
// Relations: Structure -> Finishes FS 2 d and Walls -> Slabs FS 1 d (same location),
// Slabs -> Walls FS 3 h (previous location), Storey 1 -> Storey 2 FS 0 d.
struct GenerationFixture
{
    // The members taken from the project are initialised in their declaration order, with base
    // first, as the project reference points into it. The body then builds components, structure,
    // objects, relations and finally the schedule, since each later step needs pointers or
    // identifiers from the earlier ones. No generation happens here: the root task has no children
    // until a test calls generate().
    GenerationFixture()
        : project(base.project)
        , tools(project.getTools4D())
        , schedules(project.getDomainActivities()->getProject())
        , components(project.getDomainProcessComponents()->getProject())
        , structure(project.getDomainBuildingStructure()->getProject())
    {
        auto* pcModel = components->createModel();
        shell = pcModel->getRootItem();
        shell->setName(QStringLiteral("Shell"));
        structureComponent = component(shell, "PC-STRUCT", "Structure", true);
        walls = component(structureComponent, "PC-WALLS", "Walls", false);
        // The folder puts a container level between Structure and Slabs. It gets no task of its
        // own: in GoldenTree the Slabs tasks stand beside the Walls tasks.
        auto* folder = components->createContainer(
            structureComponent, QStringLiteral("PC-FOLDER"), QStringLiteral("Folder"));
        slabs = component(folder, "PC-SLABS", "Slabs", false);
        finishes = component(shell, "PC-FIN", "Finishes", true);
        // The order key splits the work of Finishes by the objects' Phase value, which gives the
        // P1 and P2 levels above the storeys in GoldenTree. Structure has no such key, so there
        // the walls W1 and W2 share one task.
        finishes->setOrderKeysText(QStringLiteral("[[Phase##xs:string##geometry]];"));
        paint = component(finishes, "PC-PAINT", "Paint", false);

        auto* bsModel = structure->createModel();
        building = element(
            bsModel->getRootElement(), domainBuildingStructure::typeBsBuilding, "B", "Building");
        storey1
            = element(building, domainBuildingStructure::typeBsBuildingStorey, "S1", "Storey 1");
        storey2
            = element(building, domainBuildingStructure::typeBsBuildingStorey, "S2", "Storey 2");
        const QList<BuildingStructureElement*> sections {
            element(storey1, domainBuildingStructure::typeBsLocation, "S1A", "S1A"),
            element(storey1, domainBuildingStructure::typeBsLocation, "S1B", "S1B"),
            element(storey2, domainBuildingStructure::typeBsLocation, "S2A", "S2A"),
            element(storey2, domainBuildingStructure::typeBsLocation, "S2B", "S2B"),
        };
        const QList<model::PropertyTypeKey> takt {
            model::PropertyTypeKey(QStringLiteral("Takt"), model::DataTypeString)};
        // Indexes 2 and 3 are S2A and S2B. The walls of Storey 1 carry takt values too, but
        // without a takt key on their sections these have no effect on the tree.
        sections.at(2)->setTaktKeys(takt);
        sections.at(3)->setTaktKeys(takt);

        int number = 0;
        // The counter runs on across sections, so S1A gets W1 and W2, S1B gets W3 and W4, S2A gets
        // W5 and W6, and S2B gets W7 and W8. The phase number also serves as the takt number: W6
        // is the second wall of S2A and so has P2 and T2. Expected strings throughout the tests
        // rely on this numbering.
        for (BuildingStructureElement* section : sections) {
            for (int phase = 1; phase <= 2; ++phase) {
                model::Element* wall = object(QStringLiteral("W%1").arg(++number));
                base.setValue(wall, QStringLiteral("Phase"), model::DataTypeString,
                    QStringLiteral("P%1").arg(phase));
                base.setValue(wall, QStringLiteral("Takt"), model::DataTypeString,
                    QStringLiteral("T%1").arg(phase));
                // An object reaches a task only through both link sets: the section gives its
                // location and the component gives its work. Linking the wall to walls and paint
                // is what makes it show up under Structure and under Finishes.
                link(structure->getLinkSet(), section, wall);
                link(components->getLinkSet(), walls, wall);
                link(components->getLinkSet(), paint, wall);
            }
            model::Element* slab = object(QStringLiteral("D-") + section->getID());
            link(structure->getLinkSet(), section, slab);
            link(components->getLinkSet(), slabs, slab);
        }

        // addSuccessor takes the predecessor first, then the successor. This relation links the
        // two top tasks once, as "Schedule/Structure -> Schedule/Finishes: 2.0 d FS", whereas the
        // relation between walls and slabs below is repeated for each location.
        components->getRelation().addSuccessor(
            structureComponent, finishes, LagInfo(LagInfo::FinishToStart, 2, LagInfo::UnitDays));
        components->getRelation().addSuccessor(
            walls, slabs, LagInfo(LagInfo::FinishToStart, 1, LagInfo::UnitDays));
        // This goes into the location relation, not the ordinary one, so it joins the slabs of one
        // location with the walls of the next: S1A/Slabs precedes S1B/Walls by 3 hours. In S2A and
        // S2B the takts take the part of locations, which gives "(empty)/Slabs -> T1/Walls". No
        // such link runs from Storey 1 into Storey 2.
        components->getLocationRelation().addSuccessor(
            slabs, walls, LagInfo(LagInfo::FinishToStart, 3, LagInfo::UnitHours));
        // A lag of zero is printed without a number, so this relation appears in GoldenLinks as
        // plain "FS". It is repeated wherever both storeys have tasks: below Structure, and below
        // P1 and P2 of Finishes.
        structure->getRelation()->addSuccessor(
            storey1, storey2, LagInfo(LagInfo::FinishToStart, 0, LagInfo::UnitDays));

        schedule
            = project.getDomainActivities()->createModel(QStringLiteral("Schedule"), QString());
        root = schedule->getRootTask();
        root->setName(QStringLiteral("Schedule"));
        tools->registerTaskPropertyTypes();
        // The root task stores identifiers, not pointers, so a test can also write one that
        // resolves to nothing.
        setOwn(root, SourcePc, shell->getID());
        setOwn(root, SourceBs, building->getID());
    }

    // Creates a component below a parent that may be the root item, another component or a
    // container. The order flag is touched only when ordered is true; otherwise the component
    // keeps the state it was created with. In the generated tree the ordered components have a
    // task above the locations, the others a task below them.
    ProcessComponent* component(
        model::IContainer* parent, const char* id, const char* name, bool ordered)
    {
        ProcessComponent* created = components->createProcessComponent(
            parent, QString::fromLatin1(id), QString::fromLatin1(name));
        if (ordered)
            created->setOrderFlag(true);
        return created;
    }

    BuildingStructureElement* element(
        BuildingStructureElement* parent, int type, const char* id, const char* name)
    {
        return structure->createElement(
            type, parent, QString::fromLatin1(id), QString::fromLatin1(name));
    }

    // Uses the identifier as the name as well, so the identifiers that linkedObjects() prints are
    // the ones written in the expected strings.
    model::Element* object(const QString& id) { return base.addElement(id, id); }

    // Returns null when the geometry project has no object of this identifier or when the object
    // found is not a model::Element.
    model::Element* geometryObject(const QString& id) const
    {
        return dynamic_cast<model::Element*>(base.geometry->findObject(id, nullptr));
    }

    // The source is the component, section or task, the target the geometry object. removeLink in
    // the tests is called with the same order and the same user text.
    static void link(
        model::ObjectToObjectSet* links, model::IObject* source, model::IObject* target)
    {
        links->addLink(source, target, QStringLiteral("test"), QDateTime::currentDateTime());
    }

    void setOwn(Task* task, const QString& name, const QString& value)
    {
        schedules->setPropertyValue(task->getID(), name, model::DataTypeIDREF, value);
    }

    QString own(Task* task, const QString& name) const
    {
        const model::IProperty* property
            = schedules->getProperty(task, name, model::DataTypeIDREF, false, nullptr);
        return property ? property->toString() : QString();
    }

    // Runs the generator through one of two entry points, and their success codes differ:
    // updateTimeSchedule over a list of models ends with 1, updateTimeScheduleOfModel over a
    // single one with 0. The first takes no configuration here, so dropping unlinked tasks needs
    // the second.
    basic::ErrorCode generate(bool keepUnlinkedTasks = true)
    {
        basic::ErrorCode result;
        if (keepUnlinkedTasks) {
            tools->updateTimeSchedule(result, {schedule});
            return result;
        }
        domainBim::UpdateConfig config;
        config.keepUnlinkedTasks = false;
        tools->updateTimeScheduleOfModel(result, schedule, config);
        return result;
    }

    // Gives the identifiers of the directly linked objects as " {W1,W2}", with a leading space so
    // that tree() can append it to the name, or an empty string when there are none. The sort is
    // needed because a QSet has no defined order.
    QString linkedObjects(Task* task) const
    {
        QSet<model::IObject*> linked;
        schedules->getLinkSet()->getLinkedObjects(task, linked);
        QStringList ids;
        for (model::IObject* object : qAsConst(linked))
            ids << object->getID();
        std::sort(ids.begin(), ids.end());
        return ids.isEmpty() ? QString() : QStringLiteral(" {") + ids.join(QLatin1Char(',')) + "}";
    }

    // The task and its subtree, one task a line, indented by depth, siblings sorted.
    QString tree(Task* task, int depth = 0) const
    {
        QStringList children;
        for (Task* child : task->getChildTasks())
            children << tree(child, depth + 1);
        // Each entry is the complete text of a child's subtree, so siblings sort by name first
        // and, if their names are equal, by what lies below them. All of them share one
        // indentation, which therefore does not affect the order.
        std::sort(children.begin(), children.end());
        return QString(depth * 2, QLatin1Char(' ')) + task->getName() + linkedObjects(task)
            + QLatin1Char('\n') + children.join(QString());
    }

    // Joins the names from the top down to the task. The loop ends at the task without a parent
    // and leaves its name out. The expected paths begin with "Schedule", so the schedule's root
    // task has a parent itself and is included. Names are not escaped, so a slash in a name would
    // look like another level.
    static QString path(Task* task)
    {
        QStringList names;
        for (Task* current = task; current && current->getParentTask();
             current = current->getParentTask())
            names.prepend(current->getName());
        return names.join(QLatin1Char('/'));
    }

    // Appends the task before its children, so parents precede their subtrees in the list. The
    // list is extended, not cleared, and the caller must pass it empty to get one subtree only.
    void collect(Task* task, QList<Task*>& tasks) const
    {
        tasks << task;
        for (Task* child : task->getChildTasks())
            collect(child, tasks);
    }

    // Every link that enters a task of the schedule: "predecessor -> successor: lag", sorted.
    QStringList links() const
    {
        QList<Task*> tasks;
        collect(root, tasks);
        QStringList lines;
        for (Task* task : qAsConst(tasks)) {
            // Only incoming links are read, so a link is listed once, at its successor. A
            // predecessor outside the subtree of root would still be printed, while a link that
            // leaves the subtree would not.
            QSet<domainActivities::TaskLink*> incoming;
            schedules->getTaskRelation().getPredecessorLinks(task, incoming);
            for (const domainActivities::TaskLink* link : qAsConst(incoming))
                lines << path(link->getData().predecessor) + " -> " + path(task) + ": "
                        + link->getData().lag().toString();
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The path is the key, so siblings of equal name would share one entry and the one inserted
    // last would remain. Comparing two of these hashes checks in one step that the same tasks
    // exist and that they kept their identifiers.
    QHash<QString, QString> idsByPath() const
    {
        QList<Task*> tasks;
        collect(root, tasks);
        QHash<QString, QString> ids;
        for (Task* task : qAsConst(tasks))
            ids.insert(path(task), task->getID());
        return ids;
    }

    // Searches from the root downwards and returns the first task with this path, or null. The
    // tests call it again after each run instead of keeping the old pointer, since a generated
    // task may have been made anew.
    Task* find(const QString& wanted) const
    {
        QList<Task*> tasks;
        collect(root, tasks);
        for (Task* task : qAsConst(tasks)) {
            if (path(task) == wanted)
                return task;
        }
        return nullptr;
    }

    // Must stay the first data member: project refers to a member of base, and the pointers after
    // it are fetched from project. Members are constructed in the order of declaration, whatever
    // the order in the initialiser list.
    bimTestSupport::PropertyFixture base;
    bimTestSupport::TestBimProject& project;
    domainBim::Tools4D* tools;
    domainActivities::ActivityProject* schedules;
    domainProcessComponents::ProcessComponentProject* components;
    domainBuildingStructure::BuildingStructureProject* structure;
    ProcessComponent* shell = nullptr;
    ProcessComponent* structureComponent = nullptr;
    ProcessComponent* walls = nullptr;
    ProcessComponent* slabs = nullptr;
    ProcessComponent* finishes = nullptr;
    ProcessComponent* paint = nullptr;
    BuildingStructureElement* building = nullptr;
    BuildingStructureElement* storey1 = nullptr;
    BuildingStructureElement* storey2 = nullptr;
    // generate() works on this model, and rootsThatDoNotResolve() points it at a second one. The
    // root pointer does not follow: links(), idsByPath() and the source properties stay with the
    // first schedule.
    domainActivities::TaskModel* schedule = nullptr;
    Task* root = nullptr;
};

// Stands in for a user who declines the update: it records the start it was offered, sets accepted
// to false and returns the proposal unchanged. A valid value in offered afterwards shows that the
// editor was really asked.
class RefusingEditor : public domainBim::UpdateConfigEditor
{
public:
    domainBim::UpdateConfig edit(const domainBim::UpdateConfig& proposed, bool& accepted) override
    {
        offered = proposed.start;
        accepted = false;
        return proposed;
    }

    QDateTime offered;
};

} // namespace

class TestScheduleGeneration : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot after each test function and after each data row. The fixture is a
    // local variable of the test, so it is already destroyed when the singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    void treeFollowsComponentsAndStructure()
    {
        GenerationFixture f;
        const basic::ErrorCode result = f.generate();
        QCOMPARE(result.code, 1);
        QCOMPARE(f.tree(f.root), QString::fromLatin1(GoldenTree));
    }

    void linksCarryTheRelationsLags()
    {
        GenerationFixture f;
        QCOMPARE(f.generate().code, 1);
        QCOMPARE(f.links(), GoldenLinks);
    }

    // An ordered root without children is the only leaf: the locations hang below the root
    // task and take the root's objects themselves; the empty ones go.
    void orderedRootWithoutChildrenIsTheLeaf()
    {
        GenerationFixture f;
        // Solo is linked to W1 alone, and W1 lies in S1A. Storey 2 and S1B thus have no object of
        // Solo and leave no task, and with only one storey left the relation between the storeys
        // produces no link either.
        ProcessComponent* solo = f.component(f.shell, "PC-SOLO", "Solo", true);
        GenerationFixture::link(
            f.components->getLinkSet(), solo, f.geometryObject(QStringLiteral("W1")));
        f.setOwn(f.root, SourcePc, solo->getID());
        QCOMPARE(f.generate().code, 1);
        QCOMPARE(f.tree(f.root), QStringLiteral("Schedule\n  Storey 1\n    S1A {W1}\n"));
        QCOMPARE(f.links(), QStringList());
    }

    // A building-structure root without children is the only location: its objects, split by
    // its takt key, get their work packages directly below the leaf tasks.
    void structureRootWithoutChildrenIsTheLocation_data()
    {
        QTest::addColumn<QString>("structureRoot");
        QTest::addColumn<QString>("expected");
        QTest::newRow("section") << "S1A"
                                 << "Schedule\n  Finishes\n    P1\n      Paint {W1}\n    P2\n"
                                    "      Paint {W2}\n  Structure\n    Slabs {D-S1A}\n"
                                    "    Walls {W1,W2}\n";
        // W5 carries P1 and T1, so Finishes is split by phase first and by takt below it.
        // Structure has no order key and shows the takts directly, with the slab under "(empty)".
        // The storey and section levels are missing because the section is itself the root.
        QTest::newRow("section with takts")
            << "S2A"
            << "Schedule\n  Finishes\n    P1\n      T1\n        Paint {W5}\n    P2\n"
               "      T2\n        Paint {W6}\n  Structure\n    (empty)\n      Slabs {D-S2A}\n"
               "    T1\n      Walls {W5}\n    T2\n      Walls {W6}\n";
    }

    void structureRootWithoutChildrenIsTheLocation()
    {
        QFETCH(QString, structureRoot);
        QFETCH(QString, expected);
        GenerationFixture f;
        f.setOwn(f.root, SourceBs, structureRoot);
        QCOMPARE(f.generate().code, 1);
        QCOMPARE(f.tree(f.root), expected);
    }

    // A folder between ordered components hides none of their relations.
    void orderedComponentsInAFolderAreLinked()
    {
        GenerationFixture f;
        // A and B have no links to locations of their own; they reach S1A through W1 and W2. The
        // expected paths go from Schedule straight to A and B, so the folder adds no level and the
        // relation is still found across it.
        auto* folder = f.components->createContainer(
            f.shell, QStringLiteral("PC-STAGES"), QStringLiteral("Stages"));
        ProcessComponent* first = f.component(folder, "PC-A", "A", true);
        ProcessComponent* second = f.component(folder, "PC-B", "B", true);
        GenerationFixture::link(
            f.components->getLinkSet(), first, f.geometryObject(QStringLiteral("W1")));
        GenerationFixture::link(
            f.components->getLinkSet(), second, f.geometryObject(QStringLiteral("W2")));
        f.components->getRelation().addSuccessor(
            first, second, LagInfo(LagInfo::FinishToStart, 1, LagInfo::UnitDays));
        QCOMPARE(f.generate().code, 1);
        QVERIFY(f.find(QStringLiteral("Schedule/A/Storey 1/S1A")));
        QVERIFY(f.find(QStringLiteral("Schedule/B/Storey 1/S1A")));
        QVERIFY(f.links().contains(QStringLiteral("Schedule/A -> Schedule/B: 1.0 d FS")));
    }

    // Without a start of its own the update keeps the schedule where it was planned to start.
    void updateKeepsThePlannedStart()
    {
        GenerationFixture f;
        const QDateTime planned(QDate(2027, 3, 1), QTime(8, 0));
        f.root->setStart(planned);
        QCOMPARE(f.generate().code, 1);
        QCOMPARE(f.root->getStart(), planned);
        // No link enters Structure, so nothing can push it back and it begins together with the
        // root. Finishes would not do for this check, because it waits for Structure plus two
        // days.
        QCOMPARE(f.find(QStringLiteral("Schedule/Structure"))->getStart(), planned);
    }

    // The baseline is the calculated schedule, and every task starts at the given start.
    void baselineIsTheCalculatedSchedule()
    {
        GenerationFixture f;
        testSupport::RecordingProgress progress;
        f.project.setProgress(&progress);
        QCOMPARE(f.generate().code, 1);
        // The recorder is declared after the fixture and is destroyed before it, so the project
        // must let go of the pointer before the function ends.
        f.project.setProgress(nullptr);
        QCOMPARE(progress.messages.first(), QStringLiteral("Calculate Time Schedule ..."));
        QCOMPARE(progress.messages.last(), QStringLiteral("Time Schedule calculated."));
        // The progress ends by reporting the full amount and then going back to 0, which leaves
        // the display ready for the next operation.
        QCOMPARE(progress.fractions.mid(progress.fractions.size() - 2), QList<double>({1.0, 0.0}));
        QList<Task*> tasks;
        f.collect(f.root, tasks);
        // Without this check the loop below would also pass if the run had made no tasks and only
        // the root were left.
        QVERIFY(tasks.size() > 1);
        for (Task* task : qAsConst(tasks)) {
            QVERIFY(task->getStart().isValid());
            QCOMPARE(task->getBaselineStart(), task->getStart());
            QCOMPARE(task->getBaselineFinish(), task->getFinish());
            QCOMPARE(task->getBaselineDuration(), task->getDuration());
        }
    }

    // A second run gives every task its identifier back; tasks without source links survive
    // with their subtree, below the task made again at their place.
    void secondRunKeepsIdentifiersAndUnlinkedTasks()
    {
        GenerationFixture f;
        QCOMPARE(f.generate().code, 1);
        const QHash<QString, QString> first = f.idsByPath();
        const QString wallsPath = QStringLiteral("Schedule/Structure/Storey 1/S1A/Walls");
        Task* walls = f.find(wallsPath);
        QVERIFY(walls);
        // The notes have no link to a source component or location, which is what marks them as
        // not generated. One hangs below a generated task, one below another note and one below
        // the root, so that each kind of parent is covered.
        Task* note = f.schedules->createTask(walls, QString(), QStringLiteral("Note"));
        Task* detail = f.schedules->createTask(note, QString(), QStringLiteral("Detail"));
        Task* milestone = f.schedules->createTask(f.root, QString(), QStringLiteral("Milestone"));

        QCOMPARE(f.generate().code, 1);
        QCOMPARE(note->getParentTask(), f.find(wallsPath));
        QCOMPARE(detail->getParentTask(), note);
        QCOMPARE(milestone->getParentTask(), f.root);
        QHash<QString, QString> second = f.idsByPath();
        // take() returns the identifier and removes the entry, so once the three added tasks are
        // out, the rest must equal the hash of the first run exactly. A generated task that was
        // lost, added or given a new identifier would make the last comparison fail.
        QCOMPARE(second.take(wallsPath + QStringLiteral("/Note")), note->getID());
        QCOMPARE(second.take(wallsPath + QStringLiteral("/Note/Detail")), detail->getID());
        QCOMPARE(second.take(QStringLiteral("Schedule/Milestone")), milestone->getID());
        QCOMPARE(second, first);

        // Without keeping them, the unlinked tasks go as well.
        QCOMPARE(f.generate(false).code, 0);
        QCOMPARE(f.idsByPath(), first);
        QCOMPARE(f.tree(f.root), QString::fromLatin1(GoldenTree));
    }

    // A task made again with its old identifier is linked to today's objects only.
    void reusedIdentifierTakesOnlyTheNewObjects()
    {
        GenerationFixture f;
        QCOMPARE(f.generate().code, 1);
        const QString wallsPath = QStringLiteral("Schedule/Structure/Storey 1/S1A/Walls");
        const QString id = f.find(wallsPath)->getID();
        // Only the link to the walls component goes; W2 stays in section S1A and in Paint. The
        // Walls task of S1A keeps its path and with it its identifier, but must not keep W2 from
        // the earlier run.
        f.components->getLinkSet()->removeLink(f.walls, f.geometryObject(QStringLiteral("W2")),
            QStringLiteral("test"), QDateTime::currentDateTime());
        QCOMPARE(f.generate().code, 1);
        QCOMPARE(f.find(wallsPath)->getID(), id);
        QCOMPARE(f.linkedObjects(f.find(wallsPath)), QStringLiteral(" {W1}"));
    }

    // When the place of an unlinked task is not made again, it goes below the nearest task
    // above it that is; a generated task the user deleted is made again.
    void unlinkedTasksFindTheNearestPlaceLeft()
    {
        GenerationFixture f;
        QCOMPARE(f.generate().code, 1);
        Task* walls = f.find(QStringLiteral("Schedule/Structure/Storey 1/S1A/Walls"));
        QVERIFY(walls);
        Task* note = f.schedules->createTask(walls, QString(), QStringLiteral("Note"));
        const QString slabsPath = QStringLiteral("Schedule/Structure/Storey 1/S1B/Slabs");
        // This task is generated, not added by hand, so its absence is not remembered: S1B still
        // has its slab D-S1B and the next run makes the task again.
        QList<model::Element*> deleted {f.find(slabsPath)};
        f.project.deleteElements(deleted, static_cast<basic::IProgress*>(nullptr));
        // The walls of S1A leave the walls component: S1A has no walls task any more.
        for (const char* id : {"W1", "W2"})
            f.components->getLinkSet()->removeLink(f.walls,
                f.geometryObject(QString::fromLatin1(id)), QStringLiteral("test"),
                QDateTime::currentDateTime());

        QCOMPARE(f.generate().code, 1);
        QVERIFY(!f.find(QStringLiteral("Schedule/Structure/Storey 1/S1A/Walls")));
        // S1A itself is still made because its slab remains, so the note moves up one level only,
        // from Walls to S1A.
        QCOMPARE(note->getParentTask(), f.find(QStringLiteral("Schedule/Structure/Storey 1/S1A")));
        QVERIFY(f.find(slabsPath));
    }

    void rootsThatDoNotResolve_data()
    {
        QTest::addColumn<QString>("sourcePc");
        QTest::addColumn<QString>("sourceBs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A component that cannot be used gives -1 and a structure element that cannot be used
        // gives -2; only the text tells a missing identifier from one that does not resolve. The
        // rows for -2 name a valid component, so that the structure is the only cause. PC-FOLDER
        // does exist, but as a container it is not accepted as a process component.
        QTest::newRow("no process component")
            << QString() << "B" << -1 << "No building process component.";
        QTest::newRow("no building-structure element")
            << "PC-STRUCT" << QString() << -2 << "No building structure element.";
        QTest::newRow("container as process component")
            << "PC-FOLDER"
            << "B" << -1 << "Object [PC-FOLDER] does not exist in domain 'Process Components'";
        QTest::newRow("unknown building structure")
            << "PC-STRUCT"
            << "X" << -2 << "Object [X] does not exist in domain 'Building Structure'";
    }

    // A failing first model does not stop the second; the last failure is the result. Roots
    // that do not resolve leave the failing schedule as it was.
    void rootsThatDoNotResolve()
    {
        QFETCH(QString, sourcePc);
        QFETCH(QString, sourceBs);
        QFETCH(int, code);
        QFETCH(QString, message);
        GenerationFixture f;
        // The first schedule is generated with valid roots before they are spoiled, so it has
        // tasks that a failed run could destroy. The milestone added next shows that tasks without
        // source links stay as well.
        QCOMPARE(f.generate().code, 1);
        f.schedules->createTask(f.root, QString(), QStringLiteral("Milestone"));
        // From here f.schedule is the second model, while f.root still belongs to the failing one.
        domainActivities::TaskModel* failing = f.schedule;
        f.schedule
            = f.project.getDomainActivities()->createModel(QStringLiteral("Second"), QString());
        Task* secondRoot = f.schedule->getRootTask();
        f.setOwn(secondRoot, SourcePc, f.shell->getID());
        f.setOwn(secondRoot, SourceBs, f.building->getID());
        f.setOwn(f.root, SourcePc, sourcePc);
        f.setOwn(f.root, SourceBs, sourceBs);
        testSupport::RecordingProgress progress;
        f.project.setProgress(&progress);

        basic::ErrorCode result;
        // The failing model comes first on purpose. The second succeeds, shown by its two children
        // Structure and Finishes, and yet the result must still carry the code and text of the
        // failure.
        f.tools->updateTimeSchedule(result, {failing, f.schedule});
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, message);
        QCOMPARE(secondRoot->getChildTasks().size(), 2);
        QStringList names;
        for (Task* child : f.root->getChildTasks())
            names << child->getName();
        names.sort();
        QCOMPARE(names, QStringList({"Finishes", "Milestone", "Structure"}));
        // Every bracket of the update is closed again.
        for (model::IProject* project : f.project.getProjects(0xffffff)) {
            // A fresh pair of beginUpdate and endUpdate must come back to 0. If the run had left a
            // bracket open on one of the projects, the count would not return to 0 here. The
            // repository has brackets of its own and is checked separately.
            project->beginUpdate();
            QCOMPARE(project->endUpdate(), 0);
        }
        f.schedules->getRepository()->beginUpdate();
        QCOMPARE(f.schedules->getRepository()->endUpdate(), 0);
        f.project.setProgress(nullptr);
    }

    // The editor is offered the earliest start of the schedules and may cancel the update.
    void scheduleEditorDecides()
    {
        GenerationFixture f;
        QCOMPARE(f.generate().code, 1);
        const QDateTime earliest = f.root->getStart();
        QVERIFY(earliest.isValid());
        const QHash<QString, QString> generated = f.idsByPath();
        RefusingEditor editor;
        f.tools->setScheduleUpdateEditor(&editor);
        testSupport::RecordingProgress progress;
        f.tools->setProgress(&progress);
        // The result starts with a foreign code and text to show that a refused update overwrites
        // the code with 0. That differs from 1 for a completed update and from the negative codes
        // for failures.
        basic::ErrorCode result(5, QStringLiteral("old"));
        f.tools->updateTimeSchedule(result, {f.schedule});
        // The recorder and the editor are locals, so the tools must drop both before the function
        // ends. Here the sink is set on the tools and not on the project, hence popProgress() to
        // take it off again.
        f.tools->popProgress();
        f.tools->setScheduleUpdateEditor(nullptr);
        QCOMPARE(result.code, 0);
        QCOMPARE(editor.offered, earliest);
        // The one message proves that the calculation was never announced, and the unchanged
        // identifiers that no task was made again.
        QCOMPARE(progress.messages, QStringList {QStringLiteral("Update cancelled.")});
        QCOMPARE(f.idsByPath(), generated);
    }

    void emptyListOfModels()
    {
        GenerationFixture f;
        // With nothing to update the run counts as successful: the old failure is replaced by code
        // 1 and an empty text, and the fixture's schedule, which is not in the list, stays without
        // tasks.
        basic::ErrorCode result(-3, QStringLiteral("old"));
        f.tools->updateTimeSchedule(result, {});
        QCOMPARE(result.code, 1);
        QCOMPARE(result.text, QString());
        QVERIFY(f.root->getChildTasks().isEmpty());
    }

    // A cancelled run keeps what it made and closes every bracket it opened.
    void cancelledRunKeepsItsTasks()
    {
        GenerationFixture f;
        basic::IProgress* toolsSink = f.tools->progress();
        testSupport::RecordingProgress progress;
        // The run has to stop after it has made some tasks, because the check for children of the
        // root below depends on it. A change in how often the generator asks for cancellation can
        // therefore require another number here.
        progress.cancelFromQuery = 8;
        f.project.setProgress(&progress);
        basic::ErrorCode result;
        f.tools->updateTimeScheduleOfModel(result, f.schedule, domainBim::UpdateConfig());
        // The run's sink was the project's; afterwards the tools hold their own again.
        QCOMPARE(f.tools->progress(), toolsSink);
        // Aborting a running calculation is reported as -4 with a text, unlike a refusal in the
        // editor, which gives 0. The last fraction is 0, so the progress is reset on this way out
        // too.
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("Calculation aborted."));
        QCOMPARE(progress.messages.last(), QStringLiteral("Calculation aborted."));
        QCOMPARE(progress.fractions.last(), 0.0);
        QVERIFY(!f.root->getChildTasks().isEmpty());
        f.schedules->getRepository()->beginUpdate();
        QCOMPARE(f.schedules->getRepository()->endUpdate(), 0);
        for (model::IProject* project : f.project.getProjects(0xffffff)) {
            project->beginUpdate();
            QCOMPARE(project->endUpdate(), 0);
        }
        f.project.setProgress(nullptr);
    }

    void combinedLags_data()
    {
        QTest::addColumn<LagInfo>("first");
        QTest::addColumn<LagInfo>("second");
        QTest::addColumn<LagInfo>("combined");
        // The combined lag keeps the unit of the first: 12 hours are half a day of 24 hours, so 2
        // days and 12 hours make 2.5 days.
        QTest::newRow("FS days and FS hours")
            << LagInfo(LagInfo::FinishToStart, 2, LagInfo::UnitDays)
            << LagInfo(LagInfo::FinishToStart, 12, LagInfo::UnitHours)
            << LagInfo(LagInfo::FinishToStart, 2.5, LagInfo::UnitDays);
        // The combined type takes its predecessor end from the first lag and its successor end
        // from the second. SS begins at a start and FF ends at a finish, which gives SF, and 1
        // hour plus 30 minutes makes 1.5 hours. The next row is the mirror case: FF and SS give FS
        // with 1 + 2 = 3 weeks.
        QTest::newRow("SS into FF out")
            << LagInfo(LagInfo::StartToStart, 1, LagInfo::UnitHours)
            << LagInfo(LagInfo::FinishToFinish, 30, LagInfo::UnitMinutes)
            << LagInfo(LagInfo::StartToFinish, 1.5, LagInfo::UnitHours);
        QTest::newRow("FF into SS out") << LagInfo(LagInfo::FinishToFinish, 1, LagInfo::UnitWeeks)
                                        << LagInfo(LagInfo::StartToStart, 2, LagInfo::UnitWeeks)
                                        << LagInfo(LagInfo::FinishToStart, 3, LagInfo::UnitWeeks);
        QTest::newRow("SF into SF out") << LagInfo(LagInfo::StartToFinish, 1, LagInfo::UnitDays)
                                        << LagInfo(LagInfo::StartToFinish, 0, LagInfo::UnitDays)
                                        << LagInfo(LagInfo::StartToFinish, 1, LagInfo::UnitDays);
        QTest::newRow("FS into FF out") << LagInfo(LagInfo::FinishToStart, 1, LagInfo::UnitDays)
                                        << LagInfo(LagInfo::FinishToFinish, 0, LagInfo::UnitDays)
                                        << LagInfo(LagInfo::FinishToFinish, 1, LagInfo::UnitDays);
    }

    void combinedLags()
    {
        QFETCH(LagInfo, first);
        QFETCH(LagInfo, second);
        QFETCH(LagInfo, combined);
        // combineLags is static and works on the two values alone, so no fixture is needed.
        QCOMPARE(domainBim::Tools4D::combineLags(first, second), combined);
    }

    // An empty task leaves, its predecessor linked straight to its successor; one with a lag in
    // percent on its way stays.
    void cleanupBridgesEmptyTasks()
    {
        GenerationFixture f;
        const auto task = [&f](Task* parent, const char* name) {
            return f.schedules->createTask(parent, QString(), QString::fromLatin1(name));
        };
        // The tasks form a chain from before over empty, after and percent to last, with further
        // tasks attached by percent lags. Only before, after and last get an object. The child of
        // empty has none either, so the whole subtree counts as empty and goes.
        Task* before = task(f.root, "before");
        Task* empty = task(f.root, "empty");
        task(empty, "empty child");
        Task* after = task(f.root, "after");
        Task* percent = task(f.root, "percent");
        Task* last = task(f.root, "last");
        // A lag in percent on a link that has nothing to be bridged with keeps the task too.
        Task* percentIn = task(f.root, "percent in");
        Task* percentOut = task(f.root, "percent out");
        // A task that stays keeps its empty parent.
        Task* percentChild = task(task(f.root, "group"), "percent child");
        model::Element* wall = f.object(QStringLiteral("X1"));
        for (Task* full : {before, after, last})
            f.link(f.schedules->getLinkSet(), full, wall);
        domainActivities::TaskRelation& relation = f.schedules->getTaskRelation();
        // addPredecessor names the successor first, the reverse of addSuccessor in the fixture.
        // The lags on both sides of empty, 2 days and 12 hours, are joined when it leaves, which
        // yields the expected "before -> after: 2.5 d FS".
        relation.addPredecessor(
            empty, before, LagInfo(LagInfo::FinishToStart, 2, LagInfo::UnitDays));
        relation.addPredecessor(
            after, empty, LagInfo(LagInfo::FinishToStart, 12, LagInfo::UnitHours));
        // The percent task has no objects either, but a lag of 50 % has no fixed length to add to
        // the 1 day that follows. The task therefore stays, with both of its links unchanged.
        relation.addPredecessor(
            percent, after, LagInfo(LagInfo::FinishToStart, 50, LagInfo::UnitPercent));
        relation.addPredecessor(
            last, percent, LagInfo(LagInfo::FinishToStart, 1, LagInfo::UnitDays));
        relation.addPredecessor(
            percentIn, last, LagInfo(LagInfo::FinishToStart, 20, LagInfo::UnitPercent));
        relation.addPredecessor(
            before, percentOut, LagInfo(LagInfo::StartToStart, 10, LagInfo::UnitPercent));
        // Percent child stays because of this link. Its parent group has neither objects nor
        // links, and remains only because removing it would take the child along.
        relation.addPredecessor(
            percentChild, last, LagInfo(LagInfo::FinishToStart, 30, LagInfo::UnitPercent));

        f.tools->cleanupTimeSchedule(f.root);
        QCOMPARE(f.tree(f.root),
            QStringLiteral("Schedule\n  after {X1}\n  before {X1}\n  group\n    percent child\n"
                           "  last {X1}\n  percent\n  percent in\n  percent out\n"));
        QCOMPARE(f.links(),
            QStringList({"Schedule/after -> Schedule/percent: 50 % FS",
                "Schedule/before -> Schedule/after: 2.5 d FS",
                "Schedule/last -> Schedule/group/percent child: 30 % FS",
                "Schedule/last -> Schedule/percent in: 20 % FS",
                "Schedule/percent -> Schedule/last: 1.0 d FS",
                "Schedule/percent out -> Schedule/before: 10 % SS"}));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, at the end.
VELMAR_TEST(TestScheduleGeneration)

#include "tst_schedulegeneration.moc"
