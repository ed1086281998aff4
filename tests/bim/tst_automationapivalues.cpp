#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <model/property.h>
#include <model/propertymodel.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

namespace {

QStringList sortedTexts(const QList<QVariant>& values)
{
    QStringList texts;
    for (const QVariant& value : values)
        texts << value.toString();
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// The value slots of the automation level of "velmarAPI": writing, deleting and listing
// property values, against the script fixture project.
class TestAutomationApiValues : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void valuesAreWrittenAndDeleted()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        domainGeometry3D::Project* geometry = scripted.fixture.geometry;
        const auto note = [&](const QString& name = QStringLiteral("Note")) {
            const model::IProperty* property = geometry->getProperty(
                scripted.fixture.w1, name, model::DataTypeString, false, nullptr);
            return property ? property->toString() : QString();
        };

        QCOMPARE(api.setPropertyValue("w1", "Note", "xs:nothing", "x"), -2);
        QCOMPARE(api.setPropertyValue("nobody", "Note", "xs:string", "x"), -1);
        QCOMPARE(api.setPropertyValue("w1", "Note", "xs:string", "checked"), 1);
        QCOMPARE(note(), QStringLiteral("checked"));

        QCOMPARE(api.setPropertyValue("GlobalProject", "ProjectName", "xs:string", "P"), -3);
        QCOMPARE(api.setPropertyValue("GlobalProject", "Budget", "xs:double", 5.5), 1);
        const model::PropertyRecord* budget
            = scripted.project.getPropertyModel()->findRecord("Budget", model::DataTypeDouble);
        QVERIFY(budget);

        QCOMPARE(api.setPropertyValueRepository("w1", "Fresh", "xs:string", "v", false), -3);
        QCOMPARE(api.setPropertyValueRepository("w1", "Fresh", "xs:string", "v"), 1);
        QCOMPARE(note("Fresh"), QStringLiteral("v"));
        QCOMPARE(api.setPropertyValueRepository("w1", "zrID", "xs:ID", "other"), -3);

        QCOMPARE(api.deleteProperty("w1;", "Note", "xs:string"), 2);
        QCOMPARE(note(), QString());
        QCOMPARE(api.deleteProperty("w1", "Note", "xs:string"), 1);
        QCOMPARE(api.deleteProperty("nobody", "Note", "xs:string"), -1);
        QCOMPARE(api.deleteProperty("GlobalProject", "Budget", "xs:double"), 1);
        QVERIFY(!scripted.project.getPropertyModel()->findRecord("Budget", model::DataTypeDouble));
    }

    void distinctValuesOverTheDomains()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        QCOMPARE(sortedTexts(api.getPropertyValues("Material", "xs:string")),
            QStringList({"Brick", "Concrete", "Wood"}));
        QCOMPARE(api.getPropertyValues("Material", "xs:string", 1).size(), 1);
        QCOMPARE(sortedTexts(api.getPropertyValues("Height", "xs:double", 0, "geometry")),
            QStringList({"2.5", "3", "4"}));
        QVERIFY(api.getPropertyValues("Height", "xs:double", 0, "nothing").isEmpty());
        // The objects without a height count once, as one empty value.
        const QList<QVariant> withNull
            = api.getPropertyValues("Height", "xs:double", 0, "geometry", true);
        QCOMPARE(withNull.size(), 4);
    }

    void propertyTypesAreCreatedAndSwitched()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        QCOMPARE(api.createPropertyType("Load", "xs:nothing", "kN", true, 1), -1);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 5), -2);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 2), -1);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 1, "geometry"), 1);
        const model::PropertyType* load
            = model::PropertyType::lookupByName(QStringLiteral("Load"), model::DataTypeDouble);
        QVERIFY(load);
        QCOMPARE(load->getDomainMask(), 1);
        QCOMPARE(load->getUnit(), QStringLiteral("kN"));
        QVERIFY(scripted.fixture.geometry->getRepository()->hasPropertyType("Load##xs:double"));
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 1, "activities"), 2);
        QCOMPARE(load->getDomainMask(), 3);
        QCOMPARE(api.createPropertyType("CloudLoad", "xs:double", "kN", true, 3), 1);

        QCOMPARE(api.setPropertyTypeMetaData("Load", "xs:double",
                     {{"DisplayName", "zr:Load"}, {"Domain", "documents"}}),
            1);
        QCOMPARE(load->getDisplayName(), QStringLiteral("zr:Load"));
        QCOMPARE(load->getDomainMask(), 7);
        QCOMPARE(api.setPropertyTypeMetaData("Nothing", "xs:double", {}), -1);

        QVERIFY(api.setPropertyTypeActive("Height", "xs:double", "geometry", false));
        QVERIFY(!scripted.fixture.geometry->getPropertyTypeModel()->isActive("Height##xs:double"));
        QVERIFY(!api.setPropertyTypeActive("Nothing", "xs:double", "geometry", false));
        QCOMPARE(api.setAllPropertyTypesActive(), 1);
        QVERIFY(scripted.fixture.geometry->getPropertyTypeModel()->isActive("Height##xs:double"));

        QCOMPARE(api.deletePropertyType("", "xs:nothing"), -1);
        QCOMPARE(api.deletePropertyType("Load", "xs:nothing"), -2);
        QCOMPARE(api.deletePropertyType("Load", "xs:double", ""), -3);
        QCOMPARE(api.deletePropertyType("Load", "xs:double", "geometry"), 1);
        QVERIFY(!scripted.fixture.geometry->getRepository()->hasPropertyType("Load##xs:double"));
        QCOMPARE(api.deletePropertyType("Load", "xs:double", "geometry"), -4);
    }
};

VELMAR_TEST(TestAutomationApiValues)

#include "tst_automationapivalues.moc"
