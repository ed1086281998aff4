/*
 * Checks the shared table of render materials: which index a default slot leads to, how indices
 * are handed out and reused, when an entry counts as transparent and which updates it accepts. The
 * tests reach the table through materials(), and init() resets the singletons before each test, so
 * a test starts with 26 as the table's size and as the next new index. Several tests release or
 * create entries and then check which index the next create call returns, so the order of their
 * calls is part of what they check.
 */
#include <xqtglData/rendermaterials.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <cstring>

using xqtgl::RenderMaterial;
using xqtgl::RenderMaterials;

namespace {

// Alpha 1 matters as much as the colour: the update test relies on this value to turn a
// transparent entry opaque again.
const basic::Color4 opaqueRed(1.0f, 0.0f, 0.0f, 1.0f);

// Asks for the instance on each call, so that no test carries a reference across
// resetSingletons().
RenderMaterials& materials()
{
    return RenderMaterials::instance();
}

} // namespace

class TestRenderMaterials : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and before each data row, so entries made for
    // one row cannot shift the indices of the next.
    void init() { testSupport::resetSingletons(); }

    // A slot number is not an index: slot 5 leads to index 4 and slot 3 to index 9. In most line
    // rows the number after the colour is the line width, but in "17 grey 0.6" it is the grey
    // level and the width is 1.
    void standardMaterials_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("red");
        QTest::addColumn<float>("green");
        QTest::addColumn<float>("blue");
        QTest::addColumn<float>("width");

        const int flat = RenderMaterial::Flat;
        const int line = RenderMaterial::Line;
        QTest::newRow("0 flat yellow") << 0 << 1 << flat << 1.0f << 1.0f << 0.0f << 0.0f;
        QTest::newRow("2 flat grey") << 2 << 3 << flat << 0.784f << 0.784f << 0.784f << 0.0f;
        QTest::newRow("3 black 2") << 3 << 9 << line << 0.0f << 0.0f << 0.0f << 2.0f;
        QTest::newRow("4 red 2") << 4 << 10 << line << 1.0f << 0.0f << 0.0f << 2.0f;
        QTest::newRow("5 yellow 2") << 5 << 4 << line << 1.0f << 1.0f << 0.0f << 2.0f;
        QTest::newRow("7 black 0.2") << 7 << 12 << line << 0.0f << 0.0f << 0.0f << 0.2f;
        QTest::newRow("12 green 6") << 12 << 7 << line << 0.0f << 1.0f << 0.0f << 6.0f;
        QTest::newRow("14 blue 4") << 14 << 15 << line << 0.0f << 0.0f << 1.0f << 4.0f;
        QTest::newRow("17 grey 0.6") << 17 << 23 << line << 0.6f << 0.6f << 0.6f << 1.0f;
        QTest::newRow("18 white 2") << 18 << 25 << line << 1.0f << 1.0f << 1.0f << 2.0f;
        QTest::newRow("19 black 2") << 19 << 24 << line << 0.0f << 0.0f << 0.0f << 2.0f;
        QTest::newRow("20 yellow 8") << 20 << 18 << line << 1.0f << 1.0f << 0.0f << 8.0f;
        QTest::newRow("24 grey 4") << 24 << 22 << line << 0.784f << 0.784f << 0.784f << 4.0f;
    }

    void standardMaterials()
    {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(float, red);
        QFETCH(float, green);
        QFETCH(float, blue);
        QFETCH(float, width);

        // Looks up in two steps, slot to index and index to entry, so a failure shows whether the
        // slot table or the entry itself is at fault.
        QCOMPARE(materials().defaultSlot(slot), index);
        const RenderMaterial* material = materials().getMaterial(index);
        QVERIFY(material);
        QCOMPARE(material->kind, kind);
        QCOMPARE(material->colour[0], red);
        QCOMPARE(material->colour[1], green);
        QCOMPARE(material->colour[2], blue);
        QCOMPARE(material->colour[3], 1.0f);
        QVERIFY(!material->isTransparent());
        // Flat rows carry 0 in the width column only to fill it; the width is compared for lines
        // alone.
        if (kind == RenderMaterial::Line)
            QCOMPARE(material->lineWidth(), width);
    }

    void defaultSlotsCoverIndicesOneToTwentyFive()
    {
        // The set drops duplicates, so 25 distinct values with minimum 1 and maximum 25 prove that
        // the slots lead to the indices 1 to 25, each exactly once.
        QSet<int> indices;
        for (int slot = 0; slot < RenderMaterials::DefaultSlotCount; ++slot)
            indices.insert(materials().defaultSlot(slot));
        QCOMPARE(indices.size(), 25);
        QCOMPARE(*std::min_element(indices.begin(), indices.end()), 1);
        QCOMPARE(*std::max_element(indices.begin(), indices.end()), 25);
        // A slot outside the range, on either side, answers 0, the index for which getMaterial()
        // returns null.
        QCOMPARE(materials().defaultSlot(-1), 0);
        QCOMPARE(materials().defaultSlot(25), 0);
        // The size counts the unused entry 0 as well: the defaults fill 1 to 25, the size is 26,
        // and the first new material gets index 26.
        QCOMPARE(materials().size(), 26);
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 26);
    }

    void lookupOutsideTheTableAnswersNone()
    {
        QVERIFY(!materials().getMaterial(0));
        QVERIFY(!materials().getMaterial(-3));
        // The size is one past the last index, so it is the smallest positive index that must
        // fail, while size() - 1 must succeed.
        QVERIFY(!materials().getMaterial(materials().size()));
        QVERIFY(materials().getMaterial(materials().size() - 1));
    }

    void releasedIndicesAreReusedLastInFirstOut()
    {
        // Freed indices form a stack: 5 is pushed, then 7, so 7 comes back first and 5 second.
        // With the stack empty the table grows again, at 26.
        materials().releaseMaterial(5);
        materials().releaseMaterial(7);
        QCOMPARE(materials().createLineMaterial(opaqueRed, 3.0f), 7);
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 5);
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 26);

        // A reused entry is filled afresh: nothing of the line material it was survives.
        const RenderMaterial* reused = materials().getMaterial(5);
        QCOMPARE(reused->kind, int(RenderMaterial::Flat));
        QCOMPARE(reused->lineWidth(), 0.0f);
    }

    void releasingTwiceHandsTheIndexOutOnce()
    {
        // The second release of 9 must not push it again, or the two creations below would both
        // get 9 and two owners would share one entry. Releasing 0 or the index one past the end
        // must leave the free list alone as well, so the second creation gets 26.
        materials().releaseMaterial(9);
        materials().releaseMaterial(9);
        materials().releaseMaterial(0);
        materials().releaseMaterial(materials().size());
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 9);
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 26);
    }

    void releasedEntryKeepsItsContentUntilReused()
    {
        const int index = materials().createLineMaterial(opaqueRed, 7.0f);
        // Releasing only makes the index available again. The entry stays readable, here with its
        // width of 7, until a create call takes the index.
        materials().releaseMaterial(index);
        QVERIFY(materials().getMaterial(index));
        QCOMPARE(materials().getMaterial(index)->lineWidth(), 7.0f);
    }

    // For a lit material the alpha column is the diffuse alpha and ambientAlpha must have no
    // influence; the other kinds have one colour and leave ambientAlpha unused.
    void transparencyFollowsTheDrawnAlpha_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("ambientAlpha");
        QTest::addColumn<float>("alpha");
        QTest::addColumn<bool>("transparent");

        QTest::newRow("lit, ambient translucent")
            << int(RenderMaterial::Lit) << 0.3f << 1.0f << false;
        QTest::newRow("lit, diffuse translucent")
            << int(RenderMaterial::Lit) << 1.0f << 0.5f << true;
        // These two rows bracket the cut-off: an alpha of 0.999999 still counts as opaque, one of
        // 0.9999 does not.
        QTest::newRow("line 0.999999") << int(RenderMaterial::Line) << 1.0f << 0.999999f << false;
        QTest::newRow("line 0.9999") << int(RenderMaterial::Line) << 1.0f << 0.9999f << true;
        QTest::newRow("flat 0") << int(RenderMaterial::Flat) << 1.0f << 0.0f << true;
        QTest::newRow("flat 1") << int(RenderMaterial::Flat) << 1.0f << 1.0f << false;
    }

    void transparencyFollowsTheDrawnAlpha()
    {
        QFETCH(int, kind);
        QFETCH(float, ambientAlpha);
        QFETCH(float, alpha);
        QFETCH(bool, transparent);

        const basic::Color4 colour(0.2f, 0.4f, 0.6f, alpha);
        int index = 0;
        switch (kind) {
        case RenderMaterial::Lit:
            index = materials().createLitMaterial(basic::Color4(0.1f, 0.1f, 0.1f, ambientAlpha),
                colour, basic::Color4(1.0f, 1.0f, 1.0f, 1.0f), 64.0f, 0);
            break;
        case RenderMaterial::Flat:
            index = materials().createFlatMaterial(colour);
            break;
        default:
            index = materials().createLineMaterial(colour, 1.0f);
            break;
        }
        // Index 0 means no material, so a creation that failed is caught here, before the lookup
        // below is dereferenced.
        QVERIFY(index > 0);
        QCOMPARE(materials().getMaterial(index)->isTransparent(), transparent);
    }

    void litMaterialKeepsItsFields()
    {
        const int index = materials().createLitMaterial(basic::Color4(0.1f, 0.2f, 0.3f, 1.0f),
            basic::Color4(0.4f, 0.5f, 0.6f, 0.7f), basic::Color4(0.8f, 0.9f, 1.0f, 1.0f), 32.0f,
            17);
        const RenderMaterial* material = materials().getMaterial(index);
        QCOMPARE(material->kind, int(RenderMaterial::Lit));
        QCOMPARE(material->texture, 17u);
        // The ambient colour lands in colour and the diffuse one in secondColour: 0.3 is the blue
        // of the first argument, 0.7 the alpha of the second. That 0.7 alone makes the entry
        // transparent, as the ambient and specular alphas are 1.
        QCOMPARE(material->colour[2], 0.3f);
        QCOMPARE(material->secondColour[3], 0.7f);
        QCOMPARE(material->specular[1], 0.9f);
        QCOMPARE(material->shininess, 32.0f);
        QVERIFY(material->isTransparent());
    }

    void updatesApplyOnlyToTheirKind()
    {
        const int lit = materials().createLitMaterial(basic::Color4(0.1f, 0.1f, 0.1f, 1.0f),
            basic::Color4(0.5f, 0.5f, 0.5f, 1.0f), basic::Color4(1.0f, 1.0f, 1.0f, 1.0f), 10.0f, 0);
        const int flat = materials().createFlatMaterial(opaqueRed);
        const int line = materials().createLineMaterial(opaqueRed, 1.0f);

        const basic::Color4 translucentBlue(0.0f, 0.0f, 1.0f, 0.25f);
        materials().updateLitMaterial(
            lit, translucentBlue, translucentBlue, translucentBlue, 100.0f, 3);
        // The pointer is kept over the next update, which changes the entry in place; transparency
        // read through it must then follow the new alpha.
        const RenderMaterial* litEntry = materials().getMaterial(lit);
        QCOMPARE(litEntry->shininess, 100.0f);
        QCOMPARE(litEntry->texture, 3u);
        QVERIFY(litEntry->isTransparent());
        materials().updateLitMaterial(lit, opaqueRed, opaqueRed, opaqueRed, 1.0f, 0);
        QVERIFY(!litEntry->isTransparent());

        materials().updateLineMaterial(line, translucentBlue, 5.0f);
        QCOMPARE(materials().getMaterial(line)->lineWidth(), 5.0f);
        QCOMPARE(materials().getMaterial(line)->colour[2], 1.0f);
        QVERIFY(materials().getMaterial(line)->isTransparent());

        // Copies the entry by value: a pointer would show a change on both sides of the comparison
        // and hide it.
        const RenderMaterial flatBefore = *materials().getMaterial(flat);
        materials().updateLineMaterial(flat, translucentBlue, 5.0f);
        materials().updateLitMaterial(
            flat, translucentBlue, translucentBlue, translucentBlue, 1.0f, 0);
        // A line update on a lit entry must do nothing. The entry was last set to opaque red, so a
        // red of 1 shows that the blue, whose red is 0, did not arrive.
        materials().updateLineMaterial(lit, translucentBlue, 9.0f);
        QCOMPARE(
            std::memcmp(&flatBefore, materials().getMaterial(flat), sizeof(RenderMaterial)), 0);
        QCOMPARE(materials().getMaterial(lit)->colour[0], 1.0f);

        // Neither index has an entry, 0 being unused and size() one past the end; the calls only
        // have to return without touching anything.
        materials().updateLitMaterial(0, opaqueRed, opaqueRed, opaqueRed, 1.0f, 0);
        materials().updateLineMaterial(materials().size(), opaqueRed, 1.0f);
    }

    void initDefaultsVoidsEveryIndex()
    {
        materials().createFlatMaterial(opaqueRed);
        materials().createFlatMaterial(opaqueRed);
        // Leaves two extra entries and one freed index behind, so that both kinds of leftover
        // state are there for initDefaults() to clear.
        materials().releaseMaterial(3);
        materials().initDefaults();
        QCOMPARE(materials().size(), 26);
        QCOMPARE(materials().defaultSlot(18), 25);
        // The free list went with the entries: index 3 is not handed out again.
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 26);
    }

    void resetGivesAFreshTable()
    {
        // The same leftovers as for initDefaults(), cleared here through the reset that init()
        // depends on.
        materials().createFlatMaterial(opaqueRed);
        materials().releaseMaterial(4);
        testSupport::resetSingletons();
        QCOMPARE(materials().size(), 26);
        QCOMPARE(materials().createFlatMaterial(opaqueRed), 26);
    }
};

VELMAR_TEST(TestRenderMaterials)
#include "tst_rendermaterials.moc"
