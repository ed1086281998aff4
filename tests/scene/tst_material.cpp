/*
 * Checks materials along the ways their values leave and enter them: the entries they hold in the
 * shared table of render materials, the variant map, the XML form and the texture given to a
 * render back end. Table entries are looked up by index through renderMaterial(), and XML passes
 * through writeXml() and readXml(), so a test can compare what was written with what comes back.
 * TextureBackend stands in for a real back end and records its last call. Singletons are reset
 * before each test, as the table outlives the single material.
 */
#include <domainGeometry3D/material.h>

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendermaterials.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using basic::Color4;
using domainGeometry3D::Material;

namespace {

// Keeps the pixels of the textures made and the names deleted.
class TextureBackend : public xqtgl::RenderBackend
{
public:
    // Records the arguments of the latest call. Handles count up from 1, which leaves 0 for "no
    // texture", the value the tests expect from getTextureId() then.
    quint32 createTexture(
        quint32 width, quint32 height, int filter, bool mipmaps, const uchar* pixels) override
    {
        lastSize = QSize(int(width), int(height));
        lastFilter = filter;
        lastMipmaps = mipmaps;
        // The bytes are copied, so they can be compared after the call, whatever becomes of the
        // buffer. A pixel takes four bytes: 2 × 2 pixels give 16.
        lastPixels = QByteArray(reinterpret_cast<const char*>(pixels), int(width * height * 4));
        return ++made;
    }
    void deleteTexture(quint32 texture) override { deleted << texture; }
    void drawFrame(const xqtgl::RenderCommands&, const basic::Color4&) override { }
    void readPixels(int, int, int, int, uchar*) override { }
    void readDepth(int, int, int, int, float*) override { }

    quint32 made = 0;
    QList<quint32> deleted;
    QSize lastSize;
    int lastFilter = 0;
    bool lastMipmaps = false;
    QByteArray lastPixels;
};

// Looks the entry up anew on each call, so a test sees changes made through the material's
// setters. The pointer is followed unchecked: the index has to come from a living material.
const xqtgl::RenderMaterial& renderMaterial(int index)
{
    return *xqtgl::RenderMaterials::instance().getMaterial(index);
}

// A 2 × 2 texture: top row red and green, bottom row blue and white.
QPixmap smallTexture()
{
    // The four pixels differ, so swapped rows, columns or colour channels show up in a comparison.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return QPixmap::fromImage(image);
}

// Writes no document start, so the text begins with the element itself. The ID in the text is the
// one passed in, not the material's own.
QString writeXml(const Material& material, const QString& id)
{
    QString text;
    QXmlStreamWriter writer(&text);
    domainGeometry3D::writeMaterialXml(id, material, writer);
    return text;
}

// Takes ownership of the material read. The result is null when the text holds no material
// element, so callers check it first.
std::unique_ptr<Material> readXml(const QString& text)
{
    QXmlStreamReader reader(text);
    // Moves the reader onto the root element, which may be the material itself or one that
    // encloses it.
    reader.readNextStartElement();
    return std::unique_ptr<Material>(domainGeometry3D::readMaterialXml(reader));
}

} // namespace

// Qt Test calls the private slots one by one. A slot ending in _data fills the table of rows for
// the slot of the same name, which then runs once for each row.
class TestMaterial : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row.
    void init() { testSupport::resetSingletons(); }

    void defaultsAndRenderMaterials()
    {
        // Kept outside the inner block, because the index is still needed after the first material
        // is gone.
        int lit = 0;
        {
            Material material(nullptr);
            QVERIFY(!material.getID().isEmpty());
            QCOMPARE(material.getDiffuse(), Color4(1.0f, 1.0f, 1.0f, 1.0f));
            QCOMPARE(material.getShininess(), 0.5f);
            QCOMPARE(material.getTransparency(), 0.0f);
            QVERIFY(!material.hasTexture());
            lit = material.getRenderMaterial();
            QCOMPARE(renderMaterial(lit).kind, int(xqtgl::RenderMaterial::Lit));
            // The shininess is scaled by 128 for rendering: 0.5 gives 64 here, and 0.25 gives 32
            // below.
            QCOMPARE(renderMaterial(lit).shininess, 64.0f);
            QCOMPARE(renderMaterial(material.getLineRenderMaterial()).lineWidth(), 1.0f);
            QCOMPARE(renderMaterial(material.getPointRenderMaterial()).lineWidth(), 5.0f);
            QCOMPARE(renderMaterial(material.getAlignmentRenderMaterial()).lineWidth(), 3.0f);

            // A setter has to reach the table entries at once, without the material being asked
            // for its index again. The lit entry and the point entry are both checked.
            material.setDiffuse(Color4(0.2f, 0.4f, 0.6f, 1.0f));
            QCOMPARE(renderMaterial(lit).secondColour[1], 0.4f);
            QCOMPARE(renderMaterial(material.getPointRenderMaterial()).colour[2], 0.6f);
            material.setShininess(0.25f);
            QCOMPARE(renderMaterial(lit).shininess, 32.0f);
        }
        // The four entries go back to the table: the next material reuses them.
        Material next(nullptr);
        // Which of the four gets the freed index is left open, so the test only asks that it turns
        // up among them.
        QVERIFY(QList<int>({next.getRenderMaterial(), next.getLineRenderMaterial(),
                               next.getPointRenderMaterial(), next.getAlignmentRenderMaterial()})
                    .contains(lit));
    }

    void transparencyReachesEveryColour()
    {
        Material material(nullptr);
        QVERIFY(!renderMaterial(material.getRenderMaterial()).isTransparent());
        // Transparency is stored as the alpha of the colours: 1 - 0.25 = 0.75 for ambient, diffuse
        // and specular alike. The line entry has to turn transparent too, not only the lit one.
        material.setTransparency(0.25f);
        QCOMPARE(material.getAmbient().a, 0.75f);
        QCOMPARE(material.getDiffuse().a, 0.75f);
        QCOMPARE(material.getSpecular().a, 0.75f);
        QVERIFY(renderMaterial(material.getRenderMaterial()).isTransparent());
        QVERIFY(renderMaterial(material.getLineRenderMaterial()).isTransparent());
    }

    void variantMap()
    {
        Material material(nullptr, QStringLiteral("m1"), QStringLiteral("Glass"));
        material.setDiffuse(Color4(0.1f, 0.2f, 0.3f, 1.0f));
        material.setTransparency(0.5f);
        // The list names the keys to leave out of the map.
        const QVariantMap map = material.toVariantMap({QStringLiteral("ElementType")});
        QCOMPARE(map.value(QStringLiteral("ID")).toString(), QStringLiteral("m1"));
        QVERIFY(!map.contains(QStringLiteral("ElementType")));
        QCOMPARE(map.value(QStringLiteral("diff")).toList().size(), 4);
        QCOMPARE(map.value(QStringLiteral("tran")).toDouble(), 0.5);
        QVERIFY(!material.toVariantMap({QStringLiteral("diff")}).contains(QStringLiteral("diff")));

        // The copy starts with default values, so equal colours below can only come from the map.
        Material copy(nullptr);
        QVERIFY(copy.fromVariantMap(map));
        QCOMPARE(copy.getDiffuse(), material.getDiffuse());
        QCOMPARE(copy.getAmbient(), material.getAmbient());
        QCOMPARE(copy.getTransparency(), 0.5f);
        // The specular colour is read opaque.
        QCOMPARE(copy.getSpecular(), Color4(1.0f, 1.0f, 1.0f, 1.0f));
        // The map does not bring the name along: "Glass" stays with the first material.
        QCOMPARE(copy.getName(), QString());

        // Only "spec": alpha 1, transparency untouched.
        Material spec(nullptr);
        spec.setTransparency(0.3f);
        // The fourth number, 0.1, is dropped. The alpha does not follow the transparency of 0.3
        // either.
        QVERIFY(spec.fromVariantMap({{QStringLiteral("spec"), QVariantList {0.5, 0.5, 0.5, 0.1}}}));
        QCOMPARE(spec.getSpecular(), Color4(0.5f, 0.5f, 0.5f, 1.0f));
        QCOMPARE(spec.getTransparency(), 0.3f);
        // A map with nothing but an ID has nothing to apply, which the result reports as false.
        QVERIFY(!spec.fromVariantMap({{QStringLiteral("ID"), QStringLiteral("x")}}));
    }

    void equalsAndAssign()
    {
        Material a(nullptr, QStringLiteral("a"), QStringLiteral("A"));
        Material b(nullptr, QStringLiteral("b"), QStringLiteral("B"));
        // Neither ID, name nor the texture's pixels count in equals(); the texture file name set
        // next does.
        b.setTexture(smallTexture());
        QVERIFY(a.equals(b));
        b.setTextureFile(QStringLiteral("wood.png"));
        QVERIFY(!a.equals(b));
        b.setSpecular(Color4(0.0f, 0.0f, 0.0f, 1.0f));
        // assign() brings over the look, with colours, texture and texture file, but leaves name
        // and ID as they were.
        a.assign(b);
        QVERIFY(a.equals(b));
        QVERIFY(a.hasTexture());
        QCOMPARE(a.getName(), QStringLiteral("A"));
        QCOMPARE(a.getID(), QStringLiteral("a"));
    }

    void xmlRoundTrip()
    {
        // The name holds characters that are markup in XML, so it only comes back whole if it is
        // escaped on writing.
        Material material(nullptr, QStringLiteral("own-id"), QStringLiteral("Brick & <red>"));
        material.setDiffuse(Color4(0.5f, 0.25f, 1.0f, 1.0f));
        material.setAmbient(Color4(0.1f, 0.2f, 0.3f, 1.0f));
        material.setSpecular(Color4(1.0f, 1.0f, 1.0f, 1.0f));
        material.setTransparency(0.123456789f);
        material.setShininess(0.3f);
        material.setTexture(smallTexture());

        // Colour parts are written as whole bytes, cut off rather than rounded: 0.5 × 255 = 127.5
        // becomes 127, and 0.25 × 255 = 63.75 becomes 63. Alpha and transparency keep six
        // decimals, so 0.123456789 is written as 0.123457 and its alpha as 0.876543.
        const QString text = writeXml(material, QStringLiteral("7"));
        QVERIFY(text.startsWith(QStringLiteral("<material ID=\"7\"")));
        QVERIFY(
            text.contains(QStringLiteral("<diff r=\"127\" b=\"255\" g=\"63\" a=\"0.876543\"/>")));
        QVERIFY(text.contains(QStringLiteral("<trans v=\"0.123457\"/>")));

        const std::unique_ptr<Material> read = readXml(text);
        QVERIFY(read);
        QCOMPARE(read->getID(), QStringLiteral("7"));
        QCOMPARE(read->getName(), material.getName());
        // The expected alpha is derived from the transparency read, as the two must agree after
        // reading. The colours are compared with the bytes written, 127 / 255 and not 0.5, since
        // the cut-off part is lost.
        const float alpha = 1.0f - read->getTransparency();
        QCOMPARE(read->getDiffuse(), Color4(127 / 255.0f, 63 / 255.0f, 1.0f, alpha));
        QCOMPARE(read->getAmbient().a, alpha);
        QCOMPARE(read->getSpecular().a, alpha);
        QVERIFY(qAbs(read->getTransparency() - 0.123457f) < 1e-6f);
        QCOMPARE(read->getShininess(), 0.3f);
        QVERIFY(read->hasTexture());
        // Both images are brought to one format first, so that only the pixel colours decide.
        QCOMPARE(read->getTexture().toImage().convertToFormat(QImage::Format_RGB32),
            smallTexture().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void namesXmlCannotCarryAreWrittenWithoutTheirBadCharacters()
    {
        // Written to a file, a character XML cannot carry fails the whole write.
        const Material material(
            nullptr, QStringLiteral("id"), QStringLiteral("Beton\x01 C25") + QChar(0xFFFE));
        // The writer works on a device here, not on a string as in writeXml(). The name carries
        // U+0001 and U+FFFE, and the ID gets U+0002.
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&file);
        domainGeometry3D::writeMaterialXml(QStringLiteral("7\x02"), material, writer);
        QVERIFY(!writer.hasError());
        const std::unique_ptr<Material> read = readXml(QString::fromUtf8(file.data()));
        QVERIFY(read);
        // Only the bad characters go; the space after the first one stays.
        QCOMPARE(read->getName(), QStringLiteral("Beton C25"));
        QCOMPARE(read->getID(), QStringLiteral("7"));
    }

    void xmlReadingEdges()
    {
        // Elements before "material" change nothing; none without "material".
        QVERIFY(!readXml(QStringLiteral("<root><trans v=\"0.5\"/></root>")));
        // The same document has values before, inside and after the material. Only the inner
        // shininess counts: transparency stays 0 instead of 0.5, and 0.7 is not replaced by the
        // later 0.1.
        std::unique_ptr<Material> late = readXml(QStringLiteral(
            "<root><trans v=\"0.5\"/><material name=\"m\"><shin v=\"0.7\"/></material>"
            "<shin v=\"0.1\"/></root>"));
        QVERIFY(late);
        // Without an ID attribute the material still gets an ID of its own.
        QVERIFY(!late->getID().isEmpty());
        QCOMPARE(late->getTransparency(), 0.0f);
        QCOMPARE(late->getShininess(), 0.7f);

        // A texture that cannot be decoded leaves none.
        std::unique_ptr<Material> broken = readXml(QStringLiteral(
            "<material ID=\"b\"><tex>00ff12</tex><texfile>x.png</texfile></material>"));
        // The texture text is valid hex, three bytes, but no image. The material is read all the
        // same.
        QVERIFY(broken);
        QVERIFY(!broken->hasTexture());
        QCOMPARE(broken->getTextureId(), 0u);
        QVERIFY(!broken->setTextureData(QByteArray("nonsense"), "png"));
    }

    void texturesBeyondTheSizeLimitAreRefused_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        // The limit is inclusive and holds for width and height separately. The other side is 1
        // pixel, which keeps the images small.
        QTest::newRow("8192 wide") << QSize(8192, 1) << true;
        QTest::newRow("8193 wide") << QSize(8193, 1) << false;
        QTest::newRow("8193 high") << QSize(1, 8193) << false;
    }

    void texturesBeyondTheSizeLimitAreRefused()
    {
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The texture goes into the XML as the hex digits of a whole PNG file.
        QVERIFY(image.save(&buffer, "PNG"));
        const QString text
            = QStringLiteral("<material ID=\"t\" name=\"wall\"><tex>%1</tex></material>")
                  .arg(QString::fromLatin1(png.toHex()));
        // Has to be announced before reading. Qt Test fails the test if the message does not come,
        // so this also checks that the warning names the material and the limit.
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("'wall'.*8192")));
        const std::unique_ptr<Material> read = readXml(text);
        // A refused texture costs only the texture, not the material.
        QVERIFY(read);
        QCOMPARE(read->hasTexture(), taken);
        if (taken)
            QCOMPARE(read->getTexture().size(), size);
    }

    void coloursReadFromFilesAndMapsStayInRange_data()
    {
        QTest::addColumn<QString>("number");
        // Fits a double but not a float, whose largest value is about 3.4e38.
        QTest::newRow("huge") << QStringLiteral("1e40");
        QTest::newRow("nan") << QStringLiteral("nan");
        QTest::newRow("inf") << QStringLiteral("inf");
        QTest::newRow("above") << QStringLiteral("300");
        QTest::newRow("negative") << QStringLiteral("-7");
    }

    void coloursReadFromFilesAndMapsStayInRange()
    {
        QFETCH(QString, number);
        const auto inRange = [](const Color4& colour) {
            for (const float component : {colour.r, colour.g, colour.b, colour.a}) {
                // Written as a negation so that NaN fails: every comparison with NaN is false, and
                // a plain test for "too small or too large" would let it through.
                if (!(component >= 0.0f && component <= 1.0f))
                    return false;
            }
            return true;
        };
        // The number is also used as the transparency, so the alpha of the colours is put to the
        // test along with their other parts.
        const std::unique_ptr<Material> read = readXml(QStringLiteral(
            "<material ID=\"c\"><trans v=\"%1\"/><diff r=\"%1\" g=\"%1\" b=\"%1\"/>"
            "<amb r=\"%1\" g=\"0\" b=\"0\"/><spec r=\"0\" g=\"%1\" b=\"0\"/></material>")
                                                           .arg(number));
        QVERIFY(read);
        QVERIFY(inRange(read->getDiffuse()));
        QVERIFY(inRange(read->getAmbient()));
        QVERIFY(inRange(read->getSpecular()));
        QVERIFY(read->getTransparency() >= 0.0f && read->getTransparency() <= 1.0f);
        // What is written back stays in 0 to 255.
        const QString written = writeXml(*read, QStringLiteral("c"));
        // The ID passed to writeXml() has no minus sign that could trip this check.
        QVERIFY(!written.contains(QLatin1Char('-')));
        QVERIFY(!written.contains(QStringLiteral("nan")));

        Material mapped(nullptr);
        const double value = number.toDouble();
        QVERIFY(mapped.fromVariantMap({{QStringLiteral("tran"), value},
            {QStringLiteral("diff"), QVariantList {value, value, value}},
            {QStringLiteral("ambi"), QVariantList {value, 0.0, 0.0}},
            {QStringLiteral("spec"), QVariantList {0.0, value, 0.0}}}));
        QVERIFY(inRange(mapped.getDiffuse()));
        QVERIFY(inRange(mapped.getAmbient()));
        QVERIFY(inRange(mapped.getSpecular()));
    }

    void renderTexture()
    {
        Material material(nullptr);
        // Without a render back end no texture is made.
        material.setTexture(smallTexture());
        QCOMPARE(material.getTextureId(), 0u);

        // Creating the back end is enough to put it in use. Declared after the material, it is
        // destroyed first; by then the material has given up its texture.
        TextureBackend backend;
        material.setTexture(smallTexture());
        QCOMPARE(material.getTextureId(), 1u);
        QCOMPARE(renderMaterial(material.getRenderMaterial()).texture, 1u);
        QCOMPARE(backend.lastSize, QSize(2, 2));
        QCOMPARE(backend.lastFilter, 1);
        QVERIFY(backend.lastMipmaps);
        // Rows from the bottom up, each pixel R, G, B, opaque A.
        QCOMPARE(backend.lastPixels,
            QByteArray::fromHex("0000ffff"
                                "ffffffff"
                                "ff0000ff"
                                "00ff00ff"));

        // An empty pixmap removes the texture: the back end is told to delete handle 1, and both
        // the material and its lit entry fall back to 0.
        material.setTexture(QPixmap());
        QCOMPARE(backend.deleted, QList<quint32> {1u});
        QCOMPARE(material.getTextureId(), 0u);
        QCOMPARE(renderMaterial(material.getRenderMaterial()).texture, 0u);
    }
};

VELMAR_TEST(TestMaterial)
#include "tst_material.moc"
