/*
 * Calls the API directly from C++, with no script engine between, and often checks a step both by
 * the returned value and by reading the property, type or model behind it. Negative numbers give
 * the reason for a refusal, and the same number can mean something else in another slot. Each test
 * works through one project from top to bottom, so steps rely on what earlier ones wrote, created
 * or removed, and moving one can change the numbers expected after it.
 */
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

// Sorting makes the comparison independent of the order in which values are found. It is text
// order, so '10' would come before '2.5', and a double of 3.0 reads '3'.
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
        // Reads from the geometry project, past the API. A missing property gives QString(), which
        // compares equal to an empty text, so this helper cannot tell a missing value from an
        // empty one.
        const auto note = [&](const QString& name = QStringLiteral("Note")) {
            const model::IProperty* property = geometry->getProperty(
                scripted.fixture.w1, name, model::DataTypeString, false, nullptr);
            return property ? property->toString() : QString();
        };

        // An unknown data type answers -2, an unknown object -1 and a written value 1.
        QCOMPARE(api.setPropertyValue("w1", "Note", "xs:nothing", "x"), -2);
        QCOMPARE(api.setPropertyValue("nobody", "Note", "xs:string", "x"), -1);
        QCOMPARE(api.setPropertyValue("w1", "Note", "xs:string", "checked"), 1);
        QCOMPARE(note(), QStringLiteral("checked"));

        // 'GlobalProject' stands for the project itself. Its ProjectName is refused with -3, while
        // Budget is accepted and kept in the project's own property model, where the lookup below
        // finds it.
        QCOMPARE(api.setPropertyValue("GlobalProject", "ProjectName", "xs:string", "P"), -3);
        QCOMPARE(api.setPropertyValue("GlobalProject", "Budget", "xs:double", 5.5), 1);
        const model::PropertyRecord* budget
            = scripted.project.getPropertyModel()->findRecord("Budget", model::DataTypeDouble);
        QVERIFY(budget);

        // With false as the last argument the new name is refused; the same call without it writes
        // the value. The refusal is tested first, while Fresh does not exist yet.
        QCOMPARE(api.setPropertyValueRepository("w1", "Fresh", "xs:string", "v", false), -3);
        QCOMPARE(api.setPropertyValueRepository("w1", "Fresh", "xs:string", "v"), 1);
        QCOMPARE(note("Fresh"), QStringLiteral("v"));
        // zrID is refused even though the last argument is left at the default that let Fresh be
        // written.
        QCOMPARE(api.setPropertyValueRepository("w1", "zrID", "xs:ID", "other"), -3);

        // Deleting answers 2 here and 1 for the repeat below, when the value is already gone. The
        // calls also differ in the semicolon, so take both into account before reading a meaning
        // into either number.
        QCOMPARE(api.deleteProperty("w1;", "Note", "xs:string"), 2);
        QCOMPARE(note(), QString());
        QCOMPARE(api.deleteProperty("w1", "Note", "xs:string"), 1);
        QCOMPARE(api.deleteProperty("nobody", "Note", "xs:string"), -1);
        QCOMPARE(api.deleteProperty("GlobalProject", "Budget", "xs:double"), 1);
        // Looked up anew, because the record that budget pointed to is the one just deleted.
        QVERIFY(!scripted.project.getPropertyModel()->findRecord("Budget", model::DataTypeDouble));
    }

    void distinctValuesOverTheDomains()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        QCOMPARE(sortedTexts(api.getPropertyValues("Material", "xs:string")),
            QStringList({"Brick", "Concrete", "Wood"}));
        // A limit of 1 cuts the list to one value, while 0 in the calls below sets no limit. Which
        // value is kept is left open, so only the size is compared.
        QCOMPARE(api.getPropertyValues("Material", "xs:string", 1).size(), 1);
        QCOMPARE(sortedTexts(api.getPropertyValues("Height", "xs:double", 0, "geometry")),
            QStringList({"2.5", "3", "4"}));
        QVERIFY(api.getPropertyValues("Height", "xs:double", 0, "nothing").isEmpty());
        // The objects without a height count once, as one empty value.
        const QList<QVariant> withNull
            = api.getPropertyValues("Height", "xs:double", 0, "geometry", true);
        // The three heights 2.5, 3 and 4 and the one empty value make 3 + 1 = 4.
        QCOMPARE(withNull.size(), 4);

        // Over a list of objects, inherited values included: the opening of w1 has w1's height.
        QCOMPARE(sortedTexts(api.getPropertyValuesByObjectList(
                     "Height", "xs:double", false, "w1-door;w3;nobody;", 0, "geometry")),
            QStringList({"2.5", "3"}));
        QVERIFY(api.getPropertyValuesByObjectList("Height", "xs:nothing", true, "w1").isEmpty());
        QVERIFY(api.getPropertyValuesByObjectList("Height", "xs:double", true, "nobody").isEmpty());
        QCOMPARE(api.getAvailablePropertyValues("Height", "xs:double", 0).size(), 3);
    }

    // Long values beyond 32 bits come back whole.
    void longValuesKeepTheirSize()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        // This is 1099511627783; cut to its lower 32 bits it would come back as 7.
        const qint64 big = (qint64(1) << 40) + 7;
        QCOMPARE(api.setPropertyValue("w1", "Serial", "xs:long", big), 1);
        QCOMPARE(api.setPropertyValue("w3", "Serial", "xs:long", qint64(-5)), 1);
        const QList<QVariant> values = api.getPropertyValues("Serial", "xs:long", 0, "geometry");
        // The size is checked on the list, because the set below merges equal values and would
        // hide a duplicate.
        QCOMPARE(values.size(), 2);
        QSet<qint64> read;
        for (const QVariant& value : values)
            read.insert(value.toLongLong());
        QCOMPARE(read, (QSet<qint64> {big, -5}));
    }

    void propertyTypesAreCreatedAndSwitched()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        // The refused calls come first. The 1 of the fourth call then also shows that none of them
        // left a type behind, since a Load that already existed would answer 2, as it does for the
        // activities further down.
        QCOMPARE(api.createPropertyType("Load", "xs:nothing", "kN", true, 1), -1);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 5), -2);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 2), -1);
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 1, "geometry"), 1);
        const model::PropertyType* load
            = model::PropertyType::lookupByName(QStringLiteral("Load"), model::DataTypeDouble);
        QVERIFY(load);
        // The mask holds one bit for each domain: geometry gives 1, activities adds 2 and makes 3,
        // documents adds 4 and makes 7. All three are read through the same pointer, so the type
        // is extended in place and not replaced.
        QCOMPARE(load->getDomainMask(), 1);
        QCOMPARE(load->getUnit(), QStringLiteral("kN"));
        QVERIFY(scripted.fixture.geometry->getRepository()->hasPropertyType("Load##xs:double"));
        QCOMPARE(api.createPropertyType("Load", "xs:double", "kN", true, 1, "activities"), 2);
        QCOMPARE(load->getDomainMask(), 3);
        QCOMPARE(api.createPropertyType("CloudLoad", "xs:double", "kN", true, 3), 1);

        QCOMPARE(api.setPropertyTypeMetaData(
                     "Load", "xs:double", {{"DisplayName", "zr:Load"}, {"Domain", "documents"}}),
            1);
        QCOMPARE(load->getDisplayName(), QStringLiteral("zr:Load"));
        QCOMPARE(load->getDomainMask(), 7);
        QCOMPARE(api.setPropertyTypeMetaData("Nothing", "xs:double", {}), -1);

        QVERIFY(api.setPropertyTypeActive("Height", "xs:double", "geometry", false));
        QVERIFY(!scripted.fixture.geometry->getPropertyTypeModel()->isActive("Height##xs:double"));
        QVERIFY(!api.setPropertyTypeActive("Nothing", "xs:double", "geometry", false));
        // One call without arguments switches Height back on, undoing the single change made
        // above.
        QCOMPARE(api.setAllPropertyTypesActive(), 1);
        QVERIFY(scripted.fixture.geometry->getPropertyTypeModel()->isActive("Height##xs:double"));

        // Each call gets one argument further. An empty name answers -1 although the data type is
        // unknown as well, an unknown type then -2 and an empty domain -3. With all three right
        // the type leaves the geometry repository, and the repeat answers -4.
        QCOMPARE(api.deletePropertyType("", "xs:nothing"), -1);
        QCOMPARE(api.deletePropertyType("Load", "xs:nothing"), -2);
        QCOMPARE(api.deletePropertyType("Load", "xs:double", ""), -3);
        QCOMPARE(api.deletePropertyType("Load", "xs:double", "geometry"), 1);
        QVERIFY(!scripted.fixture.geometry->getRepository()->hasPropertyType("Load##xs:double"));
        QCOMPARE(api.deletePropertyType("Load", "xs:double", "geometry"), -4);
    }

    void propertyListsRoundTrip()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        // A refused request answers with a map that has an 'ERROR' entry; without that entry this
        // helper gives an empty text.
        const auto error = [&](const QVariantMap& options) {
            return api.getPropertyListAsJSON(options).value("ERROR").toString();
        };
        // A bare number is refused; the valid request below passes the domains as a list.
        QCOMPARE(error({{"Domains", 1}}), QStringLiteral("'Domains' has invalid value(s)."));
        QCOMPARE(error({{"PropertyTypeList", QVariantList()}}),
            QStringLiteral("'PropertyTypeList' defined but empty"));
        QCOMPARE(error({{"ActivePropertiesBookmark", "none"}}),
            QStringLiteral("Bookmark 'none' not found"));
        // A listed type wins over a bookmark that does not exist.
        QVariantMap list = api.getPropertyListAsJSON({{"Domains", QVariantList {"geometry"}},
            {"PropertyTypeList", QVariantList {"Material##xs:string"}},
            {"ActivePropertiesBookmark", "none"}});
        QVERIFY(!list.contains("ERROR"));
        // The types of the answer have short keys, here '1' for Material, and the objects below
        // hold their values under that key instead of the property's name.
        QCOMPARE(list.value("proptypes").toMap().value("1").toMap().value("name").toString(),
            QStringLiteral("Material"));
        QCOMPARE(list.value("domains").toMap().keys(), QStringList {"geometry"});
        QVariantList objects = list.value("domains").toMap().value("geometry").toList();
        int w3 = -1;
        // The position of w3 in the list is not assumed, so it is found by its ID, and -1 means it
        // is missing.
        for (int i = 0; i < objects.size(); ++i) {
            if (objects.at(i).toMap().value("ID") == "w3")
                w3 = i;
        }
        QVERIFY(w3 >= 0);
        QCOMPARE(objects.at(w3).toMap().value("1").toString(), QStringLiteral("Brick"));

        // toMap and toList return copies, so a change has to be put back level by level: the
        // object into its list, the list into the domains, the domains into the whole.
        QVariantMap changed = objects.at(w3).toMap();
        changed.insert("1", "Stone");
        // Only w3 and an object that does not exist are sent back; the unknown one must not keep
        // the value of w3 from arriving.
        objects = {changed, QVariantMap {{"ID", "nobody"}, {"1", "x"}}};
        QVariantMap domains = list.value("domains").toMap();
        domains.insert("geometry", objects);
        list.insert("domains", domains);
        api.setPropertyListAsJSON(list, {{"Prefix", "Imp_"}});
        auto* wall = dynamic_cast<model::IContainerObject*>(
            scripted.fixture.geometry->findObject("w3", nullptr));
        // The prefix goes in front of the property's name, so the changed Material arrives as
        // Imp_Material.
        const model::IProperty* imported = scripted.fixture.geometry->getProperty(
            wall, "Imp_Material", model::DataTypeString, false, nullptr);
        QVERIFY(imported);
        QCOMPARE(imported->toString(), QStringLiteral("Stone"));
    }

    void propertyTypeBookmarks()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        const QString first = api.addPropertyTypeBookmark({{"Name", "Heights"}, {"Type", 1},
            {"PropertyTypes",
                QVariantMap {{"geometry",
                    QVariantList {QVariantMap {{"name", "Height"}, {"type", "xs:double"}}}}}}});
        QVERIFY(!first.isEmpty());
        // An ID that is taken does not overwrite the first bookmark: the new one gets its own ID
        // and a free name. Its type, left out here, becomes 2.
        const QString second = api.addPropertyTypeBookmark({{"Name", "Heights"}, {"ID", first}});
        QVERIFY(second != first);
        QCOMPARE(api.getPropertyTypeBookmarkList().size(), 2);
        QCOMPARE(api.getPropertyTypeBookmarkList().at(1).toMap().value("Name").toString(),
            QStringLiteral("Heights~(2)"));
        QCOMPARE(api.getPropertyTypeBookmarkList().at(1).toMap().value("Type").toInt(), 2);

        const QVariantMap described = api.getPropertyTypeBookmarkByID(first);
        const QVariantList geometry
            = described.value("PropertyTypes").toMap().value("geometry").toList();
        QCOMPARE(geometry.size(), 1);
        QCOMPARE(geometry.at(0).toMap().value("name").toString(), QStringLiteral("Height"));
        QVERIFY(api.getPropertyTypeBookmarkByID("nothing").isEmpty());

        // Activating works both ways: Height, listed in the bookmark, is on afterwards, and
        // Material, which it does not list, is off.
        QCOMPARE(api.activatePropertyTypeBookmark(first), 1);
        model::PropertyTypeModel* types = scripted.fixture.geometry->getPropertyTypeModel();
        QVERIFY(types->isActive("Height##xs:double"));
        QVERIFY(!types->isActive("Material##xs:string"));
        QCOMPARE(api.activatePropertyTypeBookmark("nothing"), -1);
        // The repeat answers -1 because the ID is gone, and the one bookmark left shows that the
        // first was not touched.
        QCOMPARE(api.removePropertyTypeBookmarkByID(second), 1);
        QCOMPARE(api.removePropertyTypeBookmarkByID(second), -1);
        QCOMPARE(api.getPropertyTypeBookmarkList().size(), 1);
    }
};

VELMAR_TEST(TestAutomationApiValues)

#include "tst_automationapivalues.moc"
