/*
 * Checks how one imported property value reaches its store, and how calls about property types
 * reach the active database. The import tests call setImportedPropertyValue with options whose
 * target picks the store and whose handleExisting picks the policy for a value that is already
 * there. They then read back the value, the log text and the returned bool. In most of them 3.0 is
 * the old value and 4.0 the imported one. The last class opens and closes the local and the server
 * database to see which one DbDelegateProject talks to.
 */
#include "propertyfixture.h"

#include <domainBim/dbdelegateproject.h>
#include <domainBim/domains.h>
#include <domainBim/propertylistoptions.h>

#include <domainDB/databasemodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainRdbms/datardbms.h>
#include <model/propertydatabase.h>

#include <basic/errorcode.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDate>
#include <QTextStream>
#include <QtTest>

#include <memory>

using bimTestSupport::PropertyFixture;
using domainBim::ImportOptionsProperties;

namespace {

// The expected log lines spell out "e1" and "Width" as plain text, so a change to either constant
// has to be made there too.
const QString ElementId = QStringLiteral("e1");
const QString Width = QStringLiteral("Width");

// Suffix and file name keep their empty defaults, so the property written is the prefix followed
// by the name, unless a test sets the suffix itself.
ImportOptionsProperties importOptions(int target, int handleExisting, const QString& prefix)
{
    ImportOptionsProperties options;
    options.target = target;
    options.handleExisting = handleExisting;
    options.prefix = prefix;
    return options;
}

// Skipping empty parts drops the piece after a closing line break. An empty log therefore gives an
// empty list, where a plain split would give a list with one empty string.
QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Tests the option records as plain values, without a project or a database.
class TestImportOptionsProperties : public QObject
{
    Q_OBJECT

private slots:
    void newRecordsHoldTheDefaults()
    {
        const ImportOptionsProperties import;
        // Target 2 with policy 0 means that an import with untouched options overrides existing
        // values, as the "override target 2" row further down shows.
        QCOMPARE(import.target, 2);
        QCOMPARE(import.handleExisting, 0);
        QVERIFY(import.prefix.isEmpty() && import.suffix.isEmpty() && import.fileName.isEmpty());

        const domainBim::ExportOptionsProperties exportOptions;
        QCOMPARE(exportOptions.domains, 0xffffff);
        QVERIFY(exportOptions.exportVisibleObjects && exportOptions.activePropertiesOnly);
        QVERIFY(!exportOptions.exportInheritedProperties && !exportOptions.reportNull);
        QVERIFY(exportOptions.evaluateProperties && exportOptions.spareFlag);
    }

    // Target, policy and the three strings all differ from the defaults checked above, so a field
    // that the assignment skipped would show.
    void copyingTakesEveryField()
    {
        ImportOptionsProperties options;
        options.target = 3;
        options.fileName = QStringLiteral("f.ifc");
        options.prefix = QStringLiteral("A_");
        options.suffix = QStringLiteral("_B");
        options.spareNumber = 7;
        options.handleExisting = 2;
        ImportOptionsProperties copy;
        // The copy is built first and assigned afterwards, so this exercises the assignment
        // operator and not the copy constructor.
        copy = options;
        QCOMPARE(copy.target, 3);
        QCOMPARE(copy.fileName, options.fileName);
        // One comparison covers both fields: "A_" and "_B" join to "A__B", while swapped fields
        // would give "_BA_".
        QCOMPARE(copy.prefix + copy.suffix, QStringLiteral("A__B"));
        QCOMPARE(copy.spareNumber, 7);
        QCOMPARE(copy.handleExisting, 2);
    }

    // The five flags are set to the opposite of their defaults, so a flag that the constructor did
    // not take over would keep a visibly different value.
    void listExportTakesTheSharedExportChoices()
    {
        domainBim::ExportOptionsProperties shared;
        shared.exportVisibleObjects = false;
        shared.activePropertiesOnly = false;
        shared.exportInheritedProperties = true;
        shared.evaluateProperties = false;
        shared.reportNull = true;
        shared.bookmarkId = QStringLiteral("B");
        shared.domains = 9;
        shared.propertyTypes = {model::PropertyTypeKey(Width, model::DataTypeDouble)};
        const domainBim::PropertyListExportOptions options(shared);
        // The list options use other names for the same choices: visibleOnly comes from
        // exportVisibleObjects, useActiveTypes from activePropertiesOnly and evaluateFormulas from
        // evaluateProperties.
        QVERIFY(!options.visibleOnly && !options.useActiveTypes && !options.evaluateFormulas);
        QVERIFY(options.inheritedValues && options.reportNull);
        QCOMPARE(options.bookmarkName, QStringLiteral("B"));
        QCOMPARE(options.domains, 9);
        QCOMPARE(options.propertyTypes, shared.propertyTypes);
    }
};

// The bool from setImportedPropertyValue tells whether the value was handled, not whether anything
// changed: an ignored value and a null value both return true. The log is an optional pointer, and
// results must not depend on it.
class TestImportedPropertyValue : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Targets 2 and 3 must behave alike, so each policy gets the same expected value and log line
    // for both. The kept column is what the property holds after 4.0 has met the stored 3.0.
    void existingValuesFollowThePolicy_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("line");

        // The backup property is named after the full property name, prefix included, then an @
        // and the current day. The test body builds the same name again from its own row data.
        const QString backup = QStringLiteral("P_Width@")
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (int target : {2, 3}) {
            const QByteArray suffix = " target " + QByteArray::number(target);
            QTest::newRow(("override" + suffix).constData())
                << target << 0 << QString() << 4.0
                << QStringLiteral("Override [e1] / Width / 3 -> 4");
            // The ignored import still logs both numbers, although the stored value stays 3.
            QTest::newRow(("keep" + suffix).constData())
                << target << 1 << QString() << 3.0
                << QStringLiteral("Ignored [e1] / Width / 3 -> 4");
            // The log line names the backup property next to the element, inside the brackets.
            // Only this policy uses a prefix here, which also shows that the prefix is applied
            // before the backup name is formed.
            QTest::newRow(("backup" + suffix).constData())
                << target << 2 << QStringLiteral("P_") << 4.0
                << QStringLiteral("Backup [e1/%1] / P_Width / 3 -> 4").arg(backup);
        }
    }

    void existingValuesFollowThePolicy()
    {
        QFETCH(int, target);
        QFETCH(int, policy);
        QFETCH(QString, prefix);
        QFETCH(double, kept);
        QFETCH(QString, line);

        const QString name = prefix + Width;
        const QString backup
            = name + QLatin1Char('@') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Each pass needs a new fixture because the first one may already have replaced the 3.0.
        for (bool withLog : {true, false}) {
            PropertyFixture fixture;
            model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
            // The old value is stored under the prefixed name, since that is the property the
            // import will meet. The import call itself gets the bare name and adds the prefix from
            // the options.
            fixture.setValue(element, name, model::DataTypeDouble, 3.0);
            QString text;
            QTextStream log(&text);
            QVERIFY(fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QString(), fixture.geometry, 4.0, importOptions(target, policy, prefix),
                withLog ? &log : nullptr));
            QCOMPARE(fixture.value(element, name, model::DataTypeDouble).toDouble(), kept);
            // The old 3.0 must have moved to the backup property, and the repository must know
            // that property's type too. Under the other policies the backup name must hold no
            // value.
            if (policy == ImportOptionsProperties::BackupExisting) {
                QCOMPARE(fixture.value(element, backup, model::DataTypeDouble).toDouble(), 3.0);
                QVERIFY(fixture.geometry->getRepository()->hasPropertyType(
                    model::PropertyTypeKey(backup, model::DataTypeDouble).toString()));
            } else {
                QVERIFY(!fixture.value(element, backup, model::DataTypeDouble).isValid());
            }
            // Without a log the stream is never handed over, so the text must stay empty.
            QCOMPARE(lines(text), withLog ? QStringList {line} : QStringList());
        }
    }

    // With no old value there is nothing for the policy to decide: all three write 4.0, and the
    // log stays empty because its lines report existing values and failures.
    void missingValuesAreWrittenWithoutALine()
    {
        for (int policy : {0, 1, 2}) {
            PropertyFixture fixture;
            model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
            QString text;
            QTextStream log(&text);
            ImportOptionsProperties options = importOptions(2, policy, QStringLiteral("A_"));
            options.suffix = QStringLiteral("_B");
            QVERIFY(fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QStringLiteral("m"), fixture.geometry, 4.0, options, &log));
            // Prefix, name and suffix are joined in that order: "A_", "Width" and "_B" give
            // "A_Width_B".
            QCOMPARE(fixture.value(element, QStringLiteral("A_Width_B"), model::DataTypeDouble),
                QVariant(4.0));
            // The unit belongs to the property type and not to the single value, so it is checked
            // on the type registered under the full name.
            const model::PropertyType* type = model::PropertyType::lookupByName(
                QStringLiteral("A_Width_B"), model::DataTypeDouble);
            QVERIFY(type);
            QCOMPARE(type->getUnit(), QStringLiteral("m"));
            QVERIFY(text.isEmpty());
        }
    }

    // The other tests use targets 1 to 3 and policies 0 to 2. These rows take numbers just outside
    // those ranges.
    void unknownTargetsAndPoliciesWriteNothing_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("policy");
        QTest::newRow("target 4") << 4 << 0;
        QTest::newRow("target 0") << 0 << 0;
        QTest::newRow("policy 3") << 2 << 3;
    }

    void unknownTargetsAndPoliciesWriteNothing()
    {
        QFETCH(int, target);
        QFETCH(int, policy);
        PropertyFixture fixture;
        model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
        // An old value has to exist, because the policy only matters when the import meets one. It
        // also makes an unwanted write of 4.0 visible.
        fixture.setValue(element, Width, model::DataTypeDouble, 3.0);
        QString text;
        QTextStream log(&text);
        QVERIFY(!fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
            QString(), fixture.geometry, 4.0, importOptions(target, policy, QString()), &log));
        QCOMPARE(fixture.value(element, Width, model::DataTypeDouble), QVariant(3.0));
        // An unknown number is reported by the returned false alone, without a log line.
        QVERIFY(text.isEmpty());
    }

    // A value that no store took was not handled, whatever the policy.
    void aValueNoStoreTakesIsNotHandled()
    {
        for (int target : {2, 3}) {
            PropertyFixture fixture;
            // Below the top container, but in no repository: the project does not know it.
            domainGeometry3D::GenericElement stranger(nullptr, ElementId, QStringLiteral("x"));
            // One fixture serves all three policies because none of the calls may store anything.
            for (int policy : {0, 1, 2}) {
                QVERIFY(!fixture.project.setImportedPropertyValue(&stranger, Width,
                    model::DataTypeDouble, QString(), fixture.geometry, 4.0,
                    importOptions(target, policy, QString()), nullptr));
            }
        }
    }

    // An invalid QVariant for a property the element does not have counts as handled, and it must
    // not leave a value behind.
    void anEmptyValueMeetingNoValueChangesNothing()
    {
        PropertyFixture fixture;
        model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
        QVERIFY(fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
            QString(), fixture.geometry, QVariant(), importOptions(2, 0, QString()), nullptr));
        QVERIFY(!fixture.value(element, Width, model::DataTypeDouble).isValid());
    }

    // JSON turns NaN and infinity into null: the import says so and keeps what the object has.
    void aNullValueIsReportedAndKeepsTheValue()
    {
        for (int target : {2, 3}) {
            PropertyFixture fixture;
            model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
            fixture.setValue(element, Width, model::DataTypeDouble, 3.0);
            QString text;
            QTextStream log(&text);
            // Policy 0 would override the 3.0 with a real value, but a null does not count as one.
            // The call still returns true, so the log line is the only sign that nothing was
            // imported.
            QVERIFY(fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QString(), fixture.geometry, QVariant(), importOptions(target, 0, QString()),
                &log));
            QCOMPARE(fixture.value(element, Width, model::DataTypeDouble), QVariant(3.0));
            QCOMPARE(lines(text),
                QStringList {QStringLiteral("Not imported [e1] / Width: the value is null (NaN or "
                                            "infinity in JSON).")});
        }
    }

    // Into the database only overriding writes values; the other policies create the type.
    void theDatabaseTargetWritesOnlyWhenOverriding()
    {
        for (int policy : {0, 1, 2}) {
            PropertyFixture fixture;
            // Must come before getActiveDatabase(), which gives null as long as no database is
            // open.
            QVERIFY(fixture.openPropertyDatabase());
            model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
            model::IPropertyDatabase* database = fixture.project.getActiveDatabase();
            QVERIFY(fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QString(), fixture.geometry, 4.0, importOptions(1, policy, QString()), nullptr));
            QSet<model::PropertyTypeKey> types;
            // The type has to be there after every policy, even when no value follows.
            database->addPropertyTypesOfDomain(1, types);
            QVERIFY(types.contains(model::PropertyTypeKey(Width, model::DataTypeDouble)));
            const model::IProperty* stored = database->getPropertyProvider()->getProperty(
                element, Width, model::DataTypeDouble, false, nullptr);
            // Compares two bools, so it checks both directions: a stored value must exist when
            // overriding and must be missing for the other two policies.
            QCOMPARE(stored != nullptr, policy == ImportOptionsProperties::Override);
        }
    }

    // Target 1 does not fall back to the model when no database is open: the call fails for every
    // policy and the element keeps its 3.0.
    void theDatabaseTargetNeedsAnOpenDatabase()
    {
        PropertyFixture fixture;
        model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
        fixture.setValue(element, Width, model::DataTypeDouble, 3.0);
        for (int policy : {0, 1, 2}) {
            QString text;
            QTextStream log(&text);
            QVERIFY(!fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QString(), fixture.geometry, 4.0, importOptions(1, policy, QString()), &log));
            QCOMPARE(lines(text),
                QStringList {QStringLiteral("Not imported [e1] / Width: No database is open.")});
            // The same call without a log must fail in the same way, as the null pointer may only
            // suppress the line.
            QVERIFY(!fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
                QString(), fixture.geometry, 4.0, importOptions(1, policy, QString()), nullptr));
        }
        QCOMPARE(fixture.value(element, Width, model::DataTypeDouble), QVariant(3.0));
    }

    void aDatabaseThatRefusesTheTypeFailsTheImport()
    {
        PropertyFixture fixture;
        // The server database is open but nobody is logged in, so it refuses to create the type.
        // The import passes that reason on in its log line.
        QVERIFY(fixture.openServerDatabase());
        model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
        QString text;
        QTextStream log(&text);
        QVERIFY(!fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble,
            QString(), fixture.geometry, 4.0, importOptions(1, 0, QString()), &log));
        QCOMPARE(lines(text),
            QStringList {QStringLiteral("Not imported [e1] / Width: Nobody is logged in.")});
        // The import must end with the refused type and not write the value to the element after
        // all.
        QVERIFY(!fixture.value(element, Width, model::DataTypeDouble).isValid());
    }

    void theDatabaseTargetCreatesTheTypeForTheDomain()
    {
        PropertyFixture fixture;
        QVERIFY(fixture.openPropertyDatabase());
        model::Element* element = fixture.addElement(ElementId, QStringLiteral("wall"));
        // The result is not checked here, because this test is about the property type that the
        // call leaves in the database.
        fixture.project.setImportedPropertyValue(element, Width, model::DataTypeDouble, QString(),
            fixture.geometry, 4.0, importOptions(1, 0, QStringLiteral("P_")), nullptr);
        QSet<model::PropertyTypeKey> types;
        fixture.project.getActiveDatabase()->addPropertyTypesOfDomain(1, types);
        QVERIFY(types.contains(
            model::PropertyTypeKey(QStringLiteral("P_Width"), model::DataTypeDouble)));
        // addPropertyTypesOfDomain adds to the set it is given. Without clearing, P_Width from
        // domain 1 would still be in it and the check for domain 2 would fail.
        types.clear();
        fixture.project.getActiveDatabase()->addPropertyTypesOfDomain(2, types);
        QVERIFY(types.isEmpty());
    }
};

// DbDelegateProject stands between its callers and whichever database the project has active, so
// these tests vary which databases are open: none, the server one alone, or both.
class TestDbDelegateProject : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Walks through the states in order: no database, server only, both open, then the local one
    // closed again. The local database wins while it is open, and the server one takes over again
    // afterwards.
    void theActiveDatabasePrefersTheLocalOne()
    {
        PropertyFixture fixture;
        domainBim::BimProject& project = fixture.project;
        QVERIFY(!project.getActiveDatabase());
        QVERIFY(fixture.openServerDatabase());
        // The cast is needed because QCOMPARE wants both sides to have the same type, and
        // getActiveDatabase() returns the interface pointer.
        QCOMPARE(project.getActiveDatabase(),
            static_cast<model::IPropertyDatabase*>(project.getDomainRdbms()->getDataRDBMS()));
        QVERIFY(fixture.openPropertyDatabase());
        QCOMPARE(project.getActiveDatabase(),
            static_cast<model::IPropertyDatabase*>(project.getDataBaseModel()));
        project.getDataBaseModel()->closeDB(1);
        QCOMPARE(project.getActiveDatabase(),
            static_cast<model::IPropertyDatabase*>(project.getDomainRdbms()->getDataRDBMS()));
    }

    void withoutADatabaseNothingIsForwarded()
    {
        // Collects the titles and texts of prompts, so a test can check whether the user would
        // have been asked or told something.
        testSupport::ScopedPrompts prompts;
        PropertyFixture fixture;
        domainBim::DbDelegateProject delegate(&fixture.project, fixture.geometry);
        QVERIFY(!delegate.isDatabaseOpen());
        QVERIFY(!delegate.hasCheckInOutFeature());
        QCOMPARE(delegate.getDomain(), 1);

        // Code 5 is an arbitrary start value. Without a database createPropertyType leaves the
        // result alone, while createPropertyTypeOnSelection sets the code to -1, so callers can't
        // treat the two alike.
        basic::ErrorCode result(5, QStringLiteral("kept"));
        delegate.createPropertyType(result, Width, model::DataTypeDouble, QString(), 1, true);
        QCOMPARE(result.code, 5);
        delegate.createPropertyTypeOnSelection(
            result, Width, model::DataTypeDouble, QString(), 1, true);
        QCOMPARE(result.code, -1);
        QSet<model::PropertyTypeKey> types;
        delegate.getPropertyTypes(1, types);
        QVERIFY(types.isEmpty());
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    // With both databases open the calls go to the local one. It accepts the types, which a
    // positive code shows, and no prompt appears.
    void theLocalDatabaseTakesEveryCall()
    {
        testSupport::ScopedPrompts prompts;
        PropertyFixture fixture;
        QVERIFY(fixture.openServerDatabase());
        QVERIFY(fixture.openPropertyDatabase());
        domainBim::DbDelegateProject delegate(&fixture.project, fixture.geometry);
        QVERIFY(delegate.isDatabaseOpen());
        // Compared with the database's own answer instead of a fixed value, as the delegate only
        // has to pass it on.
        QCOMPARE(delegate.hasCheckInOutFeature(),
            fixture.project.getDataBaseModel()->hasCheckInOutFeature());

        basic::ErrorCode result;
        delegate.createPropertyType(result, Width, model::DataTypeDouble, QString(), 1, true);
        QVERIFY(result.code > 0);
        // Nothing selected: the database still gets the call, for the delegate's own domain.
        delegate.createPropertyTypeOnSelection(
            result, QStringLiteral("Depth"), model::DataTypeDouble, QString(), 2, true);
        QVERIFY(result.code > 0);
        QSet<model::PropertyTypeKey> types;
        delegate.getPropertyTypes(2, types);
        // The delegate is asked with 2 and still returns both types, Width and Depth, although
        // they were created with different numbers and its own domain is 1.
        QCOMPARE(types,
            (QSet<model::PropertyTypeKey> {model::PropertyTypeKey(Width, model::DataTypeDouble),
                model::PropertyTypeKey(QStringLiteral("Depth"), model::DataTypeDouble)}));
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    // The server database without a login refuses the type. createPropertyType then gives a
    // negative code and also shows the reason to the user.
    void aRefusedTypeIsShown()
    {
        testSupport::ScopedPrompts prompts;
        PropertyFixture fixture;
        QVERIFY(fixture.openServerDatabase());
        domainBim::DbDelegateProject delegate(&fixture.project, fixture.geometry);
        QVERIFY(delegate.isDatabaseOpen());
        QVERIFY(!delegate.hasCheckInOutFeature());
        basic::ErrorCode result;
        delegate.createPropertyType(result, Width, model::DataTypeDouble, QString(), 1, true);
        QVERIFY(result.code < 0);
        // Exactly one prompt may appear, and its text must be the same as the text in the result,
        // so the user and the caller learn the same reason.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Create Property Type")});
        QCOMPARE(prompts.askedTexts(), QStringList {result.text});
        // For the variant that works on the selection only the negative code and a filled text are
        // required. The prompts are not looked at again after this call.
        delegate.createPropertyTypeOnSelection(
            result, Width, model::DataTypeDouble, QString(), 1, true);
        QVERIFY(result.code < 0);
        QVERIFY(!result.text.isEmpty());
    }
};

// All three classes carry Q_OBJECT in this .cpp file, so the moc output is included at the very
// end, once they are complete.
VELMAR_TEST(TestImportOptionsProperties)
VELMAR_TEST(TestImportedPropertyValue)
VELMAR_TEST(TestDbDelegateProject)
#include "tst_importedvalues.moc"
