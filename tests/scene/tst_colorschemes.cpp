/*
 * Tests the colour scheme model in memory: recording shown materials as a scheme, applying and
 * resetting schemes, editing them through the table interface, and colouring elements by property
 * values. The tests start from a ColouredSite with three cubes, act on its scheme model and
 * compare the materials shown, the active scheme name, the modified flag and the signals sent.
 * Adding a scheme also makes it the active one, which many expectations build on. Locked elements
 * are neither recorded nor recoloured, and lookup by name ignores case.
 */
#include "materialfixtures.h"

#include <domainGeometry3D/geometricelement.h>

#include <model/propertytype.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainGeometry3D::ColorScheme;
using domainGeometry3D::ColorSchemeModel;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Material;
using materialFixtures::MaterialSite;

namespace {

// Cube a shows red, b blue and c its original grey.
struct ColouredSite : MaterialSite
{
    ColouredSite()
    {
        a()->setMaterial(red);
        b()->setMaterial(blue);
    }

    GeometricElement* a() const { return cubes.at(0); }
    GeometricElement* b() const { return cubes.at(1); }
    GeometricElement* c() const { return cubes.at(2); }

    // Lists the materials in the order a, b, c, so one comparison covers all three cubes.
    QList<Material*> shown() const
    {
        return {a()->getMaterial(), b()->getMaterial(), c()->getMaterial()};
    }
};

// An absent mapping and an empty one both give an empty set; materialCount() tells whether a
// mapping is still there.
QSet<GeometricElement*> elementsOf(const ColorScheme* scheme, const Material* material)
{
    const domainGeometry3D::MaterialMapping* mapping = scheme->getMapping(material);
    return mapping ? mapping->getElements() : QSet<GeometricElement*>();
}

class TestColorSchemes : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void recordsTheDeviatingUnlockedElements()
    {
        ColouredSite site;
        // Locked before the scheme is made, so blue b is left out. Cube c shows its original
        // material and is not recorded either, which leaves red as the only material.
        site.lock(site.b());
        QSignalSpy applied(&site.schemes, &ColorSchemeModel::colorSchemeApplied);
        ColorScheme* scheme = site.schemes.addColorScheme(QStringLiteral("Alpha"), true);
        QVERIFY(scheme->hasLegend());
        // A new scheme holds its mappings but not yet the counts; computeCounts() fills them from
        // the project and clears the flag.
        QVERIFY(scheme->areCountsDirty());
        QCOMPARE(scheme->materialCount(), 1);
        QCOMPARE(elementsOf(scheme, site.red), QSet<GeometricElement*>({site.a()}));
        QCOMPARE(site.schemes.getActiveSchemeName(), QStringLiteral("Alpha"));
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.first().first().toString(), QStringLiteral("Alpha"));
        QVERIFY(site.schemes.isModified());
        QCOMPARE(site.schemes.rowCount(), 1);
        QCOMPARE(site.schemes.data(site.schemes.index(0, 2), Qt::ToolTipRole).toString(),
            QStringLiteral("red (1 objects stored)"));

        scheme->computeCounts(*site.project);
        QCOMPARE(scheme->getMaterials().first()->getCount(), 1);
        QVERIFY(!scheme->areCountsDirty());
    }

    void appliesTheActiveSchemeAgainOnlyWhenAnElementDeviates()
    {
        ColouredSite site;
        // Records a as red and b as blue. The next two lines move both away from that, so applying
        // the already active scheme has something to do.
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        site.a()->setMaterial(site.grey);
        site.b()->setMaterial(site.red);
        QSignalSpy applied(&site.schemes, &ColorSchemeModel::colorSchemeApplied);

        QVERIFY(site.schemes.applyColorScheme(QStringLiteral("Alpha"), true));
        QCOMPARE(site.shown(), QList<Material*>({site.red, site.blue, site.grey}));
        QCOMPARE(applied.count(), 1);

        // Matching already: nothing is applied or announced.
        site.c()->setMaterial(site.blue);
        // Cube c is in no mapping of Alpha, so its blue does not count as a deviation. The call
        // still returns the scheme but leaves c alone.
        QVERIFY(site.schemes.applyColorScheme(QStringLiteral("Alpha"), true));
        QCOMPARE(site.c()->getMaterial(), site.blue);
        QCOMPARE(applied.count(), 1);
    }

    void resetAndTheEmptyNameEndTheScheme()
    {
        ColouredSite site;
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        QSignalSpy applied(&site.schemes, &ColorSchemeModel::colorSchemeApplied);
        // The empty name ends the active scheme and announces it, but leaves the colours as they
        // are. Only "reset" further down brings back the original materials.
        QCOMPARE(site.schemes.applyColorScheme(QString(), true), nullptr);
        QCOMPARE(site.schemes.getActiveSchemeName(), QString());
        QCOMPARE(site.shown(), QList<Material*>({site.red, site.blue, site.grey}));
        QCOMPARE(applied.count(), 1);

        // The scheme is found regardless of case, and the active name takes the spelling of the
        // scheme, not that of the caller.
        site.schemes.applyColorScheme(QStringLiteral("alpha"), false);
        QCOMPARE(site.schemes.getActiveSchemeName(), QStringLiteral("Alpha"));
        site.lock(site.b());
        QCOMPARE(site.schemes.applyColorScheme(QStringLiteral("reset"), false), nullptr);
        // Cube a returns to grey, while b keeps blue because it was locked just before the reset.
        QCOMPARE(site.shown(), QList<Material*>({site.grey, site.blue, site.grey}));
        QCOMPARE(site.schemes.getActiveSchemeName(), QString());
        // The second signal is that of the reset. Alpha became active again without one, since its
        // colours were already shown.
        QCOMPARE(applied.count(), 2);
        QCOMPARE(applied.last().first().toString(), QString());
    }

    void lockedElementsKeepTheirMaterialThroughApply()
    {
        ColouredSite site;
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        site.schemes.applyColorScheme(QString(), false);
        // Locks b in a colour other than the blue that Alpha recorded for it, so that a wrongly
        // applied material would show.
        site.b()->setMaterial(site.red);
        site.lock(site.b());
        // An unknown name resets the unlocked elements and finds no scheme.
        QCOMPARE(site.schemes.applyColorScheme(QStringLiteral("none"), false), nullptr);
        QCOMPARE(site.shown(), QList<Material*>({site.grey, site.red, site.grey}));
        site.schemes.applyColorScheme(QStringLiteral("Alpha"), false);
        // Alpha recolours a, while the lock on b wins over the mapping to blue.
        QCOMPARE(site.shown(), QList<Material*>({site.red, site.red, site.grey}));
    }

    void renamesOnlyToFreeAllowedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("free") << QStringLiteral("Gamma") << true << QString();
        // Entering the present name again is accepted without a message, though nothing is changed
        // by it.
        QTest::newRow("same") << QStringLiteral("Alpha") << true << QString();
        QTest::newRow("case of another")
            << QStringLiteral("beta") << false
            << QStringLiteral("Name 'beta' is already in use.\nPlease choose a different name!");
        // The check for names in use ignores case and does not leave out the scheme being renamed,
        // so only the exact own spelling passes.
        QTest::newRow("own in other case")
            << QStringLiteral("alpha") << false
            << QStringLiteral("Name 'alpha' is already in use.\nPlease choose a different name!");
        // "reset" is the name that restores the original materials, so it is refused for a scheme
        // in any case tried here.
        QTest::newRow("reset") << QStringLiteral("RESET") << false
                               << QStringLiteral("The name 'RESET' is not allowed!");
        QTest::newRow("empty") << QString() << false
                               << QStringLiteral("Empty names are not allowed!");
    }

    void renamesOnlyToFreeAllowedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(QString, message);
        ColouredSite site;
        // Beta takes row 0 and Alpha row 1. Alpha is added last and is therefore the active scheme
        // that the rename acts on.
        site.schemes.addColorScheme(QStringLiteral("Beta"), false);
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        // Adding schemes marks the model as modified; clearing that lets the test see whether the
        // rename itself sets it.
        site.schemes.setModified(false);
        testSupport::ScopedPrompts prompts;
        QSignalSpy updated(&site.schemes, &ColorSchemeModel::colorSchemeUpdated);
        QCOMPARE(site.schemes.setData(site.schemes.index(1, 0), name), result);
        // A true result is not enough: keeping the same name also returns true but must neither
        // set the flag nor send a signal.
        const bool renamed = result && name != QStringLiteral("Alpha");
        QCOMPARE(site.schemes.isModified(), renamed);
        QCOMPARE(updated.count(), renamed ? 1 : 0);
        // The active scheme is followed through its rename, so its new name is reported at once.
        QCOMPARE(site.schemes.getActiveSchemeName(), renamed ? name : QStringLiteral("Alpha"));
        QCOMPARE(prompts.askedTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
        if (!message.isEmpty())
            QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Rename Color Scheme")}));
    }

    void editsTheLegendAndSorts()
    {
        ColouredSite site;
        site.schemes.addColorScheme(QStringLiteral("beta"), false);
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        const QModelIndex legend = site.schemes.index(0, 1);
        QCOMPARE(site.schemes.data(legend).toString(), QStringLiteral("yes"));
        // Setting the value a legend already has returns false, unlike the name column, where the
        // same name returns true.
        QVERIFY(!site.schemes.setData(legend, QStringLiteral("yes")));
        QVERIFY(site.schemes.setData(legend, QStringLiteral("no")));
        QVERIFY(!site.schemes.getColorSchemes().first()->hasLegend());
        QVERIFY(!(site.schemes.flags(site.schemes.index(0, 2)) & Qt::ItemIsEditable));

        site.schemes.sort(0, Qt::AscendingOrder);
        QCOMPARE(site.schemes.itemText(0), QStringLiteral("Alpha"));
        // Alpha still has its legend and beta has lost it, so "yes" before "no" keeps Alpha in the
        // first row.
        site.schemes.sort(1, Qt::DescendingOrder);
        QCOMPARE(site.schemes.itemText(0), QStringLiteral("Alpha"));
    }

    void deletingTheActiveSchemeKeepsTheColours()
    {
        ColouredSite site;
        site.schemes.addColorScheme(QStringLiteral("Alpha"), false);
        // Both handlers append to one list, which shows the order between two different signals;
        // separate spies could not.
        QStringList signalOrder;
        connect(&site.schemes, &ColorSchemeModel::colorSchemeDeleted,
            [&](const QString& name) { signalOrder << QStringLiteral("deleted ") + name; });
        connect(&site.schemes, &ColorSchemeModel::colorSchemeApplied,
            [&](const QString& name) { signalOrder << QStringLiteral("applied ") + name; });
        QVERIFY(!site.schemes.removeColorScheme(QStringLiteral("Beta")));
        // The name is matched regardless of case, and the signal carries the stored spelling
        // "Alpha".
        QVERIFY(site.schemes.removeColorScheme(QStringLiteral("ALPHA")));
        // The deletion is announced first, then the empty active name. The failed removal of
        // "Beta" adds no entry.
        QCOMPARE(signalOrder,
            QStringList({QStringLiteral("deleted Alpha"), QStringLiteral("applied ")}));
        QCOMPARE(site.shown(), QList<Material*>({site.red, site.blue, site.grey}));
        QCOMPARE(site.schemes.rowCount(), 0);
    }

    void findsTheFirstOfNamesDifferingInCase()
    {
        ColouredSite site;
        // Names that differ only in case may stand side by side, but a lookup then gives the
        // earlier scheme, even if the later one matches exactly.
        ColorScheme* upper = site.schemes.addColorScheme(QStringLiteral("A"), false);
        site.schemes.addColorScheme(QStringLiteral("a"), false);
        QCOMPARE(site.schemes.getColorScheme(QStringLiteral("a")), upper);
        // Clearing also drops the modified flag and the active name, both of which were set by
        // adding the schemes.
        site.schemes.clearColorSchemes();
        QVERIFY(!site.schemes.isModified());
        QCOMPARE(site.schemes.getActiveSchemeName(), QString());
    }

    void deletedElementsAndMaterialsLeaveEveryScheme()
    {
        ColouredSite site;
        ColorScheme* first = site.schemes.addColorScheme(QStringLiteral("first"), false);
        ColorScheme* second = site.schemes.addColorScheme(QStringLiteral("second"), false);
        // The root is in no mapping, so the list also covers an element the schemes do not know.
        site.schemes.removeElements({site.a(), site.house->getRoot()});
        QVERIFY(elementsOf(first, site.red).isEmpty());
        QVERIFY(elementsOf(second, site.red).isEmpty());
        QCOMPARE(elementsOf(second, site.blue), QSet<GeometricElement*>({site.b()}));
        site.schemes.removeMaterialMappings({site.blue});
        // Red and blue were recorded. Blue is removed here, while the red mapping still counts
        // although its last element is gone.
        QCOMPARE(first->materialCount(), 1);
        QCOMPARE(second->materialCount(), 1);
    }

    void codesByIntervalsThatHoldTheValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("key");
        // The lower bound is the value divided by the width, rounded down: -0.2 / 0.5 = -0.4 gives
        // -1, so the interval starts at -0.5. Rounding towards zero would give 0.0 to 0.5, which
        // does not hold the value.
        QTest::newRow("negative") << QVariant(-0.2) << 0.5 << QStringLiteral("[-0.500/0.000]");
        // A value on a bound belongs to the interval that starts there: 1.0 / 0.5 = 2 gives 1.0 to
        // 1.5.
        QTest::newRow("on a bound") << QVariant(1.0) << 0.5 << QStringLiteral("[1.000/1.500]");
        QTest::newRow("tens") << QVariant(25.0) << 10.0 << QStringLiteral("[20.000/30.000]");
        QTest::newRow("zero") << QVariant(0.0) << 10.0 << QStringLiteral("[0.000/10.000]");
        QTest::newRow("no value") << QVariant() << 10.0 << QStringLiteral("(empty)");
    }

    void codesByIntervalsThatHoldTheValue()
    {
        QFETCH(QVariant, value);
        QFETCH(double, width);
        QFETCH(QString, key);
        ColouredSite site;
        // In the row without a value the property is not set at all, and the element is then coded
        // under "(empty)".
        if (value.isValid()) {
            site.house->getRepository()->setProperty(site.a()->getID(),
                model::PropertyType::createTypedProperty(
                    QStringLiteral("height"), 5, 1, QString(), false, value));
        }
        // Name and data type have to match the property set above. Only a is passed, so b must
        // keep its blue.
        site.schemes.colorCodeByInterval({site.a()}, QStringLiteral("height"), 5, width);
        QCOMPARE(site.a()->getMaterial()->getName(), key);
        QCOMPARE(site.b()->getMaterial(), site.blue);
    }

    void codesEveryElementByValueReusingMaterials()
    {
        ColouredSite site;
        const auto setKind = [&](GeometricElement* element, const QString& kind) {
            site.house->getRepository()->setProperty(element->getID(),
                model::PropertyType::createTypedProperty(
                    QStringLiteral("kind"), 2, 1, QString(), false, kind));
        };
        setKind(site.a(), QStringLiteral("wall"));
        setKind(site.b(), QStringLiteral("wall"));
        setKind(site.c(), QStringLiteral("red"));
        // An empty element list stands for all elements, so the three cubes are coded in one call.
        site.schemes.colorCodeByValue({}, QStringLiteral("kind"), 2);
        Material* wall = site.a()->getMaterial();
        QCOMPARE(wall->getName(), QStringLiteral("wall"));
        QCOMPARE(site.b()->getMaterial(), wall);
        // The value "red" equals the name of an existing material, which is used again in place of
        // a new one.
        QCOMPARE(site.c()->getMaterial(), site.red);
        QVERIFY(site.project->getDefaultModel()->hasMaterial(wall));
        const int rows = site.materials.rowCount();
        site.schemes.colorCodeByValue({site.c()}, QStringLiteral("kind"), 2);
        // Coding again finds the material by name, so the material list does not grow.
        QCOMPARE(site.materials.rowCount(), rows);
        QCOMPARE(site.schemes.rowCount(), 0);
        // A width that holds no value codes nothing.
        site.schemes.colorCodeByInterval({}, QStringLiteral("kind"), 2, 0.0);
        // The interval call before this had a width of 0, which is no usable interval, so the
        // colours of the coding by value remain.
        QCOMPARE(site.a()->getMaterial(), wall);
    }

    void aNewSchemeBesideOneNamedInAnotherCaseIsAppliedItself()
    {
        ColouredSite site;
        site.schemes.addColorScheme(QStringLiteral("s"), false);
        // Moves the colours away from those recorded in "s", so the result shows which of the two
        // schemes was applied.
        site.a()->setMaterial(site.blue);
        site.b()->resetMaterial();
        QCOMPARE(site.schemes.createColorSchemaFromCurrentMaterials(QStringLiteral("S"), false),
            QStringLiteral("S"));
        QCOMPARE(site.schemes.getActiveSchemeName(), QStringLiteral("S"));
        // Finding the new scheme by name would give the earlier "s" and show red and blue again.
        // These colours belong to "S".
        QCOMPARE(site.shown(), QList<Material*>({site.blue, site.grey, site.grey}));
        QCOMPARE(site.schemes.rowCount(), 2);
    }

    void scriptOperationsOnSchemes()
    {
        ColouredSite site;
        QSignalSpy applied(&site.schemes, &ColorSchemeModel::colorSchemeApplied);
        QSignalSpy updated(&site.schemes, &ColorSchemeModel::colorSchemeUpdated);
        QCOMPARE(site.schemes.createColorSchemaFromCurrentMaterials(
                     QStringLiteral("one"), false, {{QStringLiteral("legend"), true}}),
            QStringLiteral("one"));
        ColorScheme* one = site.schemes.getColorScheme(QStringLiteral("one"));
        QVERIFY(one->hasLegend());
        QCOMPARE(applied.count(), 1);
        // An existing name without update gives a new scheme; the legend is off without option.
        QCOMPARE(site.schemes.createColorSchemaFromCurrentMaterials(QStringLiteral("ONE"), false),
            QStringLiteral("ONE"));
        // Now the exact name "one" is taken, so a suffix is added, whereas "ONE" above was free
        // despite the different case.
        QCOMPARE(site.schemes.createColorSchemaFromCurrentMaterials(QStringLiteral("one"), false),
            QStringLiteral("one~(2)"));
        QVERIFY(!site.schemes.getColorScheme(QStringLiteral("one~(2)"))->hasLegend());
        // Cube c changes after the three schemes were made, so only the scheme updated next
        // records it as red.
        site.c()->setMaterial(site.red);
        // With update set, the name is matched regardless of case. The first scheme is refilled in
        // place, which keeps the pointer usable, and its stored name "one" is returned.
        QCOMPARE(site.schemes.createColorSchemaFromCurrentMaterials(
                     QStringLiteral("One"), true, {{QStringLiteral("legend"), true}}),
            QStringLiteral("one"));
        // Two legends switched off through the table, then the update.
        QCOMPARE(updated.count(), 3);
        QCOMPARE(elementsOf(one, site.red), QSet<GeometricElement*>({site.a(), site.c()}));
        QCOMPARE(site.schemes.rowCount(), 3);

        // The active scheme stays; the pattern is case-sensitive and matches whole names.
        QCOMPARE(site.schemes.deleteColorSchema(QStringLiteral("On?")), 0);
        QCOMPARE(site.schemes.deleteColorSchema(QStringLiteral("*")), 2);
        // The update of "one" did not make it active, so the last scheme created is the one that
        // survives the deletion.
        QCOMPARE(site.schemes.getActiveSchemeName(), QStringLiteral("one~(2)"));
        QCOMPARE(site.schemes.rowCount(), 1);

        QVERIFY(!site.schemes.activateColorSchemaByName(QStringLiteral("gone")));
        // An unknown name returns false but still resets the colours, including the red of c.
        QCOMPARE(site.shown(), QList<Material*>({site.grey, site.grey, site.grey}));
        QVERIFY(site.schemes.activateColorSchemaByName(QStringLiteral("ONE~(2)")));
        // Cube c is grey because this scheme was recorded before c turned red.
        QCOMPARE(site.shown(), QList<Material*>({site.red, site.blue, site.grey}));
    }

    // No scheme is made and the returned name is empty, yet the cubes still lose their red and
    // blue and go back to grey.
    void aSchemeFromAnUnknownSetIsNotMade()
    {
        ColouredSite site;
        QCOMPARE(
            site.schemes.createColorSchemeFromSet(QStringLiteral("nothing"), QStringLiteral("S")),
            QString());
        QCOMPARE(site.shown(), QList<Material*>({site.grey, site.grey, site.grey}));
        QCOMPARE(site.schemes.rowCount(), 0);
    }
};

} // namespace

// The include that follows brings in the meta-object code that Qt needs for a Q_OBJECT class
// declared in a source file.
VELMAR_TEST(TestColorSchemes)
#include "tst_colorschemes.moc"
