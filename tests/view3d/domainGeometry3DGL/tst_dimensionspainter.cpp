#include "overlayfixture.h"

#include <domainGeometry3DGL/dimensionspainter.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

using domainGeometry3DGL::DimensionsPainter;
using geometry3D::Point;

namespace {

bool near(const Point& a, const Point& b)
{
    return (a - b).length() < 1e-9;
}

QList<double> lengths(const QList<DimensionsPainter::Dimension>& dimensions)
{
    QList<double> result;
    for (const DimensionsPainter::Dimension& dimension : dimensions)
        result.append(dimension.length);
    return result;
}

} // namespace

class TestDimensionsPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The box 2.5 x 1 x 0.5 at the origin: x along the edge at minimum y and z, y along the
    // edge at minimum x and z, z along the vertical edge at minimum x and maximum y, each
    // pushed one unit off the box to both sides and overshooting by 5 %.
    void axisAlignedDimensions()
    {
        overlayFixtures::ViewSite site;
        auto* box = site.addBox(QStringLiteral("b"), Point(0, 0, 0), Point(2.5, 1, 0.5));
        site.load();
        site.select({box});
        DimensionsPainter painter(site.project.get(), true, false);
        const QList<DimensionsPainter::Dimension> dimensions = painter.dimensions();
        QCOMPARE(lengths(dimensions), QList<double>({2.5, 1.0, 0.5}));

        const DimensionsPainter::Dimension& x = dimensions.at(0);
        QVERIFY(near(x.from, Point(-0.125, -1, -1)));
        QVERIFY(near(x.to, Point(2.625, -1, -1)));
        QCOMPARE(x.ticks.size(), 4);
        QVERIFY(near(x.ticks.at(0).first, Point(0, -1.2, -1)));
        QVERIFY(near(x.ticks.at(0).second, Point(0, -0.8, -1)));
        QVERIFY(near(x.ticks.at(1).first, Point(0, -1, -1.2)));
        QVERIFY(near(x.ticks.at(3).second, Point(2.5, -1, -0.8)));

        const DimensionsPainter::Dimension& y = dimensions.at(1);
        QVERIFY(near(y.from, Point(-1, 1.05, -1)));
        QVERIFY(near(y.to, Point(-1, -0.05, -1)));

        const DimensionsPainter::Dimension& z = dimensions.at(2);
        QVERIFY(near(z.from, Point(-1, 2, -0.025)));
        QVERIFY(near(z.to, Point(-1, 2, 0.525)));
    }

    // A flat box gets a z dimension of length 0; the pushes towards the collapsed direction
    // are zero, so the x dimension stays in the plane and its ticks across it are points.
    void flatBox()
    {
        overlayFixtures::ViewSite site;
        auto* box = site.addBox(QStringLiteral("b"), Point(0, 0, 0), Point(2, 1, 0));
        site.load();
        site.select({box});
        DimensionsPainter painter(site.project.get(), true, false);
        const QList<DimensionsPainter::Dimension> dimensions = painter.dimensions();
        QCOMPARE(lengths(dimensions), QList<double>({2.0, 1.0, 0.0}));
        const DimensionsPainter::Dimension& x = dimensions.at(0);
        QVERIFY(near(x.from, Point(-0.1, -1, 0)));
        QVERIFY(near(x.ticks.at(1).first, x.ticks.at(1).second));
        QCOMPARE(DimensionsPainter::labelText(dimensions.at(2).length, 2), QStringLiteral("0.00"));
    }

    void labels_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << 2.5 << 3 << QStringLiteral("2.500");
        QTest::newRow("no decimals") << 2.4 << 0 << QStringLiteral("2");
        QTest::newRow("rounded") << 1.0 / 3.0 << 2 << QStringLiteral("0.33");
    }

    void labels()
    {
        QFETCH(double, length);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(DimensionsPainter::labelText(length, decimals), text);
    }

    // Nothing is drawn before anything was measured; an empty selection afterwards keeps the
    // last dimensions; a selected container is measured by the elements below it.
    void followsTheSelection()
    {
        overlayFixtures::ViewSite site;
        auto* group = site.addContainer(QStringLiteral("g"));
        auto* left = site.addBox(QStringLiteral("l"), Point(0, 0, 0), Point(1, 1, 1), group);
        site.addBox(QStringLiteral("r"), Point(3, 0, 0), Point(4, 2, 1), group);
        site.load();
        DimensionsPainter painter(site.project.get(), true, false);
        QVERIFY(painter.dimensions().isEmpty());

        site.select({left});
        QCOMPARE(lengths(painter.dimensions()), QList<double>({1.0, 1.0, 1.0}));
        site.select({});
        QCOMPARE(lengths(painter.dimensions()), QList<double>({1.0, 1.0, 1.0}));

        site.select({group});
        QCOMPARE(lengths(painter.dimensions()), QList<double>({4.0, 2.0, 1.0}));
    }

    // Both flags: the axis-aligned dimensions first, then the oriented box's, which measure
    // the same upright box.
    void bothBoxes()
    {
        overlayFixtures::ViewSite site;
        auto* box = site.addBox(QStringLiteral("b"), Point(1, 1, 0), Point(4, 2, 2));
        site.load();
        site.select({box});
        DimensionsPainter painter(site.project.get(), true, true);
        QList<double> found = lengths(painter.dimensions());
        QCOMPARE(found.size(), 6);
        QCOMPARE(found.mid(0, 3), QList<double>({3.0, 1.0, 2.0}));
        QList<double> oriented = found.mid(3);
        std::sort(oriented.begin(), oriented.end());
        QVERIFY(qAbs(oriented.at(0) - 1.0) < 1e-3);
        QVERIFY(qAbs(oriented.at(1) - 2.0) < 1e-3);
        QVERIFY(qAbs(oriented.at(2) - 3.0) < 1e-3);
    }
};

VELMAR_TEST(TestDimensionsPainter)
#include "tst_dimensionspainter.moc"
