/*
 * Saves a catalogue of type items, reads it back and checks the tree, source links, property
 * values and file names. The saving tests start from the same small model and also look at the
 * written bytes, while the reading tests feed hand-written XML, some of it broken or nested very
 * deeply. The modified flag and the project file name kept in the model's metadata decide whether
 * a save writes a model, so both are checked after reading and writing. Successful calls give
 * status 1, an unchanged model 2, and failures a negative number.
 */
#include "persistencefixture.h"

#include <persistence/persistencetypes.h>

#include <domainBim/domains.h>

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainBuildingStructure/typeproject.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QtTest>

#include <memory>

using domainBim::PersistenceTypes;
using domainTypes::TypeItem;
using domainTypes::TypeModel;
using domainTypes::TypeProject;

namespace {

// Adds access to the type models to the shared persistence fixture and takes over its
// constructors.
struct TypesFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    TypeProject* typeProject() { return project.getDomainTypes()->getProject(); }

    // Null stands for no model, for more than one, and for a model of another class. A non-null
    // result therefore also shows that a file listed twice was added once.
    TypeModel* onlyModel()
    {
        return typeProject()->getModels().size() == 1
            ? dynamic_cast<TypeModel*>(typeProject()->getModels().first())
            : nullptr;
    }
};

// The constructor is given the parent and addObject enters the item in the repository; an item
// needs both to be found through the tree and by its identifier.
TypeItem* addItem(TypeModel* m, TypeItem* parent, const QString& id, const QString& name)
{
    auto* item = new TypeItem(parent, id, name);
    m->getRepository()->addObject(item);
    return item;
}

// A root with two items, the first holding a copy of the second, and a value of the copy.
TypeModel* buildModel(TypeProject* project)
{
    // The name "Catalogue" is given once here and appears in the saved file as the name of the
    // root item.
    auto* m = new TypeModel(
        QStringLiteral("model-typ"), QStringLiteral("Catalogue"), QStringLiteral("root"));
    m->getRootItem()->setComment(QStringLiteral("root note"));
    m->getRootItem()->setPrefix(QStringLiteral("R"));
    TypeItem* walls
        = addItem(m, m->getRootItem(), QStringLiteral("walls"), QStringLiteral("Walls"));
    walls->setPrefix(QStringLiteral("W"));
    TypeItem* copy = addItem(m, walls, QStringLiteral("copy"), QStringLiteral("Wall copy"));
    TypeItem* doors
        = addItem(m, m->getRootItem(), QStringLiteral("doors"), QStringLiteral("Doors"));
    doors->setComment(QStringLiteral("all doors"));
    // The source "doors" comes after "copy" in the tree, so in the file the link points forward to
    // an item that has not been read yet.
    copy->setSourceId(QStringLiteral("doors"));
    // The value is stored in the model's own repository under the identifier of the copy, which
    // was entered there by addItem.
    m->getRepository()->setProperty(QStringLiteral("copy"),
        model::PropertyType::createTypedProperty(QStringLiteral("Fire rating"),
            model::DataTypeString, domainTypes::DomainBit, QString(), true, QStringLiteral("F90")));
    project->addModel(m);
    m->getMetaData().setExportFileName(QStringLiteral("catalogue.xlsx"));
    // The flag is set last, so the model counts as modified when the first save comes.
    m->getMetaData().addModification();
    return m;
}

// Works out the expected file name from the model's identifier as a short hash plus the ending,
// independently of the name the save puts into the metadata.
QString modelFileName()
{
    return QString::number(basic::shortHash(QStringLiteral("model-typ")))
        + QStringLiteral(".modTYP.xml");
}

// The identifiers of the item and everything below it, depth first.
QStringList treeIds(const TypeItem* item)
{
    // The item itself comes first, then each child with its whole subtree. For the model built
    // above this gives root, walls, copy, doors. A child that is not a TypeItem is left out
    // together with everything below it.
    QStringList ids {item->getID()};
    for (int i = 0; i < item->childCount(); ++i) {
        if (const auto* child = dynamic_cast<const TypeItem*>(item->getChildObject(i)))
            ids << treeIds(child);
    }
    return ids;
}

// A file that cannot be opened gives an empty array, just like an empty file; the contains checks
// of the callers then fail.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Covers what a save writes or leaves alone, how hand-written and broken files are read, and what
// happens when a file or folder is missing.
class TestPersistenceTypes : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and data row, also after a failed check, so no types or
    // identifiers reach the next test.
    void cleanup() { testSupport::resetSingletons(); }

    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        {
            TypesFixture fixture(folder.path());
            TypeModel* m = buildModel(fixture.typeProject());
            QCOMPARE(PersistenceTypes(&fixture.project).writeProject(), 1);
            // A successful save clears the modified flag and records the file name; the next save
            // relies on both.
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), modelFileName());
        }
        const QByteArray written = readFile(folder.filePath(modelFileName()));
        // The file uses short numbers in place of identifiers, counted depth first: root 1, walls
        // 2, copy 3, doors 4.
        QVERIFY(
            written.contains("<rootItem ID=\"1\" name=\"Catalogue\" cmt=\"root note\" pre=\"R\">"));
        // The source link is written with the same numbers, so "doors" appears as 4 although its
        // own element only follows later in the file.
        QVERIFY(written.contains(
            "<typeItem ID=\"3\" sourceID=\"4\" name=\"Wall copy\" cmt=\"\" pre=\"\"/>"));
        testSupport::resetSingletons();

        TypesFixture fixture(folder.path());
        QCOMPARE(PersistenceTypes(&fixture.project).readProject(), 1);
        TypeModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-typ"));
        QCOMPARE(m->getName(), QStringLiteral("Catalogue"));
        // Filling the model while reading must not leave it marked as modified, or every opened
        // project would be written again on the next save.
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getMetaData().getProjectFileName(), modelFileName());
        QCOMPARE(m->getMetaData().getExportFileName(), QStringLiteral("catalogue.xlsx"));
        TypeItem* root = m->getRootItem();
        QCOMPARE(root->getID(), QStringLiteral("root"));
        QCOMPARE(root->getComment(), QStringLiteral("root note"));
        QCOMPARE(root->getPrefix(), QStringLiteral("R"));
        // The number of children is compared before they are fetched by position.
        QCOMPARE(root->childCount(), 2);
        auto* walls = dynamic_cast<TypeItem*>(root->getChildObject(0));
        auto* doors = dynamic_cast<TypeItem*>(root->getChildObject(1));
        QVERIFY(walls && doors);
        QCOMPARE(walls->getID(), QStringLiteral("walls"));
        QCOMPARE(walls->getPrefix(), QStringLiteral("W"));
        QCOMPARE(doors->getName(), QStringLiteral("Doors"));
        QCOMPARE(doors->getComment(), QStringLiteral("all doors"));
        QCOMPARE(walls->childCount(), 1);
        auto* copy = dynamic_cast<TypeItem*>(walls->getChildObject(0));
        QVERIFY(copy);
        QCOMPARE(copy->getID(), QStringLiteral("copy"));
        QCOMPARE(copy->getSourceId(), QStringLiteral("doors"));
        // The tree and the repository must hold the same object and not two copies. The cast is
        // there because QCOMPARE needs both sides to have the same type.
        QCOMPARE(m->getRepository()->getObject(QStringLiteral("copy")),
            static_cast<model::Element*>(copy));

        // The values of the model's repository are kept in its file.
        model::IProperty* rating = m->getRepository()->getProperty(
            QStringLiteral("copy"), QStringLiteral("Fire rating"), model::DataTypeString);
        QVERIFY(rating);
        QCOMPARE(rating->toString(), QStringLiteral("F90"));
    }

    void onlyModifiedOrRenamedModelsAreWritten()
    {
        testSupport::TempFolder folder;
        TypesFixture fixture(folder.path());
        TypeModel* m = buildModel(fixture.typeProject());
        PersistenceTypes persistence(&fixture.project);
        QCOMPARE(persistence.writeProject(), 1);

        // Unchanged with its file: the file is left alone.
        int status = 0;
        // The static function is called directly because writeProject returns 1 whether or not a
        // file was written; only this status tells that the model was skipped.
        PersistenceTypes::writeModelFile(folder.path(), m, status);
        QCOMPARE(status, 2);
        // Unchanged, its file taken away: written again, so that the list names no missing file.
        QVERIFY(QFile::remove(folder.filePath(modelFileName())));
        QCOMPARE(persistence.writeProject(), 1);
        QVERIFY(QFile::exists(folder.filePath(modelFileName())));
        // The list must name the file that was just written again, as the next reading finds the
        // model through it.
        QVERIFY(readFile(folder.filePath("site.prjTYP.xml"))
                    .contains("<file>" + modelFileName().toUtf8() + "</file>"));

        // A model listed under another name is written under its new one.
        m->getMetaData().setProjectFileName(QStringLiteral("older.modTYP.xml"));
        // The flag is still clear, so only the differing name can cause the next save to write the
        // model.
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(persistence.writeProject(), 1);
        QVERIFY(QFile::exists(folder.filePath(modelFileName())));
        QCOMPARE(m->getMetaData().getProjectFileName(), modelFileName());
        QVERIFY(!m->getMetaData().isModified());
    }

    void handWrittenFiles_data()
    {
        // The columns are the bytes of the model file, the reading status, and the identifiers
        // expected from treeIds. An empty list means that no model is expected.
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("items");

        // The identifier table turns 1 into "r" and 2 into "a", while "b" and "c" are not in it
        // and are taken as they stand. The name "New" of the root item replaces "Old" from the
        // outer element.
        QTest::newRow("odd root, no breaks, root name wins") << QByteArray(
            "<catalogue ID=\"m\" name=\"Old\"><IDMapping><ID k=\"1\" v=\"r\"/>"
            "<ID k=\"2\" v=\"a\"/></IDMapping><elementSection><other/>"
            "<rootItem ID=\"1\" name=\"New\"><typeItem ID=\"2\" name=\"A\">"
            "<typeItem ID=\"b\"/></typeItem><typeItem ID=\"c\"/></rootItem>"
            "</elementSection></catalogue>") << 1 << QStringList({"r", "a", "b", "c"});
        // Without a root item there is nothing to hang items on, so no model is made, yet the
        // project still reads with status 1.
        QTest::newRow("section without root item") << QByteArray(
            "<types ID=\"m\"><elementSection><typeItem ID=\"x\"/>"
            "</elementSection></types>") << 1 << QStringList();
        // The start tag of "cut" was complete before the faulty end tag, so it stays in the tree
        // beside "kept", and the status reports the error.
        QTest::newRow("xml error keeps the model")
            << QByteArray("<types ID=\"m\"><elementSection><rootItem ID=\"r\">"
                          "<typeItem ID=\"kept\"/><typeItem ID=\"cut\"></typeIte>")
            << -2 << QStringList({"r", "kept", "cut"});
    }

    void handWrittenFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QStringList, items);

        testSupport::TempFolder folder;
        // The list names the same file twice: once inside an unknown element with metadata, and
        // once without. The second entry must be turned down and not give a second model.
        folder.writeFile(QStringLiteral("site.prjTYP.xml"),
            "<list><a><model><file>a.modTYP.xml</"
            "file><metadata><![CDATA[{\"ProjectFileName\":\"a.modTYP.xml\"}]]></metadata>"
            "</model></a><model><file>a.modTYP.xml</file></model></list>");
        folder.writeFile(QStringLiteral("a.modTYP.xml"), modelFile);
        TypesFixture fixture(folder.path());
        QCOMPARE(PersistenceTypes(&fixture.project).readProject(), status < 0 ? status : 1);
        // Reading must get by without asking the user anything, even when the file is broken.
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        TypeModel* m = fixture.onlyModel();
        if (items.isEmpty()) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(treeIds(m->getRootItem()), items);
        if (status == 1)
            QCOMPARE(m->getName(), QStringLiteral("New"));
        // The refused second entry is the last thing reported, so this also shows that the list is
        // read to its end after an error in the model file.
        QCOMPARE(fixture.progress.errors.last(),
            QStringLiteral("Model file [a.modTYP.xml] already added to project!"));
    }

    // Nesting of any depth reads, each item below the one before.
    void deepNestingReads()
    {
        // This many levels would be likely to exhaust the stack of a reader that calls itself once
        // per level.
        const int depth = 100000;
        QByteArray text = "<types ID=\"m\"><elementSection><rootItem ID=\"r\">";
        for (int i = 0; i < depth; ++i)
            text += "<typeItem ID=\"t" + QByteArray::number(i) + "\">";
        for (int i = 0; i < depth; ++i)
            text += "</typeItem>";
        text += "</rootItem></elementSection></types>";
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("deep.modTYP.xml"), text);
        TypesFixture fixture(folder.path());
        int status = 0;
        // The test owns the model returned by readModelFile and frees it through the unique_ptr.
        std::unique_ptr<TypeModel> m(
            PersistenceTypes(&fixture.project)
                .readModelFile(folder.filePath("deep.modTYP.xml"), fixture.typeProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(m);
        // No item may be lost by the depth limit: 100000 items and the root make 100001 objects.
        QCOMPARE(m->getRepository()->getObjects().size(), depth + 1);
        model::Element* last = m->getRepository()->getObject(QStringLiteral("t99999"));
        QVERIFY(last);
        // Those nested deeper than the tree keeps are made below the one at its deepest level.
        const QString deepest = QStringLiteral("t%1").arg(basic::maximumNestingDepth - 1);
        // The root is level 0 and t0 level 1, so the item numbered one below the limit sits
        // exactly at the deepest level. The last item, t99999, hangs directly below it and not
        // below t99998.
        QCOMPARE(dynamic_cast<model::Element*>(last->getParent())->getID(), deepest);
        // Up to the limit the nesting is kept as written, so the item at the deepest level still
        // has its direct predecessor as parent.
        QCOMPARE(
            dynamic_cast<model::Element*>(m->getRepository()->getObject(deepest)->getParent())
                ->getID(),
            QStringLiteral("t%1").arg(basic::maximumNestingDepth - 2));
    }

    void missingFileAndUnwritableFolder()
    {
        testSupport::TempFolder folder;
        TypesFixture fixture(folder.path());
        int status = 0;
        // A missing file gives no model and the status -1, apart from the -2 of a file with broken
        // XML.
        QVERIFY(
            !PersistenceTypes(&fixture.project)
                 .readModelFile(folder.filePath("none.modTYP.xml"), fixture.typeProject(), status));
        QCOMPARE(status, -1);
        // The folder holds no project list, which is reported with the same code.
        QCOMPARE(PersistenceTypes(&fixture.project).readProject(), -1);

        TypeModel m(QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
        m.getMetaData().setProjectFileName(QStringLiteral("m.modTYP.xml"));
        m.getMetaData().addModification();
        // The folder "missing" does not exist, so the file cannot be created.
        PersistenceTypes::writeModelFile(folder.filePath("missing"), &m, status);
        QCOMPARE(status, -1);
        // The flag has to survive a failed write; with it cleared, a later save could take the
        // model for unchanged and the edits would be lost.
        QVERIFY(m.getMetaData().isModified());
    }
};

// The moc output included below has to follow the class, which is declared in this .cpp file and
// not in a header.
VELMAR_TEST(TestPersistenceTypes)
#include "tst_persistencetypes.moc"
