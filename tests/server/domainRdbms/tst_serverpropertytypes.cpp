/*
 * Tests the server model's property types and the values stored under them: registering, sorting,
 * creating, renaming and removing types, searching, rights and reloading. The first tests run on a
 * DataRDBMS built without a database; the others build a project fixture, skip when its database
 * is not ready and fail with the fixture's own text when setup broke. They then drive DataRDBMS or
 * its PropertyTypeModel and compare the rows and caches in memory with what SQL finds in the zrt
 * tables. State shared by the whole process is reset around each test, so the tests do not depend
 * on their order.
 */
#include "serverproject.h"

#include <domainRdbms/propertytypeentry.h>
#include <domainRdbms/propertytypemodel.h>
#include <model/domainmask.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QColor>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using domainRdbms::PropertyTypeData;
using domainRdbms::PropertyTypeEntry;
using domainRdbms::PropertyTypeModel;
using domainRdbms::PropertyTypeRecord2;
using namespace serverTest;

namespace {

// Plain ints, so that masks joined with | stay ints and fit the int domain parameters used below.
constexpr int Geometry = model::DomainGeometry;
constexpr int Activities = model::DomainActivities;

// A server project with an application-wide project around it: one geometry model with the
// objects w1 to w3 (w1 and w2 selected).
struct EditingProject
{
    // The constructor body selects w1 and w2 and leaves w3 out as the control: tests on the
    // selection check that w3 stays untouched.
    EditingProject()
        : elements(&global, Geometry)
        , project(false, &global)
    {
        global.addProject(&elements);
        auto* objects = elements.createModel(QStringLiteral("walls"));
        for (const char* name : {"w1", "w2", "w3"})
            walls.append(objects->addElement(QLatin1String(name)));
        elements.setSelected(walls.at(0), true);
        elements.setSelected(walls.at(1), true);
    }
    // Counts from 0, so id(0) belongs to w1 and id(2) to w3.
    QString id(int i) const { return walls.at(i)->getID(); }
    PropertyTypeModel& types() { return *project.model.propertyTypeModel(); }
    // Counts the rows of the link table for a type name, whatever their IsDeleted says. A result
    // of 0 therefore means that the link row is gone, not just marked. The text handed to count()
    // is what would follow FROM in a query.
    int linkRows(const QString& name)
    {
        return project.database.count(
            QStringLiteral("zrtLinkProjectVariantPropertyType l JOIN zrtPropertyType t ON "
                           "t.RecID = l.PropertyTypeRecID WHERE t.Name = '%1'")
                .arg(name));
    }

    // The order of these members matters: elements and project are built with the address of
    // global, so global must come first, which also makes it the last to be destroyed. The
    // pointers in walls are not deleted here; they come from the model inside elements.
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject elements;
    PropertyProject project;
    QList<model::Element*> walls;
};

// Builds a double type of the geometry domain with a null id. The caller picks the RecID because
// no database hands one out here. The datatype is part of the lookup key, so the name A is found
// as A##xs:double.
PropertyTypeEntry entryOf(int recId, const QString& name, int origin, bool linked)
{
    PropertyTypeEntry entry(QUuid(), linked);
    entry.recId = recId;
    entry.name = name;
    entry.datatype = model::DataTypeDouble;
    entry.origin = origin;
    entry.domains = Geometry;
    return entry;
}

} // namespace

// Qt Test runs every private slot as a test, except init and cleanup, which it calls around each
// test and each data row, and the slots ending in _data, which supply those rows.
class TestServerPropertyTypes : public QObject
{
    Q_OBJECT

private slots:
    // The time of the last reload is static and outlives a model. Without clearing it, a reload in
    // one test could hold back the reload that the next test waits for.
    void init() { DataRDBMS::lastUpdateReload() = QDateTime(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Which entries become rows and how they are found, without a database.
    void registrationAndLookup()
    {
        DataRDBMS model(nullptr);
        PropertyTypeModel& types = *model.propertyTypeModel();
        basic::ErrorCode result;
        // Two linked types of origin 4 are the ones that become rows. C and D below each miss one
        // of these conditions.
        QVERIFY(types.registerPropertyType(result, entryOf(1, QStringLiteral("A"), 4, true)));
        QVERIFY(types.registerPropertyType(result, entryOf(2, QStringLiteral("B"), 4, true)));
        // Unlinked: no row, found by RecID and with deleted types included.
        types.registerPropertyType(result, entryOf(3, QStringLiteral("C"), 4, false));
        // Linked, of another origin: found by RecID only.
        types.registerPropertyType(result, entryOf(4, QStringLiteral("D"), 1, true));
        QCOMPARE(types.rowCount(), 2);
        // A newly registered type goes on top: B came after A and is row 0. The active keys are
        // listed in the same order as the rows.
        QCOMPARE(types.data(types.index(0, 0)).toString(), QStringLiteral("B"));
        QCOMPARE(types.getActivePropertyTypeKeys(),
            QStringList({QStringLiteral("B##xs:double"), QStringLiteral("A##xs:double")}));
        // The last argument says whether deleted types are included. C has no row, so it turns up
        // only when that is true, while the lookup by RecID needs no such flag.
        QVERIFY(!types.findPropertyType(QStringLiteral("C##xs:double"), false));
        QCOMPARE(types.findPropertyType(QStringLiteral("C##xs:double"), true)->recId, 3);
        QCOMPARE(types.findPropertyTypeByRecId(3)->name, QStringLiteral("C"));
        QVERIFY(!types.findPropertyType(QStringLiteral("D"), model::DataTypeDouble, true));
        QCOMPARE(types.findPropertyTypeByRecId(4)->name, QStringLiteral("D"));
        // Having no link does not matter here: C (3) is listed, and D (4) is missing only because
        // its origin is 1.
        QCOMPARE(types.getRecIdsOfOrigin(4), QList<int>({1, 2, 3}));

        // A linked type the table shows already replaces its row in place.
        PropertyTypeEntry wider = entryOf(1, QStringLiteral("A"), 4, true);
        wider.domains = Geometry | Activities;
        types.registerPropertyType(result, wider);
        QCOMPARE(types.rowCount(), 2);
        // A keeps its place below B at position 1 and now has the wider mask.
        QCOMPARE(types.getRows().at(1)->domains, Geometry | Activities);
        // The masks of the rows are united: B still has geometry alone, and A adds activities.
        QCOMPARE(types.getDomains(), Geometry | Activities);
        QCOMPARE(types.getPropertyTypesOfDomains(model::DomainAll).size(), 2);
        // A type counts as soon as it shares a domain with the mask, so activities finds A but not
        // B.
        QCOMPARE(types.getPropertyTypesOfDomains(Activities).size(), 1);

        // A deleted row is skipped without deleted types; the unlinked saved entry is not
        // taken instead.
        types.getRows().at(0)->deleted = true;
        QVERIFY(!types.findPropertyType(QStringLiteral("B##xs:double"), false));
        QVERIFY(types.findPropertyType(QStringLiteral("B##xs:double"), true));

        // Inactive rows are grey.
        types.getRows().at(0)->active = false;
        // Setting active through getRows() shows at once in data(), because the list holds
        // pointers to the model's own entries and not copies.
        QCOMPARE(types.data(types.index(0, 1), Qt::BackgroundRole).value<QColor>(),
            QColor(220, 220, 220));
    }

    // Descending is the exact reverse of ascending, also among equal texts.
    void descendingSortReversesAscending_data()
    {
        // The columns differ in how many ties they give: the four names are distinct, the units
        // form two pairs, and the datatype is the same in all rows.
        QTest::addColumn<int>("column");
        QTest::newRow("name") << 0;
        QTest::newRow("datatype") << 2;
        QTest::newRow("unit") << 4;
    }
    void descendingSortReversesAscending()
    {
        QFETCH(int, column);
        DataRDBMS model(nullptr);
        PropertyTypeModel& types = *model.propertyTypeModel();
        basic::ErrorCode result;
        // Gives the names A1, A2, B3 and B4 with the units m, none, m, none.
        for (int i = 1; i <= 4; ++i) {
            PropertyTypeEntry entry = entryOf(
                i, i < 3 ? QStringLiteral("A%1").arg(i) : QStringLiteral("B%1").arg(i), 4, true);
            entry.unit = i % 2 ? QStringLiteral("m") : QString();
            QVERIFY(types.registerPropertyType(result, entry));
        }
        types.sort(column, Qt::AscendingOrder);
        // A copy of the pointer list, so the second sort cannot change it, and the comparison
        // below is by identity of the entries. In the datatype column all four rows tie: a stable
        // descending sort would leave them as they were, and the reversed list would then not
        // match.
        QList<PropertyTypeEntry*> ascending = types.getRows();
        types.sort(column, Qt::DescendingOrder);
        QList<PropertyTypeEntry*> descending = types.getRows();
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(descending, ascending);
    }

    void propertyTypeMapsHoldTexts()
    {
        // The outside form of a type: datatype and domains as words, the unit under unit_code.
        QVariantMap map {{QStringLiteral("name"), QStringLiteral("Length")},
            {QStringLiteral("datatype"), QStringLiteral("xs:double")},
            {QStringLiteral("domains"),
                QStringList {QStringLiteral("geometry"), QStringLiteral("activities")}},
            {QStringLiteral("inheritable"), 1}, {QStringLiteral("unit_code"), QStringLiteral("m")}};
        PropertyTypeData data;
        QVERIFY(data.fromVariantMap(map));
        QCOMPARE(data.datatype, int(model::DataTypeDouble));
        QCOMPARE(data.domains, Geometry | Activities);
        QVERIFY(data.isValid());
        // Writing turns the numbers back into the words they were read from, with the domains as a
        // list.
        const QVariantMap written = data.toVariantMap();
        QCOMPARE(written.value(QStringLiteral("datatype")), QVariant(QStringLiteral("xs:double")));
        QCOMPARE(written.value(QStringLiteral("domains")).toStringList(),
            QStringList({QStringLiteral("geometry"), QStringLiteral("activities")}));
        // Cleared first, so that the values checked next must come from the written map and not
        // from the earlier read.
        data.domains = 0;
        data.datatype = 0;
        QVERIFY(data.fromVariantMap(written));
        QCOMPARE(data.domains, Geometry | Activities);
        QCOMPARE(data.datatype, int(model::DataTypeDouble));
        // An unknown datatype does not make the read fail. It sets the datatype to 0 and does not
        // keep the double read before.
        map.insert(QStringLiteral("datatype"), QStringLiteral("xs:nothing"));
        QVERIFY(data.fromVariantMap(map));
        QCOMPARE(data.datatype, 0);

        // The record leaves the keys out of its nested map too.
        PropertyTypeRecord2 record(QUuid(), 3, data);
        // The argument lists the keys to leave out. RecID sits in the outer map, the fields of the
        // type in the nested propertytype_data.
        const QVariantMap row = record.toVariantMap({QStringLiteral("unit_code")});
        QVERIFY(row.contains(QStringLiteral("recid")));
        QVERIFY(!row.value(QStringLiteral("propertytype_data"))
                     .toMap()
                     .contains(QStringLiteral("unit_code")));
        // Needed beside the check above: a missing nested map would read as an empty one, and
        // unit_code would be absent from that as well.
        QVERIFY(row.value(QStringLiteral("propertytype_data"))
                    .toMap()
                    .contains(QStringLiteral("name")));
    }

    void invalidTypeClosesTheDatabase()
    {
        PropertyProject project(false);
        // The order of the two checks is deliberate: a machine without a database skips the test,
        // while a database whose project setup went wrong fails it with the reason.
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        basic::ErrorCode result;
        // Only the name is filled in, so the entry is linked but has neither a datatype nor a
        // RecID. The -1 in the expected text is the RecID an entry starts with.
        PropertyTypeEntry invalid(QUuid(), true);
        invalid.name = QStringLiteral("Broken");
        QVERIFY(!project.model.propertyTypeModel()->registerPropertyType(result, invalid));
        QCOMPARE(result.code, -1);
        QVERIFY(result.text.startsWith(QStringLiteral("Unrecoverable Error, aborting!")));
        QVERIFY(result.text.contains(QStringLiteral("RecID=[-1], Name=[Broken]")));
        // Registering an invalid linked type is treated as fatal: besides the false return and
        // code -1, the whole model is closed.
        QVERIFY(!project.model.isOpen());
    }

    // A created type gets its row and its link to the variant; writing the table keeps the
    // rows and the database in line.
    void typesAreCreatedEditedAndUnlinked()
    {
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        DataRDBMS& model = e.project.model;
        PropertyTypeModel& types = e.types();
        basic::ErrorCode result;
        model.createPropertyType(result, QStringLiteral("Area"), model::DataTypeDouble,
            QStringLiteral("m2"), Geometry, true);
        // Result codes met in this test: 1 for done, 2 for nothing changed, 3 for an empty name
        // and -4 for missing permission.
        QCOMPARE(result.code, 1);
        QCOMPARE(e.linkRows(QStringLiteral("Area")), 1);
        // A name longer than the database stores is refused in the program's words.
        model.createPropertyType(result, QString(5000, QLatin1Char('n')), model::DataTypeDouble,
            QStringLiteral("m2"), Geometry, true);
        QVERIFY(result.code < 1);
        // Only the beginning and the end are compared, which leaves open how much of the 5000
        // characters the message quotes.
        QVERIFY2(result.text.startsWith(QLatin1String("The name of the new property type 'nnn"))
                && result.text.endsWith(QLatin1String("is longer than the 255 characters the "
                                                      "database stores: the property type was not "
                                                      "created.")),
            qPrintable(result.text));
        // New types go on top, so Area still being row 0 also shows that the refused name left no
        // row behind.
        QCOMPARE(types.data(types.index(0, 0)).toString(), QStringLiteral("Area"));
        QCOMPARE(types.data(types.index(0, 4)).toString(), QStringLiteral("m2"));
        // The same type again changes nothing.
        PropertyTypeEntry same = *types.getRows().at(0);
        // A copy is edited, so the model can compare it with its own entry and find no difference.
        types.editPropertyType(same, result);
        QCOMPARE(result.code, 2);
        // Only user-defined types of the database are created.
        PropertyTypeEntry other = same;
        // A new name and RecID -1 make this a type not yet stored, which leaves the origin as the
        // ground for the refusal.
        other.name = QStringLiteral("FromFile");
        other.origin = 1;
        other.recId = -1;
        types.insertPropertyType(result, other);
        QCOMPARE(result.code, -4);
        QCOMPARE(
            result.text, QStringLiteral("Insufficient Permissions to create a new Property Type!"));
        // With origin 4 restored the permission check passes, and the empty name is what stops the
        // insert.
        other.origin = 4;
        other.name.clear();
        types.insertPropertyType(result, other);
        QCOMPARE(result.code, 3);
        model.createPropertyType(
            result, QString(), model::DataTypeDouble, QStringLiteral("m2"), Geometry, true);
        QCOMPARE(result.code, 3);
        // Area and three types that were there before it: none of the refused calls wrote a row.
        QCOMPARE(e.project.database.count(QStringLiteral("zrtPropertyType")), 4);

        // Display name and unit edits are written at once; the default display name stores
        // no variant display name.
        QVERIFY(types.flags(types.index(0, 1)).testFlag(Qt::ItemIsEditable));
        // Column 1 is the display name, column 2 the datatype and column 4 the unit. The datatype
        // stays fixed because it is part of the type's key.
        QVERIFY(!types.flags(types.index(0, 2)).testFlag(Qt::ItemIsEditable));
        QVERIFY(types.setData(types.index(0, 1), QStringLiteral("Floor area")));
        QVERIFY(types.setData(types.index(0, 4), QStringLiteral("ft2")));
        QCOMPARE(e.project.database.value(
                     QStringLiteral("SELECT DisplayName FROM zrtLinkProjectVariantPropertyType")),
            QVariant(QStringLiteral("Floor area")));
        QCOMPARE(e.project.database.value(
                     QStringLiteral("SELECT Unit FROM zrtPropertyType WHERE Name = 'Area'")),
            QVariant(QStringLiteral("ft2")));
        // Clearing the text returns to the default display name, which is stored as NULL and not
        // as a copy of the name.
        QVERIFY(types.setData(types.index(0, 1), QString()));
        QVERIFY(
            e.project.database
                .value(QStringLiteral("SELECT DisplayName FROM zrtLinkProjectVariantPropertyType"))
                .isNull());

        // A value of the type, then a rename: the values follow to the new type's rows.
        model.setPropertyValueOfIds(result, {e.id(0)}, QStringLiteral("Area"),
            model::DataTypeDouble, Geometry, 12.5, false, QString());
        QCOMPARE(result.code, 1);
        // Links a second type, so that the rename below has an existing name to collide with.
        QVERIFY2(e.project.link({LengthKey}), qPrintable(e.project.failure));
        // The row of Area is looked up again because linking Length may have moved it. This works
        // since findPropertyType returns the same pointer that the row list holds.
        const int area = types.getRows().indexOf(
            types.findPropertyType(QStringLiteral("Area"), model::DataTypeDouble, false));
        // Refused because a double type named Length is already in the table; nothing may merge
        // two types by renaming.
        QVERIFY(!types.setData(types.index(area, 0), QStringLiteral("Length")));
        QVERIFY(types.setData(types.index(area, 0), QStringLiteral("Surface")));
        QCOMPARE(e.linkRows(QStringLiteral("Area")), 0);
        QCOMPARE(e.linkRows(QStringLiteral("Surface")), 1);
        // The join runs over the value's PropertyTypeRecID, so finding 12.5 under Surface proves
        // that the value row points to the new type.
        QCOMPARE(e.project.database.count(QStringLiteral(
                     "zrtProperty p JOIN zrtPropertyType t ON t.RecID = p.PropertyTypeRecID "
                     "WHERE t.Name = 'Surface' AND p.DoubleValue = 12.5")),
            1);

        // Removing the row marks its values deleted and unlinks the type; the type row stays.
        QSignalSpy deleted(&types, &PropertyTypeModel::propertyTypeDeleted);
        // Starts at -1, a count no removal gives.
        int count = -1;
        // An unknown key removes nothing, returns false and must not emit the signal.
        QVERIFY(!types.removePropertyTypesByKey({QStringLiteral("None##xs:double")}, count));
        QCOMPARE(deleted.count(), 0);
        const int surface = types.getRows().indexOf(
            types.findPropertyType(QStringLiteral("Surface"), model::DataTypeDouble, false));
        // Two indexes of the same row, in columns 0 and 3, stand for one type: the count is 1 and
        // the signal comes once.
        model.removePropertyTypes(
            result, {types.index(surface, 0), types.index(surface, 3)}, &count);
        QCOMPARE(result.code, 1);
        QCOMPARE(count, 1);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(e.linkRows(QStringLiteral("Surface")), 0);
        QCOMPARE(
            e.project.database.count(QStringLiteral("zrtPropertyType WHERE Name = 'Surface'")), 1);
        QCOMPARE(e.project.database.count(QStringLiteral("zrtProperty WHERE IsDeleted = 1")), 1);
        QVERIFY(!types.findPropertyType(QStringLiteral("Surface"), model::DataTypeDouble, false));
    }

    // A user whose role gives the property-type permission 1 sees the types but may not edit,
    // create or remove them.
    // A type another user created since the types were read is taken, not refused with the
    // server's text, and so is his link of it to the variant (one he removed is taken up).
    void aTypeCreatedMeanwhileIsTaken_data()
    {
        // The IsDeleted value of the other user's link, as text for the SQL below. An empty one
        // means that no link is inserted.
        QTest::addColumn<QString>("otherLink");
        QTest::newRow("not linked") << QString();
        QTest::newRow("linked") << QStringLiteral("0");
        QTest::newRow("link removed") << QStringLiteral("1");
    }
    void aTypeCreatedMeanwhileIsTaken()
    {
        QFETCH(QString, otherLink);
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        DataRDBMS& model = e.project.model;
        basic::ErrorCode result;
        // Creating Area through the model and renaming it by SQL leaves a complete Volume row in
        // the database, while the model still lists Area and knows nothing of Volume.
        model.createPropertyType(result, QStringLiteral("Area"), model::DataTypeDouble,
            QStringLiteral("m2"), Geometry, true);
        QCOMPARE(result.code, 1);
        // The other user's type, not linked to this variant.
        QVERIFY(e.project.database.run(
            QStringLiteral("UPDATE zrtPropertyType SET Name = 'Volume' WHERE Name = 'Area'")));
        // Drops the link that createPropertyType made, so each data row starts without one.
        QVERIFY(e.project.database.run(QStringLiteral(
            "DELETE FROM zrtLinkProjectVariantPropertyType WHERE PropertyTypeRecID = (SELECT RecID "
            "FROM zrtPropertyType WHERE Name = 'Volume')")));
        // The select pairs Volume with every project variant, so the later check for exactly one
        // link counts on the database holding a single variant.
        if (!otherLink.isEmpty())
            QVERIFY(e.project.database.run(QStringLiteral(
                "INSERT INTO zrtLinkProjectVariantPropertyType (PropertyTypeRecID, "
                "ProjectVariantRecID, IsDeleted) SELECT t.RecID, v.RecID, %1 FROM zrtPropertyType "
                "AS t, zrtProjectVariant AS v WHERE t.Name = 'Volume'")
                                               .arg(otherLink)));
        // Read before the call, so that the comparisons after it can tell a type that was taken
        // over from one created anew.
        const int recId = e.project.database
                              .value(QStringLiteral(
                                  "SELECT RecID FROM zrtPropertyType WHERE Name = 'Volume'"))
                              .toInt();
        model.createPropertyType(result, QStringLiteral("Volume"), model::DataTypeDouble,
            QStringLiteral("m2"), Geometry, true);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QCOMPARE(e.project.database.count(QStringLiteral("zrtPropertyType WHERE Name = 'Volume'")),
            1);
        // linkRows also counts links marked deleted, and the next check counts only live ones.
        // Both giving 1 means that a removed link was revived in place, with no second one added
        // beside it.
        QCOMPARE(e.linkRows(QStringLiteral("Volume")), 1);
        QCOMPARE(e.project.database.count(QStringLiteral("zrtLinkProjectVariantPropertyType WHERE "
                                                         "IsDeleted = 0 AND PropertyTypeRecID = %1")
                                              .arg(recId)),
            1);
        // The model must hold the RecID of the other user's row, or later writes would go to the
        // wrong type.
        QCOMPARE(e.types().findPropertyType(QStringLiteral("Volume"), model::DataTypeDouble, false)
                     ->recId,
            recId);
    }

    void rightsOfAReader()
    {
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        // Gives the project one linked type, the single row the reader is expected to see.
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        DataRDBMS& model = project.model;
        basic::ErrorCode result;
        domainRdbms::UserData user(QStringLiteral("reader@example.com"));
        user.setPassword(QStringLiteral("Reader-Pass-1"));
        // The other global permissions are 0, and the property-type permission is 1 both here and
        // in the role, so no higher right comes in from either side.
        user.globalPermissions.project = 0;
        user.globalPermissions.user = 0;
        user.globalPermissions.role = 0;
        user.globalPermissions.propertyType = 1;
        const QUuid reader = model.createUser(result, user);
        domainRdbms::RoleData role;
        role.name = QStringLiteral("Reader");
        role.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid readers = model.createRole(result, role);
        // The role is given for the variant of the active project, so this must run before the
        // logout below.
        model.addUserRole(result, reader, readers, model.getActiveProject()->variant.RecID);
        QCOMPARE(result.code, 1);
        // The project is left before the user logs out, and entered again only after the reader
        // has logged in.
        model.projectLogout(result);
        model.logout();
        model.login(result, QStringLiteral("reader@example.com"), QStringLiteral("Reader-Pass-1"));
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        QVERIFY2(result.code == 1, qPrintable(result.text));

        PropertyTypeModel& types = *model.propertyTypeModel();
        QCOMPARE(types.rowCount(), 1);
        // The same column is editable for the user of the editing test above, so the difference
        // comes from the rights.
        QVERIFY(!types.flags(types.index(0, 1)).testFlag(Qt::ItemIsEditable));
        // The flags only advise a view; setData has to refuse by itself when it is called
        // directly.
        QVERIFY(!types.setData(types.index(0, 1), QStringLiteral("Span")));
        int count = 0;
        // Takes row numbers, here row 0. The refusal leaves the row in the table, as the count
        // after it shows.
        types.removePropertyTypes(result, {0}, count);
        QCOMPARE(result.code, -4);
        QCOMPARE(
            result.text, QStringLiteral("Insufficient permissions to remove a Property Type!"));
        QCOMPARE(types.rowCount(), 1);
        model.createPropertyType(
            result, QStringLiteral("Area"), model::DataTypeDouble, QString(), Geometry, true);
        QCOMPARE(result.code, -4);
        QCOMPARE(project.database.count(QStringLiteral("zrtPropertyType WHERE Name = 'Area'")), 0);
    }

    // A type removed for some of its domains only is refused; for all of them it goes.
    void providerDeletesTypesOfAllTheirDomains()
    {
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        basic::ErrorCode result;
        e.project.model.createPropertyType(result, QStringLiteral("Phase"), model::DataTypeString,
            QString(), Geometry | Activities, true);
        QCOMPARE(result.code, 1);
        const model::PropertyTypeKey key(QStringLiteral("Phase"), model::DataTypeString);
        int count = 0;
        // The type has geometry and activities, and the mask covers only the first, so the call is
        // refused with -1 and the type stays.
        QCOMPARE(e.project.model.deletePropertyType(result, key, Geometry, count), -1);
        QCOMPARE(result.text,
            QStringLiteral("Unable to delete DB Property Type 'Phase' for individual "
                           "domains."));
        // Documents shares no domain with the type: nothing to delete, which is 0 and not an
        // error. DomainAll covers both domains, and 1 is returned for the one type removed.
        QCOMPARE(e.project.model.deletePropertyType(result, key, model::DomainDocuments, count), 0);
        QCOMPARE(e.project.model.deletePropertyType(result, key, model::DomainAll, count), 1);
        QCOMPARE(e.linkRows(QStringLiteral("Phase")), 0);
    }

    // New properties for the selection: the type is made, only objects without a value get
    // the datatype's default.
    void addPropertyForTheSelection()
    {
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        DataRDBMS& model = e.project.model;
        // A name of blanks alone counts as no name.
        QCOMPARE(model
                     .createPropertyForSelection(
                         QStringLiteral("  "), model::DataTypeLong, QString(), Geometry, true)
                     .code,
            -1);
        // The selected walls belong to geometry, so a search for selected objects in activities
        // comes up empty.
        const basic::ErrorCode none = model.createPropertyForSelection(
            QStringLiteral("Floors"), model::DataTypeLong, QString(), Activities, true);
        QCOMPARE(none.code, -2);
        QCOMPARE(none.text,
            QStringLiteral("No objects selected in specified property domain (activities)"));

        basic::ErrorCode result;
        // The create flag lets this call make the type. It gives w1 a value of its own before the
        // selection is filled.
        model.setPropertyValueOfIds(result, {e.id(0)}, QStringLiteral("Floors"),
            model::DataTypeLong, Geometry, 7, true, QStringLiteral("pcs"));
        QCOMPARE(result.code, 1);
        result = model.createPropertyForSelection(
            QStringLiteral("Floors"), model::DataTypeLong, QString(), Geometry, true);
        QCOMPARE(result.code, 1);
        const QString key = QStringLiteral("Floors##xs:long");
        // w1 keeps its 7, w2 gets the default 0 of the long datatype, and w3 gets no entry because
        // it is not selected.
        QCOMPARE(model.getPropertyHash()[key][e.id(0)].value.toLongLong(), 7);
        QCOMPARE(model.getPropertyHash()[key][e.id(1)].value, QVariant(qlonglong(0)));
        QVERIFY(!model.getPropertyHash()[key].contains(e.id(2)));
        QCOMPARE(e.project.database.count(QStringLiteral("zrtProperty WHERE IntValue = 0")), 1);
        // The second call passed no unit, and the unit stored by the first one is kept.
        QCOMPARE(e.project.database.value(
                     QStringLiteral("SELECT Unit FROM zrtPropertyType WHERE Name = 'Floors'")),
            QVariant(QStringLiteral("pcs")));
        QCOMPARE(model.rowCount(), 1);
        // Both selected walls have a value by now. That is still code 1, so only the text tells
        // that nothing was added.
        const basic::ErrorCode again = model.createPropertyForSelection(
            QStringLiteral("Floors"), model::DataTypeLong, QString(), Geometry, true);
        QCOMPARE(again.code, 1);
        QCOMPARE(again.text,
            QStringLiteral("Selected elements already have a Property of the given Type."));
    }

    // The checks of setting values, the revival of a deleted value and the widening of a type.
    void settingValues()
    {
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        QVERIFY2(e.project.link({LengthKey}), qPrintable(e.project.failure));
        DataRDBMS& model = e.project.model;
        basic::ErrorCode result;
        // Returns the code and leaves the text in the shared result, so each check of the text
        // must follow its call before the next one.
        const auto set
            = [&](const QStringList& ids, const QVariant& value, int domains, bool create) {
                  model.setPropertyValueOfIds(result, ids, QStringLiteral("Length"),
                      model::DataTypeDouble, domains, value, create, QString());
                  return result.code;
              };
        // The text cannot be read as a double, so it is refused before anything is written.
        QCOMPARE(set({e.id(0)}, QStringLiteral("long"), Geometry, false), -1);
        QCOMPARE(result.text, QStringLiteral("Invalid Value!"));
        QCOMPARE(set({}, 1.0, Geometry, false), -2);
        QCOMPARE(result.text, QStringLiteral("Empty ID-List!"));
        // Length covers geometry only. Without the create flag a type is not widened, so for
        // activities it counts as not found.
        QCOMPARE(set({e.id(0)}, 1.0, Activities, false), -4);
        QCOMPARE(result.text, QStringLiteral("Property Type not found!"));
        QCOMPARE(set({e.id(0)}, 1.0, Geometry, false), 1);
        QCOMPARE(model.deletePropertyValues(
                     QStringLiteral("Length"), model::DataTypeDouble, {e.walls.at(0)}),
            1);
        QCOMPARE(e.project.database.count(QStringLiteral("zrtProperty WHERE IsDeleted = 1")), 1);
        // The same domain with the create flag: the type is widened to activities, and the value
        // deleted just before is taken up again with 2.0.
        QCOMPARE(set({e.id(0)}, 2.0, Activities, true), 1);
        QVERIFY(!model.getPropertyHash()[LengthKey][e.id(0)].deleted);
        QCOMPARE(e.project.database.count(
                     QStringLiteral("zrtProperty WHERE IsDeleted = 0 AND DoubleValue = 2")),
            1);
        // The domains are stored as words joined by semicolons.
        QCOMPARE(e.project.database.value(
                     QStringLiteral("SELECT Domains FROM zrtPropertyType WHERE Name = 'Length'")),
            QVariant(QStringLiteral("geometry;activities")));
        // An unknown type gives -1, an empty list of elements -5.
        QCOMPARE(model.deletePropertyValues(
                     QStringLiteral("Nothing"), model::DataTypeDouble, {e.walls.at(0)}),
            -1);
        QCOMPARE(
            model.deletePropertyValues(QStringLiteral("Length"), model::DataTypeDouble, {}), -5);

        // A failed write drops the unsaved change: the caches are the database's again.
        QVERIFY(e.project.database.run(QStringLiteral("DELETE FROM zrtProperty")));
        // The SQL above removed the rows without the model knowing. Its cached value for w1 has no
        // row left to update, so the write fails.
        QCOMPARE(set({e.id(0)}, 3.0, Geometry, false), -1);
        // Neither 3.0 nor the earlier 2.0 may remain, because the database has no value for w1 any
        // more.
        QVERIFY(!model.getPropertyHash().value(LengthKey).contains(e.id(0)));
    }

    // The table of the selection: inherited values count, deleting a row leaves rows whose
    // objects do not all carry the property alone, and a selection beyond 5000 is refused.
    void tableOfTheSelection_data()
    {
        // The two rows sit on both sides of the limit: 5000 objects are still accepted, 5001 are
        // not.
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("code");
        QTest::newRow("5000") << 5000 << 1;
        QTest::newRow("5001") << 5001 << -2;
    }
    void tableOfTheSelection()
    {
        QFETCH(int, objects);
        QFETCH(int, code);
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        DataRDBMS& model = project.model;
        QStringList ids;
        for (int i = 0; i < objects; ++i)
            ids.append(QStringLiteral("o%1").arg(i));
        const Items many(ids);
        // One object with a value is enough for a row. Note is linked too but has no value, so the
        // table has one row and not two.
        project.set(LengthKey, QStringLiteral("o0"), 1.5);
        basic::ErrorCode result;
        model.updatePropertyList(result, many.objects);
        QCOMPARE(result.code, code);
        if (code < 0) {
            QCOMPARE(result.text,
                QStringLiteral("Update Property List: More than 5000 elements selected"));
            // Leaves only this data row; the rest of the test needs a table that was filled.
            return;
        }
        QCOMPARE(model.rowCount(), 1);

        Folder parent(QStringLiteral("p"));
        Item child(QStringLiteral("c"), &parent);
        Item own(QStringLiteral("d"));
        // Set on the folder p alone. Its child c has no value of its own and shows 4.0 by
        // inheritance.
        project.set(LengthKey, QStringLiteral("p"), 4.0);
        project.set(LengthKey, QStringLiteral("d"), 3.0);
        project.set(NoteKey, QStringLiteral("d"), QStringLiteral("own"));
        // The values must be in the database before the deletions below, since the last check
        // counts the rows marked there.
        QVERIFY(model.persistPropertiesAndTypes(result));
        // Finds a row by the name in column 0, because the order of the rows is not fixed here.
        // When the name is absent, -1 gives an invalid index.
        const auto rowOf = [&model](const QString& name) {
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.data(model.index(row, 0)).toString() == name)
                    return row;
            return -1;
        };
        model.updatePropertyList(result, {&child, &own});
        QCOMPARE(model.rowCount(), 2);
        // The child's inherited value differs from the other object's own one.
        QCOMPARE(rowOf(QStringLiteral("Length")), 0);
        // 4.0 from p for the child and 3.0 for d differ, and the value column shows dots instead
        // of picking one.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("..."));
        // Of the two selected objects only d carries Note, so the row is left alone. With d
        // selected by itself, the same call deletes the value.
        model.deleteProperties({model.index(rowOf(QStringLiteral("Note")), 0)});
        QVERIFY(!project.entry(NoteKey, QStringLiteral("d")).deleted);
        model.updatePropertyList(result, {&own});
        model.deleteProperties({model.index(rowOf(QStringLiteral("Note")), 0)});
        QVERIFY(project.entry(NoteKey, QStringLiteral("d")).deleted);
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty WHERE IsDeleted = 1")), 1);
    }

    void search()
    {
        EditingProject e;
        if (!e.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(e.project.ready, qPrintable(e.project.failure));
        QVERIFY2(e.project.link({LengthKey, NoteKey}), qPrintable(e.project.failure));
        // One number and two texts that differ only in the separator, so each search below shows
        // which rule applied.
        e.project.set(LengthKey, e.id(0), 1.5);
        e.project.set(NoteKey, e.id(1), QStringLiteral("1,5 m"));
        e.project.set(NoteKey, e.id(2), QStringLiteral("1.5 m"));
        DataRDBMS& model = e.project.model;
        // A search reports its result by changing the selection, so the names are read from there,
        // in the order w1 to w3.
        const auto selected = [&e]() {
            QStringList names;
            for (model::Element* wall : qAsConst(e.walls))
                if (wall->isSelected())
                    names.append(wall->getName());
            return names;
        };
        // The first argument is a pattern for the property name and the second one for the value.
        // An empty name searches all types.
        model.search(QString(), QStringLiteral("1,5*"));
        QCOMPARE(selected(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}));
        // In numbers either separator matches; in texts each stands for itself.
        model.search(QString(), QStringLiteral("1.5"));
        // Without a star the whole value must match, so the text 1.5 m of w3 is not found.
        QCOMPARE(selected(), QStringList({QStringLiteral("w1")}));
        model.search(QString(), QStringLiteral("1.5*"));
        QCOMPARE(selected(), QStringList({QStringLiteral("w1"), QStringLiteral("w3")}));
        model.search(QStringLiteral("Length"), QStringLiteral("1,5"));
        QCOMPARE(selected(), QStringList({QStringLiteral("w1")}));
        // The question mark is no wildcard: if it stood for one character, both notes would match.
        model.search(QStringLiteral("No*"), QStringLiteral("1?5*"));
        QCOMPARE(selected(), QStringList());
        // Upper and lower case do not matter in the name: no* finds Note.
        model.search(QStringLiteral("no*"), QStringLiteral("*m"));
        QCOMPARE(selected(), QStringList({QStringLiteral("w2"), QStringLiteral("w3")}));
        // Two empty patterns match nothing and clear the selection.
        model.search(QString(), QString());
        QCOMPARE(selected(), QStringList());
    }

    // Two updates within 500 ms reload once; the reload keeps switched-off types off.
    void updateFinishedReloadsOnce()
    {
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        PropertyTypeModel& types = *project.model.propertyTypeModel();
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        basic::ErrorCode result;
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        // Switched off in memory only, so a reload that simply built the entries anew would lose
        // it.
        types.findPropertyType(NoteKey, false)->active = false;
        // Reloads at once, because init cleared the time of the last reload.
        project.model.onUpdateFinished();
        QVERIFY(!types.findPropertyType(NoteKey, false)->active);
        QVERIFY(project.database.run(QStringLiteral("UPDATE zrtProperty SET DoubleValue = 2")));
        project.model.onUpdateFinished();
        // The database already holds 2, but the call came within 500 ms of the first, so the
        // cached 1.0 stays.
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value.toDouble(), 1.0);
        // Clearing the time stands in for waiting out the 500 ms, and the next call reloads and
        // reads 2.
        DataRDBMS::lastUpdateReload() = QDateTime();
        project.model.onUpdateFinished();
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value.toDouble(), 2.0);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMAR_TEST(TestServerPropertyTypes)
#include "tst_serverpropertytypes.moc"
