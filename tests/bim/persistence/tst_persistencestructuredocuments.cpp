/*
 * Saves building-structure and document models to a temporary folder, reads them back in a fresh
 * project and compares names, comments, identifiers, locations and child order. The writing
 * project is closed and the singletons are reset before the second project is made, so that
 * nothing but the files links the two. Hand-written files cover the reading side alone: damaged
 * models, document lists in the old format, unknown elements and missing attributes. A model must
 * be attached to its project before it can be saved, and its elements must be in its repository as
 * well as in the tree. Status 1 means success, a negative one that reading stopped at an error.
 */
#include "persistencefixture.h"

#include <persistence/persistencebuildingstructure.h>
#include <persistence/persistencedocuments.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <functional>
#include <memory>

using bimTestSupport::childIds;
using domainBim::PersistenceBuildingStructure;
using domainBim::PersistenceDocuments;
using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;
using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::DocumentModel;
using domainDocuments::DocumentProject;

namespace {

// Adds short ways to the two model lists to the shared fixture and takes over its constructors, so
// it is made from the folder path alone.
struct FileFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    // The pointer belongs to the fixture's project and must not be used once the fixture is gone.
    BuildingStructureProject* structure()
    {
        return project.getDomainBuildingStructure()->getProject();
    }
    DocumentProject* documents() { return project.getDomainDocuments()->getProject(); }

    // The first model with the identifier decides. The result is null when there is no such model
    // and also when it is of another type, so callers check it before use.
    template <typename Model> Model* model(model::IProject* domain, const QString& id)
    {
        for (model::IModel* m : domain->getModels()) {
            if (m->getID() == id)
                return dynamic_cast<Model*>(m);
        }
        return nullptr;
    }
};

// The constructor is given the parent, and addObject then makes the element known to the
// repository. Both steps are needed for an element that can be found by identifier as well as
// through the tree. The element is returned so that a caller can go on setting its fields.
BuildingStructureElement* addElement(BuildingStructureModel* model,
    BuildingStructureElement* parent, int type, const QString& id, const QString& name)
{
    auto* element = new BuildingStructureElement(type, parent, id, name);
    model->getRepository()->addObject(element);
    return element;
}

// Builds the structure model "bs" with `fill` in a fresh project, saves it and reads the folder
// into `readBack`: the model read back, or null when the save or the read failed.
BuildingStructureModel* roundTripStructure(const QString& folder,
    std::unique_ptr<FileFixture>& readBack,
    const std::function<void(BuildingStructureModel*)>& fill)
{
    {
        // The inner block ends the life of the writing project before the singletons are reset;
        // the reset must not happen under a live project.
        FileFixture fixture(folder);
        auto* m = new BuildingStructureModel(
            QStringLiteral("bs"), QStringLiteral("Campus"), QStringLiteral("root"));
        // The model is filled before it is added to the project, so the save that follows sees it
        // complete.
        fill(m);
        fixture.structure()->addModel(m);
        if (PersistenceBuildingStructure(&fixture.project).writeProject(folder, nullptr, nullptr)
            != 1)
            return nullptr;
    }
    testSupport::resetSingletons();
    // The caller owns the reading fixture. The model returned below lives inside its project and
    // stays valid only as long as the caller keeps readBack.
    readBack = std::make_unique<FileFixture>(folder);
    if (PersistenceBuildingStructure(&readBack->project).readProject(folder, nullptr) != 1)
        return nullptr;
    return readBack->model<BuildingStructureModel>(readBack->structure(), QStringLiteral("bs"));
}

} // namespace

// The building-structure and documents model files: odd texts, source identifiers and
// locations, freed names, legacy lists and damaged files.
class TestPersistenceStructureAndDocuments : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and every data row, also when a check has
    // failed, so the next one starts with fresh singletons.
    void cleanup() { testSupport::resetSingletons(); }

    // Control characters in names and comments no longer make the save fail.
    void structureModelKeepsOddTexts()
    {
        testSupport::TempFolder folder;
        std::unique_ptr<FileFixture> readBack;
        BuildingStructureModel* m
            = roundTripStructure(folder.path(), readBack, [](BuildingStructureModel* written) {
                  // The characters used here, such as 0x01, 0x02 and 0x1f, are not allowed in XML
                  // 1.0, not even as character references. No literal needs splitting, as none of
                  // the escapes is followed by a hex digit.
                  written->setName(QStringLiteral("Cam\x01pus"));
                  written->getRootElement()->setComment(QStringLiteral("root\x02note"));
                  BuildingStructureElement* storey = addElement(written, written->getRootElement(),
                      domainBuildingStructure::typeBsBuildingStorey, QStringLiteral("st"),
                      QStringLiteral("Level\x1f 1"));
                  storey->setPrefix(QStringLiteral("L\x0b"));
                  storey->setKey(QStringLiteral("K\x03"));
                  storey->setComment(QStringLiteral("north\x08wing"));
              });
        QVERIFY(m);
        QCOMPARE(m->getName(), QStringLiteral("Campus"));
        QCOMPARE(m->getRootElement()->getComment(), QStringLiteral("rootnote"));
        // This shows that there is exactly one child, with the identifier "st", before the first
        // child is fetched and used.
        QCOMPARE(childIds(m->getRootElement()), QStringList({"st"}));
        auto* storey
            = dynamic_cast<BuildingStructureElement*>(m->getRootElement()->getChildObject(0));
        // The space after 0x1f is ordinary text and stays, so "Level", 0x1f, " 1" reads as "Level
        // 1".
        QCOMPARE(storey->getName(), QStringLiteral("Level 1"));
        QCOMPARE(storey->getPrefix(), QStringLiteral("L"));
        QCOMPARE(storey->getKey(), QStringLiteral("K"));
        QCOMPARE(storey->getComment(), QStringLiteral("northwing"));
    }

    // A source identifier that looks like a number of the file's identifier table, and
    // reference locations with more than six digits, read back as they were.
    void structureModelKeepsSourceIdsAndLocations()
    {
        testSupport::TempFolder folder;
        std::unique_ptr<FileFixture> readBack;
        BuildingStructureModel* m
            = roundTripStructure(folder.path(), readBack, [](BuildingStructureModel* written) {
                  BuildingStructureElement* storey = addElement(written, written->getRootElement(),
                      domainBuildingStructure::typeBsBuildingStorey, QStringLiteral("st"),
                      QStringLiteral("Level 1"));
                  // "2" is the identifier of no element here, but it has the form of a number from
                  // the identifier table. Taken for one, it would come back as the identifier of
                  // some other element. The space below covers the opposite case: its source "st"
                  // is a real element of the model.
                  storey->setSourceId(QStringLiteral("2"));
                  // With six significant digits these two would be stored as 12345.7 and 0.123457.
                  storey->setReferenceLocationFrom(12345.678);
                  storey->setReferenceLocationTo(0.1234567891);
                  addElement(written, storey, domainBuildingStructure::typeBsSpace,
                      QStringLiteral("sp"), QStringLiteral("Room"))
                      ->setSourceId(QStringLiteral("st"));
              });
        QVERIFY(m);
        auto* storey
            = dynamic_cast<BuildingStructureElement*>(m->getRootElement()->getChildObject(0));
        QVERIFY(storey);
        QCOMPARE(storey->getSourceId(), QStringLiteral("2"));
        auto* space = dynamic_cast<BuildingStructureElement*>(storey->getChildObject(0));
        QVERIFY(space);
        QCOMPARE(space->getSourceId(), QStringLiteral("st"));
        // QCOMPARE allows doubles a tiny relative difference, far smaller than the loss from
        // rounding to six digits, so a shortened number still fails here.
        QCOMPARE(storey->getReferenceLocationFrom(), 12345.678);
        QCOMPARE(storey->getReferenceLocationTo(), 0.1234567891);
    }

    // The document file has more places for text than the structure file: element names and
    // comments, the creator, type and building-structure identifier of the location data, and the
    // free property entries. One control character goes into each of them.
    void documentsModelKeepsOddTexts()
    {
        testSupport::TempFolder folder;
        {
            FileFixture fixture(folder.path());
            // The literal is split because "a" is a hex digit: "\x01ans" would begin with the
            // single character 0x1a. The same holds below for "an" after \x10, "eet" after \x0e
            // and "1" after \x0f.
            auto* m = new DocumentModel(QStringLiteral("doc"),
                QStringLiteral("Pl\x01"
                               "ans"),
                QStringLiteral("root"));
            m->getRoot()->setComment(QStringLiteral("root\x02note"));
            // The container is tied to its parent in the constructor and to the model by
            // registerElement; the plan inside it goes through the same two steps.
            auto* box
                = new Container(m->getRoot(), QStringLiteral("box"), QStringLiteral("B\x1fox"));
            box->setComment(QStringLiteral("c\x0bmt"));
            box->getLocationMetaData().setCreatedBy(QStringLiteral("an\x07na"));
            fixture.documents()->registerElement(box, m);
            auto* plan = new Document(box, QStringLiteral("plan"),
                QStringLiteral("Pl\x10"
                               "an"));
            model::LocationMetaData& data = plan->getLocationMetaData();
            data.setType(QStringLiteral("ph\x05oto"));
            data.setBuildingStructureId(QStringLiteral("st\x06"));
            model::zriPropertyData entry;
            entry.name = QStringLiteral("Sh\x0e"
                                        "eet");
            entry.dataType = model::DataTypeString;
            entry.value = QStringLiteral("A\x0f"
                                         "1");
            // The entry is filled completely before it is handed over, and the plan is registered
            // once its location data is set.
            data.addPropertyEntry(entry);
            fixture.documents()->registerElement(plan, m);
            fixture.documents()->addModel(m);
            QCOMPARE(PersistenceDocuments(&fixture.project)
                         .writeProject(folder.path(), nullptr, nullptr),
                1);
        }
        // The writing project has ended with the block above, so the types and identifiers it left
        // in the singletons can be dropped before the files are read.
        testSupport::resetSingletons();

        FileFixture fixture(folder.path());
        QCOMPARE(PersistenceDocuments(&fixture.project).readProject(folder.path(), nullptr), 1);
        auto* m = fixture.model<DocumentModel>(fixture.documents(), QStringLiteral("doc"));
        QVERIFY(m);
        QCOMPARE(m->getName(), QStringLiteral("Plans"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("rootnote"));
        QCOMPARE(childIds(m->getRoot()), QStringList({"box"}));
        auto* box = dynamic_cast<Container*>(m->getRoot()->getChildObject(0));
        QCOMPARE(box->getName(), QStringLiteral("Box"));
        QCOMPARE(box->getComment(), QStringLiteral("cmt"));
        QCOMPARE(box->getLocationMetaData().getCreatedBy(), QStringLiteral("anna"));
        // The plan is expected below the box and not beside it, so the nesting has to survive the
        // file as well as the texts.
        QCOMPARE(childIds(box), QStringList({"plan"}));
        auto* plan = dynamic_cast<Document*>(box->getChildObject(0));
        QCOMPARE(plan->getName(), QStringLiteral("Plan"));
        const model::LocationMetaData& data = plan->getLocationMetaData();
        QCOMPARE(data.getType(), QStringLiteral("photo"));
        QCOMPARE(data.getBuildingStructureId(), QStringLiteral("st"));
        // The count is compared before first() is called, as a failed QCOMPARE returns from the
        // test and first() must not be called on an empty list.
        QCOMPARE(data.getPropertyEntries().size(), 1);
        QCOMPARE(data.getPropertyEntries().first().name, QStringLiteral("Sheet"));
        QCOMPARE(data.getPropertyEntries().first().value.toString(), QStringLiteral("A1"));
    }

    // Two models share a hashed file name; once the first is gone, the unchanged second one
    // takes that name and must be written there, not pointed at the first one's old file.
    void structureModelMovingToAFreedNameIsWritten()
    {
        // The two identifiers differ but lead to the same hashed file name, so on the first save
        // one of the models has to move to another name.
        const QPair<QString, QString> ids = bimTestSupport::collidingIds();
        testSupport::TempFolder folder;
        {
            FileFixture fixture(folder.path());
            auto* first = new BuildingStructureModel(ids.first, QStringLiteral("First"), QString());
            auto* second
                = new BuildingStructureModel(ids.second, QStringLiteral("Second"), QString());
            addElement(first, first->getRootElement(), domainBuildingStructure::typeBsSite,
                QStringLiteral("first-site"), QStringLiteral("Site 1"));
            addElement(second, second->getRootElement(), domainBuildingStructure::typeBsSite,
                QStringLiteral("second-site"), QStringLiteral("Site 2"));
            // Both models are marked as modified so that the first save writes both files.
            first->getMetaData().addModification();
            second->getMetaData().addModification();
            fixture.structure()->addModel(first);
            fixture.structure()->addModel(second);
            PersistenceBuildingStructure persistence(&fixture.project);
            QCOMPARE(persistence.writeProject(folder.path(), nullptr, nullptr), 1);
            // Models with the same hash must still get files of their own; with one name, the
            // second save would replace the first model.
            QVERIFY(first->getMetaData().getProjectFileName()
                != second->getMetaData().getProjectFileName());

            // Removing a model from the project does not free it, so the test deletes it
            // afterwards. The order matters: the project must not keep a pointer to a deleted
            // model.
            fixture.structure()->removeModel(first);
            delete first;
            // The second model counts as unchanged here. What makes the next save write it is its
            // new file name and not the modified flag.
            QVERIFY(!second->getMetaData().isModified());
            // The same persistence object does both saves, as when a user saves twice in one
            // session.
            QCOMPARE(persistence.writeProject(folder.path(), nullptr, nullptr), 1);
        }
        testSupport::resetSingletons();

        FileFixture fixture(folder.path());
        QCOMPARE(
            PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), nullptr), 1);
        // The list on disk must name the remaining model only; the removed one must not come back.
        QCOMPARE(fixture.structure()->getModels().size(), 1);
        auto* second = fixture.model<BuildingStructureModel>(fixture.structure(), ids.second);
        QVERIFY(second);
        // Had the list been pointed at the old file under the freed name, the content would be
        // that of the first model, with "First" and "first-site".
        QCOMPARE(second->getName(), QStringLiteral("Second"));
        QCOMPARE(childIds(second->getRootElement()), QStringList({"second-site"}));
    }

    // An old document list that holds no container or document gives no model, whether its
    // element section is empty or missing.
    void legacyListWithoutDocuments_data()
    {
        QTest::addColumn<QByteArray>("list");
        // This list has an identifier table and a property section, but nothing that could become
        // a container or document.
        QTest::newRow("no element section")
            << QByteArray("<documents><IDMapping><ID k=\"1\" v=\"a\"/></IDMapping>"
                          "<propertySection/></documents>");
        QTest::newRow("empty element section")
            << QByteArray("<documents><elementSection></elementSection></documents>");
        // The text stops inside a tag name, so no complete element comes out of the section.
        QTest::newRow("cut off") << QByteArray("<documents><elementSection><contai");
    }

    void legacyListWithoutDocuments()
    {
        QFETCH(QByteArray, list);
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("site.doc.xml"), list);
        FileFixture fixture(folder.path());
        // The old list is read directly by its path and not through a project list. A result that
        // tests as true would mean that an empty model had been made.
        QVERIFY(!PersistenceDocuments(&fixture.project)
                     .readLegacyDocuments(folder.filePath("site.doc.xml"), fixture.documents()));
    }

    // Damaged hand-written model files: what stands before the damage is kept.
    void damagedStructureFiles_data()
    {
        // The columns are the bytes of the model file, the status readProject has to return, and
        // the identifiers directly below the root in file order.
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rootChildren");

        // The start tag of "b" is never finished. Section "a" was complete as a start tag and is
        // kept, and the status reports the error. "b" would stand below "a", so it is not expected
        // in this list in any case.
        QTest::newRow("truncated in a nested section")
            << QByteArray("<buildingstructure ID=\"m\" name=\"M\"><elementSection>"
                          "<section ID=\"r\"><section ID=\"a\" name=\"A\"><section ID=\"b\"")
            << -2 << QStringList({"a"});
        // Unknown elements are looked through, so "hidden" is found inside odd and placed below
        // the root. Section "c" stands after the root section has closed and still becomes a child
        // of the root, which makes the order hidden, a, c.
        QTest::newRow("unknown elements around the sections") << QByteArray(
            "<x><buildingstructure ID=\"m\" name=\"M\"><junk/><elementSection>"
            "<section ID=\"r\"><odd><section ID=\"hidden\"/></odd>"
            "<section ID=\"a\"/></section><stray/><section ID=\"c\"/>"
            "</elementSection></buildingstructure></x>") << 1 << QStringList({"hidden", "a", "c"});
        // The end tag of elementSection comes while section "a" is still open. The parser stops
        // there, after "a" has been made.
        QTest::newRow("wrong nesting")
            << QByteArray("<buildingstructure ID=\"m\" name=\"M\"><elementSection>"
                          "<section ID=\"r\"><section ID=\"a\"></elementSection></section>")
            << -2 << QStringList({"a"});
        // 1e999 is beyond the range of a double and "x" is no number at all. Neither these nor the
        // missing identifiers of model and root may turn the result into an error.
        QTest::newRow("huge numbers and missing attributes")
            << QByteArray("<buildingstructure><elementSection><section>"
                          "<section ID=\"a\" refLocFrom=\"1e999\" refLocTo=\"x\"><bbox/>"
                          "<plane><geo3dPlane/></plane></section>"
                          "</section></elementSection></buildingstructure>")
            << 1 << QStringList({"a"});
    }

    void damagedStructureFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QStringList, rootChildren);

        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("a.modBS.xml"), modelFile);
        // The model is found through this list, so it has to stand beside the model file and name
        // it exactly.
        folder.writeFile(QStringLiteral("site.prjBS.xml"),
            "<list><model><file>a.modBS.xml</file></model></list>");
        FileFixture fixture(folder.path());
        QCOMPARE(PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), nullptr),
            status);
        // One model is expected for every row: a negative status does not mean that the model was
        // thrown away.
        QCOMPARE(fixture.structure()->getModels().size(), 1);
        auto* m = dynamic_cast<BuildingStructureModel*>(fixture.structure()->getModels().first());
        QCOMPARE(childIds(m->getRootElement()), rootChildren);
        // What was read is written again as a sound file; a file read only in part stays as it
        // was, under its own name.
        m->getMetaData().addModification();
        // The save succeeds for the damaged rows too, although the file of a model read only in
        // part is left alone.
        QCOMPARE(PersistenceBuildingStructure(&fixture.project)
                     .writeProject(folder.path(), nullptr, nullptr),
            1);
        // The name is taken from the model after the save, because a model that is written may get
        // another file name than "a.modBS.xml".
        const QByteArray written
            = bimTestSupport::fileBytes(folder.filePath(m->getMetaData().getProjectFileName()));
        // For a file read in part the bytes must be the same as before, as writing the shortened
        // model over it would lose what stands behind the damage. The other rows are written anew
        // and only have to be well-formed.
        if (status < 0)
            QCOMPARE(written, modelFile);
        else
            QVERIFY(basic::isWellFormedXml(written));
    }
};

// The test class is declared in a .cpp file, so its moc output is included below, after the class.
VELMAR_TEST(TestPersistenceStructureAndDocuments)
#include "tst_persistencestructuredocuments.moc"
