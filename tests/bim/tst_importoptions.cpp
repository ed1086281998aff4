/*
 * Checks how ImportOptions turns its settings into a transformation and how it writes and reads
 * them as a QVariantMap. A test fills an options object, then either calls getTransformation() and
 * looks at the translation, rotation, centre and scale that come back, or sends a map through
 * fromVariantMap(). Functions ending in _data supply the rows that Qt Test feeds to the function
 * of the same name, one run per row.
 */
#include <domainBim/importoptions.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <limits>

using domainBim::ImportOptions;

namespace {

// Compares through the written maps, so a field that toVariantMap() leaves out or rounds can
// differ unnoticed. The sine and cosine are therefore compared directly, and exactly.
bool sameOptions(const ImportOptions& a, const ImportOptions& b)
{
    return a.toVariantMap() == b.toVariantMap() && a.rotationSine == b.rotationSine
        && a.rotationCosine == b.rotationCosine;
}

} // namespace

class TestImportOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaultsGiveTheIdentity()
    {
        const ImportOptions options;
        QCOMPARE(options.scale, 1.0);
        QCOMPARE(options.rotationCosine, 1.0);
        QCOMPARE(options.ifcModelPrecision, 1e-5);
        QCOMPARE(options.mergeFacesMode, 1);
        QCOMPARE(options.levelOfDetail, -1);
        QCOMPARE(options.columnSeparator, QChar(','));
        QVERIFY(options.groupObjects && options.importOpenings && !options.importGenericObjects);
        QCOMPARE(options.axisIndex[2], 2);
        QVERIFY(!options.transparencyColour.isValid());

        const geometry3D::STR str = options.getTransformation();
        QVERIFY(str.isIdentity(1e-12));
        QVERIFY(!str.reversedOrder);
        QCOMPARE(str.center.x, 0.0);
    }

    void offsetBeyondTheToleranceTranslates_data()
    {
        // The tolerance lies between the two rows. An offset of 0.0000005 is dropped to exactly
        // zero, while 0.000002 is subtracted and gives -0.000002.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("translation");
        QTest::newRow("within") << 0.0000005 << 0.0;
        QTest::newRow("beyond") << 0.000002 << -0.000002;
    }

    void offsetBeyondTheToleranceTranslates()
    {
        QFETCH(double, x);
        QFETCH(double, translation);
        ImportOptions options;
        options.offset = geometry3D::Point(x, 0, 0);
        // The scale must not reach the translation: 0.000002 stays -0.000002 and does not become
        // -0.000005. It also has to arrive when the offset is dropped.
        options.scale = 2.5;
        const geometry3D::STR str = options.getTransformation();
        QCOMPARE(str.translation.x, translation);
        QCOMPARE(str.scale.z, 2.5);
    }

    void rotationNeedsAnAngleOrAPlanCentre()
    {
        ImportOptions options;
        // With no angle and x and y both zero, the height of 5 does not count and the centre stays
        // at the origin.
        options.rotationPoint = geometry3D::Point(0, 0, 5);
        geometry3D::STR str = options.getTransformation();
        QCOMPARE(str.center.z, 0.0);

        // An x of 1 is enough for the whole point to become the centre, including its z of 5,
        // although the rotation is still the identity.
        options.rotationPoint = geometry3D::Point(1, 0, 5);
        str = options.getTransformation();
        QVERIFY(str.rotation.isIdentity(1e-12));
        QCOMPARE(str.center.x, 1.0);
        QCOMPARE(str.center.z, 5.0);

        // The angle is in degrees and is kept as sine and cosine. The cosine of 90 degrees comes
        // out as a tiny rest instead of zero, hence a bound and no equality.
        options.setRotationAngle(90);
        QVERIFY(qFuzzyCompare(options.rotationSine, 1.0));
        QVERIFY(std::fabs(options.rotationCosine) < 1e-15);
        str = options.getTransformation();
        // The sine stands in row 0, column 1 and its negative in row 1, column 0. Swapping the
        // signs would turn the model the other way.
        const double expected[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                QVERIFY(std::fabs(str.rotation.at(row, col) - expected[row][col]) < 1e-15);
    }

    void copySharesNothing()
    {
        ImportOptions source;
        source.nameSpace = QStringLiteral("a");
        ImportOptions copy(source);
        copy.nameSpace = QStringLiteral("b");
        copy.filterBookmarks.append(model::FilterBookmark(QStringLiteral("rule")));
        QCOMPARE(source.nameSpace, QStringLiteral("a"));
        QVERIFY(source.filterBookmarks.isEmpty());
        // Assigning an object to itself must leave its values intact.
        copy = copy;
        QCOMPARE(copy.nameSpace, QStringLiteral("b"));
    }

    void mapRoundTrip()
    {
        // The fields get values that differ from the defaults, so a key that is written but not
        // read back shows up as a difference.
        ImportOptions options;
        options.nameSpace = QStringLiteral("site one");
        options.namespaceForContainersOnly = true;
        options.scale = 0.001;
        options.offset = geometry3D::Point(1.5, -2.25, 3);
        options.setRotationAngle(30);
        // The z stays 0 because "rotP" holds two numbers, and a height would not survive the round
        // trip.
        options.rotationPoint = geometry3D::Point(4, 5, 0);
        options.axisIndex[0] = 1;
        options.axisIndex[1] = 0;
        options.unit = QStringLiteral("mm");
        options.groupObjects = false;
        options.ifcModelPrecision = 1e-4;
        options.levelOfDetail = 2;
        options.colourShift[1] = -7;
        options.columnSeparator = QLatin1Char(';');
        options.transparencyColour = QColor(Qt::red);
        options.pointFile = QStringLiteral("points.reb");

        const QVariantMap map = options.toVariantMap();
        // These texts pin the stored form: fixed six decimals for points, a short form for the
        // scale, blanks between numbers.
        QCOMPARE(map.value("importT").toString(), QStringLiteral("1.500000 -2.250000 3.000000"));
        QCOMPARE(map.value("rotP").toString(), QStringLiteral("4.000000 5.000000"));
        QCOMPARE(map.value("swapIdx").toString(), QStringLiteral("1 0 2"));
        QCOMPARE(map.value("sF").toString(), QStringLiteral("0.001"));
        // An invalid colour writes no key at all, so the default map has none.
        QVERIFY(!ImportOptions().toVariantMap().contains("transpColor"));

        ImportOptions read;
        QVERIFY(read.fromVariantMap(map));
        QVERIFY(sameOptions(read, options));
        QCOMPARE(read.offset.y, -2.25);
    }

    void olderAllPropertiesName()
    {
        ImportOptions options;
        // A map without a known key counts as nothing read and returns false.
        QVERIFY(!options.fromVariantMap({{"unknown", "1"}}));
        QVERIFY(options.fromVariantMap({{"ifcAllProp", "0"}}));
        QVERIFY(!options.readAllProperties);
        // When both names are present, "allProp" wins: "0" under the older name and "1" under the
        // newer one give true.
        QVERIFY(options.fromVariantMap({{"ifcAllProp", "0"}, {"allProp", "1"}}));
        QVERIFY(options.readAllProperties);
    }

    void damagedInputChangesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("flag") << "grp" << QVariant("yes");
        QTest::newRow("scale nan") << "sF" << QVariant("nan");
        QTest::newRow("scale inf") << "sF" << QVariant("inf");
        // Finite numbers are refused too when they are out of range, just like nan, inf and the
        // overflowing 1e400 below.
        QTest::newRow("scale beyond any site") << "sF" << QVariant("1e300");
        QTest::newRow("precision overflowing") << "ifcModelPrec" << QVariant("1e400");
        QTest::newRow("offset beyond any site") << "importT" << QVariant("1 2 -1e300");
        QTest::newRow("rotation point beyond any site") << "rotP" << QVariant("1e11 0");
        QTest::newRow("angle beyond any site") << "rot" << QVariant("1e300");
        QTest::newRow("precision") << "ifcModelPrec" << QVariant("x");
        QTest::newRow("offset short") << "importT" << QVariant("1 2");
        QTest::newRow("offset inf") << "importT" << QVariant("1 2 inf");
        QTest::newRow("angle") << "rot" << QVariant("-nan");
        QTest::newRow("axis range") << "swapIdx" << QVariant("0 1 3");
        QTest::newRow("colour shift") << "colShift" << QVariant("1 2 z");
        QTest::newRow("separator") << "sep" << QVariant(";;");
        QTest::newRow("colour") << "transpColor" << QVariant("nocolour");
        QTest::newRow("int") << "lod" << QVariant("2.5");
        QTest::newRow("list") << "nspc" << QVariant(QStringList {"a"});
    }

    void damagedInputChangesNothing()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        ImportOptions options;
        options.nameSpace = QStringLiteral("kept");
        const ImportOptions before(options);
        QVariantMap map = ImportOptions().toVariantMap();
        // A valid change travels with the damaged value, so a reader that assigns before it has
        // checked everything would be caught. The damaged key goes in last because in the "list"
        // row it is "nspc" itself and must replace this text.
        map.insert(QStringLiteral("nspc"), QStringLiteral("changed"));
        map.insert(key, value);
        QVERIFY(!options.fromVariantMap(map));
        QVERIFY(sameOptions(options, before));
    }
};

VELMAR_TEST(TestImportOptions)
#include "tst_importoptions.moc"
