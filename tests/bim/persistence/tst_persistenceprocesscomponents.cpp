/*
 * Saves a process component model with its links, read-outs and properties, loads it into a fresh
 * project and compares it value by value. One builder supplies the model for the round trip and
 * for the deletion test; the remaining tests read XML written by hand to fix what the reader
 * accepts, skips or repairs. A project is spread over a list file, which names the models and
 * holds links and identifiers, and a file per model with the component tree. The list refers to
 * components by identifier, so its links need the models to be loaded.
 */
#include "persistencefixture.h"

#include <persistence/persistenceprocesscomponents.h>

#include <domainBim/domains.h>

#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponentrelation.h>
#include <domainResources/processcomponents.h>
#include <domainResources/processcomponentsxml.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainBim::PersistenceProcessComponents;
using domainProcessComponents::Container;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentLink;
using domainProcessComponents::ProcessComponentModel;
using domainProcessComponents::ProcessComponentProject;

namespace {

// Inherits the constructors, so it is built from the project folder like its base, and adds
// lookups for the process component domain.
struct ComponentsFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    ProcessComponentProject* pcProject()
    {
        return project.getDomainProcessComponents()->getProject();
    }

    // Null unless the project holds exactly one model and it is of the expected type, so checking
    // the result for null also checks the count.
    ProcessComponentModel* onlyModel()
    {
        return pcProject()->getModels().size() == 1
            ? dynamic_cast<ProcessComponentModel*>(pcProject()->getModels().first())
            : nullptr;
    }

    // Searches the models of the project. The result is null for an object of another type, which
    // is why tests check it before use.
    ProcessComponent* component(const QString& id)
    {
        return dynamic_cast<ProcessComponent*>(pcProject()->findObject(id, nullptr));
    }
};

// Two keys, each in double brackets and followed by a semicolon; the text is expected back
// unchanged.
const QString orderKeys
    = QStringLiteral("[[Level##xs:string##geometry]];[[Area##xs:double##geometry]];");

// The parent passed to the constructor gives the element its place in the tree, and addObject()
// makes it known to the model's repository by identifier. The name is the identifier in capitals,
// which is where "FORMWORK" in the checks comes from.
template <class Element>
Element* add(ProcessComponentModel* m, model::IContainer* parent, const QString& id)
{
    auto* element = new Element(parent, id, id.toUpper());
    m->getRepository()->addObject(element);
    return element;
}

// The root with a container holding two components, a component below the root, links in
// both relations, visualisation and restriction identifiers and a property value.
ProcessComponentModel* buildModel(ProcessComponentProject* project)
{
    auto* m = new ProcessComponentModel(
        QStringLiteral("model-pc"), QStringLiteral("Works"), QStringLiteral("root"));
    // The root item already exists once the model is constructed, so it is fetched and filled, not
    // added.
    ProcessComponent* root = m->getRootItem();
    root->setPrefix(QStringLiteral("W"));
    root->setComment(QStringLiteral("all works"));
    root->setTrade(QStringLiteral("general"));
    auto* walls = add<Container>(m, root, QStringLiteral("walls"));
    walls->setComment(QStringLiteral("walls only"));
    walls->setPrefix(QStringLiteral("WL"));
    ProcessComponent* formwork = add<ProcessComponent>(m, walls, QStringLiteral("formwork"));
    formwork->setSourceId(QStringLiteral("root"));
    formwork->setTrade(QStringLiteral("carpentry"));
    formwork->setProductionRate(2.5);
    formwork->setProductionRateAvg(2.25);
    // One third and 1234567 cannot be held in six significant digits, unlike 2.5 and 2.25; they
    // show how the file rounds.
    formwork->setProductionRateMin(1.0 / 3.0);
    formwork->setProductionRateMax(1234567.0);
    formwork->setQuantityFormula(QStringLiteral("[[Area##xs:double##geometry]] * 2"));
    formwork->setQuantityUnit(QStringLiteral("m2"));
    formwork->setResource(3.0);
    formwork->setOrderKeysText(orderKeys);
    // formwork gets both identifiers and concrete below just a restriction, so the list file must
    // hold one visualisation entry and two restriction entries.
    formwork->setTaskVisualisationID(QStringLiteral("vis-blue"));
    formwork->setTaskRestrictionsID(QStringLiteral("restr-dry"));
    ProcessComponent* concrete = add<ProcessComponent>(m, walls, QStringLiteral("concrete"));
    // Set on this component alone; the root's flag, checked after reading, follows from it.
    concrete->setOrderFlag(true);
    concrete->setTaskRestrictionsID(QStringLiteral("restr-warm"));
    ProcessComponent* cleanup = add<ProcessComponent>(m, root, QStringLiteral("cleanup"));
    // The property is stored in the repository under the component's identifier, not in the
    // component, and so takes its own way through the files.
    m->getRepository()->setProperty(QStringLiteral("formwork"),
        model::PropertyType::createTypedProperty(QStringLiteral("Crew"), model::DataTypeString,
            domainProcessComponents::DomainBit, QString(), true, QStringLiteral("B")));
    project->addModel(m);
    // The three lag values are type, value and unit, printed by linkTexts() as "2 30 10". A
    // default lag prints as "0 0 10".
    project->getRelation().addSuccessor(formwork, concrete, model::LagInfo(2, 30.0, 10));
    project->getRelation().addSuccessor(concrete, cleanup, model::LagInfo());
    // Here a component is its own successor, which the location relation must keep and not drop as
    // a loop.
    project->getLocationRelation().addSuccessor(concrete, concrete, model::LagInfo(4, 1.0, 12));
    return m;
}

// "pre>suc type value unit" per link of the relation.
QStringList linkTexts(domainProcessComponents::ProcessComponentRelation& relation)
{
    QStringList texts;
    for (const ProcessComponentLink* link : relation.getAllLinks()) {
        const model::LagInfo lag = link->getLag();
        texts << QStringLiteral("%1>%2 %3 %4 %5")
                     .arg(link->getPredecessor()->getID(), link->getSuccessor()->getID())
                     .arg(lag.type)
                     .arg(lag.value)
                     .arg(lag.unit);
    }
    // Sorted so that the comparison does not depend on the order in which the relation lists its
    // links.
    texts.sort();
    return texts;
}

} // namespace

class TestPersistenceProcessComponents : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so the domains' singletons start anew.
    void cleanup() { testSupport::resetSingletons(); }

    // Writes in one scope and reads in another, with the singletons reset in between, so whatever
    // the second project knows comes from the folder.
    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        // The expected file name is the short hash of the model's identifier, not its name, so
        // renaming a model does not change its file.
        const QString fileName = QString::number(basic::shortHash(QStringLiteral("model-pc")))
            + QStringLiteral(".modPC.xml");
        {
            ComponentsFixture fixture(folder.path());
            ProcessComponentModel* m = buildModel(fixture.pcProject());
            // Marks the model as changed first; otherwise the later check that writing clears the
            // mark would prove nothing.
            m->getMetaData().addModification();
            m->getMetaData().setSourceApp(QStringLiteral("Planner"));
            QCOMPARE(PersistenceProcessComponents(&fixture.project).writeProject(), 1);
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        }
        const QByteArray list
            = bimTestSupport::fileBytes(folder.filePath(QStringLiteral("site.prjPC.xml")));
        // The space after the tag name keeps longer tag names that begin the same way out of the
        // count.
        QCOMPARE(list.count("<pcVis "), 1);
        QCOMPARE(list.count("<pcRestr "), 2);
        // The order of the sections is part of the file format checked here: links, location
        // links, visualisation, restrictions, link rules.
        QVERIFY(list.indexOf("<relationSection") < list.indexOf("<linkSection>"));
        QVERIFY(list.indexOf("<linkSectionLocation>") < list.indexOf("<visSection>"));
        QVERIFY(list.indexOf("<restrSection>") < list.indexOf("<linkRuleModel"));
        testSupport::resetSingletons();

        ComponentsFixture fixture(folder.path());
        QCOMPARE(PersistenceProcessComponents(&fixture.project).readProject(), 1);
        ProcessComponentModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-pc"));
        QCOMPARE(m->getName(), QStringLiteral("Works"));
        QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        QCOMPARE(m->getMetaData().getSourceApp(), QStringLiteral("Planner"));
        QVERIFY(!m->getMetaData().isModified());
        ProcessComponent* root = m->getRootItem();
        QCOMPARE(root->getID(), QStringLiteral("root"));
        QCOMPARE(root->getPrefix(), QStringLiteral("W"));
        QCOMPARE(root->getComment(), QStringLiteral("all works"));
        QCOMPARE(root->getTrade(), QStringLiteral("general"));
        // buildModel() never sets this flag on the root; it comes from concrete, two levels
        // further down.
        QVERIFY(root->getOrderFlag());
        QCOMPARE(bimTestSupport::childIds(root), QStringList({"walls", "cleanup"}));
        auto* walls = dynamic_cast<Container*>(root->getChildObject(0));
        QVERIFY(walls);
        QCOMPARE(walls->getComment(), QStringLiteral("walls only"));
        QCOMPARE(walls->getPrefix(), QStringLiteral("WL"));
        QCOMPARE(bimTestSupport::childIds(walls), QStringList({"formwork", "concrete"}));

        ProcessComponent* formwork = fixture.component(QStringLiteral("formwork"));
        QVERIFY(formwork);
        QCOMPARE(formwork->getName(), QStringLiteral("FORMWORK"));
        QCOMPARE(formwork->getSourceId(), QStringLiteral("root"));
        QCOMPARE(formwork->getTrade(), QStringLiteral("carpentry"));
        QCOMPARE(formwork->getProductionRate(), 2.5);
        QCOMPARE(formwork->getProductionRateAvg(), 2.25);
        // Numbers are written with six significant digits, so 1/3 returns as 0.333333 and 1234567
        // as 1234570. Compare with the rounded values, not with those set.
        QCOMPARE(formwork->getProductionRateMin(), 0.333333);
        QCOMPARE(formwork->getProductionRateMax(), 1.23457e6);
        QCOMPARE(
            formwork->getQuantityFormula(), QStringLiteral("[[Area##xs:double##geometry]] * 2"));
        QCOMPARE(formwork->getQuantityUnit(), QStringLiteral("m2"));
        QCOMPARE(formwork->getResource(), 3.0);
        QCOMPARE(formwork->getOrderKeysText(), orderKeys);
        // The flag of concrete rises to the components above it but does not spread to its
        // sibling.
        QVERIFY(!formwork->getOrderFlag());
        QCOMPARE(formwork->getTaskVisualisationID(), QStringLiteral("vis-blue"));
        QCOMPARE(formwork->getTaskRestrictionsID(), QStringLiteral("restr-dry"));
        ProcessComponent* concrete = fixture.component(QStringLiteral("concrete"));
        QVERIFY(concrete);
        QVERIFY(concrete->getOrderFlag());
        QVERIFY(concrete->getTaskVisualisationID().isEmpty());
        QCOMPARE(concrete->getTaskRestrictionsID(), QStringLiteral("restr-warm"));
        // Repository and tree must hand out the same object, not two copies with one identifier.
        QCOMPARE(m->getRepository()->getObject(QStringLiteral("cleanup")), root->getChildObject(1));

        // Type, value and unit of each link, with the default lag written out as 0 0 10.
        QCOMPARE(linkTexts(fixture.pcProject()->getRelation()),
            QStringList({"concrete>cleanup 0 0 10", "formwork>concrete 2 30 10"}));
        QCOMPARE(linkTexts(fixture.pcProject()->getLocationRelation()),
            QStringList({"concrete>concrete 4 1 12"}));

        QCOMPARE(bimTestSupport::stringValue(
                     m->getRepository(), QStringLiteral("formwork"), QStringLiteral("Crew")),
            QStringLiteral("B"));
    }

    // Links point to components, so deleting a component or a whole model must take its links
    // along, or the relations would keep dangling pointers.
    void deletedComponentsLeaveTheRelations()
    {
        testSupport::TempFolder folder;
        ComponentsFixture fixture(folder.path());
        ProcessComponentModel* m = buildModel(fixture.pcProject());
        QList<model::Element*> doomed {fixture.component(QStringLiteral("cleanup"))};
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // deleteObjects() detaches the components and hands them over in "removed" without freeing
        // them; the caller frees them in the next step.
        fixture.pcProject()->deleteObjects(doomed, removed, taken);
        QCOMPARE(removed.size(), 1);
        qDeleteAll(removed);
        // The link from concrete to cleanup went with cleanup, the one between the two remaining
        // components stays.
        QCOMPARE(linkTexts(fixture.pcProject()->getRelation()),
            QStringList({"formwork>concrete 2 30 10"}));
        // The model is taken out of the project before it is freed, so the project does not hold a
        // pointer to a deleted model.
        fixture.pcProject()->removeModel(m);
        delete m;
        QVERIFY(fixture.pcProject()->getRelation().getAllLinks().isEmpty());
        QVERIFY(fixture.pcProject()->getLocationRelation().getAllLinks().isEmpty());
    }

    void handWrittenList()
    {
        testSupport::TempFolder folder;
        // The root's identifier is a key into the mapping and resolves to "r". The others have no
        // entry there and are taken literally. The two spellings of the order flag, "true" and
        // "TRUE", are both meant to count.
        folder.writeFile(QStringLiteral("a.modPC.xml"),
            "<processcomponents ID=\"m\" name=\"M\"><IDMapping><ID k=\"1\" v=\"r\"/>"
            "</IDMapping><elementSection><rootItem ID=\"1\" name=\"Root\"><container ID=\"box\">"
            "<pcItem ID=\"a\" orderflag=\"true\"><pcItem ID=\"b\"/></pcItem></container>"
            "<pcItem ID=\"c\" "
            "orderflag=\"TRUE\"/></rootItem></elementSection></processcomponents>");
        // Mixes good and bad entries: the same model file twice, a file that does not exist, links
        // with an unusable end, lags in several notations, and identifiers for a container and for
        // an unknown component.
        folder.writeFile(QStringLiteral("site.prjPC.xml"),
            "<odd><model><file>a.modPC.xml</file><metadata><![CDATA[{\"SourceApp\": \"X\", "
            "\"ProjectFileName\": \"a.modPC.xml\"}]]>"
            "</metadata></model><model><file>a.modPC.xml</file></model><model><file>gone.modPC.xml"
            "</file></model><linkSection><link pre=\"a\" suc=\"b\" type=\"Fs\" lag=\"3\"/>"
            "<link pre=\"-\" suc=\"b\"/><link pre=\"a\" suc=\"box\"/><link pre=\"b\" suc=\"c\">"
            "<lag type=\"1\" v=\"2\" unit=\"12\"/></link><link pre=\"c\" suc=\"a\" lag=\"9\"/>"
            "</linkSection><visSection><pcVis ID=\"a\" visID=\"v\"/><pcVis ID=\"box\" visID=\"w\"/>"
            "<pcVis ID=\"nobody\" visID=\"x\"/></visSection></odd>");
        ComponentsFixture fixture(folder.path());
        // The result is -1, yet everything readable has been loaded, as the checks below show. The
        // repeated file is reported and not loaded again.
        QCOMPARE(PersistenceProcessComponents(&fixture.project).readProject(), -1);
        QCOMPARE(fixture.progress.errors,
            QStringList({"Model file [a.modPC.xml] already added to project!"}));
        ProcessComponentModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getRootItem()->getID(), QStringLiteral("r"));
        // The name comes from the root item; the "M" on the file's outer element is not used.
        QCOMPARE(m->getName(), QStringLiteral("Root"));
        QCOMPARE(m->getMetaData().getSourceApp(), QStringLiteral("X"));
        QVERIFY(!m->getMetaData().isModified());
        ProcessComponent* a = fixture.component(QStringLiteral("a"));
        QVERIFY(a);
        QVERIFY(a->getOrderFlag());
        // A number that is absent from the file reads as 0.
        QCOMPARE(a->getProductionRate(), 0.0);
        QCOMPARE(a->getTaskVisualisationID(), QStringLiteral("v"));
        QVERIFY(fixture.component(QStringLiteral("c"))->getOrderFlag());
        // A set flag reaches the process components above it.
        QVERIFY(m->getRootItem()->getOrderFlag());
        // b lies below a, whose flag is set: the flag goes up the tree, not down.
        QVERIFY(!fixture.component(QStringLiteral("b"))->getOrderFlag());
        // The "Fs" link with lag 3 gives type 2, value 3 and unit 10, and the nested lag element
        // is taken as written. Without a type the lag of 9 is ignored and c>a has the default. The
        // links from "-" and to the container are dropped.
        QCOMPARE(linkTexts(fixture.pcProject()->getRelation()),
            QStringList({"a>b 2 3 10", "b>c 1 2 12", "c>a 0 0 10"}));
    }

    // Nesting of any depth reads, each component below the one before down to the deepest level
    // the tree keeps; those nested deeper are made below the one at that level.
    void deepNestingReads()
    {
        // Far more levels than a reader calling itself once per level could be sure to have stack
        // for.
        const int depth = 40000;
        QByteArray text = "<processcomponents ID=\"m\"><elementSection><rootItem ID=\"r\">";
        // Even numbers become components and odd ones containers, so both kinds are nested in each
        // other. The second loop closes them in reverse order with the matching tag.
        for (int i = 0; i < depth; ++i)
            text += (i % 2 ? "<container ID=\"e" : "<pcItem ID=\"e") + QByteArray::number(i)
                + "\" name=\"n\">";
        for (int i = depth - 1; i >= 0; --i)
            text += i % 2 ? "</container>" : "</pcItem>";
        text += "</rootItem></elementSection></processcomponents>";
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("deep.modPC.xml"), text);
        ComponentsFixture fixture(folder.path());
        int status = 0;
        // The test owns the returned model, which the unique_ptr frees at the end.
        std::unique_ptr<ProcessComponentModel> model(
            domainProcessComponents::readProcessComponentsXml(
                folder.filePath("deep.modPC.xml"), fixture.pcProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(model);
        // No element is lost to the depth limit: all 40000 and the root are in the repository.
        QCOMPARE(model->getRepository()->getObjects().size(), depth + 1);
        model::Element* last = model->getRepository()->getObject(QStringLiteral("e39999"));
        QVERIFY(last);
        // Counting the root as level 1, e0 is on level 2 and e(n) on level n + 2, so the element
        // numbered maximum - 2 is on the deepest level kept. e39999 hangs directly below it, while
        // that element itself still has its regular parent, one number lower.
        const QString deepest = QStringLiteral("e%1").arg(basic::maximumNestingDepth - 2);
        QCOMPARE(dynamic_cast<model::Element*>(last->getParent())->getID(), deepest);
        QCOMPARE(dynamic_cast<model::Element*>(
                     model->getRepository()->getObject(deepest)->getParent())
                     ->getID(),
            QStringLiteral("e%1").arg(basic::maximumNestingDepth - 3));
    }

    // Status and returned model are independent of each other: a null model can come with status
    // 1, and a usable model with an error status.
    void modelFileStatuses()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("none.modPC.xml"),
            "<processcomponents ID=\"m\"><elementSection/></processcomponents>");
        folder.writeFile(QStringLiteral("broken.modPC.xml"),
            "<processcomponents ID=\"m\"><elementSection><rootItem ID=\"r\"><pcItem "
            "ID=\"x\"></pc>");
        ComponentsFixture fixture(folder.path());
        int status = 0;
        // A file that cannot be opened gives -1 and no model.
        QVERIFY(!domainProcessComponents::readProcessComponentsXml(
            folder.filePath("missing.modPC.xml"), fixture.pcProject(), status));
        QCOMPARE(status, -1);
        // Well-formed XML without a root item is no read error, so the status is 1, but there is
        // nothing to build a model from.
        QVERIFY(!domainProcessComponents::readProcessComponentsXml(
            folder.filePath("none.modPC.xml"), fixture.pcProject(), status));
        QCOMPARE(status, 1);
        // The closing tag does not match, which gives -2. The tree read up to that point is still
        // returned and must be freed by the caller; x was already in it when the damage was met.
        std::unique_ptr<ProcessComponentModel> broken(
            domainProcessComponents::readProcessComponentsXml(
                folder.filePath("broken.modPC.xml"), fixture.pcProject(), status));
        QCOMPARE(status, -2);
        QVERIFY(broken);
        QCOMPARE(bimTestSupport::childIds(broken->getRootItem()), QStringList({"x"}));

        ProcessComponentModel model(QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
        // The file name is set so that the missing folder is what makes the write fail with -1.
        model.getMetaData().setProjectFileName(QStringLiteral("m.modPC.xml"));
        PersistenceProcessComponents::writeModelFile(folder.filePath("missing"), &model, status);
        QCOMPARE(status, -1);
    }
};

VELMAR_TEST(TestPersistenceProcessComponents)
#include "tst_persistenceprocesscomponents.moc"
