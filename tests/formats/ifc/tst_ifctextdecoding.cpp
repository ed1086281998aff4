/*
 * Parses a few rows that carry the same raw text as property name, property value and style name,
 * lets the factory build a property and a material from them, and checks that each comes out
 * decoded exactly once. The singletons and the parser's log are reset around each row.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>

#include <ifcparse/entity.h>
#include <ifcparse/logger.h>

#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelIFC::Factory;
using datamodelIFC::IfcParseWrapper;

using testSupport::parseIfcData;

// Texts, values and styles of the importer's factory read from small hand-written files.
class TestIfcTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        IfcParse::Logger::clear();
    }
    void cleanup()
    {
        testSupport::resetSingletons();
        IfcParse::Logger::clear();
    }

    // The parsing layer decodes the escapes of a text; what it hands out is taken as it is, so a
    // decoded text that holds a backslash sequence keeps it.
    void textsAreDecodedOnce_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("shift escape") << QByteArray("M\\S\\|ller") << QStringLiteral("M\u00FCller");
        // The file holds doubled backslashes, which decode to C:\S\Data. That result contains
        // \S\D, so a second decoding would take it for a shift escape and change the text.
        QTest::newRow("escaped backslashes") << QByteArray("C:\\\\S\\\\Data")
                                             << QStringLiteral("C:\\S\\Data");
    }
    void textsAreDecodedOnce()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        QTemporaryDir dir;
        IfcParseWrapper wrapper;
        QVERIFY(parseIfcData(wrapper, dir,
            "#1=IFCPROPERTYSINGLEVALUE('" + raw + "',$,IFCLABEL('" + raw + "'),$);\n"
            "#2=IFCCOLOURRGB($,1.,0.,0.);\n#3=IFCSURFACESTYLESHADING(#2,$);\n"
            "#4=IFCSURFACESTYLE('" + raw + "',.BOTH.,(#3));"));
        Factory factory;
        // The caller owns the returned property.
        const std::unique_ptr<model::IProperty> property(
            factory.createPropertyFromIfcSimpleProperty(wrapper.getEntity(1), QString()));
        QVERIFY(property);
        QCOMPARE(property->getPropertyTypeKey().getName(), text);
        QCOMPARE(property->getValue().toString(), text);
        const domainGeometry3D::Material* material
            = factory.createMaterialFromIfcSurfaceStyle(wrapper.getEntity(4));
        // The name is copied out before the model is deleted, and compared afterwards, because a
        // failing QCOMPARE returns at once and would skip the delete.
        const QString materialName = material ? material->getName() : QString();
        delete factory.model;
        QCOMPARE(materialName, text);
    }
};

VELMAR_TEST(TestIfcTextDecoding)
#include "tst_ifctextdecoding.moc"
