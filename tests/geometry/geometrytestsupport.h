#pragma once

// Failure texts and a distance check shared by the geometry tests.

#include <geometry/point2d.h>
#include <geometry/point3d.h>

#include <QByteArray>
#include <QString>
#include <QtTest>

namespace geometryTest {

inline QByteArray text(const geometry3D::Point& p)
{
    return QStringLiteral("(%1; %2; %3)")
        .arg(p.x, 0, 'g', 12)
        .arg(p.y, 0, 'g', 12)
        .arg(p.z, 0, 'g', 12)
        .toUtf8();
}

inline QByteArray text(const geometry2D::Point& p)
{
    return QStringLiteral("(%1; %2)").arg(p.x, 0, 'g', 12).arg(p.y, 0, 'g', 12).toUtf8();
}

} // namespace geometryTest

// Verifies that two points lie within tol of each other and prints both when not.
#define VERIFY_NEAR(actual, expected, tol)                                                         \
    QVERIFY2((actual).distance(expected) <= (tol),                                                 \
        QByteArray(geometryTest::text(actual) + " != " + geometryTest::text(expected)).constData())
