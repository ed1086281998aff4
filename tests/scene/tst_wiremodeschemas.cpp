/*
 * Tests wire mode schemas, named sets of geometric elements that a project can show in wire mode.
 * WireSite provides a project with three cubes, schemaOf builds schemas, and WireModeSchemaModel
 * holds them as a table that can be edited, sorted and narrowed to some rows. Schemas reach the
 * model through appendSchema, createWireModeSchema or an XML file, and reach the project through
 * showWireModeSchema, after which wiredNames reads back what is wired.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/wiremode.h>
#include <domainGeometry3D/wiremodeschemafile.h>
#include <domainGeometry3D/wiremodeschemamodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainGeometry3D::GeometricElement;
using domainGeometry3D::Surface;
using domainGeometry3D::WireModeSchema;
using domainGeometry3D::WireModeSchemaModel;
using projectFixtures::Site;

namespace {

// One model "m" with the cubes m0, m1 and m2.
struct WireSite : Site
{
    WireSite()
    {
        model = addModel(QStringLiteral("m"), 3);
        // The cubes are looked up by name so that cubes[i] is m0, m1 or m2, which the tests rely
        // on. A failed cast would leave a null pointer in the list.
        for (int i = 0; i < 3; ++i)
            cubes.append(dynamic_cast<Surface*>(
                model->getRepository()->getObject(QStringLiteral("m%1").arg(i))));
    }

    QStringList wiredNames() const
    {
        QStringList names;
        for (Surface* cube : cubes) {
            // isWired returns a number, and 1 is what counts as wired here. The names come out in
            // the order of cubes, so expected lists have to keep that order.
            if (project->isWired(cube) == 1)
                names << cube->getName();
        }
        return names;
    }

    domainGeometry3D::Model* model = nullptr;
    QList<Surface*> cubes;
};

// The schema is created with new, and the tests pass it to appendSchema without deleting it
// themselves. Its id comes from the name, so "a" gets "a-id". elements is a set, so an element
// given twice counts once.
WireModeSchema* schemaOf(
    const QString& name, const QString& comment, const QList<GeometricElement*>& elements = {})
{
    auto* schema = new WireModeSchema;
    schema->id = name + QStringLiteral("-id");
    schema->name = name;
    schema->comment = comment;
    for (GeometricElement* element : elements)
        schema->elements.insert(element);
    return schema;
}

// Goes through getSchemas and not through the rows, so schemas without a visible row are listed
// too.
QStringList namesInOrder(const WireModeSchemaModel& model)
{
    QStringList names;
    for (const WireModeSchema* schema : model.getSchemas())
        names << schema->name;
    return names;
}

class TestWireModeSchemas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function and data row, so singleton
    // state does not pass from one to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void applyingASchemaReplacesTheWireModeOfTheProject()
    {
        WireSite site;
        QVERIFY(site.model->getRepository()->getObject(QStringLiteral("m2")));
        // m0 and m1 are wired first so that applying the schema with m2 has something to replace.
        domainGeometry3D::setObjectsToWireMode(
            *site.project, {site.cubes[0], site.cubes[1]}, true, false);
        QCOMPARE(site.wiredNames(), QStringList({QStringLiteral("m0"), QStringLiteral("m1")}));

        WireModeSchemaModel schemas;
        schemas.appendSchema(schemaOf(QStringLiteral("s"), QString(), {site.cubes[2]}));
        // The spy starts after the first change, so it counts from the schema call on. The later
        // calls with false as the last argument and resetWireMode leave it at 1.
        QSignalSpy spy(site.project.get(), &domainGeometry3D::Project::wireModeChanged);
        domainGeometry3D::showWireModeSchema(*site.project, schemas, QStringLiteral("s"), true);
        QCOMPARE(site.wiredNames(), QStringList({QStringLiteral("m2")}));
        QCOMPARE(spy.count(), 1);

        // Names are matched with their case: "S" finds no schema, and then neither the wired cubes
        // nor the signal count change.
        domainGeometry3D::showWireModeSchema(*site.project, schemas, QStringLiteral("S"), true);
        QCOMPARE(site.wiredNames(), QStringList({QStringLiteral("m2")}));
        QCOMPARE(spy.count(), 1);

        domainGeometry3D::setObjectsToWireMode(*site.project, {site.cubes[2]}, false, false);
        QVERIFY(site.wiredNames().isEmpty());
        domainGeometry3D::setObjectsToWireMode(*site.project, {site.cubes[0]}, true, false);
        domainGeometry3D::resetWireMode(*site.project);
        QVERIFY(site.wiredNames().isEmpty());
        QCOMPARE(spy.count(), 1);
    }

    void elementsWithoutSceneItemAreSkipped()
    {
        WireSite site;
        // loose stands outside the project and is listed before m0, so skipping it must not end
        // the work on the rest of the list. It has no parent and is deleted by the test.
        Surface* loose = sceneFixtures::cube(nullptr, 0, 0, 0, 1, QStringLiteral("loose"));
        domainGeometry3D::setObjectsToWireMode(*site.project, {loose, site.cubes[0]}, true, false);
        QCOMPARE(site.project->isWired(loose), 0);
        QCOMPARE(site.wiredNames(), QStringList({QStringLiteral("m0")}));
        delete loose;
    }

    void createdSchemasGetUniqueNamesAndOnlyGeometricElements()
    {
        WireSite site;
        WireModeSchemaModel schemas;
        // The root container is a model element but not a geometric one, so two of the three
        // objects enter the schema.
        const QList<model::Element*> objects {site.cubes[0], site.model->getRoot(), site.cubes[1]};
        QCOMPARE(domainGeometry3D::createWireModeSchema(schemas, QStringLiteral("X"), objects),
            QStringLiteral("X"));
        // A taken name gets a number, starting at 2. With X and X~(2) present, the third call
        // moves on to X~(3). An empty list of objects still makes a schema.
        QCOMPARE(domainGeometry3D::createWireModeSchema(schemas, QStringLiteral("X"), {}),
            QStringLiteral("X~(2)"));
        QCOMPARE(domainGeometry3D::createWireModeSchema(schemas, QStringLiteral("X"), {}),
            QStringLiteral("X~(3)"));
        const QList<WireModeSchema*> list = schemas.getSchemas();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->elements.size(), 2);
        QVERIFY(!list[0]->id.isEmpty());
        QVERIFY(list[0]->id != list[1]->id);
        // Creating a schema does not mark the model as modified, unlike a rename or a new comment,
        // and it wires nothing.
        QVERIFY(!schemas.isModified());
        QVERIFY(site.wiredNames().isEmpty());
    }

    void renameIsRefusedOnlyForAnExactlyTakenName_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("prompted");
        QTest::newRow("taken") << QStringLiteral("Beta") << false << true;
        // Names that differ in case are separate names here, although sorting by name treats them
        // as equal.
        QTest::newRow("other case") << QStringLiteral("BETA") << true << false;
        // The old name and an empty one are refused without a prompt; the prompt belongs to a name
        // held by another schema.
        QTest::newRow("unchanged") << QStringLiteral("Alpha") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("free") << QStringLiteral("Gamma") << true << false;
    }

    void renameIsRefusedOnlyForAnExactlyTakenName()
    {
        QFETCH(QString, newName);
        QFETCH(bool, accepted);
        QFETCH(bool, prompted);
        // Collects the titles of the prompts raised from here on, so it is created before setData
        // runs.
        testSupport::ScopedPrompts prompts;
        WireModeSchemaModel schemas;
        schemas.appendSchema(schemaOf(QStringLiteral("Alpha"), QString()));
        schemas.appendSchema(schemaOf(QStringLiteral("Beta"), QString()));
        QSignalSpy changed(&schemas, &QAbstractItemModel::dataChanged);

        const QModelIndex index = schemas.index(0, WireModeSchemaModel::NameColumn);
        QCOMPARE(schemas.setData(index, newName), accepted);
        QCOMPARE(schemas.data(index).toString(), accepted ? newName : QStringLiteral("Alpha"));
        QCOMPARE(schemas.isModified(), accepted);
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        QCOMPARE(prompts.askedTitles(),
            prompted ? QStringList({QStringLiteral("Rename Wire Mode Schema")}) : QStringList());
    }

    void tableCellsAndEditing()
    {
        WireSite site;
        WireModeSchemaModel schemas;
        schemas.appendSchema(schemaOf(QStringLiteral("a"), QStringLiteral("c"), {site.cubes[0]}));
        QCOMPARE(schemas.rowCount(), 1);
        QCOMPARE(schemas.columnCount(), 4);
        QCOMPARE(schemas.headerData(3, Qt::Horizontal).toString(), QStringLiteral("#Elements"));
        QCOMPARE(schemas.data(schemas.index(0, 3)).toInt(), 1);
        // Column 0 has no value in the display role. Column 2 is the comment and column 3 the
        // number of elements, which follows from the set and cannot be edited.
        QVERIFY(!schemas.data(schemas.index(0, 0)).isValid());
        QVERIFY(schemas.flags(schemas.index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(schemas.flags(schemas.index(0, 3)) & Qt::ItemIsEditable));

        // Three edits that are refused and leave the model unmodified: the comment it already has,
        // a role other than the edit role, and the count column.
        QVERIFY(!schemas.setData(schemas.index(0, 2), QStringLiteral("c")));
        QVERIFY(!schemas.setData(schemas.index(0, 2), QStringLiteral("d"), Qt::DisplayRole));
        QVERIFY(!schemas.setData(schemas.index(0, 3), 5));
        QVERIFY(!schemas.isModified());
        // A comment may be emptied, whereas an empty name is refused.
        QVERIFY(schemas.setData(schemas.index(0, 2), QString()));
        QVERIFY(schemas.isModified());

        // The root container is in no schema and makes no difference; removing m0 takes the count
        // from 1 to 0.
        schemas.removeElements({site.cubes[0], site.model->getRoot()});
        QCOMPARE(schemas.data(schemas.index(0, 3)).toInt(), 0);
    }

    void sortIsStableAndIgnoresCaseForNames()
    {
        WireModeSchemaModel schemas;
        schemas.appendSchema(schemaOf(QStringLiteral("b"), QStringLiteral("x")));
        schemas.appendSchema(schemaOf(QStringLiteral("A"), QStringLiteral("y")));
        schemas.appendSchema(schemaOf(QStringLiteral("B"), QStringLiteral("X")));
        // With case ignored "b" and "B" are equal and keep their order in both directions.
        // Descending gives b, B, A, whereas turning the ascending list round would give B, b, A.
        schemas.sort(WireModeSchemaModel::NameColumn, Qt::AscendingOrder);
        QCOMPARE(namesInOrder(schemas), QStringList({"A", "b", "B"}));
        schemas.sort(WireModeSchemaModel::NameColumn, Qt::DescendingOrder);
        QCOMPARE(namesInOrder(schemas), QStringList({"b", "B", "A"}));
        // Comments are compared with their case: X comes before x and x before y, which gives B,
        // b, A.
        schemas.sort(WireModeSchemaModel::CommentColumn, Qt::AscendingOrder);
        QCOMPARE(namesInOrder(schemas), QStringList({"B", "b", "A"}));
        // The icon column offers nothing to sort by, so the order stays.
        schemas.sort(WireModeSchemaModel::IconColumn, Qt::AscendingOrder);
        QCOMPARE(namesInOrder(schemas), QStringList({"B", "b", "A"}));

        // A row hidden by a filter stays hidden; persistent indexes follow their rows.
        schemas.reorder({1, 2});
        QCOMPARE(namesInOrder(schemas), QStringList({"b", "A", "B"}));
        // A plain QModelIndex would still say row 1 after the sort; the persistent one moves to
        // row 0 with A.
        const QPersistentModelIndex a(schemas.index(1, WireModeSchemaModel::NameColumn));
        schemas.sort(WireModeSchemaModel::NameColumn, Qt::AscendingOrder);
        QCOMPARE(a.row(), 0);
        schemas.sort(WireModeSchemaModel::NameColumn, Qt::DescendingOrder);
        QCOMPARE(schemas.rowCount(), 2);
        QCOMPARE(namesInOrder(schemas), QStringList({"b", "A", "B"}));
    }

    void fileKeepsSchemasAndDropsUnknownElements()
    {
        WireSite site;
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("p.wms.xml"));
        WireModeSchemaModel written;
        // The name holds characters that XML has to escape and the comment a line break; both have
        // to come back unchanged.
        written.appendSchema(schemaOf(QStringLiteral("two <&>"), QStringLiteral("line 1\nline 2"),
            {site.cubes[0], site.cubes[1]}));
        written.appendSchema(schemaOf(QStringLiteral("empty"), QString()));
        QVERIFY(domainGeometry3D::writeWireModeSchemas(written, path));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<wmsModel xmlns:xsi="));
        QVERIFY(text.contains("<IDMapping"));
        // QSet has no fixed order, so this exact text depends on the writer putting the numbers in
        // order. An empty set still gets its eList.
        QVERIFY(text.contains("<eList>2 3</eList>"));
        QVERIFY(text.contains("<eList></eList>"));

        // m1 leaves the repository between writing and reading, so its number no longer leads to
        // an element. The element is dropped, its schema stays and the result is still 1.
        site.model->getRepository()->removeObject(site.cubes[1]);
        WireModeSchemaModel read;
        // This schema is in the model beforehand and has to stay in front, since reading appends.
        read.appendSchema(schemaOf(QStringLiteral("kept"), QString()));
        QCOMPARE(domainGeometry3D::readWireModeSchemas(read, *site.project, path).code, 1);
        const QList<WireModeSchema*> list = read.getSchemas();
        QCOMPARE(namesInOrder(read), QStringList({"kept", "two <&>", "empty"}));
        QCOMPARE(list[1]->id, QStringLiteral("two <&>-id"));
        QCOMPARE(list[1]->comment, QStringLiteral("line 1\nline 2"));
        QCOMPARE(list[1]->elements, QSet<GeometricElement*>({site.cubes[0]}));
        QVERIFY(list[2]->elements.isEmpty());
        QCOMPARE(read.rowCount(), 3);
        site.model->getRepository()->addObject(site.cubes[1]);
    }

    void unreadableFilesAddNothing()
    {
        WireSite site;
        testSupport::TempFolder folder;
        // wmsList and wmsModel are not closed. The schema inside is complete, yet it must not
        // reach the model, so nothing may be added until the file has been read to its end.
        const QString damaged = folder.writeFile(QStringLiteral("d.wms.xml"),
            "<wmsModel><wmsList><wms ID=\"1\" name=\"x\"><eList>1</eList></wms>");
        WireModeSchemaModel schemas;
        QCOMPARE(domainGeometry3D::readWireModeSchemas(schemas, *site.project, damaged).code, -2);
        // A file that cannot be opened gives -1 with a text, while one that cannot be parsed gives
        // -2.
        const basic::ErrorCode missing = domainGeometry3D::readWireModeSchemas(
            schemas, *site.project, folder.filePath(QStringLiteral("none.wms.xml")));
        QCOMPARE(missing.code, -1);
        QVERIFY(missing.text.startsWith(QStringLiteral("Could not open file [")));
        QVERIFY(schemas.getSchemas().isEmpty());

        // An element inside a text element stops the reader: nothing of the file is taken.
        for (const char* text : {"<comment>a<b/></comment>", "<eList>1<b/></eList>"}) {
            // The bad schema stands between two good ones, so a reader that added schemas as it
            // went would leave "first" behind. Both passes write to the same path, and the check
            // at the end of a pass makes sure that the next begins with an empty model.
            const QString nested = folder.writeFile(QStringLiteral("n.wms.xml"),
                QByteArray("<wmsModel><wmsList><wms ID=\"1\" name=\"first\"><eList/></wms>"
                           "<wms ID=\"2\" name=\"second\">")
                    + text + "</wms><wms ID=\"3\" name=\"third\"/></wmsList></wmsModel>");
            QCOMPARE(
                domainGeometry3D::readWireModeSchemas(schemas, *site.project, nested).code, -2);
            QVERIFY(schemas.getSchemas().isEmpty());
        }
    }
};

} // namespace

VELMAR_TEST(TestWireModeSchemas)
#include "tst_wiremodeschemas.moc"
