/*
 * Tests four kinds of model file (resources, process components, types and bills of quantities)
 * against awkward input. Models are built with add, written by the static writers or through a
 * project, read back and then searched by identifier with object. Damaged and very deep files are
 * written as raw XML instead and go through readForm, which hides the different reader signatures
 * behind one call. Success is reported through a status that the readers and writers fill in, 1 in
 * the good cases and -2 for malformed XML, so a test checks both the status and the model.
 */
#include "persistencefixture.h"

#include <persistence/persistenceboq.h>
#include <persistence/persistenceprocesscomponents.h>
#include <persistence/persistenceresources.h>
#include <persistence/persistencetypes.h>

#include <domainBim/domains.h>

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponents.h>
#include <domainResources/processcomponentsxml.h>
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>

#include <model/element.h>
#include <model/repository.h>

#include <basic/nesting.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using bimTestSupport::PersistenceFixture;
using domainBim::PersistenceBoq;
using domainBim::PersistenceProcessComponents;
using domainBim::PersistenceResources;
using domainBim::PersistenceTypes;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentModel;
using domainResources::ResourceInstance;
using domainResources::ResourcesModel;
using domainResources::ResourceType;
using domainTypes::TypeItem;
using domainTypes::TypeModel;
using domainWorkScope::WorkScopeItem;
using domainWorkScope::WorkScopeModel;

namespace {

// A text as users and imports give it: with characters that XML 1.0 cannot carry.
QString oddText()
{
    // The two control characters are U+0001 and the vertical tab U+000B. Below U+0020, XML 1.0
    // permits just tab, line feed and carriage return, and escaping does not help with the others.
    return QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x0B) + QStringLiteral("c");
}

// What is left of oddText() once both control characters are dropped: five characters become
// three, with no space or mark in their place. Change the two together.
const QString cleanText = QStringLiteral("abc");

// Creates an object below the parent and enters it in the model's repository, where object() later
// finds it. The name is the identifier in capitals, "crane" giving "CRANE", so a mix-up of the two
// shows in a comparison. Further arguments follow the name in the constructor call, such as the
// item kind of a WorkScopeItem.
template <typename T, typename Parent, typename... Args>
T* add(model::IModel* m, Parent* parent, const QString& id, Args... args)
{
    auto* object = new T(parent, id, id.toUpper(), args...);
    m->getRepository()->addObject(object);
    return object;
}

// Gives null for a null model, for an unknown identifier and for an object of another type, so a
// single check covers all three.
template <typename T> T* object(model::IModel* m, const QString& id)
{
    return m ? dynamic_cast<T*>(m->getRepository()->getObject(id)) : nullptr;
}

// Writes (or reads) the resources and types lists of the project in its folder.
void transferResourcesAndTypes(PersistenceFixture& fixture, bool write)
{
    // The resources calls take the folder as an argument and the types calls take none. Using the
    // project's own directory here keeps both in the same place, and a test redirects both by
    // changing projectDirectory.
    const QString folder = fixture.project.projectDirectory;
    PersistenceResources resources(&fixture.project);
    PersistenceTypes types(&fixture.project);
    // The conditional runs just one of the two calls. When the result is not 1, QCOMPARE returns
    // from this function, so the types are not transferred after a failure with the resources.
    QCOMPARE(
        write ? resources.writeProject(folder, nullptr, nullptr) : resources.readProject(folder),
        1);
    QCOMPARE(write ? types.writeProject() : types.readProject(), 1);
}

// Test data columns hold these values as int, which Qt's meta-type system knows without
// registration. The tests cast back with Form(form).
enum Form { Resources, ProcessComponents, Types, BillOfQuantities };

// The model of the file read in the form, with the reader's status.
std::unique_ptr<model::IModel> readForm(
    Form form, PersistenceFixture& fixture, const QString& path, int& status)
{
    // The readers return raw pointers of different model types; each is wrapped at once, so the
    // caller owns the model whichever form was read.
    switch (form) {
    case Resources:
        return std::unique_ptr<model::IModel>(
            PersistenceResources(&fixture.project).readModelFile(path, nullptr, status));
    // Process components are read by a free function that needs no project, unlike the other
    // three.
    case ProcessComponents:
        return std::unique_ptr<model::IModel>(
            domainProcessComponents::readProcessComponentsXml(path, nullptr, status));
    case Types:
        return std::unique_ptr<model::IModel>(
            PersistenceTypes(&fixture.project).readModelFile(path, nullptr, status));
    // The bill reader takes the bill-of-quantities project in the place where the others take a
    // null argument.
    case BillOfQuantities:
        return std::unique_ptr<model::IModel>(
            PersistenceBoq(&fixture.project)
                .readModelFile(path, fixture.project.getDomainBoq()->getProject(), status));
    }
    // Reached when the value is none of the enumerators, which a cast from int could produce. The
    // status then stays as the caller set it.
    return nullptr;
}

} // namespace

// The resources, process-components, types and bill-of-quantities model files with odd texts,
// numeric identifiers and damaged contents.
class TestPersistenceDomainModelFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every data row too, so a damaged file read in one row leaves no singleton state
    // for the next.
    void cleanup() { testSupport::resetSingletons(); }

    // Names and comments come from users and imports; a character that XML cannot hold must not
    // make the model file unreadable, which would lose the model at the next opening.
    void controlCharactersKeepModelFilesReadable()
    {
        testSupport::TempFolder folder;
        PersistenceFixture fixture(folder.path());
        const QString odd = oddText();

        // The models in this test are owned by the unique_ptr and never added to the project,
        // since the static writers take the model directly.
        auto resources = std::make_unique<ResourcesModel>(
            QStringLiteral("res"), odd, QStringLiteral("res-oh"));
        auto* type = add<ResourceType>(resources.get(), resources->getRootType(), "cranes");
        type->setComment(odd);
        auto* instance = add<ResourceInstance>(resources.get(), type, "crane");
        instance->setName(odd);
        instance->setPrefix(odd);
        // The writer is given a folder but no file name, so the name has to be set on the model
        // first. The read below uses the same name.
        resources->getMetaData().setProjectFileName(QStringLiteral("r.modRES.xml"));
        // Starts at 0 so that the 1 compared below has to come from the writer.
        int status = 0;
        PersistenceResources::writeModelFile(folder.path(), resources.get(), status);
        QCOMPARE(status, 1);
        std::unique_ptr<ResourcesModel> readResources(
            PersistenceResources(&fixture.project)
                .readModelFile(folder.filePath("r.modRES.xml"), nullptr, status));
        QCOMPARE(status, 1);
        QVERIFY(readResources);
        // The model name, a comment, an instance name and a prefix are all checked, because each
        // is a separate text in the file and one left unfiltered would be enough to make it
        // unreadable.
        QCOMPARE(readResources->getName(), cleanText);
        QCOMPARE(object<ResourceType>(readResources.get(), "cranes")->getComment(), cleanText);
        QCOMPARE(object<ResourceInstance>(readResources.get(), "crane")->getName(), cleanText);
        QCOMPARE(object<ResourceInstance>(readResources.get(), "crane")->getPrefix(), cleanText);

        auto components = std::make_unique<ProcessComponentModel>(
            QStringLiteral("pc"), odd, QStringLiteral("pc-root"));
        // The component is looked up again by its identifier "c" after reading, so the identifier
        // has to survive as well as the three odd texts set on it.
        auto* component = add<ProcessComponent>(components.get(), components->getRootItem(), "c");
        component->setTrade(odd);
        component->setQuantityFormula(odd);
        component->setComment(odd);
        components->getMetaData().setProjectFileName(QStringLiteral("p.modPC.xml"));
        PersistenceProcessComponents::writeModelFile(folder.path(), components.get(), status);
        QCOMPARE(status, 1);
        std::unique_ptr<ProcessComponentModel> readComponents(
            domainProcessComponents::readProcessComponentsXml(
                folder.filePath("p.modPC.xml"), nullptr, status));
        QCOMPARE(status, 1);
        QVERIFY(readComponents);
        const auto* readComponent = object<ProcessComponent>(readComponents.get(), "c");
        QVERIFY(readComponent);
        QCOMPARE(readComponent->getTrade(), cleanText);
        QCOMPARE(readComponent->getQuantityFormula(), cleanText);
        QCOMPARE(readComponent->getComment(), cleanText);

        auto types = std::make_unique<TypeModel>(QStringLiteral("typ"), odd, QStringLiteral("t"));
        add<TypeItem>(types.get(), types->getRootItem(), "wall")->setComment(odd);
        types->getMetaData().setProjectFileName(QStringLiteral("t.modTYP.xml"));
        types->getMetaData().addModification();
        PersistenceTypes::writeModelFile(folder.path(), types.get(), status);
        QCOMPARE(status, 1);
        std::unique_ptr<TypeModel> readTypes(
            PersistenceTypes(&fixture.project)
                .readModelFile(folder.filePath("t.modTYP.xml"), nullptr, status));
        QCOMPARE(status, 1);
        QVERIFY(readTypes);
        QCOMPARE(object<TypeItem>(readTypes.get(), "wall")->getComment(), cleanText);

        auto bill
            = std::make_unique<WorkScopeModel>(QStringLiteral("boq"), odd, QStringLiteral("b"));
        // The label belongs to the bill's header data and not to an item, so it covers a part of
        // the file that the item texts below do not reach.
        domainWorkScope::BoQInfo info;
        info.setLabel(odd);
        bill->setBoQInfo(info);
        auto* item
            = add<WorkScopeItem>(bill.get(), bill->getRootItem(), "item", WorkScopeItem::Item);
        item->setComment(odd);
        item->appendLongTextLine(odd);
        bill->getMetaData().setProjectFileName(QStringLiteral("b.modBOQ.xml"));
        PersistenceBoq::writeModelFile(folder.path(), bill.get(), nullptr, status);
        QCOMPARE(status, 1);
        std::unique_ptr<WorkScopeModel> readBill(
            PersistenceBoq(&fixture.project)
                .readModelFile(folder.filePath("b.modBOQ.xml"),
                    fixture.project.getDomainBoq()->getProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(readBill);
        QCOMPARE(readBill->getBoQInfo().getLabel(), cleanText);
        const auto* readItem = object<WorkScopeItem>(readBill.get(), "item");
        QVERIFY(readItem);
        QCOMPARE(readItem->getComment(), cleanText);
        // The one line appended comes back as a list of exactly one. The vertical tab inside it
        // must be removed and not taken for a line break.
        QCOMPARE(readItem->getLongText(), QStringList {cleanText});
    }
    // A reference to an object outside the model keeps its identifier, also when that identifier
    // looks like a number of the file's identifier table.
    void numericSourceIdsComeBack()
    {
        testSupport::TempFolder folder;
        PersistenceFixture fixture(folder.path());
        // If a reader took this "1" for a key of the identifier table, getSourceId would return
        // the identifier stored under that key instead of "1".
        const QString outside = QStringLiteral("1");
        int status = 0;

        auto types = std::make_unique<TypeModel>(
            QStringLiteral("typ"), QStringLiteral("T"), QStringLiteral("t"));
        add<TypeItem>(types.get(), types->getRootItem(), "wall")->setSourceId(outside);
        // The opposite case in the same file: "wall" is an object of this model, so its reference
        // has to come back as the identifier "wall" and not as a table number.
        add<TypeItem>(types.get(), types->getRootItem(), "door")->setSourceId("wall");
        types->getMetaData().setProjectFileName(QStringLiteral("t.modTYP.xml"));
        types->getMetaData().addModification();
        PersistenceTypes::writeModelFile(folder.path(), types.get(), status);
        QCOMPARE(status, 1);
        std::unique_ptr<TypeModel> readTypes(
            PersistenceTypes(&fixture.project)
                .readModelFile(folder.filePath("t.modTYP.xml"), nullptr, status));
        QVERIFY(readTypes);
        QCOMPARE(object<TypeItem>(readTypes.get(), "wall")->getSourceId(), outside);
        QCOMPARE(object<TypeItem>(readTypes.get(), "door")->getSourceId(), QStringLiteral("wall"));

        auto components = std::make_unique<ProcessComponentModel>(
            QStringLiteral("pc"), QStringLiteral("P"), QStringLiteral("pc-root"));
        // Process components and, further down, the bill are tested with the outside reference
        // alone; the types model above covers both cases.
        add<ProcessComponent>(components.get(), components->getRootItem(), "c")
            ->setSourceId(outside);
        components->getMetaData().setProjectFileName(QStringLiteral("p.modPC.xml"));
        PersistenceProcessComponents::writeModelFile(folder.path(), components.get(), status);
        QCOMPARE(status, 1);
        std::unique_ptr<ProcessComponentModel> readComponents(
            domainProcessComponents::readProcessComponentsXml(
                folder.filePath("p.modPC.xml"), nullptr, status));
        QVERIFY(readComponents);
        QCOMPARE(object<ProcessComponent>(readComponents.get(), "c")->getSourceId(), outside);

        auto bill = std::make_unique<WorkScopeModel>(
            QStringLiteral("boq"), QStringLiteral("B"), QStringLiteral("b"));
        add<WorkScopeItem>(bill.get(), bill->getRootItem(), "item", WorkScopeItem::Item)
            ->setSourceId(outside);
        bill->getMetaData().setProjectFileName(QStringLiteral("b.modBOQ.xml"));
        PersistenceBoq::writeModelFile(folder.path(), bill.get(), nullptr, status);
        QCOMPARE(status, 1);
        std::unique_ptr<WorkScopeModel> readBill(
            PersistenceBoq(&fixture.project)
                .readModelFile(folder.filePath("b.modBOQ.xml"),
                    fixture.project.getDomainBoq()->getProject(), status));
        QVERIFY(readBill);
        QCOMPARE(object<WorkScopeItem>(readBill.get(), "item")->getSourceId(), outside);
    }
    // An unchanged model whose file is missing in the folder saved to (another folder, a file
    // taken away) is written, so that the list names no missing file and the model is not lost
    // at the next opening.
    void unchangedModelWithoutFileIsWritten()
    {
        // The first folder receives the original save. The second stays empty until the unchanged
        // project is saved there.
        testSupport::TempFolder first;
        testSupport::TempFolder second;
        {
            PersistenceFixture fixture(first.path());
            // Created with plain new and handed to the project by addModel; the test does not
            // delete these models itself.
            auto* resources = new ResourcesModel(
                QStringLiteral("res"), QStringLiteral("R"), QStringLiteral("res-oh"));
            add<ResourceType>(resources, resources->getRootType(), "cranes");
            fixture.project.getDomainResources()->getProject()->addModel(resources);
            auto* types
                = new TypeModel(QStringLiteral("typ"), QStringLiteral("T"), QStringLiteral("t"));
            add<TypeItem>(types, types->getRootItem(), "wall");
            fixture.project.getDomainTypes()->getProject()->addModel(types);
            transferResourcesAndTypes(fixture, true);
        }
        testSupport::resetSingletons();
        // Loading the models afresh matters: they come from files and nothing has changed them,
        // which is the state in which a writer might skip them.
        PersistenceFixture fixture(first.path());
        transferResourcesAndTypes(fixture, false);
        // Both lists follow this directory, so the next save goes to a folder that has neither
        // list nor model files.
        fixture.project.projectDirectory = second.path();
        transferResourcesAndTypes(fixture, true);

        testSupport::resetSingletons();
        // Opening the second folder is the real proof. The save could return 1 and still leave a
        // list that names files which are not there.
        PersistenceFixture reopened(second.path());
        transferResourcesAndTypes(reopened, false);
        const QList<model::IModel*> resourceModels
            = reopened.project.getDomainResources()->getProject()->getModels();
        QCOMPARE(resourceModels.size(), 1);
        QVERIFY(object<ResourceType>(resourceModels.first(), "cranes"));
        const QList<model::IModel*> typeModels
            = reopened.project.getDomainTypes()->getProject()->getModels();
        QCOMPARE(typeModels.size(), 1);
        QVERIFY(object<TypeItem>(typeModels.first(), "wall"));
    }

    void damagedModelFiles_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("ids");
        // 1e999 is beyond the range of a double, "x" is no number and "never" no date, yet the
        // instance "i" must be kept. The text then breaks off inside an unknown element, which
        // gives -2, with section "s" already in the model.
        QTest::newRow("resources cut off")
            << int(Resources)
            << QByteArray("<resource ID=\"m\" name=\"R\"><elementSection>"
                          "<section ID=\"r\" pre=\"\"><instance ID=\"i\" GpsLat=\"1e999\" "
                          "GpsLon=\"x\" Date=\"never\"/><section ID=\"s\"><unknown>")
            << -2 << QStringList {"i", "s"};
        // A repeated identifier is not an error: the XML is well formed, so the status is 1 and
        // "i" can still be found.
        QTest::newRow("resources repeated identifier")
            << int(Resources)
            << QByteArray("<resources ID=\"m\" name=\"R\"><elementSection><section ID=\"r\">"
                          "<instance ID=\"i\"/><instance ID=\"i\"/></section></elementSection>"
                          "</resources>")
            << 1 << QStringList {"i"};
        // "x" sits inside the unknown element "odd" and is left out of the expected identifiers,
        // so its fate is not tested. "p" comes after that element and shows that reading goes on
        // behind it.
        QTest::newRow("process components cut off")
            << int(ProcessComponents)
            << QByteArray("<processcomponents ID=\"m\"><elementSection><rootItem ID=\"r\" "
                          "rate=\"1e999999\" res=\"-\"><container ID=\"c\"><odd><pcItem "
                          "ID=\"x\"/></odd><pcItem ID=\"p\" orderflag=\"maybe\">")
            << -2 << QStringList {"c", "p"};
        // rootItem is closed while two typeItem elements are still open. Both were opened before
        // the error, so both are expected in the model.
        QTest::newRow("types wrong nesting")
            << int(Types)
            << QByteArray("<types ID=\"m\" name=\"T\"><elementSection><rootItem ID=\"r\">"
                          "<typeItem ID=\"a\"><typeItem ID=\"b\"></rootItem></typeItem>")
            << -2 << QStringList {"a", "b"};
        // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647, and 1e999 does
        // not fit a double. The item, its sheet and the row are all looked up in the same
        // repository.
        QTest::newRow("bill cut off")
            << int(BillOfQuantities)
            << QByteArray("<billofquantities ID=\"m\" name=\"B\"><elementSection><item "
                          "ID=\"r\"><item ID=\"a\" type=\"99999999999\" up=\"1e999\">"
                          "<qtySheet ID=\"s\"><rowItem ID=\"w\" qty=\"x\"><longText>t")
            << -2 << QStringList {"a", "s", "w"};
    }

    // A damaged file gives the model read so far and an error status, never a crash; what cannot
    // be read stays at its default.
    // Elements nested a million levels deep all read, and the tree keeps no more levels than
    // the program's walks over it follow: those below join the deepest level kept.
    void deepNestingKeepsABoundedTree_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("end");
        // Each row's end has to close exactly what its begin opens. Here no root section is opened
        // beforehand, so e0 is the outermost section, while the other rows nest the elements
        // inside "r".
        QTest::newRow("resources")
            << int(Resources) << QByteArray("<resources ID=\"m\" name=\"R\"><elementSection>")
            << QByteArray("section") << QByteArray("</elementSection></resources>");
        QTest::newRow("process components")
            << int(ProcessComponents)
            << QByteArray("<processcomponents ID=\"m\"><elementSection><rootItem ID=\"r\">")
            << QByteArray("container")
            << QByteArray("</rootItem></elementSection></processcomponents>");
        QTest::newRow("types") << int(Types)
                               << QByteArray("<types ID=\"m\" name=\"T\"><elementSection><rootItem "
                                             "ID=\"r\">")
                               << QByteArray("typeItem")
                               << QByteArray("</rootItem></elementSection></types>");
        QTest::newRow("bill") << int(BillOfQuantities)
                              << QByteArray("<billofquantities ID=\"m\" name=\"B\"><elementSection>"
                                            "<item ID=\"r\">")
                              << QByteArray("item")
                              << QByteArray("</item></elementSection></billofquantities>");
    }
    void deepNestingKeepsABoundedTree()
    {
        QFETCH(int, form);
        QFETCH(QByteArray, begin);
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, end);
        // Far more levels than a recursive reader could follow on an ordinary call stack, so a
        // return to recursion would show as a crash here.
        const int levels = 1000000;
        QByteArray content = begin;
        // With six-digit numbers a level takes twice the element name plus 18 characters. For
        // "section" that is 32, and 34 are reserved; the spare 2 per level leave ample room for
        // the begin and end texts, so the buffer does not grow in steps.
        content.reserve(levels * (2 * element.size() + 20));
        for (int level = 0; level < levels; ++level)
            content += '<' + element + " ID=\"e" + QByteArray::number(level) + "\">";
        for (int level = 0; level < levels; ++level)
            content += "</" + element + '>';
        content += end;
        testSupport::TempFolder folder;
        PersistenceFixture fixture(folder.path());
        const QString path = folder.writeFile("deep.xml", content);
        int status = 0;
        std::unique_ptr<model::IModel> m = readForm(Form(form), fixture, path, status);
        QVERIFY(m);
        // The last element is e999999. Finding it shows that the reader did not stop or drop
        // elements at the depth limit, and the cast gives access to getParent.
        const auto* bottom = dynamic_cast<const model::IContainerObject*>(
            m->getRepository()->getObject(QStringLiteral("e%1").arg(levels - 1)));
        QVERIFY(bottom);
        // A sample from the middle, e500000, guards against a reader that keeps just the two ends.
        QVERIFY(m->getRepository()->getObject(QStringLiteral("e%1").arg(levels / 2)));
        int depth = 0;
        // Counts the steps up to the object without a parent: for root, a, b the depth of b is 2.
        // A loop is used so that the check itself cannot run out of stack if the limit fails.
        for (const model::IContainerObject* up = bottom; up && up->getParent();
             up = up->getParent())
            ++depth;
        // The bound is two levels above the shared constant, and the measured depth is printed
        // when it is exceeded.
        QVERIFY2(depth <= basic::maximumNestingDepth + 2, qPrintable(QString::number(depth)));
    }

    void damagedModelFiles()
    {
        QFETCH(int, form);
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(QStringList, ids);
        testSupport::TempFolder folder;
        PersistenceFixture fixture(folder.path());
        const QString path = folder.writeFile("damaged.xml", content);
        // Starts at 0, a status that no row expects, so the reader has to set it for the
        // comparison to pass.
        int readStatus = 0;
        std::unique_ptr<model::IModel> m = readForm(Form(form), fixture, path, readStatus);
        QCOMPARE(readStatus, status);
        QVERIFY(m);
        // The message carries the identifier, since a failed row would otherwise not tell which of
        // its objects is missing. Objects not listed in the row are not checked.
        for (const QString& id : ids)
            QVERIFY2(m->getRepository()->getObject(id), qPrintable(id));
    }
};

// As this class also uses Q_OBJECT inside a .cpp, the generated .moc file has to be included after
// it.
VELMAR_TEST(TestPersistenceDomainModelFiles)
#include "tst_persistencedomainmodelfiles.moc"
