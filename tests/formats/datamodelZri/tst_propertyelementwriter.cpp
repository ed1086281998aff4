/*
 * Compares property elements written as bytes with those that model::writeProperty sends through a
 * QXmlStreamWriter. Each row describes one property, whose value is taken twice from a
 * PropertyElementWriter and written twice to an XmlBytesWriter. streamBytes writes the same
 * property twice through Qt with the same mapper, nesting and indentation, and the two byte arrays
 * must be equal. The expected text is thus made at run time, so a change to model::writeProperty
 * moves the expectation with it.
 */
#include <datamodelZri/propertyelementwriter.h>
#include <datamodelZri/xmlbyteswriter.h>

#include <model/domainmask.h>
#include <model/idmapping.h>
#include <model/property.h>
#include <model/propertysections.h>
#include <model/propertytype.h>

#include <basic/serializable.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDate>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using datamodelZri::PropertyElementWriter;
using datamodelZri::XmlBytesWriter;

namespace {

// Shared by both sides: the stream writer gets this deep by opening elements, the bytes writer is
// told the number. With two spaces a level, a property starts after six spaces.
const int depth = 3;

// The bytes the stream writer gives for the value written twice by model::writeProperty below
// depth elements, from the '>' of the innermost on.
QByteArray streamBytes(
    const model::IdIndexMapper& mapper, const model::IProperty& value, const QString& objectId)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    for (int i = 0; i < depth; ++i)
        writer.writeStartElement(QStringLiteral("outer"));
    // The innermost start tag still lacks its '>', because attributes could follow. The position
    // is therefore where that '>' will land, and adding 1 leaves it out of the result.
    const qint64 start = buffer.pos() + 1;
    model::writeProperty(writer, mapper, &value, objectId);
    model::writeProperty(writer, mapper, &value, objectId);
    // The outer elements are never closed, so the buffer ends with the second property and no end
    // tags have to be cut off.
    return buffer.data().mid(int(start));
}

} // namespace

class TestPropertyElementWriter : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each data row, so a row does not see singleton state that an
    // earlier row left behind.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The second element takes the attributes formatted for the first.
    void writesThePropertyElementsOfTheStreamWriter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("ifcType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("objectId");
        const int text = model::DataTypeString;
        const int reference = model::DataTypeIDREF;
        QTest::newRow("markup and line ends") << "Name" << text << ""
                                              << "" << QVariant("A & <B> \"c\"\t\n\r'd'") << "wall";
        // U+0001, U+000B and U+FFFE, with ordinary letters between them that have to survive.
        QTest::newRow("characters XML cannot hold")
            << "Note" << text << ""
            << "" << QVariant(QString::fromUtf8("\x01x\x0By\xEF\xBF\xBE")) << "wall";
        // The sum is not exactly 0.3 as a double, so a number form with other digits than the
        // model's shows up as a difference.
        QTest::newRow("number with unit and IFC type")
            << "Length" << int(model::DataTypeDouble) << "m"
            << "IfcLengthMeasure" << QVariant(0.1 + 0.2) << "slab";
        QTest::newRow("integer") << "Count" << int(model::DataTypeInt) << ""
                                 << "" << QVariant(42) << "slab";
        QTest::newRow("flag") << "Load bearing" << int(model::DataTypeBoolean) << ""
                              << "" << QVariant(true) << "slab";
        QTest::newRow("date") << "Built" << int(model::DataTypeDate) << ""
                              << "" << QVariant(QDate(2026, 12, 29)) << "slab";
        QTest::newRow("empty text") << "Owner" << text << ""
                                    << "" << QVariant(QString()) << "wall";
        QTest::newRow("name and unit to escape") << "Width & <depth>" << text << "\"mm\""
                                                 << "" << QVariant("x") << "wall";
        // The literal is split after \xA4 because a hex escape takes in the hex digits that follow
        // it, and the c of "che" would become part of the escape.
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("Fl\xC3\xA4"
                                 "che")
            << text << ""
            << "" << QVariant(QString::fromUtf8("W\xC3\xA4nde \xE2\x82\xAC \xF0\x9D\x84\x9E"))
            << "wall";
        QTest::newRow("identifier") << "Host" << reference << ""
                                    << "" << QVariant("slab") << "wall";
        // Neither the value nor the object is among the ids given to the mapper, so both lookups
        // take the path for an unknown id.
        QTest::newRow("identifier not in the document")
            << "Host" << reference << ""
            << "" << QVariant("elsewhere") << "unnumbered";
        // Two known ids, an empty part between two semicolons and an unknown id in one value.
        QTest::newRow("multi-part identifiers") << "zriLinks" << reference << ""
                                                << "" << QVariant("wall;slab;;elsewhere") << "wall";
        QTest::newRow("multi-part identifier of one part") << "zriLinks" << reference << ""
                                                           << "" << QVariant("slab") << "wall";
        // A semicolon in a value of text type, to set against the reference rows above where it
        // separates ids.
        QTest::newRow("multi-part name of a text") << "zriNote" << text << ""
                                                   << "" << QVariant("a;b") << "wall";
        QTest::newRow("unknown datatype") << "zriParts" << int(model::DataTypeUnknown) << ""
                                          << "" << QVariant("1 & 2;3") << "wall";
    }
    void writesThePropertyElementsOfTheStreamWriter()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, unit);
        QFETCH(QString, ifcType);
        QFETCH(QVariant, value);
        QFETCH(QString, objectId);
        model::IdIndexMapper mapper;
        // Called for the effect on the mapper, not for the result. The rows rely on "wall" and
        // "slab" being given here and on "elsewhere" and "unnumbered" being left out.
        mapper.getIndex(QStringLiteral("wall"));
        mapper.getIndex(QStringLiteral("slab"));
        // The unknown type takes the branch that creates the property from text with a type name;
        // the other rows pass the typed value. Either result is owned by the pointer.
        const std::unique_ptr<model::IProperty> property(dataType == model::DataTypeUnknown
                ? model::PropertyType::createPropertyFromText(name, QStringLiteral("xs:token"),
                    model::DomainGeometry, unit, true, value.toString())
                : model::PropertyType::createTypedProperty(
                    name, dataType, model::DomainGeometry, unit, true, value));
        // QVERIFY leaves the function on failure, so a null property is not dereferenced below.
        QVERIFY(property);
        if (!ifcType.isEmpty())
            property->getPropertyType()->setIfcType(ifcType);

        PropertyElementWriter elements(mapper);
        // The bytes side gets the finished index text, while streamBytes passes the plain object
        // id and leaves the lookup to model::writeProperty.
        const QString refId = basic::xmlSafeText(mapper.indexText(objectId));
        // Both values are taken before either is written, so the first has to stay usable after
        // the second take.
        const PropertyElementWriter::Value first = elements.take(*property);
        const PropertyElementWriter::Value second = elements.take(*property);
        // Depth, formatting and indentation must repeat the settings in streamBytes, or the
        // comparison fails on white space alone.
        XmlBytesWriter writer(depth, true, 2);
        elements.write(writer, first, refId);
        elements.write(writer, second, refId);
        QCOMPARE(writer.bytes(), streamBytes(mapper, *property, objectId));
        // Holds for the row with characters XML cannot hold as well: they must be dealt with
        // before they reach the writer.
        QVERIFY(!writer.hasEncodingError());
    }
};

VELMAR_TEST(TestPropertyElementWriter)
#include "tst_propertyelementwriter.moc"
