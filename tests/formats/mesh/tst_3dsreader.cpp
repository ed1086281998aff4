/*
 * Builds small 3DS files byte by byte, imports them and checks the model, the progress lines and
 * the prompts that come of it. The helpers nest: u16, f32 and text make values, chunk wraps them,
 * boxObject, materialBlock and node make the blocks of a scene, and file joins these into a whole.
 * Import3ds holds the factory and the progress sink of one import, so a test that imports twice
 * makes two of them, and options have to be set on the factory before run. The last test takes its
 * file from assimp's exporter instead and compares the import with what readReference finds in the
 * same file.
 */
#include "meshreference.h"
#include "recordingprogress.h"

#include <datamodel3DS/data3ds.h>
#include <datamodel3DS/factorybase.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/forgedimages.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QImage>
#include <QMessageBox>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <limits>

using domainGeometry3D::Surface;

namespace {

// The chunks of a 3DS file, little-endian, each with its 6-byte header.
QByteArray u16(int value)
{
    // The cast wraps negative values, which node relies on: a parent of -1 is written as 0xFFFF.
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}
QByteArray f32(float value)
{
    // Copying the bits keeps infinity and NaN as they are, which the test of far meshes needs, and
    // avoids the undefined behaviour of reading a float through an integer pointer.
    QByteArray bytes(4, '\0');
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    qToLittleEndian<quint32>(bits, bytes.data());
    return bytes;
}
QByteArray text(const char* value)
{
    // The closing zero byte ends the string in the file, so an empty text still takes one byte.
    return QByteArray(value) + '\0';
}
QByteArray chunk(int id, const QByteArray& body)
{
    // The length counts the header too, 2 bytes of id and 4 of length. A body of one u16 gives 8,
    // and a chunk around that one gives 14. Inner chunks are finished before their parent is made,
    // so the lengths agree at each level.
    QByteArray bytes = u16(id);
    QByteArray length(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size() + 6), length.data());
    return bytes + length + body;
}

// A box mesh of the size at the offset with the material.
QByteArray boxObject(const char* name, const char* material, float x, float sx, float sy, float sz)
{
    // The bits of the index pick the corner: bit 0 adds sx, bit 1 sy, bit 2 sz. Corner 5 is (x +
    // sx, 0, sz). Only x has an offset, so boxes are set apart along that axis.
    QByteArray points = u16(8);
    for (int i = 0; i < 8; ++i) {
        points += f32(x + ((i & 1) ? sx : 0.0f));
        points += f32((i & 2) ? sy : 0.0f);
        points += f32((i & 4) ? sz : 0.0f);
    }
    // Two triangles for each side, all wound so that their normals point outwards. The signed
    // volume in swapOrientation depends on this; one triangle turned round would falsify it.
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    // Each face takes four words, its three corners and a 7, so the list is 2 + 12 * 8 = 98 bytes
    // long before the material group.
    QByteArray faceList = u16(12);
    for (const auto& face : faces)
        faceList += u16(face[0]) + u16(face[1]) + u16(face[2]) + u16(7);
    // The group names the material and lists the faces that use it, here all twelve. The name need
    // not belong to a material block in the file.
    QByteArray group = text(material) + u16(12);
    for (int i = 0; i < 12; ++i)
        group += u16(i);
    // The group goes inside the face list's chunk, behind the last face, and so counts in that
    // chunk's length.
    faceList += chunk(0x4130, group);
    return chunk(
        0x4000, text(name) + chunk(0x4100, chunk(0x4110, points) + chunk(0x4120, faceList)));
}

// A negative transparency or a null map leaves that chunk out altogether, which is not the same as
// writing 0 or an empty name.
QByteArray materialBlock(const char* name, int red, int transparencyPercent, const char* map)
{
    QByteArray body = chunk(0xA000, text(name));
    // The ambient colour is three bytes, with green and blue 0, and the diffuse one below is three
    // floats, so both ways to store a colour are read. The transparency stands between the two on
    // purpose of the alpha checks in objectsMaterialsAndTree: keep this order.
    body += chunk(0xA010, chunk(0x0011, QByteArray(1, char(red)) + QByteArray(2, '\0')));
    if (transparencyPercent >= 0)
        body += chunk(0xA050, chunk(0x0030, u16(transparencyPercent)));
    body += chunk(0xA020, chunk(0x0010, f32(0.5f) + f32(0.25f) + f32(1.0f)));
    if (map)
        body += chunk(0xA200, chunk(0xA300, text(map)));
    return chunk(0xAFFF, body);
}

// The parent is the id of another node, as written in that node's 0xB030 chunk, or -1 for a node
// without one. The instance text is what names the container made for a dummy node.
QByteArray node(int id, const char* name, int parent, const char* instance = "")
{
    return chunk(0xB002,
        chunk(0xB010, text(name) + u16(0) + u16(0) + u16(parent)) + chunk(0xB011, text(instance))
            + chunk(0xB030, u16(id)));
}

QByteArray file(const QByteArray& editor, const QByteArray& keyframer = QByteArray())
{
    // The keyframer's chunk stands beside the editor's, not inside it. Without nodes it is left
    // out, so such a file has no tree at all.
    QByteArray main = chunk(0x3D3D, chunk(0x3D3E, QByteArray(4, '\3')) + editor);
    if (!keyframer.isEmpty())
        main += chunk(0xB000, keyframer);
    return chunk(0x4D4D, main);
}

// One import with all it leaves behind. The destructor deletes the model, so pointers got from
// object() are good only while this struct lives.
struct Import3ds
{
    ~Import3ds() { factory.deleteModel(); }
    int run(const QString& path)
    {
        // A start value that no test expects: if importFile left the status alone, the comparisons
        // with 1, 0 or -1 would fail.
        int status = -9;
        datamodel3DS::Data3ds().importFile(&factory, path, status, &progress);
        return status;
    }
    template <typename T> T* object(const QString& id) const
    {
        // The result is null both for an unknown identifier and for an object of another type, so
        // one check of the pointer covers the two cases.
        return dynamic_cast<T*>(factory.model->getRepository()->getObject(id));
    }
    datamodel3DS::FactoryBase factory;
    meshTest::RecordingProgress progress;
};

} // namespace

// Qt Test runs each private slot as a test of its own, once per row where a slot of the same name
// with _data fills a table.
class TestThreeDsReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each data row, also after a failed one, so that state
    // held in singletons does not reach the next.
    void cleanup() { testSupport::resetSingletons(); }

    // Objects, materials that come after their meshes, the keyframer's tree with a dummy
    // container, and the identifiers of a repeated name and of a file name with blanks.
    void objectsMaterialsAndTree()
    {
        testSupport::TempFolder folder;
        // Two objects share the name Box, and the second one asks for a material "none" that no
        // block defines. The only material block stands last, after the meshes that use it.
        const QByteArray editor = boxObject("Box", "red", 0.0f, 1.0f, 2.0f, 3.0f)
            + boxObject("Lid", "red", 5.0f, 1.0f, 1.0f, 1.0f)
            + boxObject("Box", "none", 10.0f, 1.0f, 1.0f, 1.0f)
            + materialBlock("red", 255, 50, nullptr);
        // Lid hangs below node 0. Neither Box has a node, so the first one is expected directly
        // under the import root.
        const QByteArray keyframer = node(0, "$$$DUMMY", -1, "group") + node(1, "Lid", 0);
        const QString path
            = folder.writeFile(QStringLiteral("my scene.3ds"), file(editor, keyframer));
        Import3ds run;
        // The scale doubles the coordinates: the height of 3 in the file is the 6.0 checked below.
        run.factory.options.scale = 2.0;
        QCOMPARE(run.run(path), 1);
        QCOMPARE(run.factory.model->getName(), QStringLiteral("3DS Model [my scene.3ds]"));
        // The root's identifier loses the blank and the extension, while the identifiers of the
        // objects lose the blank but keep ".3ds" before the "::".
        QCOMPARE(run.factory.importRoot()->getID(), QStringLiteral("myscene"));
        Surface* box = run.object<Surface>(QStringLiteral("myscene.3ds::Box"));
        QVERIFY(box);
        QCOMPARE(box->getBoundingBox().maxZ, 6.0);
        // The material block came after the mesh: the mesh gets it at the end.
        QCOMPARE(box->getMaterial()->getName(), QStringLiteral("red"));
        QCOMPARE(box->getMaterial()->getTransparency(), 0.5f);
        // Alpha 1 - 0.5 for the ambient colour read before the transparency and the diffuse one
        // read after it.
        QCOMPARE(box->getMaterial()->getAmbient().r, 1.0f);
        QCOMPARE(box->getMaterial()->getAmbient().a, 0.5f);
        QCOMPARE(box->getMaterial()->getDiffuse().g, 0.25f);
        QCOMPARE(box->getMaterial()->getDiffuse().a, 0.5f);
        QVERIFY(box->getEdgeCount() > 0);
        // The second Box: numbered, with its handle; no material of its name.
        auto* second = run.object<Surface>(QStringLiteral("myscene.3ds::Box:2"));
        QVERIFY(second && second != box);
        QCOMPARE(second->getMaterial()->getName(), QStringLiteral("dummy-mat"));
        // The numbered identifier is no longer the name in the file, so the Handle property is
        // checked to keep the original "Box".
        const model::IProperty* handle = run.factory.model->getRepository()->getProperty(
            second->getID(), QStringLiteral("Handle"), model::DataTypeString);
        QVERIFY(handle);
        QCOMPARE(handle->getValue().toString(), QStringLiteral("Box"));
        // The dummy node is a container of its instance name, with the lid below it.
        auto* group = run.object<domainGeometry3D::GeometricContainer>(
            QStringLiteral("myscene.3ds::group"));
        QVERIFY(group);
        QCOMPARE(group->getParent(), run.factory.importRoot());
        QCOMPARE(run.object<Surface>(QStringLiteral("myscene.3ds::Lid"))->getParent(), group);
        QCOMPARE(box->getParent(), run.factory.importRoot());
    }

    // A mesh with a point beyond any real site or that is no number is left out with a warning,
    // or the file is refused; no model keeps it.
    void meshesBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<float>("x");
        // The rows need different checks in a reader: 1e30 is finite, and NaN makes every ordered
        // comparison false, so a mere "greater than the limit" would let it through.
        QTest::newRow("1e30") << 1e30f;
        QTest::newRow("inf") << std::numeric_limits<float>::infinity();
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN();
    }
    void meshesBeyondAnySiteAreLeftOut()
    {
        QFETCH(float, x);
        testSupport::TempFolder folder;
        // Near is the control: it shows that one bad mesh does not take its neighbour with it.
        // Only the x values of Far are bad; its y and z stay between 0 and 1.
        const QString path = folder.writeFile(QStringLiteral("far.3ds"),
            file(boxObject("Near", "m", 0, 1, 1, 1) + boxObject("Far", "m", x, 1, 1, 1)));
        Import3ds run;
        const int status = run.run(path);
        // Refusing the whole file is accepted too, but it must come as -1 and with an error line.
        if (status != 1) {
            QCOMPARE(status, -1);
            QVERIFY(!run.progress.errors.isEmpty());
            return;
        }
        QVERIFY(run.object<Surface>(QStringLiteral("far.3ds::Near")));
        QVERIFY(!run.object<Surface>(QStringLiteral("far.3ds::Far")));
        QVERIFY(!run.progress.messages.filter(QStringLiteral("object(s) with coordinates beyond any real site")).isEmpty());
    }

    // A list that states more items than its chunk holds (65,535 in a few bytes) is told as a
    // damaged mesh, and nothing is made for its items; the box beside it is read.
    void countsBeyondTheirChunkAreDamage_data()
    {
        QTest::addColumn<int>("chunkId");
        QTest::addColumn<QString>("error");
        QTest::newRow("points") << 0x4110 << QStringLiteral("point list");
        QTest::newRow("faces") << 0x4120 << QStringLiteral("face list");
        QTest::newRow("texture vertices") << 0x4140 << QStringLiteral("texture list");
    }
    void countsBeyondTheirChunkAreDamage()
    {
        QFETCH(int, chunkId);
        QFETCH(QString, error);
        // The chunk's own length is right, 6 + 2 + 8 = 16 bytes; only the count inside is false.
        // 65,535 points of 12 bytes would need 786,420 bytes where 8 follow.
        const QByteArray forged = chunk(0x4000,
            text("Forged") + chunk(0x4100, chunk(chunkId, u16(65535) + f32(1) + f32(2))));
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(
            QStringLiteral("huge.3ds"), file(boxObject("Near", "m", 0, 1, 1, 1) + forged));
        Import3ds run;
        // The status is not looked at here; the test rests on the surviving box and on the error
        // line that names the list and the object.
        run.run(path);
        QVERIFY(run.object<Surface>(QStringLiteral("huge.3ds::Near")));
        QVERIFY2(run.progress.errors.contains(
                     QStringLiteral("3ds: ERROR %1 of [Forged] is cut off.").arg(error)),
            qPrintable(run.progress.errors.join('\n')));
    }

    // Swapping the orientation turns every triangle round.
    void swapOrientation()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("b.3ds"), file(boxObject("B", "m", 0, 1, 1, 1)));
        // Both imports stay alive to the end of the test, since the surfaces compared below belong
        // to their models.
        Import3ds plain;
        QCOMPARE(plain.run(path), 1);
        Import3ds swapped;
        swapped.factory.options.swapAxes = true;
        QCOMPARE(swapped.run(path), 1);
        const double volume = plain.object<Surface>(QStringLiteral("b.3ds::B"))->computeVolume();
        // Rules out a volume of 0, for which the comparison with the negated value below would
        // hold without any triangle being turned. The unit box has a volume of 1 or -1, by its
        // winding.
        QVERIFY(std::fabs(volume) > 0.5);
        QCOMPARE(swapped.object<Surface>(QStringLiteral("b.3ds::B"))->computeVolume(), -volume);
    }

    // The texture file is looked for beside the file, as .jpg and .png of its base name, then
    // in the folders chosen before; a missing one is asked for.
    void texturesAreFoundOrAskedFor()
    {
        testSupport::TempFolder folder;
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(folder.filePath(QStringLiteral("wood.jpg"))));
        // The stored name of wood has a folder, a backslash and capitals in its extension, yet
        // wood.jpg beside the file must serve. No mesh uses stone and slate; their textures are
        // looked for all the same.
        const QByteArray editor = boxObject("B", "wood", 0, 1, 1, 1)
            + materialBlock("wood", 10, -1, "maps\\wood.JPG")
            + materialBlock("stone", 10, -1, "stone.png")
            + materialBlock("slate", 10, -1, "slate.png");
        const QString path = folder.writeFile(QStringLiteral("t.3ds"), file(editor));
        testSupport::TempFolder elsewhere;
        QVERIFY(image.save(elsewhere.filePath(QStringLiteral("stone.png"))));

        testSupport::ScopedPrompts prompts;
        // The answers are used in the order they are queued. For stone, No leads to the file
        // dialog, which gets the path; for slate, Yes to All ends the matter without a dialog.
        prompts.enqueue(int(QMessageBox::No));
        prompts.enqueue(elsewhere.filePath(QStringLiteral("stone.png")));
        prompts.enqueue(int(QMessageBox::YesToAll));
        Import3ds run;
        QCOMPARE(run.run(path), 1);
        domainGeometry3D::Material* wood
            = run.object<Surface>(QStringLiteral("t.3ds::B"))->getMaterial();
        // The material keeps the name from the file, with the backslash turned into a slash, and
        // not the path where the image was found.
        QCOMPARE(wood->getTextureFile(), QStringLiteral("maps/wood.JPG"));
        QVERIFY(wood->hasTexture());
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Open 3ds File"), QStringLiteral("Open Texture File"),
                QStringLiteral("Open 3ds File")}));
        QVERIFY(run.progress.messages.contains(
            QStringLiteral("Texture [stone.png], read from [%1]")
                .arg(elsewhere.filePath(QStringLiteral("stone.png")))));
        QCOMPARE(datamodel3DS::Data3ds::rememberedTextureFolders(), QStringList {elsewhere.path()});

        // A later import finds the chosen folder's texture without asking; slate is asked for
        // again, since Yes to All holds for one file only.
        prompts.clear();
        prompts.enqueue(int(QMessageBox::Yes));
        Import3ds again;
        QCOMPARE(again.run(path), 1);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Open 3ds File")});
        // No question went without a queued answer: had stone been asked for again, the one Yes
        // would not have been enough.
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    // A texture name that leaves the folder of the file, with ".." or as an absolute path,
    // opens no file outside it, though one stands there: the image of its base name beside
    // the file is taken, or none.
    void textureNamesLeavingTheFolderOpenNothingOutside_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("beside");
        QTest::newRow("climbing") << "../outside.png" << false;
        // The %1 becomes the root folder's path in the test, since that folder is known only at
        // run time.
        QTest::newRow("absolute") << "%1/outside.png" << false;
        QTest::newRow("climbing, the image beside") << "../outside.png" << true;
        QTest::newRow("absolute, the image beside") << "%1/outside.png" << true;
    }
    void textureNamesLeavingTheFolderOpenNothingOutside()
    {
        QFETCH(QString, stored);
        QFETCH(bool, beside);
        testSupport::TempFolder root;
        stored = stored.arg(root.path());
        // The scene goes one folder down, so that "../outside.png" names the image in the root.
        // That image is a good one: if it were opened, the texture would load and the check of
        // hasTexture would fail.
        const QString path = root.writeFile(QStringLiteral("model/t.3ds"),
            file(boxObject("B", "wood", 0, 1, 1, 1)
                + materialBlock("wood", 10, -1, stored.toUtf8().constData())));
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(root.filePath(QStringLiteral("outside.png"))));
        const QString besideFile = root.filePath(QStringLiteral("model/outside.png"));
        if (beside)
            QVERIFY(image.save(besideFile));
        testSupport::ScopedPrompts prompts;
        // An answer is queued only where no image can be found; the check of pendingAnswers at the
        // end then proves that the question was really asked.
        if (!beside)
            prompts.enqueue(int(QMessageBox::YesToAll));
        Import3ds run;
        QCOMPARE(run.run(path), 1);
        domainGeometry3D::Material* wood
            = run.object<Surface>(QStringLiteral("t.3ds::B"))->getMaterial();
        QCOMPARE(wood->hasTexture(), beside);
        // hasTexture alone cannot tell which of the two equal images was read, so the message must
        // name the one beside the scene.
        QCOMPARE(run.progress.messages.contains(
                     QStringLiteral("Texture [%1], read from [%2]").arg(stored, besideFile)),
            beside);
        QCOMPARE(prompts.pendingAnswers(), 0);
    }

    // A texture beside the file whose header declares more pixels than its bytes can hold is
    // damaged or forged: the material goes without it, and nothing is allocated for it.
    void aTextureDeclaringMoreThanItsBytesIsNotRead()
    {
        testSupport::TempFolder folder;
        QFile huge(folder.filePath(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 60000 by 60000 are 3.6 thousand million pixels, some 14 GB at four bytes each, declared
        // by a small file.
        huge.write(testSupport::pngDeclaring(60000, 60000));
        huge.close();
        const QString path = folder.writeFile(QStringLiteral("t.3ds"),
            file(boxObject("B", "wood", 0, 1, 1, 1) + materialBlock("wood", 10, -1, "huge.png")));
        // No answer is queued: a damaged texture must be told as one error and not lead to a
        // question as a missing one does.
        testSupport::ScopedPrompts prompts;
        Import3ds run;
        QCOMPARE(run.run(path), 1);
        QVERIFY(!run.object<Surface>(QStringLiteral("t.3ds::B"))->getMaterial()->hasTexture());
        QCOMPARE(run.progress.errors.size(), 1);
        QVERIFY2(run.progress.errors.first().contains(QStringLiteral("more than its")),
            qPrintable(run.progress.errors.first()));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    // A file cut off anywhere, or with a chunk length beyond its end, reads as far as it is
    // whole, with an error line and never beyond its bytes, and fails; the whole file reads.
    void damagedFilesReadAsFarAsWhole()
    {
        testSupport::TempFolder folder;
        const QByteArray whole = file(
            boxObject("B", "m", 0, 1, 1, 1) + materialBlock("m", 1, 20, nullptr), node(0, "B", -1));
        // Steps of 7 bytes let the cuts fall at varied places within headers, counts and values,
        // starting with an empty file. The size stays below the whole, so at least one byte is
        // missing each time.
        for (int size = 0; size < whole.size(); size += 7) {
            const QString path = folder.writeFile(QStringLiteral("cut.3ds"), whole.left(size));
            Import3ds run;
            QCOMPARE(run.run(path), -1);
            QVERIFY(!run.progress.errors.isEmpty());
        }
        // The uncut file must read without an error line, or the failures above would prove
        // nothing about the cutting.
        Import3ds full;
        QCOMPARE(full.run(folder.writeFile(QStringLiteral("whole.3ds"), whole)), 1);
        QVERIFY(full.progress.errors.isEmpty());
        QByteArray wrongLength = whole;
        // Offset 2 skips the id of the outermost chunk and overwrites its length. The call of
        // data() detaches the copy, so whole stays as it was.
        qToLittleEndian<quint32>(0x7fffffff, wrongLength.data() + 2);
        Import3ds run;
        QCOMPARE(run.run(folder.writeFile(QStringLiteral("long.3ds"), wrongLength)), -1);
        QVERIFY(!run.progress.errors.isEmpty());
        Import3ds missing;
        // A file that does not exist gives 0, apart from the -1 of a damaged one.
        QCOMPARE(missing.run(folder.filePath(QStringLiteral("none.3ds"))), 0);
    }

    // A scene that assimp's own exporter wrote reads with assimp's counts and boxes.
    void assimpWrittenFileMatchesAssimp()
    {
        // The scene's destructor deletes its nodes, meshes, materials and their arrays, so each of
        // them has to come from new or new[] and belong to one owner.
        aiScene scene;
        scene.mRootNode = new aiNode("root");
        scene.mNumMaterials = 2;
        scene.mMaterials = new aiMaterial*[2];
        const char* names[2] = {"brick", "glass"};
        for (int i = 0; i < 2; ++i) {
            scene.mMaterials[i] = new aiMaterial;
            aiString name(names[i]);
            scene.mMaterials[i]->AddProperty(&name, AI_MATKEY_NAME);
            aiColor3D colour(0.25f * float(i + 1), 0.5f, 0.75f);
            scene.mMaterials[i]->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
        }
        scene.mNumMeshes = 2;
        scene.mMeshes = new aiMesh*[2];
        for (int m = 0; m < 2; ++m) {
            aiMesh* mesh = new aiMesh;
            mesh->mName = aiString(m == 0 ? "Wall" : "Pane");
            mesh->mMaterialIndex = unsigned(m);
            mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
            mesh->mNumVertices = 4;
            mesh->mVertices = new aiVector3D[4];
            // Bit 0 of v steps in x and bit 1 in y, while z rises with v. Vertex 3 of the second
            // mesh is (5, 1.5, 1), so the two boxes differ and a mix-up would show.
            for (int v = 0; v < 4; ++v)
                mesh->mVertices[v] = aiVector3D(
                    float(m * 3 + (v & 1) * 2), float((v >> 1) * 1.5), 0.25f * float(m + v));
            mesh->mNumFaces = 2;
            mesh->mFaces = new aiFace[2];
            // Both triangles share the diagonal from 0 to 3, so six corners use four distinct
            // positions; an importer that did not merge them would count six.
            const unsigned corners[2][3] = {{0, 1, 3}, {0, 3, 2}};
            for (int f = 0; f < 2; ++f) {
                mesh->mFaces[f].mNumIndices = 3;
                mesh->mFaces[f].mIndices
                    = new unsigned[3] {corners[f][0], corners[f][1], corners[f][2]};
            }
            scene.mMeshes[m] = mesh;
        }
        scene.mRootNode->mNumChildren = 2;
        scene.mRootNode->mChildren = new aiNode*[2];
        for (int m = 0; m < 2; ++m) {
            aiNode* child = new aiNode(m == 0 ? "Wall" : "Pane");
            child->mParent = scene.mRootNode;
            child->mNumMeshes = 1;
            child->mMeshes = new unsigned[1] {unsigned(m)};
            scene.mRootNode->mChildren[m] = child;
        }
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("exported.3ds"));
        Assimp::Exporter exporter;
        QCOMPARE(exporter.Export(&scene, "3ds", path.toStdString()), aiReturn_SUCCESS);

        // The reference is read from the exported file and not taken from the scene above, so that
        // what the format or the exporter changes affects both sides alike.
        const meshTest::ReferenceScene reference
            = meshTest::readReference(path, meshTest::ReferenceFrame::MetresZUp);
        QVERIFY(reference.read);
        Import3ds run;
        QCOMPARE(run.run(path), 1);
        const QVector<Surface*> surfaces = meshTest::surfacesOf(*run.factory.model);
        QCOMPARE(surfaces.size(), reference.meshes.size());
        for (const meshTest::ReferenceMesh& mesh : reference.meshes) {
            // Matched by name, since the order of the repository need not be that of assimp's
            // nodes.
            const auto found = std::find_if(surfaces.cbegin(), surfaces.cend(),
                [&](const Surface* surface) { return surface->getName() == mesh.node; });
            QVERIFY2(found != surfaces.cend(), qPrintable(mesh.node));
            // Degenerate triangles are not in this number, as the surfaces drop them as well.
            QCOMPARE((*found)->getTriangleCount(), mesh.triangles);
            QCOMPARE((*found)->getVertexCount(), mesh.positions);
            QVERIFY(meshTest::sameBox((*found)->getBoundingBox(), mesh.box, 1e-6));
            QCOMPARE((*found)->getMaterial()->getName(), mesh.material);
        }
    }
};

// A class with Q_OBJECT in a .cpp file needs the moc output included after it; without that
// include its meta-object would be missing when linking.
VELMAR_TEST(TestThreeDsReader)
#include "tst_3dsreader.moc"
