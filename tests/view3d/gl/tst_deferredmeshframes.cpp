/*
 * Compares pixel by pixel what two scenes draw for the same texts and lines. TextsAndLines builds
 * the elements whose meshes are filled late, ArrayMeshes is given the same arrays at once, and one
 * view shows the two scenes in turn. The deferred scene is drawn first, and addTextArrays() and
 * addLineArrays() then work out the second scene's arrays from its elements. Those elements hang
 * on m_root, which has to be emptied before the materials they use are deleted.
 */
#include "viewtestsupport.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/painteroptions.h>
#include <domainGeometry3D/scenegraph.h>

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSet>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectText;
using domainGeometry3D::SceneGraph;
using geometry3D::Point;

namespace {

// An element whose meshes are made at once from arrays the test gives.
class ArrayMeshes : public domainGeometry3D::GeometricElement
{
public:
    // IContainerObject is a virtual base, so the most derived class has to initialise it; the call
    // in GeometricElement's own constructor has no effect here.
    explicit ArrayMeshes(model::IContainer* parent, const QString& id)
        : model::IContainerObject(parent, true)
        , domainGeometry3D::GeometricElement(parent, id, id)
    {
    }

    quint32 addLines(const float* vertices, quint32 vertexCount, const quint32* indices,
        quint32 indexCount, int material)
    {
        const quint32 mesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            xqtgl::Lines, vertices, nullptr, nullptr, vertexCount, indices, indexCount, material,
            0, 0);
        notifyGeometryChanged();
        return mesh;
    }

    // The arrays came from the test and can't be worked out again from the element, so a rebuild
    // leaves the meshes as they are.
    void rebuildRenderData() override { }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    QVariantMap geometryToVariantMap() const override { return QVariantMap(); }
};

// Made without a parent, so the caller deletes it. Ambient and diffuse are the same, so a material
// puts one plain colour in the frame, which the colour count relies on.
Material* lineMaterial(const QString& name, const basic::Color4& colour)
{
    auto* material = new Material(nullptr, QStringLiteral("m-") + name, name);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    return material;
}

// The same arrays of the text's items as their meshes make when first drawn, in a mesh each
// made at once.
void addTextArrays(ArrayMeshes& target, const ObjectText& text)
{
    for (const domainGeometry3D::TextItem& item : text.getItems()) {
        const Point* p = text.getVertex(item.position);
        const QByteArray latin = item.text.toLatin1();
        const quint32 listed = xqtgl::RenderObjects::textMeshListedCount(latin.constData());
        // listed is the number of index entries, and the buffer has room for one vertex to each,
        // the most there can be. textMeshArrays() then returns how many distinct vertices there
        // are, and just that many are given to the mesh, so the unused tail doesn't matter.
        std::vector<float> positions(size_t(listed) * 3);
        std::vector<quint32> indices(listed);
        const float height = float(item.height);
        const quint32 distinct = xqtgl::RenderObjects::textMeshArrays(latin.constData(),
            {float(p->x), float(p->y), float(p->z)},
            {float(item.rx), float(item.ry), float(item.rz)}, {height, height, height},
            positions.data(), indices.data());
        target.addLines(positions.data(), distinct, indices.data(), listed,
            text.getMaterial()->getLineRenderMaterial());
    }
}

// The vertices are copied in their own order, so the index pairs of the lines stay valid as they
// are.
void addLineArrays(ArrayMeshes& target, const ObjectLines& lines)
{
    std::vector<float> vertices;
    for (int v = 0; v < lines.getVertexCount(); ++v) {
        const Point* p = lines.getVertex(v);
        vertices.insert(vertices.end(), {float(p->x), float(p->y), float(p->z)});
    }
    std::vector<quint32> indices;
    for (const ObjectLines::Line& line : lines.getLines())
        indices.insert(indices.end(), {line.first, line.second});
    target.addLines(vertices.data(), quint32(lines.getVertexCount()), indices.data(),
        quint32(indices.size()), lines.getMaterial()->getLineRenderMaterial());
}

// Many turned and scaled texts in two elements of their own materials, and three line sets.
struct TextsAndLines
{
    std::vector<ObjectText*> texts;
    std::vector<ObjectLines*> lines;

    // Needs five materials: 0 and 1 for the texts, 2 to 4 for the line sets. The elements become
    // children of root, which deletes them.
    TextsAndLines(GeometricContainer* root, const std::vector<Material*>& materials)
    {
        auto* many = new ObjectText(root, QStringLiteral("many"), QStringLiteral("many"));
        many->setMaterial(materials[0]);
        QVector<Point> positions;
        // The texts climb from (-2.6, -2.2) to (2.14, 1.75) in steps smaller than the texts are
        // high.
        for (int i = 0; i < 80; ++i)
            positions << Point(-2.6 + 0.06 * i, -2.2 + 0.05 * i, 0.02 * (i % 7));
        many->setPositions(positions);
        for (int i = 0; i < 80; ++i) {
            domainGeometry3D::TextItem item;
            item.text = QStringLiteral("R%1-x").arg(i * 7);
            // Height, turn about x and turn about y repeat after 5, 3 and 4 items. These numbers
            // share no factor, so the first 60 items are 60 different mixes.
            item.height = 0.15 + 0.01 * (i % 5);
            item.position = i;
            item.setRotationZ(0.07 * i);
            item.setRotationX(0.2 * (i % 3));
            item.setRotationY(0.1 * (i % 4));
            many->addTextItem(item);
        }
        auto* few = new ObjectText(root, QStringLiteral("few"), QStringLiteral("few"));
        few->setMaterial(materials[1]);
        few->setPositions({Point(-3, 2, 0), Point(0.5, 2.5, 0.3), Point(1, -3, -0.2)});
        const char* words[] = {"Kitchen", "Wall 12", "Stair"};
        for (int i = 0; i < 3; ++i) {
            domainGeometry3D::TextItem item;
            item.text = QString::fromLatin1(words[i]);
            item.height = 0.5 + 0.2 * i;
            item.position = i;
            item.setRotationZ(-0.4 * i);
            item.setRotationX(0.5);
            few->addTextItem(item);
        }
        texts = {many, few};

        for (int set = 0; set < 3; ++set) {
            auto* lineSet = new ObjectLines(root, QStringLiteral("lines%1").arg(set), QString());
            lineSet->setMaterial(materials[size_t(2 + set)]);
            QVector<Point> points;
            QVector<quint32> indices;
            // Twelve points 0.5 rad apart on a circle of radius 1, 2 or 3, falling 0.05 at a time.
            // Eleven segments join neighbours (k = 0 has none before it), and the pairs 0-7 and
            // 3-11 come on top, so 13 segments share 12 vertices.
            for (int k = 0; k < 12; ++k) {
                const double angle = 0.5 * k + set;
                points << Point((1.0 + set) * std::cos(angle), (1.0 + set) * std::sin(angle),
                    0.3 * set - 0.05 * k);
                if (k)
                    indices << quint32(k - 1) << quint32(k);
            }
            indices << 0 << 7 << 3 << 11;
            lineSet->setLines(points, indices, 1e-6);
            lines.push_back(lineSet);
        }
    }

    // The scene's item of each element, texts first.
    std::vector<quint32> addTo(SceneGraph& scene) const
    {
        // The test counts on this order when it takes items[0] for many and items[1] for few.
        std::vector<quint32> items;
        for (ObjectText* text : texts)
            items.push_back(scene.addText(text, 0, 0));
        for (ObjectLines* set : lines)
            items.push_back(scene.addLines(set, 0, 0));
        return items;
    }

    // A text has a mesh for each of its items and a line set has one, so this gives 80 + 3 + 3 =
    // 86 ids.
    std::vector<quint32> meshIds() const
    {
        std::vector<quint32> ids;
        for (const ObjectText* text : texts) {
            for (const domainGeometry3D::TextItem& item : text->getItems())
                ids.push_back(item.meshId);
        }
        for (const ObjectLines* set : lines)
            ids.push_back(set->getLineMesh());
        return ids;
    }
};

// The colours of every pixel of the view's last frame.
QByteArray frameOf(xqtgl::xQGLWidget& view)
{
    view.makeCurrent();
    // The pixels are read from the back buffer in the view's own context, four bytes each: 200 x
    // 200 gives 160000.
    glReadBuffer(GL_BACK);
    QByteArray bytes(view.width() * view.height() * 4, '\0');
    xqtgl::RenderBackend::instance()->readPixels(
        0, 0, view.width(), view.height(), reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

// Counts the pixels that differ from the one at (x, y) in their first three bytes; the fourth is
// left out. With x = y = 0 a corner pixel serves as the background.
int pixelsUnlike(const QByteArray& frame, int x, int y, int width)
{
    const int start = (y * width + x) * 4;
    int count = 0;
    for (int i = 0; i < frame.size(); i += 4)
        count += std::memcmp(frame.constData() + i, frame.constData() + start, 3) != 0;
    return count;
}

int colourCount(const QByteArray& frame)
{
    QSet<QByteArray> colours;
    for (int i = 0; i < frame.size(); i += 4)
        colours.insert(frame.mid(i, 3));
    return colours.size();
}

} // namespace

// Texts and line sets drawn through the scene make their meshes' arrays on their first frame;
// the frames are those of meshes made at once of the same arrays, and a text picks as one.
class TestDeferredMeshFrames : public QObject
{
    Q_OBJECT

private:
    static constexpr int viewSize = 200;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    domainGeometry3DGL::PainterOptions m_options;
    std::vector<Material*> m_materials;
    std::unique_ptr<GeometricContainer> m_root;

    // A click at the first vertex of the text's mesh selects the text's item and not the other.
    static void verifyPick(xqtgl::xQGLWidget& view, SceneGraph& scene, quint32 item,
        quint32 otherItem, quint32 meshId)
    {
        // The mesh must have its arrays by now, so this is called after the scene was drawn. A
        // failed check leaves just this helper, and the test goes on with the failure noted.
        const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(meshId);
        QVERIFY(mesh);
        const auto at = xqtgl::meshVertex(*mesh, 0);
        const QPoint pixel = view.worldToScreen(Point(at[0], at[1], at[2]));
        QVERIFY(QRect(0, 0, viewSize, viewSize).contains(pixel));
        // A 5 x 5 square with the vertex's pixel in its middle, since a thin line may miss the
        // exact pixel after rounding.
        view.selectAt(pixel.x() - 2, pixel.y() - 2, 5, 5, 0, false, true);
        QVERIFY(scene.isItemSelected(item));
        QVERIFY(!scene.isItemSelected(otherItem));
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_options = domainGeometry3DGL::PainterOptions();
        m_options.cullSmallGeometry = false;
        m_materials = {lineMaterial("red", {1.0f, 0.0f, 0.0f, 1.0f}),
            lineMaterial("green", {0.0f, 0.8f, 0.0f, 1.0f}),
            lineMaterial("blue", {0.0f, 0.0f, 1.0f, 1.0f}),
            lineMaterial("yellow", {0.9f, 0.9f, 0.0f, 1.0f}),
            lineMaterial("cyan", {0.0f, 0.7f, 0.7f, 1.0f})};
        m_root = std::make_unique<GeometricContainer>(nullptr, "root", "root");
    }

    void cleanup()
    {
        // Elements go before the materials they point at, and the backend after both.
        m_root->deleteChildren();
        m_root.reset();
        qDeleteAll(m_materials);
        m_materials.clear();
        m_backend.reset();
        testSupport::resetSingletons();
    }

    void firstFramesMatchMeshesMadeAtOnce()
    {
        const TextsAndLines deferred(m_root.get(), m_materials);
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        // The records exist before the first frame, but without vertices. This has to be checked
        // before the view is shown, as drawing fills them in.
        for (const quint32 id : deferred.meshIds()) {
            QVERIFY(objects.meshRecord(id));
            QVERIFY(!objects.meshRecord(id)->vertices);
        }
        // Both scenes outlive the view that shows them.
        SceneGraph scene;
        SceneGraph atOnceScene;
        scene.setPainterOptions(&m_options);
        const std::vector<quint32> items = deferred.addTo(scene);
        scene.updateAllItems();

        auto view = showTestView(viewSize, Point(1.5, -2.0, 11.0), &scene);
        QVERIFY(view);
        view->repaint();
        const QByteArray first = frameOf(*view);
        for (const quint32 id : deferred.meshIds())
            QVERIFY(objects.meshRecord(id)->vertices);
        // Texts and lines of every material show on the background.
        QVERIFY(pixelsUnlike(first, 0, 0, viewSize) > 1000);
        // Six colours: the background and one for each of the five materials. Smoothed line edges
        // would add mixed colours and fail this.
        QCOMPARE(colourCount(first), 1 + int(m_materials.size()));
        // The second frame draws from arrays that are already there and must come out the same as
        // the one that made them.
        view->repaint();
        QVERIFY(frameOf(*view) == first);
        verifyPick(*view, scene, items[1], items[0], deferred.texts[1]->getItems().at(0).meshId);

        atOnceScene.setPainterOptions(&m_options);
        std::vector<ArrayMeshes*> atOnce;
        std::vector<quint32> atOnceItems;
        // Texts first and then lines, as in addTo(), so the drawing order and the places in
        // atOnceItems correspond to those of the first scene.
        for (const ObjectText* text : deferred.texts) {
            atOnce.push_back(new ArrayMeshes(m_root.get(), "text of " + text->getID()));
            addTextArrays(*atOnce.back(), *text);
            atOnceItems.push_back(atOnceScene.addText(atOnce.back(), 0, 0));
        }
        for (const ObjectLines* set : deferred.lines) {
            atOnce.push_back(new ArrayMeshes(m_root.get(), "lines of " + set->getID()));
            addLineArrays(*atOnce.back(), *set);
            atOnceItems.push_back(atOnceScene.addLines(atOnce.back(), 0, 0));
        }
        atOnceScene.updateAllItems();
        // The view is kept, so size and camera are the same for both frames.
        view->setSceneGraph(&atOnceScene);
        view->repaint();
        const QByteArray expected = frameOf(*view);
        // Checked before the full comparison because QCOMPARE prints both counts when they differ,
        // while the check below says just that the frames are unlike.
        QCOMPARE(pixelsUnlike(expected, 0, 0, viewSize), pixelsUnlike(first, 0, 0, viewSize));
        QVERIFY(expected == first);
        verifyPick(*view, atOnceScene, atOnceItems[1], atOnceItems[0],
            objects.object(atOnce[1]->getRenderObjectId())->firstMesh);
    }
};

VELMAR_TEST(TestDeferredMeshFrames)

#include "tst_deferredmeshframes.moc"
