/*
 * Checks the legend's computed layout without drawing it: which entries become rows, their order
 * and names, and the pixel sizes of the box. Each test fills a colour scheme, hands it to a
 * painter and asks for the layout in a view of fixed size. The scheme is declared before the
 * painter or outlives its use, since the painter gets only a pointer.
 */
#include <domainGeometry3DGL/legendpaintermms.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/material.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <vector>

using domainGeometry3D::ColorScheme;
using domainGeometry3D::Material;
using domainGeometry3DGL::LegendPainterMMS;

namespace {

const QSize view(800, 600);

// A scheme with a legend whose entries carry given visible counts; the elements are stand-ins
// that are only counted.
struct Scheme
{
    ColorScheme scheme {QStringLiteral("Fire rating")};
    // Owns the materials, as the mappings are given raw pointers; add() returns such a pointer
    // too.
    std::vector<std::unique_ptr<Material>> materials;

    Scheme() { scheme.setLegend(true); }
    Material* add(const QString& name, int visible, int total, float transparency = 0.0f)
    {
        materials.push_back(std::make_unique<Material>(nullptr, name, name));
        Material* material = materials.back().get();
        material->setDiffuse(basic::Color4(1.0f, 0.0f, 0.0f, 1.0f - transparency));
        material->setTransparency(transparency);
        auto* mapping = scheme.addMapping(material);
        // Made-up addresses, distinct for up to 256 elements per material: the first material
        // starts at 0x2010, the second at 0x3010. They must never be dereferenced.
        for (int i = 0; i < total; ++i)
            mapping->addElement(reinterpret_cast<domainGeometry3D::GeometricElement*>(
                quintptr(0x1000 + 16 * (i + 1) + 4096 * materials.size())));
        // Set separately from the elements added, so a test can ask for 2 visible out of 3.
        mapping->setCount(visible);
        return material;
    }
};

} // namespace

class TestLegendPainter : public QObject
{
    Q_OBJECT

private slots:
    void rowsSortedWithoutHiddenEntries()
    {
        Scheme s;
        s.add(QStringLiteral("b walls"), 2, 3);
        // The leading slash is expected to be missing from the row's name, and the entry to come
        // first although it was added second.
        s.add(QStringLiteral("/A slabs"), 1, 1, 0.5f);
        s.add(QStringLiteral("c hidden"), 0, 4);
        LegendPainterMMS painter(nullptr);
        painter.setColorScheme(&s.scheme);
        const LegendPainterMMS::Layout layout = painter.layout(view);
        QCOMPARE(layout.rows.size(), 2);
        QCOMPARE(layout.rows[0].name, QStringLiteral("A slabs"));
        QVERIFY(layout.rows[0].transparent);
        QCOMPARE(layout.rows[1].name, QStringLiteral("b walls"));
        QCOMPARE(layout.rows[1].visible, 2);
        QCOMPARE(layout.rows[1].total, 3);
        // Bottom right, 10 pixels in; 4 gaps, 2 rows and the title high.
        QCOMPARE(layout.box.x() + layout.box.width(), view.width() - 10);
        QCOMPARE(layout.box.y() + layout.box.height(), view.height() - 10);
        // 20 + 40 + 30 = 90 pixels, which puts the top of the box at 500 in the 600 pixel high
        // view.
        QCOMPARE(layout.box.height(), 4 * 5 + 2 * 20 + 30);
        QCOMPARE(layout.box.width(), 80 + 4 * 5 + layout.nameWidth + 30);
        // One row of 20 plus a gap of 5.
        QCOMPARE(layout.rows[1].swatchRect.y() - layout.rows[0].swatchRect.y(), 25);
        QCOMPARE(layout.rows[0].swatchRect.x(), layout.box.x() + 5);
    }

    void onlyTheTitleWithoutVisibleEntries()
    {
        Scheme s;
        s.add(QStringLiteral("walls"), 0, 3);
        LegendPainterMMS painter(nullptr);
        painter.setColorScheme(&s.scheme);
        const LegendPainterMMS::Layout layout = painter.layout(view);
        QVERIFY(layout.rows.isEmpty());
        QCOMPARE(layout.box.height(), 2 * 5 + 30);
        // With no row to measure, the name column still has a width of 100.
        QCOMPARE(layout.nameWidth, 100);
    }

    void longNamesWidenTheColumnToAtMost300()
    {
        // 200 letters pass the limit of 300 pixels as soon as each is wider than 1.5 pixels.
        Scheme s;
        s.add(QString(200, QLatin1Char('W')), 1, 1);
        LegendPainterMMS painter(nullptr);
        painter.setColorScheme(&s.scheme);
        QCOMPARE(painter.layout(view).nameWidth, 300);
    }

    void nothingWithoutSchemeOrLegend()
    {
        // Two separate cases: first no scheme at all, then a scheme with a visible entry whose
        // legend is switched off.
        LegendPainterMMS painter(nullptr);
        QVERIFY(painter.layout(view).box.isNull());
        Scheme s;
        s.add(QStringLiteral("walls"), 1, 1);
        s.scheme.setLegend(false);
        painter.setColorScheme(&s.scheme);
        QVERIFY(painter.layout(view).box.isNull());
    }
};

VELMAR_TEST(TestLegendPainter)

#include "tst_legendpainter.moc"
