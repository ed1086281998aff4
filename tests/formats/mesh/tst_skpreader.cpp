#include "recordingprogress.h"

#include <skpStandIn/skpstandin.h>

#include <datamodelSKP/skpreader.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <stdexcept>

namespace {

using namespace datamodelSKP;
namespace skp = testSupport::skp;

// Saves the model through the stand-in and reads it back through the interface.
struct ReadBack
{
    testSupport::TempFolder folder;
    testSupport::SkpStandInFiles files;
    // Public so that a test can set cancelAfter before read and look at the messages afterwards.
    meshTest::RecordingProgress progress;

    ModelInfo read(const su::Model& model)
    {
        const QString path = folder.filePath(QStringLiteral("model.skp"));
        // A failed save throws, which keeps a problem in the set-up apart from a failed comparison
        // of the records.
        if (files.save(model, path, 10) != SUSuccess)
            throw std::runtime_error("save");
        SkpReader reader;
        return reader.readModel(path, &progress);
    }
};

// Adds up the areas of the index triples, independently of the area that the record itself states.
// The sum ignores orientation, so a triangle laid across a hole or over another one makes it too
// large.
double triangleArea(const FaceInfo& face)
{
    double area = 0.0;
    // Stops before an incomplete triple; a face without indices has the area 0.
    for (int t = 0; t + 2 < face.indices.size(); t += 3) {
        const FaceVertex& a = face.vertices.at(int(face.indices.at(t)));
        const FaceVertex& b = face.vertices.at(int(face.indices.at(t + 1)));
        const FaceVertex& c = face.vertices.at(int(face.indices.at(t + 2)));
        // x, y and z are the cross product of b - a and c - a, whose length is twice the area of
        // the triangle.
        const double x = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
        const double y = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        const double z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        area += 0.5 * std::sqrt(x * x + y * y + z * z);
    }
    return area;
}

} // namespace

class TestSkpReader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The model's texts, layers and materials as records; a face with a hole is tessellated
    // without the hole.
    void readsTheModelThroughTheInterface()
    {
        su::Model model;
        model.units = 5;
        su::Material* glass = skp::addMaterial(model, QStringLiteral("Glass"), 10, 20, 30);
        glass->useOpacity = true;
        glass->opacity = 0.25;
        su::Material* wood = skp::addMaterial(model, QStringLiteral("Wood"), 0, 0, 0);
        wood->type = 1;
        wood->texture = std::make_unique<su::Texture>();
        // The capitals matter: the suffix decides the byte order of the pixels, and the check
        // below expects it to be recognised in this form.
        wood->texture->fileName = QStringLiteral("WOOD.JPG");
        wood->texture->width = 1;
        wood->texture->height = 1;
        wood->texture->bitsPerPixel = 24;
        // One pixel of 24 bits with three different bytes, so that a swap of the first and the
        // third shows in the colour.
        wood->texture->pixels = QByteArray("\x01\x02\x03", 3);
        // Hidden and with a material, so that both the visibility and the layer's own material
        // have something to show.
        skp::addLayer(model, QStringLiteral("Hidden"), false)->material = glass;
        su::Face* face = skp::addRectangle(model.entities, 0, 0, 10, 10);
        // The hole measures 2 by 2 inside a face of 10 by 10, which leaves 100 - 4 = 96.
        face->holes = {{geometry3D::Point(2, 2, 0), geometry3D::Point(4, 2, 0),
            geometry3D::Point(4, 4, 0), geometry3D::Point(2, 4, 0)}};
        // The back stays without a material, for the checks that its name is empty and that it has
        // no texture.
        face->front = wood;

        ReadBack back;
        const ModelInfo info = back.read(model);
        // The model was given no name, and the record carries this text instead of an empty one.
        QCOMPARE(info.name, QStringLiteral("<untitled>"));
        QCOMPARE(info.version, QStringLiteral("17.0.0"));
        // The units value 5 set above comes back as an empty unit name.
        QCOMPARE(info.unit, QString());
        QVERIFY(back.progress.messages.contains(QStringLiteral("- 1 Faces")));
        // The layer added above comes second, after the default layer that the model has anyway.
        QCOMPARE(info.layers.size(), 2);
        QVERIFY(info.layers.at(0).visible);
        QVERIFY(!info.layers.at(1).visible);
        QVERIFY(info.layers.at(1).hasMaterial);
        QCOMPARE(info.layers.at(1).material.name, QStringLiteral("Glass"));
        const MaterialInfo& glassInfo = info.materials.at(0);
        QVERIFY(glassInfo.hasColour && glassInfo.hasOpacity && !glassInfo.hasTexture);
        QCOMPARE(glassInfo.opacity, 0.25);
        const MaterialInfo& woodInfo = info.materials.at(1);
        // A textured material reports no colour, even though addMaterial was given one.
        QVERIFY(woodInfo.hasTexture && !woodInfo.hasColour);
        // A jpg suffix in capitals swaps red and blue too.
        QCOMPARE(woodInfo.textureImage->toImage().pixel(0, 0), qRgb(3, 2, 1));

        QCOMPARE(info.entities.faces.size(), 1);
        const FaceInfo& read = info.entities.faces.first();
        // The record's own area and the sum over its triangles are checked separately: the first
        // could be right while the tessellation still covers the hole.
        QCOMPARE(read.area, 96.0);
        QVERIFY(std::abs(triangleArea(read) - 96.0) < 1e-9);
        // Four corners of the outline and four of the hole; the triangles share them through the
        // indices.
        QCOMPARE(read.vertices.size(), 8);
        QCOMPARE(read.layerName, QStringLiteral("Layer0"));
        QCOMPARE(read.frontMaterialName, QStringLiteral("Wood"));
        QVERIFY(read.hasFrontTexture && !read.hasBackTexture);
        QVERIFY(read.frontMaterialAffine);
        QCOMPARE(read.backMaterialName, QString());
    }

    // A face takes the nearest material of its groups on a side it has none of its own.
    void materialsAndLayersAreInherited()
    {
        // Two nested groups with different materials, N outside and M inside, show that the
        // nearest one wins and not the outermost.
        su::Model model;
        su::Material* m = skp::addMaterial(model, QStringLiteral("M"), 1, 1, 1);
        su::Material* n = skp::addMaterial(model, QStringLiteral("N"), 2, 2, 2);
        su::Material* f = skp::addMaterial(model, QStringLiteral("F"), 3, 3, 3);
        su::Layer* walls = skp::addLayer(model, QStringLiteral("Walls"), true);
        model.entities.groups.push_back(std::make_unique<su::Group>());
        su::Group* outer = model.entities.groups.back().get();
        outer->material = n;
        outer->layer = walls;
        outer->entities.groups.push_back(std::make_unique<su::Group>());
        su::Group* inner = outer->entities.groups.back().get();
        inner->material = m;
        skp::translate(inner->transformation, 1, 2, 3);
        skp::addRectangle(inner->entities, 0, 0, 1, 1);
        // Has a material of its own in front only, so the two sides of one face must be resolved
        // separately.
        skp::addRectangle(inner->entities, 0, 0, 1, 1)->front = f;
        model.entities.polylines.push_back(std::make_unique<su::Polyline3d>());
        // No colour is set on this polyline; the record is still expected to have one.
        model.entities.polylines.back()->points
            = {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0)};

        ReadBack back;
        const ModelInfo info = back.read(model);
        const GroupInfo* outerInfo = info.entities.groups.first();
        QCOMPARE(outerInfo->layerName, QStringLiteral("Walls"));
        const GroupInfo* innerInfo = outerInfo->content->groups.first();
        // The first index is the row and the second the column, so a translation by (1, 2, 3)
        // stands in the last column.
        QCOMPARE(innerInfo->transformation[0][3], 1.0);
        QCOMPARE(innerInfo->transformation[2][3], 3.0);
        // The inner group lies on the default layer of its own.
        QCOMPARE(innerInfo->layerName, QStringLiteral("Layer0"));
        const FaceInfo& plain = innerInfo->content->faces.at(0);
        QCOMPARE(plain.frontMaterialName, QStringLiteral("M"));
        QCOMPARE(plain.backMaterialName, QStringLiteral("M"));
        const FaceInfo& own = innerInfo->content->faces.at(1);
        QCOMPARE(own.frontMaterialName, QStringLiteral("F"));
        QCOMPARE(own.backMaterialName, QStringLiteral("M"));
        const PolylineInfo& polyline = info.entities.polylines.first();
        QVERIFY(polyline.hasColour);
        // The sum is 0 only if both red and alpha are 0, because neither can be negative.
        QCOMPARE(polyline.colour.red + polyline.colour.alpha, 0);
        QCOMPARE(polyline.points.size(), 2);
    }

    // Each value type of a dictionary as the property value and datatype it becomes.
    void attributeValuesAreConverted_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("datatype");
        // A byte is taken as a character code: 65 becomes the text "A", not a number.
        QTest::newRow("byte") << 1 << QVariant(65) << QVariant(QStringLiteral("A")) << 2;
        QTest::newRow("int16") << 2 << QVariant(-5) << QVariant(-5) << 4;
        QTest::newRow("int32") << 3 << QVariant(70000) << QVariant(70000) << 4;
        QTest::newRow("float") << 4 << QVariant(1.5f) << QVariant(1.5f) << 6;
        QTest::newRow("double") << 5 << QVariant(2.25) << QVariant(2.25) << 5;
        QTest::newRow("bool") << 6 << QVariant(true) << QVariant(true) << 7;
        // The text names three components; the fourth value, 255, does not appear in it.
        QTest::newRow("colour") << 7 << QVariant(QVariantList {255, 128, 0, 255})
                                << QVariant(QStringLiteral("RGB(255,128,0)")) << 2;
        // The stored number counts milliseconds from the start of 1970 in UTC. 86400000 of them
        // are one day, hence midnight of 2 January.
        QTest::newRow("time") << 8 << QVariant(qint64(86400000))
                              << QVariant(QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC)) << 9;
        // The umlaut checks that text outside ASCII survives both the writing and the reading.
        QTest::newRow("string") << 9 << QVariant(QStringLiteral("Tür"))
                                << QVariant(QStringLiteral("Tür")) << 2;
        // Each component is written with three decimals, so 2.5 becomes 2.500.
        QTest::newRow("vector") << 10 << QVariant(QVariantList {1.0, 2.5, -3.0})
                                << QVariant(QStringLiteral("Vector3D(1.000,2.500,-3.000)")) << 2;
    }
    void attributeValuesAreConverted()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, value);
        QFETCH(int, datatype);
        su::Model model;
        su::Face* face = skp::addRectangle(model.entities, 0, 0, 1, 1);
        skp::setValue(*face, QStringLiteral("D"), QStringLiteral("Key"), type, stored);
        // An unknown type code, an empty key and an empty value are left out.
        skp::setValue(*face, QStringLiteral("D"), QStringLiteral("Other"), 11, 1);
        // The type and the value are valid here, so the empty key alone must be the reason for
        // leaving it out.
        skp::setValue(*face, QStringLiteral("D"), QString(), 3, 1);
        skp::setValue(*face, QStringLiteral("D"), QStringLiteral("Empty"), 0, QVariant());
        ReadBack back;
        // Copied by value on purpose: the ModelInfo returned by read is a temporary that ends with
        // this statement, and a reference into it would dangle.
        const FaceInfo face0 = back.read(model).entities.faces.first();
        // One attribute out of four written, so the three others were left out.
        QCOMPARE(face0.attributes.size(), 1);
        QVERIFY(face0.hasAttributes);
        QCOMPARE(face0.attributes.first().dictionary, QStringLiteral("D"));
        QCOMPARE(face0.attributes.first().value, value);
        QCOMPARE(face0.attributes.first().datatype, datatype);
    }

    // A refused file ends the reading with an exception after the reason's line.
    void refusedFilesThrowAfterTheirLine_data()
    {
        QTest::addColumn<bool>("standIn");
        QTest::addColumn<QString>("line");
        QTest::newRow("version") << true
                                 << "The model cannot be loaded due to an invalid version! "
                                    "Supported are versions up to 2017.";
        QTest::newRow("this build")
            << false
            << "This build reads no SketchUp files: the SketchUp library is not part of it.";
    }
    void refusedFilesThrowAfterTheirLine()
    {
        QFETCH(bool, standIn);
        QFETCH(QString, line);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("shop.skp"), "SketchUp Model");
        meshTest::RecordingProgress progress;
        // Created only for the rows that need it. Its lifetime spans the reading, and its absence
        // is the case that the row "this build" tests.
        std::unique_ptr<testSupport::SkpStandInFiles> files;
        if (standIn) {
            files = std::make_unique<testSupport::SkpStandInFiles>();
            files->refuseNextLoad = SUErrorModelVersion;
        }
        SkpReader reader;
        // The exception is caught and remembered, so that the error lines can still be examined
        // after it.
        bool thrown = false;
        try {
            reader.readModel(path, &progress);
        } catch (const std::exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Comparing the whole list also makes sure that the reason is reported once and nothing
        // else with it.
        QCOMPARE(progress.errors, QStringList {line});
    }

    // A cancel while the geometry is read empties the walk; what was read before stays.
    void cancelEmptiesTheRunningWalk()
    {
        // A material, a group with a face and a loose face: one thing read before the walk and two
        // that the walk would deliver.
        su::Model model;
        skp::addMaterial(model, QStringLiteral("M"), 1, 1, 1);
        model.entities.groups.push_back(std::make_unique<su::Group>());
        skp::addRectangle(model.entities.groups.back()->entities, 0, 0, 1, 1);
        skp::addRectangle(model.entities, 0, 0, 1, 1);
        ReadBack back;
        // The four step checks, then the first question of the walk.
        back.progress.cancelAfter = 4;
        const ModelInfo info = back.read(model);
        QCOMPARE(info.materials.size(), 1);
        // The top-level face is missing as well as the group, so no half-read geometry is handed
        // on.
        QVERIFY(info.entities.isEmpty());
        // The release of the model's objects must also run after a cancel.
        QVERIFY(back.progress.messages.contains(QStringLiteral("Releasing model objects ...")));
    }

    // Child groups are held by pointer, so a copy that took over the pointers would share them
    // with the original. The test compares the pointers and then lets the copy end first.
    void groupRecordsCopyDeeply()
    {
        GroupInfo outer;
        auto* inner = new GroupInfo;
        inner->name = QStringLiteral("inner");
        inner->content->faces.append(FaceInfo());
        // From here on the outer record holds inner; the test does not delete it itself.
        outer.content->groups.append(inner);
        {
            const GroupInfo copy(outer);
            QVERIFY(copy.content->groups.first() != inner);
            QCOMPARE(copy.content->groups.first()->content->faces.size(), 1);
        }
        // Read after the copy is destroyed: the original's child must have survived that.
        QCOMPARE(outer.content->groups.first()->name, QStringLiteral("inner"));
    }
};

VELMAR_TEST(TestSkpReader)
#include "tst_skpreader.moc"
