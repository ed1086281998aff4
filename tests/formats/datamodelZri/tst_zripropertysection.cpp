/*
 * Feeds property sections as XML text to the section reader and lets the section writer serialise
 * small models, then compares stored values, progress messages and exact output. ReadContext
 * carries the reader tests and WriteContext the writer tests; the round trips join the two sides
 * by reading what one WriteContext wrote into the model of a second. Reference numbers tie the
 * sides together: the reader resolves them through the driver's identifier mapping, the writer
 * takes them from an index mapper, and idMapping() turns the one into the other. FixedProvider
 * supplies values of a chosen priority, so that tests can set several sources against each other.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zrinames.h>
#include <datamodelZri/zripropertysectionreader.h>
#include <datamodelZri/zripropertysectionwriter.h>
#include <datamodelZri/zriwriter.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/exportoptions.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/idmapping.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/propertytypetree.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <modelTestSupport/typeprovider.h>

#include "../../bim/testbimproject.h"

#include "zritestdocument.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <malloc.h>
#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriPropertySectionReader;

namespace {

// An import in progress: the driver as the context of the section readers, its factory with a
// model that holds the objects "wall", "slab" and "door" (the door left out by the object
// section), and the file's mapping of reference numbers 1 to 3 to them.
struct ReadContext
{
    // Driver and factory point at each other, and the factory builds the model that the reader
    // later stores into. The objects are made before the mapping is filled, so a section can be
    // read as soon as the constructor returns.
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
        // The door does exist in the model, so a door without values after a read shows that the
        // skip mark is respected, not that the object was missing.
        driver.skipObject("door");
        // Keys are the numbers as text, as they stand in refID attributes: refID="2" leads to
        // "slab". A reference such as "ghost" has no entry and counts as an unknown owner.
        driver.idMapping() = {{"1", "wall"}, {"2", "slab"}, {"3", "door"}};
        // From here on factory.model and this member point at the same object; the unique_ptr is
        // the one that deletes it.
        model.reset(factory.model);
    }
    ~ReadContext()
    {
        // The body runs before the members are destroyed, and they go in reverse order: stream,
        // model, factory, driver, progress. Clearing the pointer here keeps the factory from
        // holding a model that was deleted just before it.
        factory.model = nullptr;
        factory.setObjectProvider(nullptr);
    }

    // Reads the section at the start of the text; the stream is left where the reader stopped.
    void read(const QString& xml)
    {
        // Kept as a member so that a test can still ask for the error state and the token the
        // reader stopped on.
        stream = std::make_unique<QXmlStreamReader>(xml);
        stream->readNextStartElement();
        // The reader is entered with the stream on the section's start tag, and the version has to
        // be taken from that tag. A missing attribute arrives as an empty string.
        ZriPropertySectionReader().readPropertySection(
            driver, *stream, stream->attributes().value(datamodelZri::names::version).toString());
    }

    // Looks up by name and data type together, so one name can hold a value under each of two
    // types. The result is null if the object has no such value.
    const model::IProperty* value(const QString& id, const QString& name, int dataType) const
    {
        return model->getRepository()->getProperty(id, name, dataType);
    }
    int valueCount(const QString& id) const
    {
        // The repository fills the vector, so the count covers the values stored under the
        // identifier, whatever their names and types.
        QVector<model::IProperty*> values;
        model->getRepository()->getProperties(id, values);
        return values.size();
    }

    // Declared ahead of driver and factory, so it is destroyed after them and the driver's pointer
    // to it stays valid for their whole life.
    testSupport::RecordingProgress progress;
    DataZri driver {nullptr};
    FactoryBase factory;
    // Shares its object with factory.model until the destructor clears that pointer; see there for
    // the order.
    std::unique_ptr<domainGeometry3D::Model> model;
    std::unique_ptr<QXmlStreamReader> stream;
};

// Stands in for the object section reader: a container per root container and a generic
// element per child, each under its identifier as the driver maps it; "door" is left out; the
// property section is read by its reader.
bool readObjectSection(DataZri& driver, QXmlStreamReader& reader)
{
    // The root container currently open, or null between root containers. Start tags met while it
    // is null create no object.
    model::IContainer* parent = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        // The one way to report success. Reaching the end of the stream, or a stream error,
        // without this end tag leaves the loop and returns false.
        if (reader.isEndElement() && reader.name() == datamodelZri::names::objectSection)
            return true;
        if (reader.isEndElement() && reader.name() == datamodelZri::names::rootContainer)
            parent = nullptr;
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // The driver puts the import namespace in front, so with "ns" the reference to the wall
        // becomes "ns::wall".
        const QString id = driver.objectId(attributes.value(datamodelZri::names::id));
        const QString name = attributes.value(datamodelZri::names::name).toString();
        if (reader.name() == datamodelZri::names::rootContainer) {
            // A null parent makes it a container at the top level. It becomes the parent of the
            // start tags that follow until its end tag.
            parent = driver.factory()->createContainer(nullptr, id, name, false, {});
        } else if (reader.name() == datamodelZri::names::propertySection) {
            // This has to be tested before the branches below, or a section inside a root
            // container would be made into an object. The section reader stops on the section's
            // end tag, so the loop goes on with what follows it.
            ZriPropertySectionReader().readPropertySection(
                driver, reader, attributes.value(datamodelZri::names::version).toString());
        } else if (id.endsWith(QLatin1String("door"))) {
            // Compared by ending because the identifier may carry the namespace, as in "ns::door".
            driver.skipObject(id);
        } else if (parent) {
            driver.factory()->createGenericObject(parent, id, name);
        }
    }
    // The stream ran out or failed before the section was closed.
    return false;
}

// A provider of the given types that answers the values of a repository.
class FixedProvider : public modelTestSupport::TypeProvider
{
public:
    // The repository is borrowed and has to outlive the provider. The key list is handed to the
    // base class, and a value whose type is missing from it is not offered even if the repository
    // holds it.
    FixedProvider(const QString& name, int rank, const QList<model::PropertyTypeKey>& keys,
        model::Repository* values)
        : TypeProvider(keys)
        , m_name(name)
        , m_rank(rank)
        , m_values(values)
    {
    }
    QString getProviderName() const override { return m_name; }
    int getProviderRank() const override { return m_rank; }
    // The two flags are ignored and the bool pointer is never written through. A node that is not
    // an Element gives null, the same answer as for a value that is not there.
    model::IProperty* getProperty(
        model::IContainerObject* node, const QString& name, int dataType, bool, bool*) override
    {
        auto* element = dynamic_cast<model::Element*>(node);
        return element ? m_values->getProperty(element->getID(), name, dataType) : nullptr;
    }

private:
    QString m_name;
    int m_rank;
    model::Repository* m_values;
};

// A global project with one geometry model: a container "box" below the model's top container
// holding the elements "wall" and "slab", numbered 1 to 3 in the document ("wall", "slab",
// "box").
struct WriteContext
{
    // The initialisers depend on the order of the members: project comes first, the model is
    // created in it, and modelValues further down takes the repository of that model.
    WriteContext()
        : geometry(project.getDomainGeometry()->getProject())
        , model(project.getDomainGeometry()->createModel("M", true, QString(), QString()))
    {
        // The root container's first child is used as the parent, so the test objects sit one
        // level below it.
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        box = new domainGeometry3D::GeometricContainer(top, "box", "Box");
        // The constructor has already linked the box into the tree; entering it in the repository
        // is a step of its own. collectsElementsDepthFirst leaves that step out and still finds
        // its objects.
        model->getRepository()->addObject(box);
        for (const char* id : {"wall", "slab"}) {
            auto* element = new domainGeometry3D::GenericElement(
                box, QString::fromLatin1(id), QString::fromLatin1(id));
            model->getRepository()->addObject(element);
        }
        // Numbers are given out from 1 in the order in which identifiers are first asked for.
        // Asking here fixes wall 1, slab 2 and box 3, although the box comes before its children
        // in the tree; the expected texts and the round trips count on these numbers.
        for (const char* id : {"wall", "slab", "box"})
            mapper.getIndex(QString::fromLatin1(id));
        progressDelegate.setProgress(&progress);
        // The default is the model's own values; tests with several sources replace the list.
        options.propertyProviders = {&modelValues};
    }
    // The flag is set before clear() so that it is in force when the documents are removed. The
    // geometry and model pointers belong to the project and are not deleted here.
    ~WriteContext()
    {
        project.deletesDocuments = true;
        project.getDocumentModel()->clear();
    }

    // Stores the value and makes its type known to modelValues. Both are needed for the provider
    // to offer the value, so a test that fills the repository directly has to call addKey()
    // itself, as roundTrip() does for "Label".
    void setValue(const QString& id, const QString& name, int dataType, const QVariant& value,
        const QString& unit = QString())
    {
        model->getRepository()->setProperty(id,
            model::PropertyType::createTypedProperty(
                name, dataType, model::DomainGeometry, unit, true, value));
        addKey(model::PropertyTypeKey(name, dataType));
    }
    // Keeps the keys free of duplicates in the order of entry and hands the provider the whole
    // list again. The order of entry therefore differs from the key order the writer uses, which
    // modelListsTheValuesAsAskedOneByOne relies on.
    void addKey(const model::PropertyTypeKey& key)
    {
        if (!keys.contains(key))
            keys.append(key);
        modelValues.setTypes(keys);
    }

    // Chooses the instance form (version 1.7) or the per-property form (version 1.3). Text and
    // writer are new for each call, so one context can be written repeatedly and the results
    // compared. The writer's return value is dropped; a test that needs it makes its own writer.
    QString write(bool instances)
    {
        QString xml;
        QXmlStreamWriter stream(&xml);
        // With automatic formatting the stream writer puts a line break before each start tag,
        // which is why the expected texts begin with one.
        stream.setAutoFormatting(true);
        stream.setAutoFormattingIndent(2);
        datamodelZri::ZriPropertySectionWriter writer(
            stream, mapper, options, &project, progressDelegate);
        if (instances)
            writer.writeInstances({model}, false, false);
        else
            writer.writeProviderProperties({model}, false, false);
        return xml;
    }

    // The per-property section written into a file-like device below depth elements, from its
    // start tag on.
    QString writeOnDevice(int depth)
    {
        // A device instead of a string, since the writer can put its elements in as bytes there.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter stream(&buffer);
        stream.setAutoFormatting(true);
        stream.setAutoFormattingIndent(2);
        for (int i = 0; i < depth; ++i)
            stream.writeStartElement(QStringLiteral("outer"));
        // The stream writer holds back the ">" of the last start tag until something follows it.
        // The extra 1 skips that character, so the result begins with the line break before the
        // section. At depth 0 no tag is open and the text is taken from its first byte.
        const qint64 start = depth > 0 ? buffer.pos() + 1 : 0;
        datamodelZri::ZriPropertySectionWriter writer(
            stream, mapper, options, &project, progressDelegate);
        // QXmlStreamWriter does not tell how many elements are open, so the depth is passed along
        // for the indentation. The outer elements are never closed, and the text ends with the
        // section's end tag.
        writer.setSectionDepth(depth);
        writer.writeProviderProperties({model}, false, false);
        return QString::fromUtf8(buffer.data().mid(int(start)));
    }

    // The document's numbers as a reader's identifier mapping.
    model::IdMapping idMapping() const
    {
        // The mapper leads from identifier to number, while a reader needs the number's text to
        // find the identifier: wall with 1 becomes "1" with "wall".
        model::IdMapping mapping;
        for (auto index = mapper.indexes().cbegin(); index != mapper.indexes().cend(); ++index)
            mapping.insert(QString::number(index.value()), index.key());
        return mapping;
    }

    // Every value of the three objects as "id name##type = text [unit]", sorted.
    QStringList values() const
    {
        // Values stored under other identifiers, such as "other" in valuesWithoutObjectRoundTrip,
        // do not appear here and have to be checked on their own.
        QStringList texts;
        for (const char* id : {"wall", "slab", "box"}) {
            QVector<model::IProperty*> properties;
            model->getRepository()->getProperties(QString::fromLatin1(id), properties);
            for (const model::IProperty* property : properties) {
                texts << QStringLiteral("%1 %2 = %3 [%4]")
                             .arg(QString::fromLatin1(id), property->getKeyString(),
                                 property->toString(), property->getUnit());
            }
        }
        // Makes the comparison of two contexts independent of the order in which their
        // repositories list the values.
        texts.sort();
        return texts;
    }

    // Declared first and so destroyed last: the model, and the repository modelValues reads from,
    // belong to it.
    bimTestSupport::TestBimProject project;
    domainGeometry3D::Project* geometry;
    domainGeometry3D::Model* model;
    domainGeometry3D::GeometricContainer* box = nullptr;
    QList<model::PropertyTypeKey> keys;
    // Starts without types; addKey() supplies them. Its initialiser reads model, so it has to stay
    // below that member.
    FixedProvider modelValues {
        "Model", model::IPropertyProvider::RankModel, {}, model->getRepository()};
    // Asking for an identifier without a number gives it the next one, so even a lookup in a test
    // can extend the numbering.
    model::IdIndexMapper mapper;
    domainBim::ExportOptions options;
    testSupport::RecordingProgress progress;
    basic::IProgressDelegate progressDelegate;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestZriPropertySection : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Property types are looked up across the whole
    // process, as lookupByName() shows, so units or value counts of an earlier row could otherwise
    // reach the next one.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // An instance is defined once and given to an object by the numbers in its set. The section
    // mixes a set placed before the instances, irregular white space, an unknown number, a shared
    // name and a skipped owner, so each rule shows in the counts at the end.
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
        // The reader must stay on the section's own end tag. Had it read on, the second root
        // element <after/> would have put the stream into an error.
        QVERIFY(context.stream->isEndElement());
        QCOMPARE(context.stream->name(), QLatin1String("propertySection"));

        QCOMPARE(context.value("wall", "Name", model::DataTypeString)->toString(), "Brick");
        const model::IProperty* area = context.value("wall", "Area", model::DataTypeDouble);
        QCOMPARE(area->getValue().toDouble(), 12.5);
        QCOMPARE(area->getUnit(), QStringLiteral("m2"));
        // 4294967296 is 2 to the power of 32, so it would be lost if the value passed through 32
        // bits on its way.
        QCOMPARE(context.value("wall", "Count", model::DataTypeLong)->getValue().toLongLong(),
            Q_INT64_C(4294967296));
        // Identifier types hold reference numbers in the file and identifiers in the model: "2"
        // becomes "slab", and the two <val> entries 1 and 2 become "wall;slab".
        QCOMPARE(context.value("wall", "Host", model::DataTypeIDREF)->toString(), "slab");
        QCOMPARE(context.value("wall", "zriHosts", model::DataTypeIDREF)->toString(), "wall;slab");
        QCOMPARE(context.value("wall", "Bearing", model::DataTypeBoolean)->toString(), "true");
        // The set before the instances found none; the later one of the slab holds two names,
        // and the last one handed wins.
        QCOMPARE(context.valueCount("slab"), 2);
        QCOMPARE(context.value("slab", "Name", model::DataTypeString)->toString(), "Concrete");
        // The door was left out by the object section.
        QCOMPARE(context.valueCount("door"), 0);
        // All four sets count, including the one that found nothing and the one of the door. The
        // brackets are empty because no file is being imported.
        QVERIFY(context.progress.messages.contains(
            "[] 'propertySection' with 7 instances and 4 sets read."));
        // The two are the 1 in the first set, which was not defined yet at that point, and the 99
        // in the set of the wall. The value for the door is not among them.
        QVERIFY(context.progress.errors.join('\n').contains("2 properties"));
    }

    // Through the import driver: reference numbers of the document's mapping, the import
    // namespace, units and the objects left out.
    void importReadsTheSectionOfTheObjectSection()
    {
        // The objects come from readObjectSection, registered for the object section, and the
        // property section is reached from inside it.
        basic::ErrorCode result;
        FactoryBase factory;
        testSupport::RecordingProgress progress;
        DataZri driver(nullptr);
        // Has to be set before importFile(), which builds the identifiers with it.
        factory.options.nameSpace = "ns";
        driver.setSectionReader(datamodelZri::names::objectSection, readObjectSection);
        driver.importFile(result, &factory,
            testSupport::dataPath("formats/zrixml/properties-instances.zrixml"), &progress);
        // Taken over before the first check: a failing QCOMPARE returns from the test at once, and
        // the model is deleted then too.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        QCOMPARE(result.code, 1);
        const model::Repository* repository = model->getRepository();
        QCOMPARE(repository->getProperty("ns::site", "Name", model::DataTypeString)->toString(),
            QStringLiteral("Site"));
        // The object is found under its name with the namespace, but a reference stored as a value
        // comes back without it.
        QCOMPARE(repository->getProperty("ns::wall", "Host", model::DataTypeIDREF)->toString(),
            QStringLiteral("site"));
        const model::IProperty* width
            = repository->getProperty("ns::wall", "Width", model::DataTypeDouble);
        QCOMPARE(width->getValue().toDouble(), 900.0);
        QCOMPARE(width->getUnit(), QStringLiteral("mm"));
        QVERIFY(!repository->getProperty("ns::door", "Width", model::DataTypeDouble));
        QVERIFY(progress.messages.contains("[properties-instances.zrixml] 'propertySection' with 3 "
                                           "instances and 3 sets read."));
        QVERIFY(progress.errors.isEmpty());
    }

    void versionSelectsTheForm_data()
    {
        // The second column tells whether the section is read as instances and sets (true) or as
        // single property elements (false).
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("instances");
        QTest::newRow("1.7") << "1.7" << true;
        QTest::newRow("2.0") << "2.0" << true;
        // Text order: 1.10 sorts below 1.7.
        QTest::newRow("1.10") << "1.10" << false;
        QTest::newRow("1.3") << "1.3" << false;
        // A null string leaves the attribute out altogether, which selects the per-property form.
        QTest::newRow("none") << QString() << false;
    }

    // The section holds both forms at once, each for another object: the instance form gives a
    // value to the wall, the per-property form to the slab. Which of them ends up with a value
    // tells which form was read, and the elements of the other form must not cause an error.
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
        // The kind of the expected QVariant matters: a string is compared with the property's
        // text, anything else with its typed value.
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVariant>("value");
        // A text starting with "=" is kept as it stands, though the type is a number.
        QTest::newRow("int formula")
            << "xs:int"
            << "=SUM" << int(model::DataTypeInt) << QVariant(QStringLiteral("=SUM"));
        // The number is not cut out of the front: "12abc" gives 0 and not 12.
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
        // Expected as a string, so the row checks that "1" is shown as "true".
        QTest::newRow("boolean from text")
            << "xs:boolean"
            << "1" << int(model::DataTypeBoolean) << QVariant(QStringLiteral("true"));
        QTest::newRow("boolean false") << "xs:boolean"
                                       << "false" << int(model::DataTypeBoolean) << QVariant(false);
        QTest::newRow("boolean in capitals")
            << "xs:boolean"
            << "FALSE" << int(model::DataTypeBoolean) << QVariant(false);
        QTest::newRow("ID mapped")
            << "xs:ID"
            << "2" << int(model::DataTypeID) << QVariant(QStringLiteral("slab"));
        // The entity is already resolved when the reader gets the text, so "&amp;" is stored as
        // "&".
        QTest::newRow("unknown datatype")
            << "ifc:label"
            << "a &amp; b" << int(model::DataTypeUnknown) << QVariant(QStringLiteral("a & b"));
    }

    // One property goes through the per-property form for each row. The XML comment ahead of it
    // checks that the reader passes over nodes that are not elements.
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
        // The stored type says just "unknown", so the datatype's own name has to be kept beside it
        // for writing the value again.
        if (storedType == model::DataTypeUnknown)
            QCOMPARE(property->getDataTypeText(), dataType);
        // The message of this form carries no counts, unlike that of the instance form.
        QVERIFY(context.progress.messages.contains("[] 'propertySection' read."));
    }

    // Numbers, flags and texts of the section keep their type's unit and IFC type, and take
    // no value object each until one is asked for.
    void plainValuesKeepTheirTypeAndTakeNoObjectEach()
    {
        // Large enough for the heap used per value to stand out. Value number i is i + 0.5, so
        // "W7" holds 7.5, which is checked further down.
        const int count = 2000;
        QString section = QStringLiteral("<propertySection version=\"1.3\">");
        for (int i = 0; i < count; ++i) {
            section += QStringLiteral("<property refID=\"2\" name=\"W%1\" datatype=\"xs:double\" "
                                      "unit=\"mm\" ifcType=\"IfcLengthMeasure\">%2</property>")
                           .arg(i)
                           .arg(i + 0.5);
        }
        section += QStringLiteral(
            "<property refID=\"1\" name=\"F\" datatype=\"xs:boolean\">true</property>"
            "<property refID=\"1\" name=\"S\" datatype=\"xs:double\">=SUM</property>"
            "</propertySection>");
        ReadContext context;
        context.read(section);
        QVERIFY(!context.stream->hasError());
        model::Repository* repository = context.model->getRepository();
        // The two extra values are those of the wall; they stay when the slab is emptied.
        QCOMPARE(repository->propertyCount(), count + 2);
        // Measured before any value has been asked for, because asking is what creates a value
        // object. The drop during the removal is then the storage of the 2000 plain values.
        const size_t before = mallinfo2().uordblks;
        QCOMPARE(repository->removeProperties(QStringLiteral("slab")), count);
        const size_t after = mallinfo2().uordblks;

        const model::IProperty* flag = context.value("wall", "F", model::DataTypeBoolean);
        QVERIFY(flag);
        QCOMPARE(flag->getValue(), QVariant(true));
        // The formula does not fit a plain number, so the property is of a class that keeps the
        // source text beside the number.
        const auto* formula = dynamic_cast<const model::PropertyDoubleSource*>(
            context.value("wall", "S", model::DataTypeDouble));
        QVERIFY(formula);
        QCOMPARE(formula->getSource(), QStringLiteral("=SUM"));
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("W7"), model::DataTypeDouble);
        QVERIFY(type);
        QCOMPARE(type->getUnit(), basic::UnitCatalog::findUnit(QStringLiteral("mm")));
        QCOMPARE(type->getIfcType(), QStringLiteral("IfcLengthMeasure"));
        // The type survives the removal of its values, but its count has gone back to none. This
        // has to be checked before the section is read a second time, which stores a value of the
        // type again.
        QCOMPARE(type->getValueCount(), 0);
        // A second read is needed because the slab's values were removed above.
        ReadContext again;
        again.read(section);
        const model::IProperty* value = again.value("slab", "W7", model::DataTypeDouble);
        QVERIFY(value);
        QCOMPARE(value->getValue(), QVariant(7.5));

        // Besides covering allocators without figures, this keeps the unsigned subtraction below
        // from wrapping round.
        if (before <= after)
            QSKIP("The allocator does not report the heap it hands out.");
        // The limit is 2000 * 24 = 48000 bytes. An allocation of its own for each value would
        // exceed it, since the smallest block of glibc on 64-bit systems takes 32 bytes.
        QVERIFY2(before - after < size_t(count) * 24,
            qPrintable(QStringLiteral("%1 bytes a value").arg(double(before - after) / count)));
    }

    // What a section cannot store is passed over and counted; the rest of the section reads.
    void unusableEntriesAreSkipped_data()
    {
        // Each row brings entries that fail for a single reason, in the form that its version
        // selects.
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
        // One number without an instance and one text that is no number, in the same set.
        QTest::newRow("set naming no instance") << "1.7"
                                                << "<propSet refID=\"1\">4 x</propSet>";
        QTest::newRow("instance without name")
            << "1.7"
            << "<propInst nr=\"1\" datatype=\"xs:int\">1</propInst><propSet "
               "refID=\"1\">1</propSet>";
    }

    // A usable entry follows the broken one in both forms, so whichever form is read, the slab
    // must end up with "Ok" = 5. That shows that reading went on after the skipped entry.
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
        // An unknown owner must not be created on the way.
        QVERIFY(!context.model->getRepository()->getObject("ghost"));
        QCOMPARE(context.value("slab", "Ok", model::DataTypeInt)->getValue(), QVariant(5));
        // Skipped entries are summed up in one message for the section: the set "4 x" fails twice
        // and still gives one error.
        QCOMPARE(context.progress.errors.size(), 1);
        QVERIFY(context.progress.errors.first().contains("skipped"));
    }

    void brokenSectionsStopWithTheStreamError_data()
    {
        // The texts break off at different nesting levels, so each reading loop has to notice the
        // end of the stream instead of waiting for an end tag.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("ends in an instance")
            << "<propertySection version=\"1.7\"><propInst nr=\"1\" name=\"A\" datatype=\"xs:int\">"
            << false;
        // The instance is complete here and the set is not, so the wall must not receive it.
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

    // The text of the cancelled row is well formed, so its error can come only from the cancel,
    // which the reader raises on the stream itself. Callers thus find a cancel and a broken file
    // in the same place.
    void brokenSectionsStopWithTheStreamError()
    {
        QFETCH(QString, xml);
        QFETCH(bool, cancel);
        ReadContext context;
        context.progress.cancelFromQuery = cancel ? 0 : -1;
        context.read(xml);
        QVERIFY(context.stream->hasError());
        if (cancel)
            QCOMPARE(context.stream->errorString(), QStringLiteral("Aborted"));
        QCOMPARE(context.valueCount("wall"), 0);
    }

    // The reader is handed a start tag other than that of a section. It must store nothing and
    // leave the stream where it was, so that the caller can still deal with the element.
    void readsNothingOffTheSectionStart()
    {
        ReadContext context;
        context.read(
            QStringLiteral("<property refID=\"1\" name=\"A\" datatype=\"xs:int\">1</property>"));
        QCOMPARE(context.valueCount("wall"), 0);
        QCOMPARE(context.stream->name(), QLatin1String("property"));
        QVERIFY(context.stream->isStartElement());
    }

    // The new objects are not entered in the repository; the walk follows the tree, into which
    // their constructors link them.
    void collectsElementsDepthFirst()
    {
        WriteContext context;
        auto* inner = new domainGeometry3D::GeometricContainer(context.box, "inner", "Inner");
        new domainGeometry3D::GenericElement(inner, "deep", "Deep");
        QList<domainGeometry3D::GeometryBaseElement*> elements;
        // The third argument is the depth at which the container counts as lying, the fourth the
        // maximum. A maximum of 0 sets no limit, so depth 2 is walked.
        datamodelZri::collectGeometryElements(context.box, elements, 2, 0);
        QStringList ids;
        for (const domainGeometry3D::GeometryBaseElement* element : elements)
            ids << element->getID();
        // A container comes before its own children, and the container the walk starts from is not
        // listed.
        QCOMPARE(ids, (QStringList {"wall", "slab", "inner", "deep"}));

        // With a positive maximum depth, containers below it are not walked.
        elements.clear();
        // The box is at depth 1, within the maximum of 1, so its three children are listed. The
        // inner container would be at depth 2, so "deep" is missing.
        datamodelZri::collectGeometryElements(context.box, elements, 1, 1);
        QCOMPARE(elements.size(), 3);
        elements.clear();
        // The start itself lies below the maximum depth here, so nothing is collected.
        datamodelZri::collectGeometryElements(context.box, elements, 2, 1);
        QVERIFY(elements.isEmpty());
    }

    // The exact bytes of the instance form: shared values once, numbered in order of first
    // use (objects in tree order, a container before its children, types in key-text order),
    // sets in text order of the reference numbers.
    void instanceFormGolden()
    {
        WriteContext context;
        context.setValue("wall", "Area", model::DataTypeDouble, 2.75, "m2");
        // The control character is not allowed in XML 1.0 and is missing from the expected text,
        // while the angle brackets are escaped. The hex escape ends at "<", which is no hex digit.
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("A\x01<B>"));
        context.setValue("slab", "Name", model::DataTypeString, QStringLiteral("A\x01<B>"));
        context.setValue("slab", "Host", model::DataTypeIDREF, QStringLiteral("wall"));
        context.setValue("box", "Count", model::DataTypeLong, Q_INT64_C(4294967296));
        const QString xml = context.write(true);
        // The box is first in the tree, so Count gets 1; the wall adds Area 2 and Name 3. For the
        // slab Host comes before Name and gets 4, while Name is shared with the wall and stays 3.
        // Its set still reads "3 4", so the numbers within a set ascend. Host holds "wall", which
        // is written as its number 1.
        QCOMPARE(xml,
            QStringLiteral("\n<propertySection version=\"1.7\">\n"
                           "  <propInst nr=\"1\" name=\"Count\" datatype=\"xs:long\">"
                           "4294967296</propInst>\n"
                           "  <propInst nr=\"2\" name=\"Area\" datatype=\"xs:double\" "
                           "unit=\"m2\">2.75</propInst>\n"
                           "  <propInst nr=\"3\" name=\"Name\" datatype=\"xs:string\">"
                           "A&lt;B&gt;</propInst>\n"
                           "  <propInst nr=\"4\" name=\"Host\" datatype=\"xs:IDREF\">1"
                           "</propInst>\n"
                           "  <propSet refID=\"1\">2 3</propSet>\n"
                           "  <propSet refID=\"2\">3 4</propSet>\n"
                           "  <propSet refID=\"3\">1</propSet>\n"
                           "</propertySection>"));
        QVERIFY(context.progress.messages.contains("  0 inactive property type excluded."));
    }

    // Written, read back into a model of the same objects and written again: the same values
    // and the same bytes, in both forms.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("instances");
        QTest::newRow("instances") << true;
        QTest::newRow("per property") << false;
    }

    void roundTrip()
    {
        QFETCH(bool, instances);
        WriteContext source;
        // The semicolon belongs to an ordinary text here and must not be split, whereas in
        // "wall;box" below it separates two references.
        source.setValue("wall", "Name", model::DataTypeString, QStringLiteral("x;y & z"));
        source.setValue("wall", "Area", model::DataTypeDouble, 1234.5678, "m2");
        source.setValue("wall", "Count", model::DataTypeLong, Q_INT64_C(-4294967296));
        source.setValue("wall", "Bearing", model::DataTypeBoolean, true);
        source.setValue("slab", "Host", model::DataTypeID, QStringLiteral("wall"));
        source.setValue("slab", "zriHosts", model::DataTypeIDREF, QStringLiteral("wall;box"));
        source.setValue("slab", "Bearing", model::DataTypeBoolean, true);
        source.setValue("box", "Since", model::DataTypeDate, QDate(2011, 11, 21));
        // setValue() takes a data type by number and cannot carry a foreign name such as
        // "ifc:label", so the property is built from text and its key is added by hand.
        source.model->getRepository()->setProperty("box",
            model::PropertyType::createPropertyFromText(
                "Label", "ifc:label", model::DomainGeometry, QString(), true, "L1"));
        source.addKey(model::PropertyTypeKey("Label", model::DataTypeUnknown));
        const QString first = source.write(instances);
        // A datatype the system does not know is written with its own name.
        QVERIFY(first.contains("name=\"Label\" datatype=\"ifc:label\">L1<"));

        // A new context numbers its objects in the same way, which the comparison of the bytes
        // needs. Reading fills its repository but not the provider's types, so the keys are added
        // first.
        WriteContext target;
        for (const model::PropertyTypeKey& key : qAsConst(source.keys))
            target.addKey(key);
        {
            // The scope ends the driver and its factory before the target is compared and written.
            DataZri driver(&target.project);
            FactoryBase factory;
            driver.setFactory(&factory);
            factory.setObjectProvider(&driver);
            // Given the project's own model instead of calling initModel(), so the values land on
            // objects that already exist.
            factory.model = target.model;
            driver.idMapping() = source.idMapping();
            QXmlStreamReader stream(first);
            stream.readNextStartElement();
            ZriPropertySectionReader().readPropertySection(
                driver, stream, stream.attributes().value(datamodelZri::names::version).toString());
            QVERIFY(!stream.hasError());
            // The model belongs to the target's project, so the factory must let go of it before
            // it is destroyed.
            factory.model = nullptr;
            factory.setObjectProvider(nullptr);
        }
        QCOMPARE(target.values(), source.values());
        // Four values of the wall, three of the slab and two of the box. Without this count two
        // empty lists would pass as equal.
        QCOMPARE(target.values().size(), 9);
        QCOMPARE(target.write(instances), first);
    }

    // The values of an identifier that no object of the model bears (a property list holds
    // them for the objects of other models) follow the objects' values in both forms, under
    // the identifier's number, and are read back without an object.
    void valuesWithoutObjectRoundTrip_data() { roundTrip_data(); }
    // Differs from the "ghost" rows of unusableEntriesAreSkipped in that the identifier has a
    // number in the mapping. That is enough for its values to be stored, even though no object
    // bears it.
    void valuesWithoutObjectRoundTrip()
    {
        QFETCH(bool, instances);
        WriteContext source;
        source.setValue("wall", "Name", model::DataTypeString, QStringLiteral("w"));
        source.setValue("other", "Extra", model::DataTypeString, QStringLiteral("hello"));
        source.setValue("other", "Count", model::DataTypeInt, 4);
        // This call also gives "other" its number, the next after the three objects, so it is in
        // the mapping that the target reads with.
        QCOMPARE(source.mapper.getIndex("other"), 4);
        const QString written = source.write(instances);
        QVERIFY2(written.contains(">hello<"), qPrintable(written));

        WriteContext target;
        for (const model::PropertyTypeKey& key : qAsConst(source.keys))
            target.addKey(key);
        {
            DataZri driver(&target.project);
            FactoryBase factory;
            driver.setFactory(&factory);
            factory.setObjectProvider(&driver);
            factory.model = target.model;
            driver.idMapping() = source.idMapping();
            QXmlStreamReader stream(written);
            stream.readNextStartElement();
            ZriPropertySectionReader().readPropertySection(
                driver, stream, stream.attributes().value(datamodelZri::names::version).toString());
            QVERIFY(!stream.hasError());
            factory.model = nullptr;
            factory.setObjectProvider(nullptr);
        }
        const model::Repository* read = target.model->getRepository();
        const model::IProperty* extra = read->getProperty("other", "Extra", model::DataTypeString);
        // Written so that a missing value fails the comparison instead of being dereferenced.
        QCOMPARE(extra ? extra->toString() : QString(), QStringLiteral("hello"));
        const model::IProperty* count = read->getProperty("other", "Count", model::DataTypeInt);
        QCOMPARE(count ? count->getValue() : QVariant(), QVariant(4));
        QVERIFY(!read->getObject("other"));
        // Covers the three objects; the values of "other" were checked above.
        QCOMPARE(target.values(), source.values());
    }

    // A type one provider wrote for an object is not written again by one of lower priority;
    // excluded types and containers left out are not written in the per-property form.
    void perPropertyFormFollowsProviderRankAndOptions()
    {
        WriteContext context;
        const model::PropertyTypeKey name("Name", model::DataTypeString);
        model::Repository databaseValues;
        // The double hyphen is not allowed inside an XML comment, so the section shows
        // "Database__main", while the progress message keeps the name as it is.
        FixedProvider database(
            "Database--main", model::IPropertyProvider::RankDatabase, {name}, &databaseValues);
        databaseValues.setProperty("wall",
            model::PropertyType::createTypedProperty(
                "Name", model::DataTypeString, model::DomainGeometry, QString(), true, "db"));
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("model"));
        context.setValue("slab", "Name", model::DataTypeString, QStringLiteral("model"));
        context.setValue("wall", "Hidden", model::DataTypeInt, 1);
        context.setValue("box", "Name", model::DataTypeString, QStringLiteral("box"));
        // The model is listed first on purpose: the database still comes first in the output, so
        // the rank decides and not the place in the list.
        context.options.propertyProviders = {&context.modelValues, &database};
        context.options.propertyTypeBookmark = "Plain";
        // The options name the set of types as "Plain"; the bookmark of that name marks "Hidden"
        // as inactive for the geometry domain.
        auto* bookmark
            = new model::PropertyTypeBookmark("b", "Plain", model::ITypedBookmark::KindGlobal);
        bookmark->setInactiveKeys(
            model::DomainGeometry, {model::PropertyTypeKey("Hidden", model::DataTypeInt)});
        context.project.getPropertyTypeModel()->getBookmarkModel()->addBookmark(bookmark);
        // Only visible objects, and of the containers only those the object section kept.
        context.options.visibleOnly = true;
        // No object section has been written in this test, so the box was not kept and its name
        // must be missing below.
        context.options.keptContainersOnly = true;

        const QString xml = context.write(false);
        // The wall has a name from both providers, and the database's "db" shuts out "model". The
        // database has none for the slab, so the model's value is written there.
        QCOMPARE(xml,
            QStringLiteral("\n<propertySection version=\"1.3\">\n"
                           "  <!-- Properties from Property Providers -->\n"
                           "  <!-- Database__main -->\n"
                           "  <property refID=\"1\" name=\"Name\" datatype=\"xs:string\">db"
                           "</property>\n"
                           "  <!-- Model -->\n"
                           "  <property refID=\"2\" name=\"Name\" datatype=\"xs:string\">"
                           "model</property>\n"
                           "</propertySection>"));
        QVERIFY(context.progress.messages.contains("  - Property Provider [Database--main] ..."));

        // The instance form writes objects left out of the object section too, but no excluded
        // type.
        const QString instances = context.write(true);
        // Number 3 is the box, which the per-property form left out above.
        QVERIFY(instances.contains("<propSet refID=\"3\">"));
        QVERIFY(!instances.contains("Hidden"));
        QVERIFY(context.progress.messages.contains("  1 inactive property type excluded."));

        // The geometry project as a provider gives the values of the model.
        context.options.propertyProviders = {context.geometry};
        QVERIFY(context.write(false).contains(
            "<property refID=\"1\" name=\"Name\" datatype=\"xs:string\">model</property>"));
    }

    // The model as a provider lists each object's own values at once: the section is the one
    // that asking every object for every type gives, in key order whatever order the types were
    // entered in, without inactive types and without the types a provider of higher priority
    // wrote for the object.
    void modelListsTheValuesAsAskedOneByOne()
    {
        // Names are entered out of order, "Length" exists under two types, one type is inactive,
        // and the wall's name is also known to the database. Any of these could make a list in one
        // go differ from single questions.
        WriteContext context;
        context.setValue("wall", "Zeta", model::DataTypeInt, 7);
        context.setValue("slab", "Length", model::DataTypeDouble, 2.5, QStringLiteral("m"));
        context.setValue("wall", "Alpha", model::DataTypeString, QStringLiteral("a < b"));
        context.setValue("wall", "Length", model::DataTypeDouble, 0.125, QStringLiteral("m"));
        context.setValue("wall", "Length", model::DataTypeString, QStringLiteral("long"));
        context.setValue("box", "Flag", model::DataTypeBoolean, true);
        context.setValue("slab", "Hidden", model::DataTypeInt, 1);
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("model"));
        auto* bookmark
            = new model::PropertyTypeBookmark("b", "Plain", model::ITypedBookmark::KindGlobal);
        bookmark->setInactiveKeys(
            model::DomainGeometry, {model::PropertyTypeKey("Hidden", model::DataTypeInt)});
        context.project.getPropertyTypeModel()->getBookmarkModel()->addBookmark(bookmark);
        context.options.propertyTypeBookmark = "Plain";
        model::Repository databaseValues;
        const model::PropertyTypeKey name("Name", model::DataTypeString);
        FixedProvider database(
            "Database", model::IPropertyProvider::RankDatabase, {name}, &databaseValues);
        databaseValues.setProperty("wall",
            model::PropertyType::createTypedProperty(
                "Name", model::DataTypeString, model::DomainGeometry, QString(), true, "db"));
        // Bears the model's name "M" and its rank, so that the comment lines of both outputs
        // agree. It copies the keys, so it has to be made after the last setValue().
        FixedProvider oneByOne("M", model::IPropertyProvider::RankModel, context.keys,
            context.model->getRepository());

        // The model takes part as a provider itself; the second run replaces it with the provider
        // that is asked for one value at a time.
        context.options.propertyProviders = {context.model, &database};
        const QString listed = context.write(false);
        context.options.propertyProviders = {&oneByOne, &database};
        QCOMPARE(listed, context.write(false));
        // Equal outputs could both be wrong, so some content is checked directly as well: Alpha
        // before Zeta although Zeta was entered first, the value of the box, and "Length" as a
        // text.
        const int alpha = listed.indexOf("name=\"Alpha\" datatype=\"xs:string\">a &lt; b<");
        const int zeta = listed.indexOf("name=\"Zeta\" datatype=\"xs:int\">7<");
        QVERIFY(alpha > 0 && zeta > alpha);
        QVERIFY(listed.contains("refID=\"3\" name=\"Flag\""));
        QVERIFY(listed.contains("refID=\"1\" name=\"Length\" datatype=\"xs:string\""));
        QVERIFY(!listed.contains("Hidden"));
        // The wall's own name must give way to the "db" of the database.
        QVERIFY(!listed.contains(">model<"));
    }

    // Written into a file the elements go in as bytes, in the stream writer's own layout at
    // the section's depth: values of two providers, comments between them, an empty value.
    void perPropertyFormOnAFileKeepsTheLayout_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("root") << 0;
        QTest::newRow("in the object section") << 2;
    }
    // The expected text is put together line by line, so that one list serves both depths and just
    // the indentation changes.
    void perPropertyFormOnAFileKeepsTheLayout()
    {
        QFETCH(int, depth);
        WriteContext context;
        model::Repository databaseValues;
        const model::PropertyTypeKey note("Note", model::DataTypeString);
        FixedProvider database(
            "Database", model::IPropertyProvider::RankDatabase, {note}, &databaseValues);
        databaseValues.setProperty("slab",
            model::PropertyType::createTypedProperty(
                "Note", model::DataTypeString, model::DomainGeometry, QString(), true, "a & b"));
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("<w>"));
        context.setValue("wall", "Length", model::DataTypeDouble, 2.5, QStringLiteral("m"));
        // An empty value is still written, as a start and an end tag and not as a self-closing
        // element.
        context.setValue("slab", "Name", model::DataTypeString, QString());
        context.options.propertyProviders = {&context.modelValues, &database};
        const QStringList lines {QStringLiteral("<propertySection version=\"1.3\">"),
            QStringLiteral("  <!-- Properties from Property Providers -->"),
            QStringLiteral("  <!-- Database -->"),
            QStringLiteral("  <property refID=\"2\" name=\"Note\" datatype=\"xs:string\">a &amp; b"
                           "</property>"),
            QStringLiteral("  <!-- Model -->"),
            QStringLiteral("  <property refID=\"1\" name=\"Length\" datatype=\"xs:double\" "
                           "unit=\"m\">2.5</property>"),
            QStringLiteral("  <property refID=\"1\" name=\"Name\" datatype=\"xs:string\">&lt;w&gt;"
                           "</property>"),
            QStringLiteral("  <property refID=\"2\" name=\"Name\" datatype=\"xs:string\">"
                           "</property>"),
            QStringLiteral("</propertySection>")};
        // Two spaces for each enclosing element, matching the indentation set in writeOnDevice();
        // depth 2 gives four.
        const QString indent(2 * depth, QLatin1Char(' '));
        QString expected;
        // The line break goes in front of each line, the first included, and none follows the end
        // tag.
        for (const QString& line : lines)
            expected += QLatin1Char('\n') + indent + line;
        QCOMPARE(context.writeOnDevice(depth), expected);
    }

    // The model does hold a value, but values reach this form through providers alone. Without
    // one, even the comment lines are left out and the element closes itself.
    void perPropertyFormWithoutProvidersIsEmpty()
    {
        WriteContext context;
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("x"));
        context.options.propertyProviders.clear();
        QCOMPARE(context.write(false), QStringLiteral("\n<propertySection version=\"1.3\"/>"));
    }

    // A cancelled writer returns false and does not close the section, so the caller must not
    // treat the text as a finished document.
    void cancelLeavesTheSectionOpen()
    {
        WriteContext context;
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("x"));
        // Made after setValue(), because it copies the keys known at that moment.
        FixedProvider database("Database", model::IPropertyProvider::RankDatabase, context.keys,
            context.model->getRepository());
        context.options.propertyProviders = {&database};
        context.progress.cancelFromQuery = 0;
        QString xml;
        QXmlStreamWriter stream(&xml);
        datamodelZri::ZriPropertySectionWriter writer(
            stream, context.mapper, context.options, &context.project, context.progressDelegate);
        QVERIFY(!writer.writeProviderProperties({context.model}, false, false));
        QVERIFY(!xml.contains("</propertySection>"));
    }

    // A model document carries the section as the last child of its object section, in the form
    // the options choose, its objects named by the numbers of the document's mapping.
    void modelDocumentCarriesTheSection_data()
    {
        QTest::addColumn<QString>("optionVersion");
        QTest::addColumn<QString>("written");
        QTest::newRow("1.7") << "1.7"
                             << "1.7";
        // Writing asks for exactly "1.7": "1.70" falls back to the per-property form, although it
        // would sort after "1.7" as text. Reading is wider and takes "2.0" as the instance form
        // too.
        QTest::newRow("1.70") << "1.70"
                              << "1.3";
        QTest::newRow("default") << QString() << "1.3";
    }

    // Writes a whole document and then walks it once, noting the wall's number, the section's
    // version, the owner of its entry and the last child of the object section.
    void modelDocumentCarriesTheSection()
    {
        QFETCH(QString, optionVersion);
        QFETCH(QString, written);
        WriteContext context;
        context.setValue("wall", "Name", model::DataTypeString, QStringLiteral("w"));
        datamodelZri::ExportOptions options;
        options.propertyProviders = {&context.modelValues};
        // Left alone for a null string, so that the default row tests the value the options start
        // with.
        if (!optionVersion.isNull())
            options.propertySectionVersion = optionVersion;
        datamodelZri::ZriWriter writer(&context.project);
        writer.setExportOptions(options);
        bool ok = false;
        const QByteArray bytes = zriTestSupport::writeDocument(
            [&](QXmlStreamWriter& stream) {
                return writer.writeModel(context.model, stream, &context.progress);
            },
            &ok);
        QVERIFY(ok);

        QXmlStreamReader document(bytes);
        QString wallNumber;
        QString owner;
        QString version;
        // The names of the open elements. The current start tag is appended at the end of the loop
        // body, so during the checks the last entry is its parent.
        QStringList path;
        QString lastInObjectSection;
        while (!document.atEnd()) {
            document.readNext();
            if (document.isEndElement())
                path.removeLast();
            if (!document.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = document.attributes();
            // The document's mapping pairs the identifier in "v" with the number in "k". The
            // number is looked up here because the writer gives out its own and does not use
            // context.mapper.
            if (document.name() == QLatin1String("ID") && attributes.value("v") == "wall")
                wallNumber = attributes.value("k").toString();
            // Overwritten by each direct child, so the last one remains when the document ends.
            if (!path.isEmpty() && path.last() == datamodelZri::names::objectSection)
                lastInObjectSection = document.name().toString();
            if (document.name() == datamodelZri::names::propertySection)
                version = attributes.value(datamodelZri::names::version).toString();
            // Matches the direct children of the section that name an owner, a set or a property
            // depending on the form. The wall has the only value, so there is one owner to find.
            if (attributes.hasAttribute(datamodelZri::names::refId)
                && path.last() == datamodelZri::names::propertySection)
                owner = attributes.value(datamodelZri::names::refId).toString();
            path << document.name().toString();
        }
        QVERIFY(!document.hasError());
        QCOMPARE(version, written);
        QCOMPARE(lastInObjectSection, QStringLiteral("propertySection"));
        // Without this check a number and an owner that were both never found would compare as
        // equal.
        QVERIFY(!wallNumber.isEmpty());
        QCOMPARE(owner, wallNumber);
        QVERIFY(context.progress.messages.contains("- Writing properties ..."));
    }
};

// The include that follows is needed because a class with Q_OBJECT is defined in a source file
// here, and it has to come after the class.
VELMAR_TEST(TestZriPropertySection)

#include "tst_zripropertysection.moc"
