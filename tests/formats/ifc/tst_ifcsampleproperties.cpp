/*
 * Checks the properties an IFC import puts on its objects, in two ways. WholeImport runs the full
 * sequence of passes over a sample file, and the value tests then look up single properties by
 * entity number, name and datatype. The other tests hand a few inline STEP records to a fixture
 * and call just the passes they are about. The character decoder's compatibility mode and the
 * singletons are shared by the whole process, so they are put back between tests.
 */
#include "ifcattributefixture.h"

#include "../../bim/propertyfixture.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <ifcShared/ifchelper.h>
#include <ifcShared/prescan.h>

#include <domainGeometry3D/geometrymodel.h>
#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextStream>
#include <QtTest>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using testSupport::IfcAttributeFixture;

namespace {

// A whole file read as the import driver reads it: parse, units, model with the file's format
// version, object hierarchy, then every property pass in the driver's order.
struct WholeImport
{
    // A parse result code other than 1 ends the constructor early and leaves `read` false. No
    // model has been set up here by then, so a caller checks `read` before asking for values.
    explicit WholeImport(const QString& path)
    {
        // Kept aside because the model that stores the version is not created until after the
        // parse.
        datamodelIFC::readFileSchema(path, schema);
        importer.factory = &factory;
        importer.setProgress(&progress);
        if (importer.parse(path, nullptr).code != 1)
            return;
        // The helper is built on the parsed file, so it cannot be made before the parse has
        // succeeded.
        importer.ifcHelper = std::make_unique<datamodelIFC::IfcHelper>(importer.file());
        // A sample file needs an IfcProject with UnitsInContext: the units are taken from it and
        // the hierarchy starts at it.
        const IfcParse::IfcEntity* project
            = importer.file()->instancesByType(Ifc4x1::Type::IfcProject).front();
        QList<IfcParse::IfcEntity*> units;
        for (IfcParse::IfcEntity* unit :
            project->getEntity("UnitsInContext")->getEntities("Units"))
            units << unit;
        factory.setUnitAssignment(units);
        factory.initModel(QStringLiteral("IFC Model"));
        // Has to come after initModel, which provides the model, and before the product-specific
        // pass, whose result depends on the version: an IFC2X3 proxy gets no PredefinedType, an
        // IFC4 one does.
        factory.model->getMetaData().setExportFormatVersion(schema);
        importer.createObjectHierarchyFromEntity(project->id(), nullptr, 0);
        // The keys are copied into a list of their own once the hierarchy is built, so the loops
        // below do not depend on the map staying unchanged while the passes run.
        const QList<unsigned int> entities = importer.importedEntities.keys();
        for (unsigned int id : entities)
            importer.createDefaultPropertiesFromEntity(id);
        for (unsigned int id : entities)
            importer.createProductSpecificPropertiesFromEntity(id);
        importer.createPropertiesFromPresentationLayerAssignments();
        importer.createPropertiesFromAssociatedMaterials();
        importer.createPropertiesFromElementQuantities(true);
        importer.createTypeProperties(true);
        importer.createPropertiesFromPropertySets(true);
        importer.createPropertiesFromClassifications();
        importer.createPropertiesFromGroups();
        importer.createPropertiesFromRelConnects();
        // Set last, so true means that the passes above have all been run.
        read = true;
    }
    // The body runs before the members are destroyed: importer and factory still exist while the
    // progress is detached and the model is deleted. The model is released here, so nothing may
    // use it beyond the life of this object.
    ~WholeImport()
    {
        importer.setProgress(nullptr);
        delete factory.model;
    }

    // Gives an empty string for an entity that was not imported, which is how the tests tell a
    // missing object from a missing property.
    QString id(unsigned int entity) const { return importer.importedEntities.value(entity); }
    // "value unit" of the entity's property, numbers with six significant digits; "-" when the
    // object has none of that name and datatype.
    QString value(unsigned int entity, const QString& name, int dataType) const
    {
        // The datatype is part of the lookup. The house wall's ifcMaterialLayerThickness is found
        // as text and its ifcMaterialLayerTotalThickness as a double; asking for either with the
        // other's type gives "-".
        const model::IProperty* property
            = factory.model->getRepository()->getProperty(id(entity), name, dataType);
        if (!property)
            return QStringLiteral("-");
        const QVariant v = property->getValue();
        // Six digits hide rounding noise from unit conversion: 0.36000000000000004 becomes "0.36",
        // and 1000.0 becomes "1000". From a million upwards the format changes to an exponent, so
        // expected values of that size would read "1e+06".
        const QString text
            = v.type() == QVariant::Double ? QString::number(v.toDouble(), 'g', 6) : v.toString();
        // Without a unit the joined text ends in a space, "Brick " for example; trimming removes
        // it, together with blanks at the ends of the value itself.
        return (text + QLatin1Char(' ') + property->getUnit()).trimmed();
    }

    QString schema;
    testSupport::RecordingProgress progress;
    // Progress and factory are declared before the importer that is pointed at them. Members are
    // destroyed in reverse order, so both outlive it.
    Factory factory;
    DataIFC importer;
    bool read = false;
};

} // namespace

// The property passes of the IFC import read against sample models and small probe files.
class TestIfcSampleProperties : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row as well, so a row does not see
    // singletons filled by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Values checked by hand against the sample files.
    void sampleModelValues_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<unsigned int>("entity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("expected");
        // QTestData insists that a value has exactly its column's type. The enumerators are
        // therefore turned into int first, here and by the cast in the integer row, and the entity
        // numbers carry the u suffix for the unsigned column.
        const int text = model::DataTypeString;
        const int real = model::DataTypeDouble;
        const QString house = QStringLiteral("IfcOpenHouse_IFC4.ifc");
        const QString sample = QStringLiteral("Sample_entities.ifc");
        // South wall 3g46_woBL6sugXeY5_WP6n: one Brick layer of 360 mm in the set "Wall".
        QTest::newRow("house wall type") << house << 40u << "ifcType" << text
                                         << "IfcWallStandardCase";
        QTest::newRow("house wall material") << house << 40u << "ifcMaterial" << text << "Brick";
        // With a single layer this equals the total in the next row, but this one is stored as
        // text, unit included, and the total as a number with a separate unit.
        QTest::newRow("house wall layer thickness")
            << house << 40u << "ifcMaterialLayerThickness" << text << "0.36 m";
        QTest::newRow("house wall total thickness")
            << house << 40u << "ifcMaterialLayerTotalThickness" << real << "0.36 m";
        // Several representations share one property, joined by semicolons. The next row keeps the
        // same order, so Axis pairs with Curve2D and Body with SweptSolid.
        QTest::newRow("house wall representations")
            << house << 40u << "ifcRepresentationIdentifier" << text << "Axis;Body";
        QTest::newRow("house wall representation types")
            << house << 40u << "ifcRepresentationType" << text << "Curve2D;SweptSolid";
        QTest::newRow("house wall layer set")
            << house << 40u << "ifcMaterialLayerSetName" << text << "Wall";
        // Building 3gabj5DLb5ChBnNNnfkp9_ (IFC2X3, millimetres).
        QTest::newRow("sample building address")
            << sample << 7u << "ifcPostalAdress" << text
            << "Geben Sie die Adresse hier ein;Schellerdamm;21079;Hamburg;Deutschland";
        // Properties from sets are named "set:property", unlike attributes such as Elevation,
        // which have no prefix.
        QTest::newRow("sample building integer property")
            << sample << 7u << "Pset_BuildingCommon:NumberOfStoreys" << int(model::DataTypeInt)
            << "7";
        QTest::newRow("sample building decoded text")
            << sample << 7u << "ID-Daten:HKG_Firma_Strasse" << text
            << QString::fromUtf8("M\xC3\xBChlemattstrasse 16");
        // The storey's own attribute is expected in metres although the file counts in
        // millimetres; the property-set length in the next row keeps the file's unit.
        QTest::newRow("sample storey elevation")
            << sample << 16u << "Elevation" << real << "3.14 m";
        QTest::newRow("sample storey length in the file's unit")
            << sample << 15u << QString::fromUtf8("Abmessungen:H\xC3\xB6he f\xC3\xBCr Berechnung")
            << real << "1000 mm";
        // IFC stores this angle as whole degrees, minutes, seconds and millionths of a second, so
        // (53,27,52,270202) gives 52.270202 seconds.
        QTest::newRow("sample site latitude")
            << sample << 37u << "RefLatitude" << text
            << QString::fromUtf8("53\xC2\xB0 27' 52.270202''");
        QTest::newRow("sample storey long name")
            << sample << 16u << "ifcLongname" << text << "OKFB OG Haus A";
    }

    void sampleModelValues()
    {
        QFETCH(QString, file);
        QFETCH(unsigned int, entity);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, expected);
        WholeImport i(testSupport::dataPath(QStringLiteral("formats/ifc/") + file));
        QVERIFY(i.read);
        // Checked apart from the value, since value() answers "-" both for an unknown entity and
        // for an absent property.
        QVERIFY2(!i.id(entity).isEmpty(), "the entity has an object");
        QCOMPARE(i.value(entity, name, dataType), expected);
    }

    // With the compatibility mode on, the parser hands out texts in the system code page: the
    // names of sets, complex properties and quantities are read in it as the members' are.
    void namesInTheSystemCodePage_data()
    {
        QTest::addColumn<unsigned int>("entity");
        QTest::addColumn<QStringList>("expected");
        // Entries read "set:name datatype value unit", with the complex property's name between
        // set and member. They are listed by name, not in the order of the set. The literal is
        // split after \x9F because the following "e" would otherwise be taken as another hex
        // digit.
        QTest::newRow("set and complex property")
            << 10u
            << QStringList {QString::fromUtf8("Abh\xC3\xA4ngig:Gr\xC3\xB6\xC3\x9F" "e:H\xC3\xB6he xs:double 3 mm"),
                   QString::fromUtf8("Abh\xC3\xA4ngig:H\xC3\xB6he xs:double 3 mm")};
        // The middle part "Schräg" is the complex quantity's Discrimination, its fourth attribute,
        // and not its Name, which is 'C'.
        QTest::newRow("quantity set and complex quantity")
            << 11u
            << QStringList {QString::fromUtf8("Qto_M\xC3\xA4ngel:L\xC3\xA4nge xs:double 4 mm"),
                   QString::fromUtf8("Qto_M\xC3\xA4ngel:Schr\xC3\xA4g:L\xC3\xA4nge xs:double 4 mm")};
    }

    void namesInTheSystemCodePage()
    {
        QFETCH(unsigned int, entity);
        QFETCH(QStringList, expected);
        IfcParse::CharacterDecoder::setCompatibilityMode(true);
        // #20 belongs to the set directly and also through the complex property #21, and #30 is
        // used twice in the same way, so two properties are expected on each wall.
        IfcAttributeFixture f("#10=IFCWALL('w1',$,'W',$,$,$,$,$,$);\n"
                              "#11=IFCWALL('w2',$,'W',$,$,$,$,$,$);\n"
                              "#20=IFCPROPERTYSINGLEVALUE('H\\X\\F6he',$,IFCLENGTHMEASURE(3.),$);\n"
                              "#21=IFCCOMPLEXPROPERTY('Gr\\X\\F6\\X\\DFe',$,'u',(#20));\n"
                              "#22=IFCPROPERTYSET('ps',$,'Abh\\X\\E4ngig',$,(#20,#21));\n"
                              "#23=IFCRELDEFINESBYPROPERTIES('r1',$,$,$,(#10),#22);\n"
                              "#30=IFCQUANTITYLENGTH('L\\X\\E4nge',$,$,4.,$);\n"
                              "#31=IFCPHYSICALCOMPLEXQUANTITY('C',$,(#30),'Schr\\X\\E4g',$,$);\n"
                              "#32=IFCELEMENTQUANTITY('qs',$,'Qto_M\\X\\E4ngel',$,$,(#30,#31));\n"
                              "#33=IFCRELDEFINESBYPROPERTIES('r2',$,$,$,(#11),#32);\n");
        f.map(10);
        f.map(11);
        // Texts are decoded when first read, in the mode that holds then.
        f.importer.createPropertiesFromPropertySets(true);
        f.importer.createPropertiesFromElementQuantities(true);
        // Switched off before the first check: a failing QVERIFY returns at once and would leave
        // the static mode on for later tests.
        IfcParse::CharacterDecoder::setCompatibilityMode(false);
        QVERIFY(f.parsed);
        // Both passes have run whichever row is active; the row's wall decides which of the two
        // results is compared.
        QCOMPARE(f.properties(entity), expected);
    }

    // A complex property whose members cannot be read costs the import of a property set
    // onto an open project that property only.
    void propertyImportGoesOnAfterAnUnreadableComplexProperty()
    {
        bimTestSupport::PropertyFixture target;
        model::Element* element = target.addElement(QStringLiteral("e10"), QStringLiteral("W"));
        // The `$` in fourth place leaves HasProperties unset. The broken property stands before
        // FireRating in the set, so an import that stopped at it would never reach the one checked
        // below.
        IfcAttributeFixture f("#20=IFCCOMPLEXPROPERTY('Broken',$,'u',$);\n"
                              "#21=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
                              "#22=IFCPROPERTYSET('ps',$,'Pset_WallCommon',$,(#20,#21));\n");
        QVERIFY(f.parsed);
        QString log;
        QTextStream logStream(&log);
        f.importer.project = &target.project;
        f.importer.logStream = &logStream;
        f.importer.importPropertiesFromPropertySet(
            QStringLiteral("e10"), f.importer.getEntity(22), true);
        QCOMPARE(target.value(element, QStringLiteral("Pset_WallCommon:FireRating"),
                     model::DataTypeString),
            QVariant(QStringLiteral("F90")));
        // The log stream and its string are declared after the fixture and are destroyed before
        // it; clearing the pointers keeps the importer from holding addresses of objects already
        // gone.
        f.importer.project = nullptr;
        f.importer.logStream = nullptr;
    }

    // An IFC2X3 proxy has no PredefinedType: the enumeration in its place is its
    // CompositionType.
    void proxyPredefinedTypeOfTheFormatVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("expected");
        // The empty list means no property at all, not a PredefinedType with an empty value.
        QTest::newRow("IFC2X3") << "2x3" << QStringList();
        QTest::newRow("IFC4") << "4" << QStringList {"PredefinedType xs:string COMPLEX"};
        QTest::newRow("IFC4X1") << "4x1" << QStringList {"PredefinedType xs:string COMPLEX"};
    }

    void proxyPredefinedTypeOfTheFormatVersion()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, expected);
        // COMPLEX is a literal of both enumerations that can stand in ninth place, so the same
        // record serves all rows and the version alone decides how it is read.
        IfcAttributeFixture f("#10=IFCBUILDINGELEMENTPROXY('p',$,'P',$,$,$,$,$,.COMPLEX.);\n");
        QVERIFY(f.parsed);
        // Must precede the product-specific pass, which takes the version from the model's
        // metadata.
        f.factory.model->getMetaData().setExportFormatVersion(version);
        f.map(10);
        f.importer.createProductSpecificPropertiesFromEntity(10);
        QCOMPARE(f.properties(10), expected);
    }
};

VELMAR_TEST(TestIfcSampleProperties)
#include "tst_ifcsampleproperties.moc"
