/*
 * Checks the meshes that an alignment puts into the shared render objects: polyline, curve
 * markers, station labels, region bands and region labels. A test fills an alignment with one line
 * and one curve, then walks the chain of meshes of its render object and picks them out by
 * category. Render objects and materials are singletons that outlive the alignments, so the tests
 * look at what rebuilding, recolouring and destroying leave behind there. Label size is shared
 * state too, taken from the painter options held by the scene.
 */
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/scenegraph.h>

#include <basic/color.h>

#include <geometry/str.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainGeometry3D::AlignmentRegion;
using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::Material;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;

namespace {

// Values of RenderMesh::category by which the tests tell the meshes apart. They must agree with
// what the drawing code assigns, or the lookups below come back empty.
constexpr int polylineKind = 2;
constexpr int stationLabelKind = 3;
constexpr int markerKind = 4;
constexpr int bandKind = 10;
constexpr int regionLabelKind = 11;

// The meshes of the element's render object, in chain order.
QVector<const xqtgl::RenderMesh*> meshes(const ObjectAlignment& alignment)
{
    // The meshes form a linked list of ids that starts at firstMesh and ends at id 0. An alignment
    // without a render object starts with 0 and so gives an empty list.
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    QVector<const xqtgl::RenderMesh*> found;
    const xqtgl::RenderObject* object = objects.object(alignment.getRenderObjectId());
    for (quint32 id = object ? object->firstMesh : 0; id; id = objects.mesh(id)->next)
        found.append(objects.mesh(id));
    return found;
}

// Keeps the chain order, so first() in the tests is the earliest mesh of that category in the
// chain.
QVector<const xqtgl::RenderMesh*> meshesOfKind(const ObjectAlignment& alignment, int kind)
{
    QVector<const xqtgl::RenderMesh*> found;
    for (const xqtgl::RenderMesh* mesh : meshes(alignment)) {
        if (mesh->category == kind)
            found.append(mesh);
    }
    return found;
}

// A line east from (0, 0, 0) to (10, 0, 0), then a curve about (10, 10, 0) to (20, 10, 0)
// with its intersection point at (20, 0, 0), from station 0.
void buildLineAndCurve(ObjectAlignment& alignment, int version)
{
    // The line meets the curve at (10, 0, 0) in the curve's own direction there, so the path has
    // no kink at the joint. The sampled polyline still turns a little, because the arc is replaced
    // by chords.
    AlignmentSegment line;
    line.type = 1;
    line.startPoint = Point(0, 0, 0);
    line.endPoint = Point(10, 0, 0);
    line.length = 10;
    line.samplePoints = {Point(0, 0, 0), Point(10, 0, 0)};
    AlignmentSegment curve;
    curve.type = 2;
    curve.startPoint = Point(10, 0, 0);
    curve.endPoint = Point(20, 10, 0);
    // Both ends of the curve are 10 from this centre, which makes a quarter circle of length 10 *
    // pi / 2, about 15.7. The middle sample is the point at 45 degrees: x = 10 + 7.07 and y = 10 -
    // 7.07.
    curve.centrePoint = Point(10, 10, 0);
    // The tangents at the two ends meet here. The flag below states that the point is present; the
    // line segment sets neither.
    curve.intersectionPoint = Point(20, 0, 0);
    curve.hasIntersectionPoint = true;
    curve.radius = 10;
    curve.length = 15.7;
    curve.samplePoints = {Point(10, 0, 0), Point(17.07, 2.93, 0), Point(20, 10, 0)};
    // With the joint shared, the samples form three edges: one on the line and two on the curve.
    // The version decides whether a top-level alignment draws its segments itself (1) or not (2).
    alignment.setSegments(version, 1, {line, curve}, 0, 0);
}

std::unique_ptr<Material> makeMaterial(const QString& id)
{
    return std::make_unique<Material>(nullptr, id, id);
}

// Matches the signature of the geometry callback. The receiver is the address of an int counter,
// so that variable must still exist whenever the callback can fire.
void countChange(void* receiver, domainGeometry3D::GeometryBoundedElement*)
{
    ++*static_cast<int*>(receiver);
}

// The larger half extent of the alignment's first station label.
float firstLabelSize(const ObjectAlignment& alignment)
{
    // value(0) gives a null pointer for an empty list where first() would assert, so an alignment
    // without labels yields size 0.
    const xqtgl::RenderMesh* label = meshesOfKind(alignment, stationLabelKind).value(0);
    return label ? std::max(label->halfSize[0], label->halfSize[1]) : 0.0f;
}

} // namespace

class TestAlignmentRender : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // Covers what an alignment of version 1 draws from its segments, and which material the
    // different meshes take.
    void ownDrawing()
    {
        // Declared ahead of the alignment and therefore destroyed after it; the alignment is
        // handed just the raw pointer.
        const auto material = makeMaterial(QStringLiteral("m"));
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setMaterial(material.get());
        buildLineAndCurve(alignment, 1);

        const auto polyline = meshesOfKind(alignment, polylineKind);
        QCOMPARE(polyline.size(), 1);
        // Separate line pairs instead of a strip, so inner points are stored twice. The three
        // edges run from (10, 0) back to the start, on to (17.07, 2.93) and from there to (20,
        // 10), which makes six vertices.
        QCOMPARE(polyline.first()->primitive, int(xqtgl::Lines));
        // Two end points per polyline edge.
        QCOMPARE(polyline.first()->vertexCount, 2u * 3);
        QCOMPARE(polyline.first()->baseMaterial, material->getAlignmentRenderMaterial());
        QCOMPARE(quint32(alignment.polylineMesh()), alignment.polylineMesh());

        // The curve has radius and tangent lines, the line neither.
        const int marker = xqtgl::RenderMaterials::instance().defaultSlot(17);
        const auto markers = meshesOfKind(alignment, markerKind);
        QCOMPARE(markers.size(), 2);
        for (const xqtgl::RenderMesh* mesh : markers) {
            // The markers take a default material slot and not the alignment's material, so a
            // change of material must leave them alone.
            QCOMPARE(mesh->baseMaterial, marker);
            QVERIFY(mesh->flags & xqtgl::RenderMesh::Auxiliary);
        }
        const geometry3D::Segment& line = alignment.getSegments().at(0);
        const geometry3D::Segment& curve = alignment.getSegments().at(1);
        // Mesh id 0 stands for no mesh, as at the end of the chain.
        QCOMPARE(line.radiusMarkerMesh, 0);
        QCOMPARE(line.tangentMarkerMesh, 0);
        QVERIFY(curve.radiusMarkerMesh != 0);
        QVERIFY(curve.tangentMarkerMesh != 0);

        const auto labels = meshesOfKind(alignment, stationLabelKind);
        // One label for the line and one for the curve.
        QCOMPARE(labels.size(), 2);
        // Labels use the line render material, the polyline the alignment render material: two
        // render materials of the same Material.
        QCOMPARE(labels.first()->baseMaterial, material->getLineRenderMaterial());
        QVERIFY(line.stationLabelMesh != 0);
    }

    // Setting another material must change the material index in the existing meshes and nothing
    // else.
    void materialChangeRecoloursWithoutRebuild()
    {
        const auto first = makeMaterial(QStringLiteral("m1"));
        const auto second = makeMaterial(QStringLiteral("m2"));
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setMaterial(first.get());
        buildLineAndCurve(alignment, 1);
        // The id is remembered because an unchanged id after the switch shows that the polyline
        // mesh was kept and not made anew.
        const quint32 polyline = alignment.polylineMesh();
        alignment.setMaterial(second.get());
        QCOMPARE(alignment.polylineMesh(), polyline);
        QCOMPARE(meshesOfKind(alignment, polylineKind).first()->baseMaterial,
            second->getAlignmentRenderMaterial());
        for (const xqtgl::RenderMesh* label : meshesOfKind(alignment, stationLabelKind))
            QCOMPARE(label->baseMaterial, second->getLineRenderMaterial());
        for (const xqtgl::RenderMesh* marker : meshesOfKind(alignment, markerKind))
            QCOMPARE(marker->baseMaterial, xqtgl::RenderMaterials::instance().defaultSlot(17));
    }

    // Counts the whole chain after several kinds of rebuild. A rebuild that forgot to remove its
    // former meshes would make the count grow.
    void rebuildsReplaceTheirMeshes()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        int changes = 0;
        alignment.setGeometryChangedCallback(&changes, &countChange);
        buildLineAndCurve(alignment, 1);
        alignment.addRegionWithRange(QStringLiteral("R"), QColor(Qt::red), 2, 8, 0, 0, 2, 0);
        const int count = meshes(alignment).size();
        // Polyline, two markers, two station labels, a band and a region label.
        QCOMPARE(count, 7);
        // Building the alignment and adding the region come before this point, so the counter
        // starts again here and covers just the two rebuild calls. One notification from each
        // gives 2.
        changes = 0;
        alignment.rebuildRenderData();
        alignment.rebuildStationLabels(4);
        QCOMPARE(meshes(alignment).size(), count);
        QCOMPARE(changes, 2);
        // Filling the alignment anew leaves no meshes of the former geometry behind.
        buildLineAndCurve(alignment, 1);
        // The count is still seven, so the region's band and label are present too: setting new
        // segments keeps the regions and draws them on the new geometry.
        QCOMPARE(meshes(alignment).size(), count);
        alignment.removeAllRegions();
        // Two fewer are the band and the region label; the five meshes of the segments stay.
        QCOMPARE(meshes(alignment).size(), count - 2);
    }

    // New, moved and copied alignments label their stations at the scale of the painter options
    // that the scene holds.
    void labelScaleComesFromTheScene()
    {
        // Built before there is a scene, so its labels have the default scale of 2. Its size must
        // be measured now, because the transform at the end relabels it.
        ObjectAlignment plain(nullptr, QStringLiteral("P"), QString());
        buildLineAndCurve(plain, 1);
        QCOMPARE(ObjectAlignment::labelScale(), 2.0);
        const float plainSize = firstLabelSize(plain);
        QVERIFY(plainSize > 0.0f);

        domainGeometry3D::SceneGraph scene;
        domainGeometry3DGL::PainterOptions options;
        options.alignmentsLabelScaleFactor = 4.0;
        scene.setPainterOptions(&options);
        // labelScale is static, so setting the options on a scene affects every alignment labelled
        // from here on.
        QCOMPARE(ObjectAlignment::labelScale(), 4.0);

        ObjectAlignment created(nullptr, QStringLiteral("A"), QString());
        buildLineAndCurve(created, 1);
        // The scale goes from 2 to 4, so the label is 4 / 2 = 2 times as large.
        QCOMPARE(firstLabelSize(created), 2.0f * plainSize);
        ObjectAlignment copied(nullptr, QStringLiteral("C"), QString());
        // The source still carries labels of scale 2, so a copy of its meshes would have the old
        // size. The doubled size shows that the copy is labelled afresh.
        copied.copyFrom(plain);
        QCOMPARE(firstLabelSize(copied), 2.0f * plainSize);
        geometry3D::STR shift;
        shift.reset();
        shift.translation = Point(5, 0, 0);
        // A shift by 5 does not change the size of a label by itself, so the doubling comes from
        // relabelling at the scene's scale.
        plain.transform(shift);
        QCOMPARE(firstLabelSize(plain), 2.0f * plainSize);
    }

    // A top-level alignment of version 2 draws no polyline, markers or station labels of its own,
    // but its regions are still its own to draw.
    void versionTwoLeavesSegmentsToItsParts()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildLineAndCurve(alignment, 2);
        alignment.addRegionWithRange(QStringLiteral("R"), QColor(Qt::red), 2, 8, 0, 0, 2, 0);
        QVERIFY(meshesOfKind(alignment, polylineKind).isEmpty());
        QVERIFY(meshesOfKind(alignment, markerKind).isEmpty());
        QVERIFY(meshesOfKind(alignment, stationLabelKind).isEmpty());
        QCOMPARE(meshesOfKind(alignment, bandKind).size(), 1);

        // A station part draws itself below it, whatever its version.
        ObjectAlignment part(&alignment, QStringLiteral("A:L0"), QString());
        buildLineAndCurve(part, 2);
        QCOMPARE(meshesOfKind(part, polylineKind).size(), 1);
        QCOMPARE(meshesOfKind(part, stationLabelKind).size(), 2);
        // Detaches the part while both local objects still exist.
        alignment.removeChild(&part);
    }

    // Checks the shape of a band in numbers, then how the region's colour and width affect the
    // band and its labels.
    void regionBand()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildLineAndCurve(alignment, 1);
        // From 2 to the corner at 10 and on to 12: three points, two quads.
        alignment.addRegionWithRange(
            QStringLiteral("Dark"), QColor(20, 20, 20), 2, 12, 1, 0.5, 2, 0);
        const auto bands = meshesOfKind(alignment, bandKind);
        QCOMPARE(bands.size(), 1);
        QCOMPARE(bands.first()->primitive, int(xqtgl::Triangles));
        // Two quads of two triangles, with three indices per triangle: 2 * 2 * 3 = 12.
        QCOMPARE(bands.first()->indexCount, 12u);
        // Offset 1 to the right, width 2: the band starts at its right edge, y = -2, and its
        // left edge, y = 0, at height 0.5 (its first edge leans towards the shifted corner).
        const float* v = bands.first()->vertices;
        // Vertices are packed as x, y, z, so v[0] to v[2] are the first vertex and v[4] is the y
        // of the second. Heading east, right is negative y: the centre line is at y = -1, and half
        // the width to either side gives -2 and 0.
        QVERIFY(qAbs(v[0] - 2.0f) < 0.01f);
        QVERIFY(qAbs(v[1] + 2.0f) < 0.01f);
        QCOMPARE(v[2], 0.5f);
        QVERIFY(qAbs(v[4]) < 0.01f);
        const xqtgl::RenderMaterial* flat
            = xqtgl::RenderMaterials::instance().getMaterial(bands.first()->baseMaterial);
        QVERIFY(flat);
        QCOMPARE(flat->kind, int(xqtgl::RenderMaterial::Flat));

        const auto labels = meshesOfKind(alignment, regionLabelKind);
        QCOMPARE(labels.size(), 1);
        // The label's material depends on the region's colour: the dark grey here gets slot 18,
        // the pale yellow below slot 19.
        QCOMPARE(labels.first()->baseMaterial, xqtgl::RenderMaterials::instance().defaultSlot(18));

        const QString light = alignment.addRegionWithRange(
            QStringLiteral("Light"), QColor(250, 250, 200), 2, 4, 0, 0, 0, 0);
        alignment.addRangeToRegion(light, 6, 8);
        const AlignmentRegion* region = alignment.findRegion(light);
        // A band of width 0 still labels every range.
        QCOMPARE(region->labelMeshes.size(), 2);
        // A region has one band mesh for all its ranges but a list of label meshes. The band's id
        // is set even though the width is 0.
        QVERIFY(region->bandMesh != 0);
        QCOMPARE(xqtgl::RenderObjects::instance().mesh(region->labelMeshes.first())->baseMaterial,
            xqtgl::RenderMaterials::instance().defaultSlot(19));
    }

    // Regions of the same colour must share one flat material, and that material must be given
    // back once the alignment is gone.
    void regionMaterialsAreSharedByColourAndReleased()
    {
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        // Declared outside the block because the index is compared again after the alignment has
        // been destroyed at the block's end.
        int shared = 0;
        {
            ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
            buildLineAndCurve(alignment, 1);
            const QString first = alignment.addRegionWithRange(
                QStringLiteral("1"), QColor(0, 0, 255, 100), 0, 5, 0, 0, 1, 0);
            const QString second = alignment.addRegionWithRange(
                QStringLiteral("2"), QColor(0, 0, 255, 200), 5, 9, 0, 0, 1, 0);
            // Looks the region and its mesh up on every call, so no pointer is held while regions
            // are being added.
            const auto band = [&](const QString& id) {
                return xqtgl::RenderObjects::instance().mesh(alignment.findRegion(id)->bandMesh);
            };
            shared = band(first)->baseMaterial;
            // The two colours differ only in alpha, 100 against 200, so alpha plays no part in
            // finding a shared material. The second region is therefore drawn with the alpha of
            // the first.
            QCOMPARE(band(second)->baseMaterial, shared);
            // Two regions, yet a single entry: the alignment records the material once per colour
            // and not once per region.
            QCOMPARE(alignment.regionMaterials().values(), QList<int> {shared});
            // The alpha of the region that made the material.
            QCOMPARE(materials.getMaterial(shared)->colour[3], 100 / 255.0f);
        }
        // Released with the alignment, so the next material takes its index.
        QCOMPARE(materials.createFlatMaterial(basic::Color4(1.0f, 0.0f, 0.0f, 1.0f)), shared);
    }
};

VELMAR_TEST(TestAlignmentRender)
#include "tst_alignmentrender.moc"
