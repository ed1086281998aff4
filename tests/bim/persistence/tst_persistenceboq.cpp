/*
 * Checks that bills of quantities survive a trip through the project folder, and which statuses,
 * messages and models result when the files are odd, broken or impossible to write. A project is
 * stored as a list, site.prjBOQ.xml, which names the *.modBOQ.xml files of its models. The round
 * trips write from one project, destroy it, reset the singletons and read into a second project,
 * so that only the files can carry the data across. The other tests read hand-written files or
 * look at what a save leaves in a temporary folder. A status of 1 means success and a negative one
 * failure.
 */
#include "persistencefixture.h"

#include <persistence/persistenceboq.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domains.h>

#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <basic/identifiers.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QtTest>

#include <memory>

using domainBim::PersistenceBoq;
using domainWorkScope::BoQInfo;
using domainWorkScope::WorkScopeItem;
using domainWorkScope::WorkScopeModel;
using domainWorkScope::WorkScopeProject;

namespace {

// Gives the tests typed access to the bill-of-quantities models and ties the clearing of documents
// to the end of the fixture. The constructors are inherited, so a fixture is made from the folder
// path alone.
struct BoqFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;
    // The body runs before the base class is torn down, so the project is still whole while its
    // documents are cleared.
    ~BoqFixture()
    {
        // The documents of the models read go with the project.
        project.deletesDocuments = true;
        // Has to follow the flag above, which must already be set when the documents are dropped.
        project.getDocumentModel()->clear();
    }
    // The destructor acts on the project's documents, so a copy would bring a second round of
    // clearing; one fixture stays tied to one project.
    BoqFixture(const BoqFixture&) = delete;
    BoqFixture& operator=(const BoqFixture&) = delete;

    WorkScopeProject* boqProject() { return project.getDomainBoq()->getProject(); }

    // Searches the project's models in order and returns the first with the given ID. The result
    // is null both when no ID matches and when the match is another kind of model, so a non-null
    // result also settles the type.
    WorkScopeModel* model(const QString& id)
    {
        for (model::IModel* listed : boqProject()->getModels()) {
            if (listed->getID() == id)
                return dynamic_cast<WorkScopeModel*>(listed);
        }
        return nullptr;
    }

    // Takes out the empty model the project starts with.
    void removeInitialModel()
    {
        // Takes whatever comes first in the list, so it must be called before a test adds or reads
        // models, and only while the list is not empty. The model leaves the project before it is
        // deleted; the other way round, the project would briefly hold a dangling pointer.
        model::IModel* initial = boqProject()->getModels().first();
        boqProject()->removeModel(initial);
        delete initial;
    }
};

// Builds the structure that buildModel() stores and that modelRoundTrip() compares with after
// reading. Both call this function, so a field added here is set on the written model and expected
// of the read one without a second edit.
BoQInfo structure()
{
    BoQInfo info;
    // Clearing first leaves just the three levels appended below. A model whose structure cannot
    // be read is expected to have four default levels, so leftovers would blur the comparison.
    info.clear();
    info.setName(QStringLiteral("LV 1"));
    info.setLabel(QStringLiteral("Shell"));
    info.setDate(QDate(2020, 2, 3));
    info.setFillChar(QLatin1Char('_'));
    BoQInfo::Level lot;
    lot.kind = BoQInfo::Level::Lot;
    lot.label = QStringLiteral("Lot");
    info.appendLevel(lot);
    // The three levels differ in kind and in the fields that are set, so a reader that swapped two
    // of them would produce a different structure.
    BoQInfo::Level item;
    item.kind = BoQInfo::Level::Item;
    item.label = QStringLiteral("Position");
    item.width = 4;
    item.alignLeft = true;
    info.appendLevel(item);
    BoQInfo::Level index;
    index.kind = BoQInfo::Level::Index;
    index.isNum = false;
    info.appendLevel(index);
    return info;
}

// Creates an item and makes it known in both places the tests look: the parent given to the
// constructor puts it into the tree, and the repository makes it reachable by ID. Without the
// second step getObject() could not find it. The parent must exist already, so trees are built
// from the top down.
WorkScopeItem* addItem(WorkScopeModel* m, WorkScopeItem* parent, const QString& id,
    const QString& name, WorkScopeItem::Kind kind)
{
    auto* item = new WorkScopeItem(parent, id, name, kind);
    m->getRepository()->addObject(item);
    return item;
}

// A category holding an item with a take-off sheet and its row, a structure and a value.
WorkScopeModel* buildModel(WorkScopeProject* project)
{
    // The ID given here decides the file name expected of a first save, because hashedName() is
    // computed from the same text.
    auto* m = new WorkScopeModel(
        QStringLiteral("model-boq"), QStringLiteral("Bill"), QStringLiteral("root"));
    m->setBoQInfo(structure());
    m->getRootItem()->setWbs(QStringLiteral("LV"));
    m->getRootItem()->setComment(QStringLiteral("root note"));
    WorkScopeItem* category = addItem(m, m->getRootItem(), QStringLiteral("cat"),
        QStringLiteral("Walls"), WorkScopeItem::Category);
    category->setPartNo(QStringLiteral("01"));
    category->setWbs(QStringLiteral("01"));
    WorkScopeItem* item = addItem(
        m, category, QStringLiteral("item"), QStringLiteral("Concrete"), WorkScopeItem::Item);
    // The code is put together from the parts set around it: category 01, part number 0010 and
    // index A give 01.0010.A. It is stored as a text of its own, so the read model is checked for
    // all three separately.
    item->setWbs(QStringLiteral("01.0010.A"));
    item->setPartNo(QStringLiteral("0010"));
    item->setIndex(QStringLiteral("A"));
    item->setComment(QStringLiteral("poured"));
    item->setUnit(QStringLiteral("m3"));
    // Nine significant digits are more than the six that Qt's default number formatting keeps;
    // that would turn the price into 1.23457e+06.
    item->setUp(1234567.89);
    item->setSourceId(QStringLiteral("cat"));
    item->appendLongTextLine(QStringLiteral("line one"));
    // An empty line in the middle must count: a reader or writer that skipped it would return two
    // lines instead of three. The line after it holds characters that XML needs escaped.
    item->appendLongTextLine(QString());
    item->appendLongTextLine(QStringLiteral("line <three> & more"));
    WorkScopeItem* sheet = addItem(
        m, item, QStringLiteral("sheet"), QStringLiteral("Sheet 1"), WorkScopeItem::TakeOffSheet);
    WorkScopeItem* row = addItem(
        m, sheet, QStringLiteral("row"), QStringLiteral("Row 1"), WorkScopeItem::TakeOffRow);
    // In double arithmetic the sum is 0.30000000000000004, a value that takes 17 significant
    // digits to write out in full.
    row->setQuantity(0.1 + 0.2);
    row->setUnit(QStringLiteral("m3"));
    // The value is attached by the element's ID and not through the item pointer, so the ID must
    // match the one given to addItem() above.
    m->getRepository()->setProperty(QStringLiteral("item"),
        model::PropertyType::createTypedProperty(QStringLiteral("Cost group"),
            model::DataTypeString, domainWorkScope::WorkScopeDomain, QString(), true,
            QStringLiteral("330")));
    project->addModel(m);
    m->getMetaData().setExportFileName(QStringLiteral("bill.x83"));
    // Marks the model as changed, so that the next writeProject() writes it even if its file
    // already exists; an unchanged model with a file is just reported as up to date.
    m->getMetaData().setModified();
    return m;
}

// Gives the file name expected for a model that has no stored name yet: the short hash of its ID
// in decimal digits, followed by the suffix.
QString hashedName(const QString& id)
{
    return QString::number(basic::shortHash(id)) + QStringLiteral(".modBOQ.xml");
}

// Returns the whole file, or an empty array if it cannot be opened. A file that does not exist
// therefore makes a following contains() check fail, but it cannot be told from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns null when the index is past the last child or the child is not a WorkScopeItem, so
// callers check the result before using it. A negative index is not caught and must not be passed.
WorkScopeItem* childAt(const model::IContainer* parent, int index)
{
    return index < parent->childCount()
        ? dynamic_cast<WorkScopeItem*>(parent->getChildObject(index))
        : nullptr;
}

} // namespace

class TestPersistenceBoq : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and the test returned early, so singletons do not leak into the next one.
    void cleanup() { testSupport::resetSingletons(); }

    // Writes a filled model, then reads it in a second fixture and compares field by field. The
    // inner block ends the first project before the singletons are reset, so the second half
    // starts with nothing but the folder.
    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        const QString fileName = hashedName(QStringLiteral("model-boq"));
        {
            BoqFixture fixture(folder.path());
            // With the initial model gone, the save has one model to report, which is what the
            // exact message list below expects.
            fixture.removeInitialModel();
            WorkScopeModel* m = buildModel(fixture.boqProject());
            testSupport::RecordingProgress lines;
            QCOMPARE(PersistenceBoq(&fixture.project).writeProject(folder.path(), &lines), 1);
            QCOMPARE(lines.messages,
                QStringList({QStringLiteral("Write BoQ model <b>Bill</b> ...<br/>")}));
            // A successful save has two effects on the model in memory: the modified flag is
            // cleared and the file name chosen for it is remembered.
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        }
        // Money values are written exactly.
        QVERIFY(readFile(folder.filePath(fileName)).contains("up=\"1234567.89\""));
        // cleanup() runs only after the whole test, so the reset between writing and reading has
        // to be done by hand.
        testSupport::resetSingletons();

        BoqFixture fixture(folder.path());
        QCOMPARE(PersistenceBoq(&fixture.project).readProject(folder.path()), 1);
        // The project brings its own initial model, and the one read from the folder is added to
        // it: 1 + 1 = 2.
        QCOMPARE(fixture.boqProject()->getModels().size(), 2);
        WorkScopeModel* m = fixture.model(QStringLiteral("model-boq"));
        QVERIFY(m);
        QCOMPARE(m->getName(), QStringLiteral("Bill"));
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        QCOMPARE(m->getMetaData().getExportFileName(), QStringLiteral("bill.x83"));
        QVERIFY(m->getBoQInfo() == structure());
        // Reading must also register a document for the model; it is looked up by the model
        // pointer, not by name.
        domainBim::Document* document = fixture.project.getDocumentModel()->findDocumentByModel(m);
        QVERIFY(document);
        // The constant is converted because QCOMPARE wants both sides to have the same type.
        QCOMPARE(document->kind, qint32(domainBim::Document::KindWorkScope));

        WorkScopeItem* root = m->getRootItem();
        QCOMPARE(root->getID(), QStringLiteral("root"));
        QCOMPARE(root->getWbs(), QStringLiteral("LV"));
        QCOMPARE(root->getComment(), QStringLiteral("root note"));
        WorkScopeItem* category = childAt(root, 0);
        // A failed QVERIFY leaves the test here, so the lines below may use the pointer. The same
        // pattern guards each further step down the tree.
        QVERIFY(category);
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(category->getID(), QStringLiteral("cat"));
        QCOMPARE(category->getKind(), WorkScopeItem::Category);
        QCOMPARE(category->getPartNo(), QStringLiteral("01"));
        WorkScopeItem* item = childAt(category, 0);
        QVERIFY(item);
        QCOMPARE(item->getKind(), WorkScopeItem::Item);
        QCOMPARE(item->getName(), QStringLiteral("Concrete"));
        QCOMPARE(item->getWbs(), QStringLiteral("01.0010.A"));
        QCOMPARE(item->getPartNo(), QStringLiteral("0010"));
        QCOMPARE(item->getIndex(), QStringLiteral("A"));
        QCOMPARE(item->getComment(), QStringLiteral("poured"));
        QCOMPARE(item->getUnit(), QStringLiteral("m3"));
        QCOMPARE(item->getUp(), 1234567.89);
        QCOMPARE(item->getSourceId(), QStringLiteral("cat"));
        QCOMPARE(item->getLongText(), QStringList({"line one", QString(), "line <three> & more"}));
        WorkScopeItem* sheet = childAt(item, 0);
        QVERIFY(sheet);
        QCOMPARE(sheet->getKind(), WorkScopeItem::TakeOffSheet);
        WorkScopeItem* row = childAt(sheet, 0);
        QVERIFY(row);
        QCOMPARE(row->getKind(), WorkScopeItem::TakeOffRow);
        QCOMPARE(row->getQuantity(), 0.1 + 0.2);
        // Compares pointers: the repository must return the very object that hangs in the tree,
        // not a second one with the same ID.
        QCOMPARE(m->getRepository()->getObject(QStringLiteral("row")),
            static_cast<model::Element*>(row));

        // The values of the model file come back in the project's repository.
        model::IProperty* group = fixture.boqProject()->getRepository()->getProperty(
            QStringLiteral("item"), QStringLiteral("Cost group"), model::DataTypeString);
        QVERIFY(group);
        QCOMPARE(group->toString(), QStringLiteral("330"));
    }

    // Restricted to visible objects, a hidden element is written only while it holds a shown one
    // at any depth; without the restriction, as the save writes, hidden elements stay.
    void visibleOnlyWritesWhatIsShown()
    {
        testSupport::TempFolder folder;
        BoqFixture fixture(folder.path());
        fixture.removeInitialModel();
        WorkScopeModel* m = buildModel(fixture.boqProject());
        // The file goes under the name stored in the metadata, so it is set before the first write
        // and used again to find the file for reading.
        m->getMetaData().setProjectFileName(QStringLiteral("shown.modBOQ.xml"));
        // Hides the three ancestors and leaves the row visible. The row sits three levels below
        // the category, so the whole chain must be kept for its sake.
        for (const char* id : {"cat", "item", "sheet"})
            static_cast<WorkScopeItem*>(m->getRepository()->getObject(id))->setVisible(false);
        // A second branch in which both the category and its item are hidden. Nothing shown lies
        // below it, so a restricted write has to drop it completely.
        WorkScopeItem* roofs = addItem(m, m->getRootItem(), QStringLiteral("cat2"),
            QStringLiteral("Roofs"), WorkScopeItem::Category);
        roofs->setVisible(false);
        addItem(m, roofs, QStringLiteral("item2"), QStringLiteral("Tiles"), WorkScopeItem::Item)
            ->setVisible(false);
        // Writes the model, reads the file back and lists which of the six known IDs are still
        // there. Both runs use the same file, the second replacing the first. The checks inside
        // return from the lambda only, so a failure in one run does not stop the other.
        const auto written = [&](bool visibleOnly) {
            int status = 0;
            PersistenceBoq::writeModelFile(
                folder.path(), m, fixture.boqProject(), status, visibleOnly);
            QCOMPARE(status, 1);
            // The model read is held by the test alone and not added to the project, hence the
            // unique_ptr that deletes it at the end of the run.
            std::unique_ptr<WorkScopeModel> read(
                PersistenceBoq(&fixture.project)
                    .readModelFile(folder.filePath(QStringLiteral("shown.modBOQ.xml")),
                        fixture.boqProject(), status));
            QCOMPARE(status, 1);
            QVERIFY(read);
            QStringList ids;
            for (const char* id : {"cat", "item", "sheet", "row", "cat2", "item2"}) {
                if (read->getRepository()->getObject(id))
                    ids.append(id);
            }
            QCOMPARE(ids.join(QLatin1Char(' ')),
                QString::fromLatin1(
                    visibleOnly ? "cat item sheet row" : "cat item sheet row cat2 item2"));
        };
        // The restricted write comes first, so the full one after it also shows that leaving items
        // out of the file does not remove them from the model.
        written(true);
        written(false);
    }

    // Covers how a save picks file names and which models it skips: a stored name wins over the
    // hashed one, and a model is skipped only if it is unchanged and its file exists.
    void storedNamesAndUnchangedModels()
    {
        testSupport::TempFolder folder;
        {
            BoqFixture fixture(folder.path());
            WorkScopeModel* initial
                = dynamic_cast<WorkScopeModel*>(fixture.boqProject()->getModels().first());
            QVERIFY(initial);
            // Sets up the case of a model that is unchanged and yet has no file.
            initial->getMetaData().clearModified();
            WorkScopeModel* m = buildModel(fixture.boqProject());
            // Must be stored before the save; otherwise the model would get the name made by
            // hashedName().
            m->getMetaData().setProjectFileName(QStringLiteral("older.modBOQ.xml"));
            PersistenceBoq persistence(&fixture.project);
            testSupport::RecordingProgress lines;
            QCOMPARE(persistence.writeProject(folder.path(), &lines), 1);
            QCOMPARE(m->getMetaData().getProjectFileName(), QStringLiteral("older.modBOQ.xml"));
            QVERIFY(QFile::exists(folder.filePath("older.modBOQ.xml")));
            // The unchanged model has no file yet: it is written all the same.
            QVERIFY(QFile::exists(folder.filePath(hashedName(initial->getID()))));

            // Nothing changed: no model file is rewritten, and both stay listed.
            const QByteArray before = readFile(folder.filePath("older.modBOQ.xml"));
            // Drops the lines of the first save, so the list compared below holds those of the
            // second one alone.
            lines.messages.clear();
            QCOMPARE(persistence.writeProject(folder.path(), &lines), 1);
            QCOMPARE(lines.messages,
                QStringList(
                    {QStringLiteral("<font color=\"#4d82b8\">BoQ model <b>newBoQModel</b> is up to "
                                    "date.</font><br/>"),
                        QStringLiteral("<font color=\"#4d82b8\">BoQ model <b>Bill</b> is up to "
                                       "date.</font><br/>")}));
            // A rewrite with the same result would give equal bytes too; it is the messages
            // checked above that tell a skipped model from a rewritten one.
            QCOMPARE(readFile(folder.filePath("older.modBOQ.xml")), before);
            QVERIFY(readFile(folder.filePath("site.prjBOQ.xml"))
                        .contains("<file>older.modBOQ.xml</file>"));
        }
        testSupport::resetSingletons();

        BoqFixture fixture(folder.path());
        QCOMPARE(PersistenceBoq(&fixture.project).readProject(folder.path()), 1);
        // Three models are expected: the initial one of this new project, the initial one the
        // first project saved, and the bill.
        QCOMPARE(fixture.boqProject()->getModels().size(), 3);
        QCOMPARE(fixture.model(QStringLiteral("model-boq"))->getMetaData().getProjectFileName(),
            QStringLiteral("older.modBOQ.xml"));
        QVERIFY(fixture.progress.errors.isEmpty());
    }

    // Two listed models that came from the same exported file count as one: the first in the list
    // is read, the later one is passed over without an error. An empty or absent export name
    // matches nothing.
    void sameSourceFileIsPassedOver()
    {
        testSupport::TempFolder folder;
        // A template in which %1 stands for the ID. For "a" it yields a model with the ID "a" and
        // a root item "ra"; replace() changes its object, so the loop works on a copy.
        const QByteArray model = "<billofquantities ID=\"%1\"><elementSection><item ID=\"r%1\"/>"
                                 "</elementSection></billofquantities>";
        for (const char* id : {"a", "b", "c", "d"})
            folder.writeFile(QStringLiteral("%1.modBOQ.xml").arg(QLatin1String(id)),
                QByteArray(model).replace("%1", id));
        // After C++ and JSON unescaping, a has C:\boq\bill.x83 and b has C:/boq/bill.x83, the same
        // path with other separators. c has an empty name and d none at all; both must be kept,
        // although neither tells where it came from.
        folder.writeFile(QStringLiteral("site.prjBOQ.xml"),
            "<domainBOQ><modellist>"
            "<model><file>a.modBOQ.xml</file><metadata><![CDATA[{\"ExportFileName\":"
            "\"C:\\\\boq\\\\bill.x83\"}]]></metadata></model>"
            "<model><file>b.modBOQ.xml</file><metadata><![CDATA[{\"ExportFileName\":"
            "\"C:/boq/bill.x83\"}]]></metadata></model>"
            "<model><file>c.modBOQ.xml</file><metadata><![CDATA[{\"ExportFileName\":\"\"}]]>"
            "</metadata></model>"
            "<model><file>d.modBOQ.xml</file><metadata><![CDATA[{}]]></metadata></model>"
            "</modellist></domainBOQ>");
        BoqFixture fixture(folder.path());
        fixture.removeInitialModel();
        QCOMPARE(PersistenceBoq(&fixture.project).readProject(folder.path()), 1);
        QStringList ids;
        for (model::IModel* listed : fixture.boqProject()->getModels())
            ids << listed->getID();
        QCOMPARE(ids, QStringList({"a", "c", "d"}));
        QVERIFY(fixture.progress.errors.isEmpty());
        // One document for each model that was read, and none for the skipped b.
        QCOMPARE(fixture.project.getDocumentModel()->getDocuments().size(), 3);
    }

    // Each row gives a model file, the status readModelFile() should report and the IDs expected
    // directly below the root. Status 1 with an empty ID list has a special meaning in the test:
    // no model is returned at all.
    void handWrittenModelFiles_data()
    {
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rootChildren");

        // The mapping turns 1 into r and 2 into x, so the root is r and its child x. The top-level
        // y has no entry and keeps its ID; as a second top-level element it is moved below the
        // root. The tag name of the document's root element does not matter.
        QTest::newRow("odd root, top-level items after the root") << QByteArray(
            "<bill ID=\"m\" name=\"B\"><IDMapping><ID k=\"1\" v=\"r\"/>"
            "<ID k=\"2\" v=\"x\"/></IDMapping><elementSection><item ID=\"1\" "
            "wbs=\"LV\"><item ID=\"2\" type=\"2\"/></item><rowItem ID=\"y\"/>"
            "</elementSection></bill>") << 1 << QStringList({"x", "y"});
        // A sheet cannot serve as the root, so there is no model; the status is still 1.
        QTest::newRow("section without item")
            << QByteArray("<billofquantities ID=\"m\"><elementSection><qtySheet ID=\"s\"/>"
                          "</elementSection></billofquantities>")
            << 1 << QStringList();
        // "someday" is not a date. The structure fails with -3, but the items after it are read as
        // usual.
        QTest::newRow("unreadable BoQInfo") << QByteArray(
            "<billofquantities ID=\"m\"><BoQInfo date=\"someday\"/><elementSection>"
            "<item ID=\"r\"><item ID=\"kept\"/></item></elementSection>"
            "</billofquantities>") << -3 << QStringList({"kept"});
        QTest::newRow("BoQInfo with a bad level")
            << QByteArray("<billofquantities ID=\"m\"><BoQInfo name=\"N\"><level kind=\"2\" "
                          "width=\"wide\"/></BoQInfo><elementSection><item ID=\"r\"/>"
                          "</elementSection></billofquantities>")
            << -3 << QStringList();
        // The closing tag does not match, which ends the parsing. "cut" had been opened by then,
        // so it is kept along with its finished sibling.
        QTest::newRow("xml error keeps the model")
            << QByteArray("<billofquantities ID=\"m\"><BoQInfo name=\"N\"/><elementSection>"
                          "<item ID=\"r\"><item ID=\"kept\"/><item ID=\"cut\"></ite>")
            << -2 << QStringList({"kept", "cut"});
    }

    void handWrittenModelFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QStringList, rootChildren);

        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("a.modBOQ.xml"), modelFile);
        BoqFixture fixture(folder.path());
        // Starts at 0, which no row expects, so the value compared must come from the call.
        int readStatus = 0;
        std::unique_ptr<WorkScopeModel> m(
            PersistenceBoq(&fixture.project).readModelFile(path, fixture.boqProject(), readStatus));
        QCOMPARE(readStatus, status);
        // Faulty files must not lead to a question to the user.
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        // Picks out the row whose section has no item. The row with a bad level has no children
        // either, but its status is -3 and its model is checked below.
        if (status == 1 && rootChildren.isEmpty()) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        // Filling the model while reading must not count as a change, or the next save would
        // rewrite it.
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getMetaData().getProjectFileName(), QStringLiteral("a.modBOQ.xml"));
        QStringList ids;
        for (int i = 0; i < m->getRootItem()->childCount(); ++i)
            ids << m->getRootItem()->getChildObject(i)->getID();
        QCOMPARE(ids, rootChildren);
        if (status == -3) {
            // The structure stays the default one.
            QCOMPARE(m->getBoQInfo().getLevels().size(), 4);
            QVERIFY(!fixture.progress.errors.isEmpty());
        }
    }

    // The fill character is one character, so a longer text makes the structure unreadable. The -3
    // of that single file becomes the result of the whole project, yet the model is added.
    void unreadableStructureFailsTheList()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("a.modBOQ.xml"),
            "<billofquantities ID=\"m\"><BoQInfo fillChar=\"too long\"/><elementSection>"
            "<item ID=\"r\"/></elementSection></billofquantities>");
        folder.writeFile(QStringLiteral("site.prjBOQ.xml"),
            "<domainBOQ><modellist><model><file>a.modBOQ.xml</file></model></modellist>"
            "</domainBOQ>");
        BoqFixture fixture(folder.path());
        QCOMPARE(PersistenceBoq(&fixture.project).readProject(folder.path()), -3);
        QVERIFY(fixture.model(QStringLiteral("m")));
    }

    void failedWrites()
    {
        testSupport::TempFolder folder;
        BoqFixture fixture(folder.path());
        fixture.removeInitialModel();
        WorkScopeModel* m = buildModel(fixture.boqProject());
        // The new folder has no subfolder "missing", and opening a file for writing does not
        // create one, so this write has to fail.
        m->getMetaData().setProjectFileName(QStringLiteral("missing/bill.modBOQ.xml"));
        testSupport::RecordingProgress lines;
        QCOMPARE(PersistenceBoq(&fixture.project).writeProject(folder.path(), &lines), -1);
        QCOMPARE(lines.messages,
            QStringList({QStringLiteral("Write BoQ model <b>Bill</b> ...<br/>"),
                QStringLiteral("<font color=\"#f00\">Could not write BoQ model <b>Bill</b> "
                               "...<br/></font>(ErrCode: [-1]) <br/>")}));
        // The flag is cleared only by a successful write, so the model still counts as unsaved.
        QVERIFY(m->getMetaData().isModified());
        // The list itself was written.
        QVERIFY(readFile(folder.filePath("site.prjBOQ.xml"))
                    .contains("<file>missing/bill.modBOQ.xml</file>"));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this .cpp file and
// not in a header.
VELMAR_TEST(TestPersistenceBoq)
#include "tst_persistenceboq.moc"
