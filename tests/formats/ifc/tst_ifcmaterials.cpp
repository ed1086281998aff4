/*
 * Checks which display material a Factory makes for an IFC style, and which fixed one it hands out
 * for objects without a style. Styles bundles a parsed fixture with a factory, and its surface and
 * curve methods take an entity number to the matching factory call. The factory files what it
 * makes in its model under the material's name, so the tests look at the returned pointer and at
 * the model's list together. Asking twice must give the same pointer and leave the list unchanged.
 * The factory does not free its model, so whoever holds the factory here has to.
 */
#include <datamodelIFC/factory.h>
#include <ifcShared/ifchelper.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelIFC::Factory;
using datamodelIFC::IfcHelper;
using datamodelIFC::IfcParseWrapper;
using domainGeometry3D::Material;

namespace {

// A parsed style fixture, its reader and a factory whose model the fixture owns.
struct Styles
{
    // The file must be parsed before the helper is built, since the helper works on the wrapper's
    // file. The result code is kept for the test to check.
    Styles()
    {
        parsed = wrapper.parse(testSupport::dataPath("formats/ifc/styles_ifc4.ifc"), nullptr).code;
        helper = std::make_unique<IfcHelper>(wrapper.file());
    }
    // The model owns the materials, so pointers from surface and curve end with this object.
    ~Styles() { delete factory.model; }

    Material* surface(unsigned int id) { return factory.createMaterialFromIfcSurfaceStyle(wrapper.getEntity(id)); }
    Material* curve(unsigned int id) { return factory.createMaterialFromIfcCurveStyle(wrapper.getEntity(id), *helper); }

    // Declared before the helper and so destroyed after it, which keeps the file alive as long as
    // the helper refers to it.
    IfcParseWrapper wrapper;
    int parsed = 0;
    std::unique_ptr<IfcHelper> helper;
    Factory factory;
};

// Maps the kind column of defaultMaterials_data to a getter. The numbers must match those rows;
// any number outside 0 to 6 gives the gradient material, which the table reaches with 7.
Material* defaultMaterial(Factory& factory, int kind)
{
    switch (kind) {
    case 0: return factory.getDefaultMaterial();
    case 1: return factory.getDefaultOpeningMaterial();
    case 2: return factory.getDefaultSpaceMaterial();
    case 3: return factory.getDefaultSiteMaterial();
    case 4: return factory.getDefaultLinesMaterial();
    case 5: return factory.getDefaultTextMaterial();
    case 6: return factory.getDefaultAlignmentMaterial();
    default: return factory.getDefaultGradientMaterial();
    }
}

} // namespace

// The display materials of IFC styles and the fixed materials of objects without style.
class TestIfcMaterials : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // An empty name means that no material is expected; the colour and transparency of such a row
    // are not looked at.
    void materialsOfStyles_data()
    {
        QTest::addColumn<bool>("curve");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("transparency");
        // An unnamed style is named after its colour in hexadecimal, alpha last: 255, 0, 0 gives
        // ff0000, and an opacity of 0.5 gives 7f, since 127.5 is cut to 127. An opaque colour ends
        // in ff, as in the curve row below.
        QTest::newRow("unnamed rendering") << false << 3 << "m:ff00007f" << QColor(255, 0, 0) << 0.5;
        QTest::newRow("named shading") << false << 4 << "Brick" << QColor(153, 77, 26) << 0.0;
        QTest::newRow("shading with transparency") << false << 13 << "Glass" << QColor(0, 255, 0) << 0.7;
        QTest::newRow("textures only") << false << 7 << "" << QColor() << 0.0;
        QTest::newRow("shading without colour") << false << 15 << "" << QColor() << 0.0;
        // Entity 21 comes back in the next row as a curve style with a result, so the empty answer
        // here is due to the kind of style asked for.
        QTest::newRow("a curve style is no surface style") << false << 21 << "" << QColor() << 0.0;
        QTest::newRow("predefined red") << true << 21 << "red" << QColor(255, 0, 0) << 0.0;
        QTest::newRow("unnamed RGB") << true << 23 << "m:0000ffff" << QColor(0, 0, 255) << 0.0;
        // The style's own name goes before a name made from the colour, and the width does not
        // show in the material.
        QTest::newRow("named with width") << true << 27 << "Axis" << QColor(0, 0, 255) << 0.0;
        // A predefined name the factory does not know keeps its name and falls back to mid grey.
        QTest::newRow("unknown predefined colour") << true << 26 << "purple" << QColor(127, 127, 127) << 0.0;
        // A width alone is not enough for a material.
        QTest::newRow("no colour, width set") << true << 24 << "" << QColor() << 0.0;
        QTest::newRow("a surface style is no curve style") << true << 3 << "" << QColor() << 0.0;
    }

    void materialsOfStyles()
    {
        QFETCH(bool, curve);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(double, transparency);
        Styles styles;
        QCOMPARE(styles.parsed, 1);
        Material* material = curve ? styles.curve(id) : styles.surface(id);
        // The factory has no model until it is asked for a material. The call above makes one
        // named "mat" even if it returns null, which is why the model can be read in both
        // branches.
        QCOMPARE(styles.factory.model->getRoot()->getName(), QStringLiteral("mat"));
        if (name.isEmpty()) {
            QCOMPARE(material, nullptr);
            QVERIFY(styles.factory.model->getMaterials().isEmpty());
            return;
        }
        QVERIFY(material);
        QCOMPARE(material->getName(), name);
        QCOMPARE(material->getID(), name);
        const basic::Color4& diffuse = material->getDiffuse();
        // Comparing the #rrggbb names rounds both colours to eight bits per channel, so float
        // error in the stored components does not matter.
        QCOMPARE(QColor::fromRgbF(diffuse.r, diffuse.g, diffuse.b).name(), colour.name());
        QCOMPARE(material->getAmbient().r, diffuse.r);
        // qFuzzyCompare is relative and unusable near zero, so both sides are shifted by one; a
        // transparency of 0 is compared as 1 with 1.
        QVERIFY(qFuzzyCompare(1.0f + material->getTransparency(), 1.0f + float(transparency)));
        QCOMPARE(material->getShininess(), 0.5f);
        QCOMPARE(styles.factory.model->getMaterials(), QList<Material*>({material}));
        // Asked again, the cache answers.
        QCOMPARE(curve ? styles.curve(id) : styles.surface(id), material);
        // The second request must not have added a duplicate.
        QCOMPARE(styles.factory.model->getMaterials().size(), 1);
    }

    void stylesOfOneNameShareTheMaterial()
    {
        Styles styles;
        // The second style of the name gets the first one's material, whatever its colour.
        Material* brick = styles.surface(4);
        // Styles 4 and 10 carry the same name, and the same pointer is expected.
        QCOMPARE(styles.surface(10), brick);
        QCOMPARE(QColor::fromRgbF(brick->getDiffuse().r, brick->getDiffuse().g, brick->getDiffuse().b).name(),
            QColor(153, 77, 26).name());
        // A default material joins the styles in the same model under its own name, which makes
        // two entries: the brick and the lines.
        Material* lines = styles.factory.getDefaultLinesMaterial();
        QCOMPARE(lines->getName(), QStringLiteral("ifc-default-mat-lines"));
        QCOMPARE(styles.factory.model->getMaterials().size(), 2);
    }

    void defaultMaterials_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("transparency");
        QTest::newRow("plain") << 0 << "ifc-default-mat" << QColor(255, 255, 255) << 0.0;
        QTest::newRow("opening") << 1 << "ifc-default-mat-opening" << QColor(255, 0, 0) << 0.75;
        QTest::newRow("space") << 2 << "ifc-default-mat-space" << QColor(0, 145, 201) << 0.85;
        QTest::newRow("site") << 3 << "ifc-default-mat-site" << QColor(107, 141, 82) << 0.0;
        QTest::newRow("lines") << 4 << "ifc-default-mat-lines" << QColor(127, 127, 127) << 0.0;
        QTest::newRow("text") << 5 << "ifc-default-mat-text" << QColor(32, 32, 32) << 0.0;
        QTest::newRow("alignment") << 6 << "ifc-default-mat-alignment" << QColor(250, 80, 80) << 0.0;
        QTest::newRow("gradient") << 7 << "ifc-default-mat-gradient" << QColor(255, 153, 51) << 0.0;
    }

    void defaultMaterials()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(double, transparency);
        Factory factory;
        Material* material = defaultMaterial(factory, kind);
        // Taken only after the first request, because that request creates the model. From here on
        // the pointer frees it, also when a check returns early.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(material->getName(), name);
        const basic::Color4& diffuse = material->getDiffuse();
        QCOMPARE(QColor::fromRgbF(diffuse.r, diffuse.g, diffuse.b).name(), colour.name());
        QVERIFY(qFuzzyCompare(1.0f + material->getTransparency(), 1.0f + float(transparency)));
        // The alpha of the diffuse colour is one minus the transparency. Shifted by one, the
        // opening gives 1 + 0.25 = 2 - 0.75.
        QVERIFY(qFuzzyCompare(1.0f + diffuse.a, 2.0f - float(transparency)));
        QCOMPARE(defaultMaterial(factory, kind), material);
        QCOMPARE(model->getMaterials().size(), 1);
        // The local model is destroyed before the factory, so the factory's pointer is cleared
        // first and never dangles.
        factory.model = nullptr;
    }
};

VELMAR_TEST(TestIfcMaterials)
#include "tst_ifcmaterials.moc"
