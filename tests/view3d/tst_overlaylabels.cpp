#include <xqtgl/overlaylabels.h>

#include <geometry/plane.h>

#include <modelTestSupport/testdomain.h>

#include <testSupport/testregistry.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

using geometry3D::Plane;
using geometry3D::Point;

class TestOverlayLabels : public QObject
{
    Q_OBJECT

private slots:
    void separation_data()
    {
        QTest::addColumn<QVector<QRect>>("labels");
        QTest::addColumn<QVector<QRect>>("expected");
        // Overlapping 10 pixels across and 30 down: they part sideways, 5 pixels each.
        QTest::newRow("sideways") << QVector<QRect>({QRect(0, 0, 50, 30), QRect(40, 0, 50, 30)})
                                  << QVector<QRect>({QRect(-5, 0, 50, 30), QRect(45, 0, 50, 30)});
        // The first label right of the second moves further right.
        QTest::newRow("first on the right")
            << QVector<QRect>({QRect(40, 0, 50, 30), QRect(0, 0, 50, 30)})
            << QVector<QRect>({QRect(45, 0, 50, 30), QRect(-5, 0, 50, 30)});
        // Equal labels, wider than high, on one spot: half their height up and down.
        QTest::newRow("same spot") << QVector<QRect>({QRect(10, 10, 60, 20), QRect(10, 10, 60, 20)})
                                   << QVector<QRect>({QRect(10, 0, 60, 20), QRect(10, 20, 60, 20)});
        // Touching labels do not overlap.
        QTest::newRow("touching") << QVector<QRect>({QRect(0, 0, 50, 30), QRect(50, 0, 50, 30)})
                                  << QVector<QRect>({QRect(0, 0, 50, 30), QRect(50, 0, 50, 30)});
        // Odd overlaps are halved towards zero.
        QTest::newRow("odd overlap")
            << QVector<QRect>({QRect(0, 0, 50, 30), QRect(47, 0, 50, 30)})
            << QVector<QRect>({QRect(-1, 0, 50, 30), QRect(48, 0, 50, 30)});
        // Within one turn the first label moves anew from its start for each later label it
        // overlaps, so the last one decides; the second pass parts what is left.
        QTest::newRow("last overlap decides")
            << QVector<QRect>({QRect(0, 0, 40, 40), QRect(-30, 0, 40, 40), QRect(30, 0, 40, 40)})
            << QVector<QRect>({QRect(0, 0, 40, 40), QRect(-40, 0, 40, 40), QRect(35, 0, 40, 40)});
    }

    void separation()
    {
        QFETCH(QVector<QRect>, labels);
        QFETCH(QVector<QRect>, expected);
        xqtgl::separateOverlappingLabels(labels);
        QCOMPARE(labels, expected);
    }

    // Outward normals: inside and on the boundary (within the tolerance) count, beyond does
    // not; no planes accept every point.
    void frustumTest()
    {
        const QList<Plane> box {Plane(Point(1, 0, 0), 1.0), Plane(Point(-1, 0, 0), 1.0)};
        QVERIFY(xqtgl::isPointInFrustum(box, Point(0, 0, 0), 1e-5));
        QVERIFY(xqtgl::isPointInFrustum(box, Point(1.000005, 0, 0), 1e-5));
        QVERIFY(!xqtgl::isPointInFrustum(box, Point(1.0001, 0, 0), 1e-5));
        QVERIFY(!xqtgl::isPointInFrustum(box, Point(-2, 0, 0), 1e-5));
        QVERIFY(xqtgl::isPointInFrustum({}, Point(1e9, 0, 0), 1e-5));
    }

    // Labels added at one anchor are pushed apart before they are drawn (their borders show
    // at the corners of their hit areas); their hit areas are where they were drawn, with the
    // elements they were added with, in the order they were added.
    void labelsAreHitWhereTheyAreDrawn()
    {
        modelTestSupport::TestElement first(QStringLiteral("first"), nullptr);
        xqtgl::OverlayLabels labels;
        const QString style = QStringLiteral("QLabel { border: 1px solid #2196f3; padding: 5 }");
        labels.add(QStringLiteral("<b>first</b>"), style, QPoint(40, 40), &first);
        labels.add(QStringLiteral("second"), style, QPoint(40, 40));
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QList<xqtgl::TooltipHitArea> areas = labels.paint(&painter);
        painter.end();

        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas.at(0).element, &first);
        QVERIFY(!areas.at(1).element);
        // One line each, wider than high: they part up and down by half their height.
        const int half = areas.at(0).rect.height() / 2;
        QCOMPARE(areas.at(0).position, QPoint(40, 40 - half));
        QCOMPARE(areas.at(1).position, QPoint(40, 40 + half));
        for (const xqtgl::TooltipHitArea& area : areas) {
            QCOMPARE(area.position, area.rect.topLeft());
            QCOMPARE(QColor(image.pixel(area.position)), QColor(QStringLiteral("#2196f3")));
        }
    }
};

VELMAR_TEST(TestOverlayLabels)
#include "tst_overlaylabels.moc"
