#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zrinames.h>
#include <datamodelZri/zripropertysectionreader.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriPropertySectionReader;

namespace {

class RecordedProgress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString& text) override { lines << text; }
    void error(const QString& text) override { errors << text; }
    void status(const QString& text) override { statuses << text; }
    bool isCanceled() const override { return cancel; }

    QStringList lines;
    QStringList errors;
    QStringList statuses;
    QList<double> fractions;
    bool cancel = false;
};

// An import in progress: the driver as the context of the section readers, its factory with a
// model that holds the objects "wall", "slab" and "door" (the door left out by the object
// section), and the file's mapping of reference numbers 1 to 3 to them.
struct ReadContext
{
    ReadContext()
    {
        driver.setProgress(&progress);
        driver.setFactory(&factory);
        factory.setObjectProvider(&driver);
        factory.initModel();
        domainGeometry3D::GeometricContainer* top
            = factory.createContainer(nullptr, "top", "Top", false, {});
        for (const char* id : {"wall", "slab", "door"})
            factory.createGenericObject(top, QString::fromLatin1(id), QString::fromLatin1(id));
        driver.skipObject("door");
        driver.idMapping() = {{"1", "wall"}, {"2", "slab"}, {"3", "door"}};
        model.reset(factory.model);
    }
    ~ReadContext()
    {
        factory.model = nullptr;
        factory.setObjectProvider(nullptr);
    }

    // Reads the section at the start of the text; the stream is left where the reader stopped.
    void read(const QString& xml)
    {
        stream = std::make_unique<QXmlStreamReader>(xml);
        stream->readNextStartElement();
        ZriPropertySectionReader().readPropertySection(
            driver, *stream, stream->attributes().value(datamodelZri::names::version).toString());
    }

    const model::IProperty* value(const QString& id, const QString& name, int dataType) const
    {
        return model->getRepository()->getProperty(id, name, dataType);
    }
    int valueCount(const QString& id) const
    {
        QVector<model::IProperty*> values;
        model->getRepository()->getProperties(id, values);
        return values.size();
    }

    RecordedProgress progress;
    DataZri driver {nullptr};
    FactoryBase factory;
    std::unique_ptr<domainGeometry3D::Model> model;
    std::unique_ptr<QXmlStreamReader> stream;
};

} // namespace

class TestZriPropertySection : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void instancesAreSharedAndHandedInSetOrder()
    {
        ReadContext context;
        context.read(QStringLiteral(
            "<propertySection version=\"1.7\">"
            "<propSet refID=\"2\">1</propSet>"
            "<propInst nr=\"1\" name=\"Name\" datatype=\"xs:string\">Concrete</propInst>"
            "<propInst nr=\"2\" name=\"Area\" datatype=\"xs:double\" unit=\"m2\">12.5</propInst>"
            "<propInst nr=\"3\" name=\"Count\" datatype=\"xs:long\">4294967296</propInst>"
            "<propInst nr=\"4\" name=\"Host\" datatype=\"xs:IDREF\">2</propInst>"
            "<propInst nr=\"5\" name=\"zriHosts\" datatype=\"xs:IDREF\"><val>1</val><val>2</val>"
            "</propInst>"
            "<propInst nr=\"6\" name=\"Bearing\" datatype=\"xs:boolean\">true</propInst>"
            "<propInst nr=\"7\" name=\"Name\" datatype=\"xs:string\">Brick</propInst>"
            "<propSet refID=\"1\">2  7 3\n4 5 6 99</propSet>"
            "<propSet refID=\"2\">7 1 2</propSet>"
            "<propSet refID=\"3\">1</propSet>"
            "</propertySection><after/>"));
        QVERIFY(!context.stream->hasError());
        QVERIFY(context.stream->isEndElement());
        QCOMPARE(context.stream->name(), QLatin1String("propertySection"));

        QCOMPARE(context.value("wall", "Name", model::DataTypeString)->toString(), "Brick");
        const model::IProperty* area = context.value("wall", "Area", model::DataTypeDouble);
        QCOMPARE(area->getValue().toDouble(), 12.5);
        QCOMPARE(area->getUnit(), QStringLiteral("m2"));
        QCOMPARE(context.value("wall", "Count", model::DataTypeLong)->getValue().toLongLong(),
            Q_INT64_C(4294967296));
        QCOMPARE(context.value("wall", "Host", model::DataTypeIDREF)->toString(), "slab");
        QCOMPARE(context.value("wall", "zriHosts", model::DataTypeIDREF)->toString(), "wall;slab");
        QCOMPARE(context.value("wall", "Bearing", model::DataTypeBoolean)->toString(), "true");
        // The set before the instances found none; the later one of the slab holds two names,
        // and the last one handed wins.
        QCOMPARE(context.valueCount("slab"), 2);
        QCOMPARE(context.value("slab", "Name", model::DataTypeString)->toString(), "Concrete");
        // The door was left out by the object section.
        QCOMPARE(context.valueCount("door"), 0);
        QVERIFY(context.progress.lines.contains(
            "[] 'propertySection' with 7 instances and 4 sets read."));
        QVERIFY(context.progress.errors.join('\n').contains("2 properties"));
    }

    void versionSelectsTheForm_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("instances");
        QTest::newRow("1.7") << "1.7" << true;
        QTest::newRow("2.0") << "2.0" << true;
        // Text order: 1.10 sorts below 1.7.
        QTest::newRow("1.10") << "1.10" << false;
        QTest::newRow("1.3") << "1.3" << false;
        QTest::newRow("none") << QString() << false;
    }

    void versionSelectsTheForm()
    {
        QFETCH(QString, version);
        QFETCH(bool, instances);
        ReadContext context;
        const QString attribute
            = version.isNull() ? QString() : QStringLiteral(" version=\"%1\"").arg(version);
        context.read(
            QStringLiteral("<propertySection%1>"
                           "<propInst nr=\"1\" name=\"A\" datatype=\"xs:int\">7</propInst>"
                           "<propSet refID=\"1\">1</propSet>"
                           "<property refID=\"2\" name=\"B\" datatype=\"xs:int\">8</property>"
                           "</propertySection>")
                .arg(attribute));
        QVERIFY(!context.stream->hasError());
        QCOMPARE(context.valueCount("wall"), instances ? 1 : 0);
        QCOMPARE(context.valueCount("slab"), instances ? 0 : 1);
    }

    void propertiesFollowTheirDatatype_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int formula")
            << "xs:int"
            << "=SUM" << int(model::DataTypeInt) << QVariant(QStringLiteral("=SUM"));
        QTest::newRow("int letters") << "xs:int"
                                     << "12abc" << int(model::DataTypeInt) << QVariant(0);
        QTest::newRow("double letters") << "xs:double"
                                        << "x1" << int(model::DataTypeDouble) << QVariant(0.0);
        QTest::newRow("long") << "xs:long"
                              << "-9000000000" << int(model::DataTypeLong)
                              << QVariant(Q_INT64_C(-9000000000));
        QTest::newRow("date") << "xs:date"
                              << "2011-11-21" << int(model::DataTypeDate)
                              << QVariant(QDate(2011, 11, 21));
        QTest::newRow("boolean from text")
            << "xs:boolean"
            << "1" << int(model::DataTypeBoolean) << QVariant(QStringLiteral("true"));
        QTest::newRow("ID mapped")
            << "xs:ID"
            << "2" << int(model::DataTypeID) << QVariant(QStringLiteral("slab"));
        QTest::newRow("unknown datatype")
            << "ifc:label"
            << "a &amp; b" << int(model::DataTypeUnknown) << QVariant(QStringLiteral("a & b"));
    }

    void propertiesFollowTheirDatatype()
    {
        QFETCH(QString, dataType);
        QFETCH(QString, content);
        QFETCH(int, storedType);
        QFETCH(QVariant, value);
        ReadContext context;
        context.read(QStringLiteral("<propertySection version=\"1.3\"><!-- comment -->"
                                    "<property refID=\"1\" name=\"P\" datatype=\"%1\">%2</property>"
                                    "</propertySection>")
                         .arg(dataType, content));
        QVERIFY(!context.stream->hasError());
        const model::IProperty* property = context.value("wall", "P", storedType);
        QVERIFY(property);
        if (value.type() == QVariant::String)
            QCOMPARE(property->toString(), value.toString());
        else
            QCOMPARE(property->getValue(), value);
        if (storedType == model::DataTypeUnknown)
            QCOMPARE(property->getDataTypeText(), dataType);
        QVERIFY(context.progress.lines.contains("[] 'propertySection' read."));
    }

    // What a section cannot store is passed over and counted; the rest of the section reads.
    void unusableEntriesAreSkipped_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("entries");
        QTest::newRow("owner not in the document")
            << "1.3"
            << "<property refID=\"ghost\" name=\"A\" datatype=\"xs:int\">1</property>";
        QTest::newRow("property without name")
            << "1.3"
            << "<property refID=\"1\" datatype=\"xs:int\">1</property>";
        QTest::newRow("set of an unknown owner")
            << "1.7"
            << "<propInst nr=\"1\" name=\"A\" datatype=\"xs:int\">1</propInst>"
               "<propSet refID=\"ghost\">1</propSet>";
        QTest::newRow("set naming no instance") << "1.7"
                                                << "<propSet refID=\"1\">4 x</propSet>";
        QTest::newRow("instance without name")
            << "1.7"
            << "<propInst nr=\"1\" datatype=\"xs:int\">1</propInst><propSet "
               "refID=\"1\">1</propSet>";
    }

    void unusableEntriesAreSkipped()
    {
        QFETCH(QString, version);
        QFETCH(QString, entries);
        ReadContext context;
        context.read(
            QStringLiteral("<propertySection version=\"%1\">%2"
                           "<propInst nr=\"9\" name=\"Ok\" datatype=\"xs:int\">5</propInst>"
                           "<propSet refID=\"2\">9</propSet>"
                           "<property refID=\"2\" name=\"Ok\" datatype=\"xs:int\">5</property>"
                           "</propertySection>")
                .arg(version, entries));
        QVERIFY(!context.stream->hasError());
        QCOMPARE(context.valueCount("wall"), 0);
        QVERIFY(!context.model->getRepository()->getObject("ghost"));
        QCOMPARE(context.value("slab", "Ok", model::DataTypeInt)->getValue(), QVariant(5));
        QCOMPARE(context.progress.errors.size(), 1);
        QVERIFY(context.progress.errors.first().contains("skipped"));
    }

    void brokenSectionsStopWithTheStreamError_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("ends in an instance")
            << "<propertySection version=\"1.7\"><propInst nr=\"1\" name=\"A\" datatype=\"xs:int\">"
            << false;
        QTest::newRow("ends in a set")
            << "<propertySection version=\"1.7\"><propInst nr=\"1\" name=\"A\" datatype=\"xs:int\">"
               "1</propInst><propSet refID=\"1\">1"
            << false;
        QTest::newRow("ends in a property")
            << "<propertySection><property refID=\"1\" name=\"A\" datatype=\"xs:int\"><val>"
            << false;
        QTest::newRow("ends in the section") << "<propertySection version=\"1.7\">" << false;
        QTest::newRow("cancelled")
            << "<propertySection><property refID=\"1\" name=\"A\" datatype=\"xs:int\">1"
               "</property></propertySection>"
            << true;
    }

    void brokenSectionsStopWithTheStreamError()
    {
        QFETCH(QString, xml);
        QFETCH(bool, cancel);
        ReadContext context;
        context.progress.cancel = cancel;
        context.read(xml);
        QVERIFY(context.stream->hasError());
        if (cancel)
            QCOMPARE(context.stream->errorString(), QStringLiteral("Aborted"));
        QCOMPARE(context.valueCount("wall"), 0);
    }

    void readsNothingOffTheSectionStart()
    {
        ReadContext context;
        context.read(
            QStringLiteral("<property refID=\"1\" name=\"A\" datatype=\"xs:int\">1</property>"));
        QCOMPARE(context.valueCount("wall"), 0);
        QCOMPARE(context.stream->name(), QLatin1String("property"));
        QVERIFY(context.stream->isStartElement());
    }
};

VELMAR_TEST(TestZriPropertySection)

#include "tst_zripropertysection.moc"
