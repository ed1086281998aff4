/*
 * Writes a small model of one of four forms to a file, reads that file twice into one project and
 * checks that the second model takes fresh identifiers while its tree, source reference and stored
 * value still fit together. formSite() turns a Form into a FormSite, whose functions hide the
 * concrete classes of the form, so a single data-driven test body serves all four. The order of
 * steps carries the test: the written model is gone before anything is read, and the first model
 * read has to be in the project before the second read, because its identifiers there are what the
 * second read collides with.
 */
#include "persistencefixture.h"

#include <persistence/persistencebuildingstructure.h>
#include <persistence/persistenceprocesscomponents.h>
#include <persistence/persistenceresources.h>
#include <persistence/persistencetypes.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainBuildingStructure/typeproject.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>
#include <domainResources/processcomponentsxml.h>
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <functional>

using bimTestSupport::PersistenceFixture;
using domainBim::PersistenceBuildingStructure;
using domainBim::PersistenceResources;
using domainBim::PersistenceTypes;
using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentModel;
using domainResources::ResourceInstance;
using domainResources::ResourcesModel;
using domainResources::ResourceType;
using domainTypes::TypeItem;
using domainTypes::TypeModel;

namespace {

// The values pass through an int column of the test data and are cast back with Form(form). A new
// value needs its own case in formSite(): without one the site keeps empty functions, and calling
// makeModel throws std::bad_function_call.
enum Form { BuildingStructure, Types, Resources, ProcessComponents };

// One model-file form: a model with a root, an item "p" holding "c", and an item "o" after them
// that "c" refers to as its source (where the form has source references); "c" holds a stored
// value. `read` reads a file into the form's project, as a project's model list does.
struct FormSite
{
    // Taken from the fixture's BIM project, so a site must not outlive its fixture.
    model::IProject* project = nullptr;
    // The test stores this name in the model's metadata before writing and opens the same name in
    // the folder afterwards, so the writer has to follow the stored name.
    QString fileName;
    // Returns a new model that belongs to the caller and is in no project yet.
    std::function<model::IModel*()> makeModel;
    // Returns the writer's status, where the test expects 1.
    std::function<int(const QString& folder, model::IModel*)> write;
    // The reader's status is dropped here, so the test sees a failed read as a null pointer. The
    // model returned is not in the project yet; the test adds it.
    std::function<model::IModel*(const QString& path)> read;
    // Empty for a form without source references.
    std::function<QString(const model::Element*)> sourceOf;
    // Set for the same forms as sourceOf. Resources sets neither, so test both before calling
    // them.
    std::function<void(model::Element*, const QString&)> setSource;
    // Given to the "Note" property on creation, so that the stored value belongs to the domain
    // whose writer is being tried.
    int domainBit = 0;
};

// Works for item classes built from parent, identifier and name. The object must also go into the
// repository, since byName() and the lookups by identifier go through it and not through the tree.
// Parent is deduced, so a call names just the class it creates.
template <typename T, typename Parent>
T* add(model::IModel* m, Parent* parent, const QString& id, const QString& name)
{
    auto* object = new T(parent, id, name);
    m->getRepository()->addObject(object);
    return object;
}

// The functions capture plain pointers into the fixture by value; they stay usable after this
// function returns, but not after the fixture is gone.
FormSite formSite(Form form, PersistenceFixture& fixture)
{
    domainBim::BimProject* bim = &fixture.project;
    FormSite site;
    switch (form) {
    case BuildingStructure: {
        auto* project = bim->getDomainBuildingStructure()->getProject();
        site.project = project;
        site.fileName = QStringLiteral("s.modBS.xml");
        site.domainBit = domainBuildingStructure::DomainBit;
        site.makeModel = [] {
            auto* m = new BuildingStructureModel(
                QStringLiteral("model-s"), QStringLiteral("S"), QStringLiteral("root-oh"));
            auto* root = m->getRootElement();
            // The constructor takes the element type first, so add() does not fit here. The name
            // is the identifier in upper case, "p" giving "P", and the test relies on this when it
            // derives the expected identifier with toLower().
            auto make = [m](BuildingStructureElement* parent, const QString& id) {
                auto* element = new BuildingStructureElement(
                    domainBuildingStructure::typeBsBuilding, parent, id, id.toUpper());
                m->getRepository()->addObject(element);
                return element;
            };
            make(make(root, QStringLiteral("p")), QStringLiteral("c"));
            make(root, QStringLiteral("o"));
            return m;
        };
        // This writer returns its status directly, while the other three forms hand it back
        // through an out parameter.
        site.write = [](const QString& folder, model::IModel* m) {
            return PersistenceBuildingStructure::writeModel(
                static_cast<BuildingStructureModel*>(m), folder);
        };
        // A reader object is built for each call, so the second read cannot know the taken
        // identifiers from the first reader object; it has to find them through the project.
        site.read = [bim, project](const QString& path) -> model::IModel* {
            int status = 0;
            return PersistenceBuildingStructure(bim).readModelFile(path, project, status);
        };
        site.sourceOf = [](const model::Element* e) {
            return static_cast<const BuildingStructureElement*>(e)->getSourceId();
        };
        site.setSource = [](model::Element* e, const QString& id) {
            static_cast<BuildingStructureElement*>(e)->setSourceId(id);
        };
        break;
    }
    case Types: {
        auto* project = bim->getDomainTypes()->getProject();
        site.project = project;
        site.fileName = QStringLiteral("t.modTYP.xml");
        site.domainBit = domainTypes::DomainBit;
        site.makeModel = [] {
            auto* m = new TypeModel(
                QStringLiteral("model-t"), QStringLiteral("T"), QStringLiteral("root-t"));
            // The inner call runs first and returns "p", which becomes the parent of "c".
            add<TypeItem>(m, add<TypeItem>(m, m->getRootItem(), "p", "P"), "c", "C");
            add<TypeItem>(m, m->getRootItem(), "o", "O");
            return m;
        };
        site.write = [](const QString& folder, model::IModel* m) {
            int status = 0;
            PersistenceTypes::writeModelFile(folder, static_cast<TypeModel*>(m), status);
            return status;
        };
        site.read = [bim, project](const QString& path) -> model::IModel* {
            int status = 0;
            return PersistenceTypes(bim).readModelFile(path, project, status);
        };
        site.sourceOf = [](const model::Element* e) {
            return static_cast<const TypeItem*>(e)->getSourceId();
        };
        site.setSource = [](model::Element* e, const QString& id) {
            static_cast<TypeItem*>(e)->setSourceId(id);
        };
        break;
    }
    case Resources: {
        auto* project = bim->getDomainResources()->getProject();
        site.project = project;
        site.fileName = QStringLiteral("r.modRES.xml");
        site.domainBit = domainResources::DomainBit;
        site.makeModel = [] {
            auto* m = new ResourcesModel(
                QStringLiteral("model-r"), QStringLiteral("R"), QStringLiteral("root-oh"));
            // The holder is a type and the held item an instance, so this form covers a tree of
            // two item classes. It has no source functions, and the test skips those checks.
            add<ResourceInstance>(m, add<ResourceType>(m, m->getRootType(), "p", "P"), "c", "C");
            add<ResourceInstance>(m, m->getRootType(), "o", "O");
            return m;
        };
        site.write = [](const QString& folder, model::IModel* m) {
            int status = 0;
            PersistenceResources::writeModelFile(folder, static_cast<ResourcesModel*>(m), status);
            return status;
        };
        site.read = [bim, project](const QString& path) -> model::IModel* {
            int status = 0;
            return PersistenceResources(bim).readModelFile(path, project, status);
        };
        break;
    }
    case ProcessComponents: {
        auto* project = bim->getDomainProcessComponents()->getProject();
        site.project = project;
        site.fileName = QStringLiteral("c.modPC.xml");
        site.domainBit = domainProcessComponents::DomainBit;
        site.makeModel = [] {
            auto* m = new ProcessComponentModel(
                QStringLiteral("model-c"), QStringLiteral("C"), QStringLiteral("root-c"));
            add<ProcessComponent>(m,
                add<domainProcessComponents::Container>(m, m->getRootItem(), "p", "P"), "c", "C");
            add<ProcessComponent>(m, m->getRootItem(), "o", "O");
            return m;
        };
        site.write = [](const QString& folder, model::IModel* m) {
            int status = 0;
            domainBim::PersistenceProcessComponents::writeModelFile(
                folder, static_cast<ProcessComponentModel*>(m), status);
            return status;
        };
        // The reader is a free function that needs the project alone, so the BIM project is not
        // captured.
        site.read = [project](const QString& path) -> model::IModel* {
            int status = 0;
            return domainProcessComponents::readProcessComponentsXml(path, project, status);
        };
        // The static cast holds for "c" but not for "p", which is a Container in this form. The
        // test passes in the element named "C" and no other.
        site.sourceOf = [](const model::Element* e) {
            return static_cast<const ProcessComponent*>(e)->getSourceId();
        };
        site.setSource = [](model::Element* e, const QString& id) {
            static_cast<ProcessComponent*>(e)->setSourceId(id);
        };
        break;
    }
    }
    return site;
}

// The model's elements by name.
QHash<QString, model::Element*> byName(model::IModel* m)
{
    // Names serve as keys because the second read changes identifiers and leaves names alone.
    // insert() replaces an earlier entry, so P, C and O must each stay unique within a model.
    QHash<QString, model::Element*> elements;
    for (model::Element* element : m->getRepository()->getObjects())
        elements.insert(element->getName(), element);
    return elements;
}

} // namespace

// Reading a model file into a project that holds its identifiers already, as when a copy of a
// model file is added: the items read get fresh identifiers, and the file's own references
// (tree, source items, stored values) follow them.
class TestModelFileIdRenewal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row too, so no form starts with singletons filled by the
    // one before.
    void cleanup() { testSupport::resetSingletons(); }

    void readingTwiceGivesTwoSetsOfItems_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("building structure") << int(BuildingStructure);
        QTest::newRow("types") << int(Types);
        QTest::newRow("resources") << int(Resources);
        QTest::newRow("process components") << int(ProcessComponents);
    }

    void readingTwiceGivesTwoSetsOfItems()
    {
        QFETCH(int, form);
        testSupport::TempFolder folder;
        PersistenceFixture fixture(folder.path());
        FormSite site = formSite(Form(form), fixture);

        {
            // This model never enters the project and is destroyed at the end of the block. The
            // first read therefore finds "p", "c" and "o" free.
            std::unique_ptr<model::IModel> written(site.makeModel());
            written->getMetaData().setProjectFileName(site.fileName);
            written->getMetaData().addModification();
            const QHash<QString, model::Element*> items = byName(written.get());
            // The element is looked up by name, while the reference stores the identifier "o" as
            // it will stand in the file.
            if (site.setSource)
                site.setSource(items.value(QStringLiteral("C")), QStringLiteral("o"));
            written->getRepository()->setProperty(QStringLiteral("c"),
                model::PropertyType::createTypedProperty(QStringLiteral("Note"),
                    model::DataTypeString, site.domainBit, QString(), false,
                    QStringLiteral("kept")));
            QCOMPARE(site.write(folder.path(), written.get()), 1);
        }

        const QString path = folder.filePath(site.fileName);
        model::IModel* first = site.read(path);
        QVERIFY(first);
        // Without this step the second read would find every identifier free, and the checks for
        // fresh ones would fail.
        site.project->addModel(first);
        model::IModel* second = site.read(path);
        QVERIFY(second);
        site.project->addModel(second);

        QVERIFY(first->getID() != second->getID());
        const model::IObject* firstRoot = first->getRootContainer()->getObject();
        const model::IObject* secondRoot = second->getRootContainer()->getObject();
        QVERIFY(firstRoot && secondRoot);
        QVERIFY(firstRoot->getID() != secondRoot->getID());
        // Compares pointers, so a lookup that led to the first model's root would fail here.
        QCOMPARE(site.project->findObject(secondRoot->getID(), nullptr), secondRoot);
        const QHash<QString, model::Element*> firstItems = byName(first);
        const QHash<QString, model::Element*> secondItems = byName(second);
        for (const QString& name :
            {QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("O")}) {
            model::Element* original = firstItems.value(name);
            model::Element* copy = secondItems.value(name);
            // Stops before the null pointers would be used below if an item was lost in reading.
            QVERIFY2(original && copy, qPrintable(name));
            // The first read finds nothing taken and keeps the file's identifiers.
            QCOMPARE(original->getID(), name.toLower());
            QVERIFY(copy->getID() != original->getID());
            // The lookups go through the model's repository and through the project, for both
            // sets. An item that got a new identifier but stayed registered under its old one
            // would be found by neither.
            QCOMPARE(first->getRepository()->getObject(original->getID()), original);
            QCOMPARE(second->getRepository()->getObject(copy->getID()), copy);
            QCOMPARE(site.project->findObject(original->getID(), nullptr), original);
            QCOMPARE(site.project->findObject(copy->getID(), nullptr), copy);
        }
        // References must stay within their own set. The first "C" has the source "o"; the second
        // must carry the fresh identifier of the second "O", as "o" would lead back into the first
        // model.
        for (const QHash<QString, model::Element*>* items : {&firstItems, &secondItems}) {
            model::Element* child = items->value(QStringLiteral("C"));
            QCOMPARE(dynamic_cast<model::Element*>(child->getParent()), items->value("P"));
            if (site.sourceOf)
                QCOMPARE(site.sourceOf(child), items->value(QStringLiteral("O"))->getID());
        }
        // The value has to move to the fresh identifier of the copy, and the first model must
        // still hold its own under "c".
        QCOMPARE(bimTestSupport::stringValue(second->getRepository(),
                     secondItems.value(QStringLiteral("C"))->getID(), QStringLiteral("Note")),
            QStringLiteral("kept"));
        QCOMPARE(bimTestSupport::stringValue(
                     first->getRepository(), QStringLiteral("c"), QStringLiteral("Note")),
            QStringLiteral("kept"));
    }
};

VELMAR_TEST(TestModelFileIdRenewal)
#include "tst_modelfileidrenewal.moc"
