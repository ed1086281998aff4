/*
 * Checks the table of materials as views see it and as the owner of project-wide operations:
 * texts, colours and edits of cells, sorting, and the creation, removal and deletion of materials.
 * MaterialSite supplies a project with the model "house", some cubes, colour schemes and three
 * materials in the rows grey, red and blue. The deletion tests turn on the difference between the
 * material an element started with and the one it shows now: a reset goes back to the first.
 * Singletons are reset before and after each test.
 */
#include "materialfixtures.h"

#include <domainGeometry3D/geometricelement.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using domainGeometry3D::ColorScheme;
using domainGeometry3D::Material;
using domainGeometry3D::MaterialModel;
using materialFixtures::MaterialSite;

namespace {

// Lists the names in row order, so one comparison checks both the content and the sorting of the
// table.
QStringList namesOf(const MaterialModel& model)
{
    QStringList names;
    for (const Material* material : model.getMaterials())
        names.append(material->getName());
    return names;
}

class TestMaterialModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs after failed tests too; the local site of the test is already destroyed by then.
    void cleanup() { testSupport::resetSingletons(); }

    void staysConsistentForViewsThroughItsOperations()
    {
        MaterialSite site;
        MaterialModel& model = site.materials;
        // Listens to the model's signals and fails the test when rows and signals do not match. It
        // has to exist before the first change to see them all.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Transparency"));

        Material* made = model.createMaterial(QStringLiteral("made"));
        QVERIFY(made);
        QVERIFY(site.project->getDefaultModel()->hasMaterial(made));
        // A new material starts opaque, with one colour for ambient and diffuse.
        QCOMPARE(made->getAmbient(), made->getDiffuse());
        QCOMPARE(made->getAmbient().a, 1.0f);
        QCOMPARE(model.rowCount(), 4);
        // Descending order gives red, made, grey, blue. The edit below therefore goes to the
        // shininess of red, and taking out blue and then made leaves red and grey.
        model.sort(0, Qt::DescendingOrder);
        QVERIFY(model.setData(model.index(0, 6), 0.75));
        model.removeMaterials({site.blue});
        int errorCode = 0;
        QVERIFY(model.deleteMaterial(made, errorCode));
        QCOMPARE(namesOf(model), QStringList({QStringLiteral("red"), QStringLiteral("grey")}));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // With no rows left the index is invalid, and data() has to answer it with an empty value.
        QVERIFY(!model.data(model.index(0, 0)).isValid());
    }

    void showsColoursAsTextAndCells_data()
    {
        QTest::addColumn<float>("grey");
        QTest::addColumn<QColor>("foreground");
        QTest::newRow("dark") << 0.3f << QColor(Qt::white);
        QTest::newRow("light") << 0.9f << QColor(Qt::black);
        // 161 of 255 black is the first white one.
        QTest::newRow("threshold") << float(94.0 / 255.0) << QColor(Qt::white);
        // One step lighter turns the text black: 255 - 94 = 161 gives white, 255 - 95 = 160 gives
        // black.
        QTest::newRow("below") << float(95.0 / 255.0) << QColor(Qt::black);
    }

    void showsColoursAsTextAndCells()
    {
        QFETCH(float, grey);
        QFETCH(QColor, foreground);
        MaterialSite site;
        // Three equal parts give a pure grey, whose darkness alone decides the text colour.
        site.grey->setAmbient(basic::Color4(grey, grey, grey, 1.0f));
        const QModelIndex cell = site.materials.index(0, MaterialModel::ColumnAmbient);
        QCOMPARE(site.materials.data(cell, Qt::ForegroundRole).value<QColor>(), foreground);
        QCOMPARE(site.materials.data(cell, Qt::BackgroundRole).value<QColor>().alpha(), 255);
    }

    void answersTextsTooltipsAndPayload()
    {
        MaterialSite site;
        MaterialModel& model = site.materials;
        site.red->setSpecular(basic::Color4(1.0f, 0.25f, 0.0f, 1.0f));
        const QModelIndex red = model.index(1, 0);
        // A colour cell shows three decimals for each part, without alpha, and is padded with
        // eight spaces.
        QCOMPARE(
            model.data(model.index(1, 1)).toString(), QStringLiteral("0.900/0.900/0.900        "));
        // The text of a row joins the name with the ambient, diffuse and specular colours, with
        // neither separators nor padding.
        QCOMPARE(model.itemText(1),
            QStringLiteral("red0.900/0.900/0.9000.900/0.900/0.9001.000/0.250/0.000"));
        QCOMPARE(model.data(red, Qt::ToolTipRole).toString(),
            QStringLiteral("red\nm-red\nModel: house"));
        // Only the texture column, 5, is asked for a fixed size here and gives one; the
        // transparency column next to it leaves the size to the view.
        QCOMPARE(model.data(model.index(1, 5), Qt::SizeHintRole).toSize(), QSize(50, 22));
        QVERIFY(!model.data(model.index(1, 4), Qt::SizeHintRole).isValid());
        // The red material has no texture, so there is no picture to show.
        QVERIFY(!model.data(model.index(1, 5), Qt::DecorationRole).isValid());
        // The same role gives two different answers: data() returns a flag, while itemData()
        // returns the material's ID as tagged text.
        QCOMPARE(model.data(red, MaterialModel::MaterialRole).toBool(), true);
        QCOMPARE(model.itemData(red).value(MaterialModel::MaterialRole).toString(),
            QStringLiteral("<mat>m-red</mat>"));
        QVERIFY(model.flags(red) & Qt::ItemIsDragEnabled);
        QVERIFY(model.flags(red) & Qt::ItemIsEditable);

        // The default model counts for the tooltip.
        Material* own = model.createMaterial(QStringLiteral("own"));
        QCOMPARE(model.data(model.index(3, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("own\n") + own->getID() + QStringLiteral("\nModel: objects"));
    }

    void editsColoursInSteps_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVector<int>>("bytes");
        // A refused row lists 128 three times, the colour the material has before the edit.
        QTest::newRow("two parts") << int(Qt::EditRole) << QVariant(QStringLiteral("0.5/0.5"))
                                   << false << QVector<int> {128, 128, 128};
        // Parts are rounded to steps of 1/255: 0.5 × 255 = 127.5 gives 128, 0.25 × 255 = 63.75
        // gives 64, and 1.2 × 255 = 306 is kept although it lies above 255.
        QTest::newRow("not clamped")
            << int(Qt::EditRole) << QVariant(QStringLiteral("0.5/0.25/1.2")) << true
            << QVector<int> {128, 64, 306};
        // This is the cell's own text for 128 / 255, padding included. Since 0.502 × 255 is about
        // 128.01, it stands for the same step, and entering it must not count as a change.
        QTest::newRow("as shown") << int(Qt::EditRole)
                                  << QVariant(QStringLiteral("0.502/0.502/0.502        ")) << false
                                  << QVector<int> {128, 128, 128};
        QTest::newRow("colour") << int(MaterialModel::MaterialRole) << QVariant(QColor(10, 20, 30))
                                << true << QVector<int> {10, 20, 30};
        // The text would be a valid colour, but the display role does not edit.
        QTest::newRow("display role") << int(Qt::DisplayRole) << QVariant(QStringLiteral("0/0/0"))
                                      << false << QVector<int> {128, 128, 128};
        // Numbers no colour can hold are refused.
        QTest::newRow("nan") << int(Qt::EditRole) << QVariant(QStringLiteral("nan/0/0")) << false
                             << QVector<int> {128, 128, 128};
        // 1e300 is a valid double, so a check of the parsed number alone would not stop it; it is
        // too large for a float.
        QTest::newRow("beyond float") << int(Qt::EditRole) << QVariant(QStringLiteral("0/1e300/0"))
                                      << false << QVector<int> {128, 128, 128};
    }

    void editsColoursInSteps()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QVector<int>, bytes);
        MaterialSite site;
        // The alpha of 0.5 differs from that of an opaque colour, so the check below shows that an
        // edit leaves it alone.
        site.grey->setDiffuse(basic::Color4(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f));
        // Cleared after the set-up, so that a modified mark found later comes from the edit.
        site.house->getMetaData().clearModified();
        QSignalSpy changed(&site.materials, &MaterialModel::materialChanged);
        QCOMPARE(site.materials.setData(site.materials.index(0, 2), value, role), accepted);
        const basic::Color4& diffuse = site.grey->getDiffuse();
        QCOMPARE(diffuse.r, float(bytes.at(0) / 255.0));
        QCOMPARE(diffuse.g, float(bytes.at(1) / 255.0));
        QCOMPARE(diffuse.b, float(bytes.at(2) / 255.0));
        QCOMPARE(diffuse.a, 0.5f);
        // A refused edit must leave no trace: no signal, and the house not marked as modified.
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        QCOMPARE(site.house->getMetaData().isModified(), accepted);
    }

    void editsNamesTransparencyAndShininess_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("name") << 0 << QVariant(QStringLiteral("stone")) << true;
        // Entering the value already there is refused, so it sends no signal.
        QTest::newRow("same name") << 0 << QVariant(QStringLiteral("grey")) << false;
        QTest::newRow("transparency 1.5") << 4 << QVariant(1.5) << false;
        QTest::newRow("transparency -0.1") << 4 << QVariant(-0.1) << false;
        // In range, but grey is already opaque, so nothing would change.
        // acceptsTransparencyZeroWhenItChanges() has the case where 0 is accepted.
        QTest::newRow("transparency 0") << 4 << QVariant(0.0) << false;
        QTest::newRow("transparency 1") << 4 << QVariant(1.0) << true;
        // Unlike transparency, shininess is not held to the range 0 to 1.
        QTest::newRow("shininess") << 6 << QVariant(7.0) << true;
        // The texture column cannot be edited through setData(), not even with a pixmap.
        QTest::newRow("texture") << 5 << QVariant(QPixmap(2, 2)) << false;
    }

    void editsNamesTransparencyAndShininess()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        MaterialSite site;
        QSignalSpy changed(&site.materials, &MaterialModel::dataChanged);
        const QModelIndex index = site.materials.index(0, column);
        QCOMPARE(site.materials.setData(index, value), accepted);
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        // The cell has to give back the entered value as the same text, for instance "7" for 7.0.
        if (accepted)
            QCOMPARE(site.materials.data(index).toString(), value.toString());
    }

    void acceptsTransparencyZeroWhenItChanges()
    {
        MaterialSite site;
        // Starting from 0.5 makes 0 a real change, which shows that 0 itself is a valid value.
        site.grey->setTransparency(0.5f);
        QVERIFY(site.materials.setData(site.materials.index(0, 4), 0.0));
        QCOMPARE(site.grey->getTransparency(), 0.0f);
    }

    void sortsStablyByNameAndIgnoresColourColumns()
    {
        MaterialSite site;
        MaterialModel& model = site.materials;
        // "Grey" and "grey" are equal when case is ignored, so their order shows whether sorting
        // is stable.
        site.blue->setName(QStringLiteral("Grey"));
        // A persistent index has to follow its material through a sort, here from row 1 to row 2.
        const QPersistentModelIndex red(model.index(1, 0));
        // The colour column has no order, so the rows stay as they are.
        model.sort(MaterialModel::ColumnAmbient, Qt::AscendingOrder);
        QCOMPARE(namesOf(model),
            QStringList({QStringLiteral("grey"), QStringLiteral("red"), QStringLiteral("Grey")}));
        model.sort(MaterialModel::ColumnName, Qt::AscendingOrder);
        QCOMPARE(namesOf(model),
            QStringList({QStringLiteral("grey"), QStringLiteral("Grey"), QStringLiteral("red")}));
        QCOMPARE(red.row(), 2);
        // Descending order does not simply reverse the rows: grey stays ahead of Grey, as equal
        // names keep their order.
        model.sort(MaterialModel::ColumnName, Qt::DescendingOrder);
        QCOMPARE(namesOf(model),
            QStringList({QStringLiteral("red"), QStringLiteral("grey"), QStringLiteral("Grey")}));
        // Numbers can be sorted by as well: red, now at 0.5, goes to the end.
        site.red->setTransparency(0.5f);
        model.sort(MaterialModel::ColumnTransparency, Qt::AscendingOrder);
        QCOMPARE(model.getMaterials().last(), site.red);
    }

    void createsByNameOnceAndOnlyWithADefaultModel()
    {
        MaterialSite site;
        QList<Material*> added;
        // Collects what the table reports as added, to show that finding an existing material
        // reports nothing.
        site.materials.setAddedHook([&](Material* material) { added.append(material); });
        // The colour's own alpha, 128 / 255 or about 0.5, is not used. The transparency decides: 1
        // - 0.25 = 0.75.
        Material* first = site.materials.getOrCreateMaterial(
            QStringLiteral("glass"), QColor(0, 0, 255, 128), 0.25);
        // The name alone decides. The other colour and transparency are ignored, and the checks
        // below still find the first values.
        QCOMPARE(site.materials.getOrCreateMaterial(QStringLiteral("glass"), Qt::red, 0.0), first);
        QCOMPARE(added, QList<Material*>({first}));
        QCOMPARE(first->getTransparency(), 0.25f);
        QCOMPARE(first->getDiffuse().b, 1.0f);
        QCOMPARE(first->getDiffuse().a, 0.75f);
        // Looking up a name respects case, unlike sorting.
        QCOMPARE(site.materials.getMaterialByName(QStringLiteral("Glass")), nullptr);
        QCOMPARE(site.materials.getMaterialById(first->getID()), first);

        MaterialModel orphan(site.project.get());
        // New materials go into the default model. Without one, creation returns null and adds no
        // row.
        site.project->setDefaultModel(nullptr);
        QCOMPARE(orphan.createMaterial(QStringLiteral("x")), nullptr);
        QCOMPARE(orphan.rowCount(), 0);
    }

    void deletesOnlyItsOwnMaterialsThatNoElementStartedWith()
    {
        MaterialSite site;
        MaterialModel& model = site.materials;
        int errorCode = 0;
        // The red material belongs to the house and not to the default model, which gives the code
        // -1.
        QVERIFY(!model.deleteMaterial(site.red, errorCode));
        QCOMPARE(errorCode, -1);

        // The first element of the default model is reset before the second, which started
        // with the material, stops the deletion.
        Material* own = model.createMaterial(QStringLiteral("own"));
        domainGeometry3D::Model* defaultModel = site.project->getDefaultModel();
        auto* borrowing
            = MaterialSite::addCube(defaultModel, defaultModel->getRoot(), QStringLiteral("d1"));
        // This element started with grey and only shows the new material, so a deletion can take
        // it back to grey.
        borrowing->setInitialMaterial(site.grey);
        borrowing->setMaterial(own);
        auto* starting
            = MaterialSite::addCube(defaultModel, defaultModel->getRoot(), QStringLiteral("d2"));
        starting->setInitialMaterial(own);
        QVERIFY(!model.deleteMaterial(own, errorCode));
        // The code -2 means that the material is still needed. The attempt is not undone: the
        // first element has already gone back to grey, while the material stays in the table.
        QCOMPARE(errorCode, -2);
        QCOMPARE(borrowing->getMaterial(), site.grey);
        QVERIFY(model.getMaterials().contains(own));

        // Once no element started with it, it goes from the schemes and the tables.
        starting->setInitialMaterial(site.grey);
        // This cube only shows the material. It is there to be reset by the deletion, just as the
        // scheme added next is there to lose its mapping.
        site.cubes.at(0)->setMaterial(own);
        ColorScheme* scheme = site.schemes.addColorScheme(QStringLiteral("s"), false);
        QVERIFY(scheme->getMapping(own));
        QList<Material*> removed;
        model.setRemovedHook([&](Material* material) { removed.append(material); });
        QVERIFY(model.deleteMaterial(own, errorCode));
        QCOMPARE(errorCode, 0);
        // The hook reports the material once, though a cube, a scheme and the default model all
        // had it.
        QCOMPARE(removed.size(), 1);
        QVERIFY(!defaultModel->hasMaterial(removed.first()));
        QCOMPARE(site.cubes.at(0)->getMaterial(), site.grey);
        QCOMPARE(scheme->materialCount(), 0);
        // The three materials of the site remain.
        QCOMPARE(model.rowCount(), 3);
    }

    void refusesToDeleteAnOriginalMaterialWhileAnotherShows()
    {
        MaterialSite site;
        Material* own = site.materials.createMaterial(QStringLiteral("own"));
        auto* element
            = MaterialSite::addCube(site.house, site.house->getRoot(), QStringLiteral("d"));
        // setMaterial() changes only what is shown. The element still counts as having started
        // with the new material, and this blocks the deletion although no element shows it.
        element->setInitialMaterial(own);
        element->setMaterial(site.red);
        int errorCode = 0;
        QVERIFY(!site.materials.deleteMaterial(own, errorCode));
        QCOMPARE(errorCode, -2);
        QVERIFY(site.project->getDefaultModel()->hasMaterial(own));
        QVERIFY(site.materials.getMaterials().contains(own));
        // The next reset takes the element back to it.
        site.materials.resetMaterials({}, false);
        // No element was listed to be kept, so this one was reset too. Had the deletion gone
        // through, there would be no material to go back to.
        QCOMPARE(element->getMaterial(), own);
    }

    // The model lent for post-processing is held by the project like the listed ones: its
    // original material stays, and a material it only shows is taken back from it.
    void countsTheLentPostProcessModelWhenAMaterialIsInUse()
    {
        MaterialSite site;
        Material* own = site.materials.createMaterial(QStringLiteral("own"));
        // The site's list owns the model; the project only gets a plain pointer to it on loan.
        site.models.emplace_back(site.makeModel(QStringLiteral("post"), 0));
        domainGeometry3D::Model* lent = site.models.back().get();
        auto* original = MaterialSite::addCube(lent, lent->getRoot(), QStringLiteral("p1"));
        original->setInitialMaterial(own);
        original->setMaterial(site.red);
        site.project->setPostProcessModel(lent);
        int errorCode = 0;
        QVERIFY(!site.materials.deleteMaterial(own, errorCode));
        QCOMPARE(errorCode, -2);
        // The refused deletion left the material alive, so the reset can still hand it out.
        original->resetMaterial();
        QCOMPARE(original->getMaterial(), own);

        Material* shown = site.materials.createMaterial(QStringLiteral("shown"));
        auto* showing = MaterialSite::addCube(lent, lent->getRoot(), QStringLiteral("p2"));
        // Started with grey, so the new material is merely shown and its deletion goes through.
        showing->setInitialMaterial(site.grey);
        showing->setMaterial(shown);
        QVERIFY(site.materials.deleteMaterial(shown, errorCode));
        QCOMPARE(showing->getMaterial(), site.grey);
        // Ends the loan before the site and the models it owns are destroyed.
        site.project->setPostProcessModel(nullptr);
    }

    // An element of a model's tree that its repository does not list still holds the material.
    void refusesToDeleteAMaterialShownByAnUnlistedElement()
    {
        MaterialSite site;
        Material* own = site.materials.createMaterial(QStringLiteral("own"));
        auto* unlisted
            = sceneFixtures::cube(site.house->getRoot(), 0, 0, 0, 1, QStringLiteral("u"));
        // The element started with grey. A listed element in this state would be reset and the
        // deletion would go on; here it has to be refused, as the element would keep a deleted
        // material.
        unlisted->setInitialMaterial(site.grey);
        unlisted->setMaterial(own);
        int errorCode = 0;
        QVERIFY(!site.materials.deleteMaterial(own, errorCode));
        QCOMPARE(errorCode, -2);
        // Reads the name through the element, which needs the material to be still alive.
        QCOMPARE(unlisted->getMaterial()->getName(), QStringLiteral("own"));
    }

    void materialsModelsMakeJoinTheProjectTable()
    {
        projectFixtures::Site site;
        MaterialModel& table = site.project->getMaterialModel();
        domainGeometry3D::Model* model = site.addModel(QStringLiteral("m"), 0);
        // The table is reset once for a newly made material, so the count also shows that nothing
        // is added twice.
        QSignalSpy reset(&table, &MaterialModel::modelReset);
        Material* made = model->getOrCreateMaterial(QStringLiteral("made"), Qt::red, 0.0);
        QVERIFY(table.getMaterials().contains(made));
        QCOMPARE(reset.count(), 1);
        // The model finds its material by name. The blue colour is ignored, and the table gets no
        // second row for it.
        QCOMPARE(model->getOrCreateMaterial(QStringLiteral("made"), Qt::blue, 0.0), made);
        QCOMPARE(table.getMaterials().count(made), 1);

        // A default model set later has to report its materials to the table just like the listed
        // models.
        site.project->setDefaultModel(new domainGeometry3D::Model);
        Material* own = site.project->getDefaultModel()->getOrCreateMaterial(
            QStringLiteral("own"), Qt::green, 0.0);
        QVERIFY(table.getMaterials().contains(own));

        // A model that left the project no longer reaches the table.
        site.project->removeModel(model);
        Material* later = model->getOrCreateMaterial(QStringLiteral("later"), Qt::red, 0.0);
        QVERIFY(!table.getMaterials().contains(later));
    }

    void removedMaterialsLeaveSchemesAndElementsButLive()
    {
        MaterialSite site;
        site.cubes.at(1)->setMaterial(site.red);
        ColorScheme* scheme = site.schemes.addColorScheme(QStringLiteral("s"), false);
        // Placed after the set-up, so it counts only the reset caused by the removal.
        QSignalSpy reset(&site.materials, &MaterialModel::modelReset);
        // Removing takes the material out of the table, the schemes and the elements but does not
        // delete it, so this also works for a material of the house, which deleteMaterial()
        // refuses.
        site.materials.removeMaterials({site.red});
        // The cube goes back to grey, the material it started with.
        QCOMPARE(site.cubes.at(1)->getMaterial(), site.grey);
        QCOMPARE(scheme->materialCount(), 0);
        QVERIFY(site.house->hasMaterial(site.red));
        QCOMPARE(site.materials.rowCount(), 2);
        QCOMPARE(reset.count(), 1);
    }

    void resetKeepsTheGivenElementsAndEndsTheActiveScheme()
    {
        MaterialSite site;
        // All cubes show another material than they started with, so one that was reset can be
        // told from one that was kept.
        for (auto* cube : qAsConst(site.cubes))
            cube->setMaterial(site.red);
        site.schemes.addColorScheme(QStringLiteral("s"), false);
        // Created after the scheme, so that only the signal sent by the reset is counted.
        QSignalSpy applied(&site.schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeApplied);
        // The third cube is on the list of elements to keep, so it stays red while the first goes
        // back to grey.
        site.materials.resetMaterials({site.cubes.at(2)}, true);
        QCOMPARE(site.cubes.at(0)->getMaterial(), site.grey);
        QCOMPARE(site.cubes.at(2)->getMaterial(), site.red);
        QCOMPARE(site.schemes.getActiveSchemeName(), QString());
        QCOMPARE(applied.count(), 1);
        // An empty name tells listeners that no scheme is active any more.
        QCOMPARE(applied.first().first().toString(), QString());
    }
};

} // namespace

// The moc file has to be included after the class: Q_OBJECT is used in a source file, and the
// unnamed namespace hides the class from other units.
VELMAR_TEST(TestMaterialModel)
#include "tst_materialmodel.moc"
