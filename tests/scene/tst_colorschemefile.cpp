/*
 * Checks how colour schemes are saved to and loaded from their XML file. The tests set materials
 * on the cubes of a MaterialSite, let the scheme model record them, then write and read the file
 * or feed it hand-made XML from document(). Loading replaces the schemes already in the model, and
 * the outcome shows in the error code, the scheme names, the mapped elements and the modified
 * flag. Damaged input, clashing names and paths that cannot be opened have tests of their own.
 */
#include "materialfixtures.h"

#include <domainGeometry3D/geometricelement.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using domainGeometry3D::ColorScheme;
using domainGeometry3D::GeometricElement;
using materialFixtures::MaterialSite;

namespace {

// Gives an empty set both when the scheme has no mapping for the material and when the mapping
// holds no elements. A test that must tell them apart calls getMapping() itself.
QSet<GeometricElement*> elementsOf(
    const ColorScheme* scheme, const domainGeometry3D::Material* material)
{
    const domainGeometry3D::MaterialMapping* mapping = scheme->getMapping(material);
    return mapping ? mapping->getElements() : QSet<GeometricElement*>();
}

// Lists the names in model order, so comparisons also check the order of the schemes.
QStringList schemeNames(const domainGeometry3D::ColorSchemeModel& model)
{
    QStringList names;
    for (const ColorScheme* scheme : model.getColorSchemes())
        names.append(scheme->getName());
    return names;
}

// A document of the colour-scheme file around the given "mmsList" content, numbering a as 1
// and b as 2.
QByteArray document(const QByteArray& schemes)
{
    // The mapping list ties a short number to an element identifier, and the "mm" texts refer to
    // elements by these numbers. A text of "1 2" therefore means the elements a and b.
    return "<?xml version=\"1.0\"?>\n<materialMappingList>"
           "<IDMapping><ID k=\"1\" v=\"a\"/><ID k=\"2\" v=\"b\"/></IDMapping>"
           "<mmsList>"
        + schemes + "</mmsList></materialMappingList>";
}

class TestColorSchemeFile : public QObject
{
    Q_OBJECT

private slots:
    // The singletons are reset on both sides of each test, so nothing is carried over in either
    // direction.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void keepsNamesLegendsMaterialsAndElements()
    {
        MaterialSite site;
        site.cubes.at(0)->setMaterial(site.red);
        site.cubes.at(2)->setMaterial(site.red);
        site.cubes.at(1)->setMaterial(site.blue);
        // The scheme takes its content from the materials shown at this moment: red for cubes 0
        // and 2, blue for cube 1.
        site.schemes.addColorScheme(QStringLiteral("colours"), false)->setLegend(false);
        // Puts the original materials back, so that the next scheme finds nothing to record and is
        // stored without mappings.
        site.schemes.applyColorScheme(QStringLiteral("reset"), false);
        site.schemes.addColorScheme(QStringLiteral("plain"), false);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.cs.xml"));
        QCOMPARE(site.schemes.writeColorSchemeFile(path).code, 1);
        QVERIFY(!site.schemes.isModified());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("<materialMappingList xmlns:xsi=")));
        QVERIFY(text.contains(QStringLiteral("saved=\"")));
        // Elements are numbered in writing order: a mapping's elements by identifier.
        QVERIFY(text.contains(QStringLiteral("<mm mat=\"m-red\">1 2</mm>")));
        // Cube 1 gets number 3 because the red mapping is written first and uses up 1 and 2 for
        // cubes 0 and 2.
        QVERIFY(text.contains(QStringLiteral("<mm mat=\"m-blue\">3</mm>")));
        QVERIFY(text.contains(QStringLiteral("<mms name=\"plain\" legend=\"true\"/>")));

        // Added after saving, so it must be gone once the file is read: reading replaces the
        // schemes and does not merge them.
        site.schemes.addColorScheme(QStringLiteral("later"), false);
        const basic::ErrorCode result = site.schemes.readColorSchemeFile(path);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(schemeNames(site.schemes),
            QStringList({QStringLiteral("colours"), QStringLiteral("plain")}));
        const ColorScheme* colours = site.schemes.getColorSchemes().first();
        QVERIFY(!colours->hasLegend());
        QCOMPARE(elementsOf(colours, site.red),
            QSet<GeometricElement*>({site.cubes.at(0), site.cubes.at(2)}));
        QCOMPARE(elementsOf(colours, site.blue), QSet<GeometricElement*>({site.cubes.at(1)}));
        QCOMPARE(site.schemes.getColorSchemes().last()->materialCount(), 0);
        QVERIFY(site.schemes.getColorSchemes().last()->hasLegend());
        QVERIFY(!site.schemes.isModified());
    }

    void namesWithControlCharactersDoNotStopLaterSaves()
    {
        MaterialSite site;
        site.cubes.at(0)->setMaterial(site.red);
        // XML 1.0 does not allow the character 7, so it is dropped on the way and the name comes
        // back as "bell end". The space after the escape also ends it; a directly following "e"
        // would be taken as another hexadecimal digit.
        site.schemes.addColorScheme(QStringLiteral("bell\x07 end"), false);
        site.schemes.addColorScheme(QStringLiteral("plain"), false);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.cs.xml"));
        QCOMPARE(site.schemes.writeColorSchemeFile(path).code, 1);
        QCOMPARE(site.schemes.readColorSchemeFile(path).code, 1);
        QCOMPARE(schemeNames(site.schemes),
            QStringList({QStringLiteral("bell end"), QStringLiteral("plain")}));
        QCOMPARE(elementsOf(site.schemes.getColorSchemes().first(), site.red),
            QSet<GeometricElement*>({site.cubes.at(0)}));
    }

    void makesEqualNamesUniqueAndSkipsUnknownMaterials()
    {
        MaterialSite site;
        // The "x" matches no number and is passed over, leaving elements 1 and 2. The materials
        // "gone" and "old" do not exist, which makes the two skipped mappings, and the blue
        // mapping is present but empty.
        QXmlStreamReader reader(
            document("<mms name=\"A\" legend=\"true\"><mm mat=\"m-red\">1 x 2</mm>"
                     "<mm mat=\"gone\">1</mm><mm mat=\"m-blue\"/></mms>"
                     "<mms name=\"A\" legend=\"false\"><mm mat=\"old\"/></mms>"
                     "<mms name=\"a\" legend=\"1\"/>"));
        basic::ErrorCode result;
        // The second scheme counts although its only mapping is skipped, so the result is 3.
        QCOMPARE(site.schemes.readColorSchemes(reader, result), 3);
        QCOMPARE(result.code, 1);
        // Skipped mappings are reported in the text alone; the code remains that of success.
        QCOMPARE(result.text,
            QStringLiteral("Skipped a total of 2 material mappings with missing materials."));
        // Only an exactly equal name gets a suffix. The lower-case "a" differs from "A" and is
        // kept as it is.
        QCOMPARE(schemeNames(site.schemes),
            QStringList({QStringLiteral("A"), QStringLiteral("A~(2)"), QStringLiteral("a")}));
        const ColorScheme* first = site.schemes.getColorSchemes().first();
        QCOMPARE(elementsOf(first, site.red),
            QSet<GeometricElement*>({site.cubes.at(0), site.cubes.at(1)}));
        QVERIFY(first->getMapping(site.blue));
        QVERIFY(elementsOf(first, site.blue).isEmpty());
        // A legend value of "1" is read as true, just like "true".
        QVERIFY(site.schemes.getColorSchemes().last()->hasLegend());
    }

    // Many schemes of one name, holding an arg() placeholder, are named in linear time.
    void manySchemesOfOneName()
    {
        // Trying every suffix from 2 upwards for each new scheme would take about 8000 * 8000 / 2
        // = 32 million attempts.
        constexpr int Count = 8000;
        QByteArray schemes;
        for (int i = 0; i < Count; ++i)
            schemes += "<mms name=\"A %1\"/>";
        MaterialSite site;
        QXmlStreamReader reader(document(schemes));
        basic::ErrorCode result;
        QCOMPARE(site.schemes.readColorSchemes(reader, result), Count);
        const QStringList names = schemeNames(site.schemes);
        QCOMPARE(names.at(0), QStringLiteral("A %1"));
        QCOMPARE(names.at(1), QStringLiteral("A %1~(2)"));
        // Joined by hand because arg() would fill the "%1" that belongs to the name itself.
        QCOMPARE(
            names.last(), QStringLiteral("A %1~(") + QString::number(Count) + QLatin1Char(')'));
    }

    // A damaged file gives the schemes whole before the damage in place of those there were;
    // the one it breaks off in is left out.
    void aDamagedFileKeepsTheWholeSchemes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("kept");
        const QByteArray whole = document("<mms name=\"new\" legend=\"true\"></mms>"
                                          "<mms name=\"cut\"><mm mat=\"m\">1</mm></mms>");
        // The cut leaves "</m" at the end, so the closing tag of the second scheme is incomplete
        // and only "new" counts as whole.
        QTest::newRow("cut inside the second scheme")
            << whole.left(whole.lastIndexOf("</mms>") + 3) << QStringList {"new"};
        // Here both schemes are closed and just the end tag of the list is broken, so both are
        // kept.
        QTest::newRow("cut inside the list")
            << whole.left(whole.indexOf("</mmsList>") + 3) << QStringList {"new", "cut"};
        // The scheme is never closed by its own tag, so nothing whole comes before the error.
        QTest::newRow("mismatched tags")
            << QByteArray("<materialMappingList><mmsList><mms name=\"new\"></mmsList>")
            << QStringList();
        // Well-formed XML with a foreign root element is treated as damaged too and leaves no
        // schemes.
        QTest::newRow("other root") << QByteArray("<other/>") << QStringList();
    }

    void aDamagedFileKeepsTheWholeSchemes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, kept);
        MaterialSite site;
        // This scheme stands for the earlier content of the model. It must disappear in each row,
        // even where the file yields nothing.
        site.schemes.addColorScheme(QStringLiteral("kept"), false);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.cs.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing flushes the data to disk before the model opens the same path.
        file.close();
        // Created after the scheme was added, so it counts only the resets caused by reading, of
        // which there must be exactly one.
        QSignalSpy reset(&site.schemes, &domainGeometry3D::ColorSchemeModel::modelReset);
        const basic::ErrorCode result = site.schemes.readColorSchemeFile(path);
        QCOMPARE(result.code, -7);
        QVERIFY(!result.text.isEmpty());
        QCOMPARE(schemeNames(site.schemes), kept);
        QVERIFY(!site.schemes.isModified());
        QCOMPARE(reset.count(), 1);
        // A failed read must leave the damaged file itself byte for byte as it was.
        QCOMPARE(testSupport::readFile(path), data);
    }

    void failuresToOpenOrWriteAreReported()
    {
        MaterialSite site;
        QTemporaryDir dir;
        // The folder "none" is not created, so the path can be opened neither for reading nor for
        // writing.
        const QString missing = dir.filePath(QStringLiteral("none/project.cs.xml"));
        QCOMPARE(site.schemes.readColorSchemeFile(missing).code, -1);
        site.schemes.addColorScheme(QStringLiteral("kept"), false);
        QCOMPARE(site.schemes.writeColorSchemeFile(missing).code, -1);
        // A failed save has to leave the model marked as modified, or the unsaved scheme would
        // look stored.
        QVERIFY(site.schemes.isModified());
    }
};

} // namespace

VELMAR_TEST(TestColorSchemeFile)
#include "tst_colorschemefile.moc"
