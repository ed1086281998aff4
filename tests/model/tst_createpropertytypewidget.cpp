/*
 * Fills in and submits the property type form as a user would and checks where the new type ends
 * up. Depending on a check box it goes to the domain project or to a database delegate, which is
 * replaced here by a recorder. On success the form announces the key and closes; on a refusal it
 * shows one prompt, announces nothing and stays open. Project and delegate are handed to the form
 * before it is filled in.
 */
#include <modelGui/createpropertytypewidget.h>

#include <model/domainmask.h>
#include <model/projectservices.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using model::PropertyTypeKey;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestProject;

// A property database that records what it is asked to create.
class Database : public model::IDataBaseDelegate
{
public:
    bool isDatabaseOpen() const override { return open; }
    // The two create functions differ in the first word they record, "property" or "type", which
    // tells a test which one the form called. Both answer with the code in answer; with its
    // default of 1 the form announces the type and closes.
    void createPropertyTypeOnSelection(basic::ErrorCode& result, const QString& name,
        int dataType, const QString& unit, int domainMask, bool) override
    {
        // Name, type and unit are replaced in one pass, so a percent sign in a name is not taken
        // for a placeholder. The mask then fills the remaining %4.
        created << QStringLiteral("property %1 %2 %3 %4")
                       .arg(name, model::dataTypeToString(dataType), unit)
                       .arg(domainMask);
        result = basic::ErrorCode(answer, QString());
    }
    void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool) override
    {
        created << QStringLiteral("type %1 %2 %3 %4")
                       .arg(name, model::dataTypeToString(dataType), unit)
                       .arg(domainMask);
        result = basic::ErrorCode(answer, QString());
    }
    void handleText(const QString&) override { }
    // Returns the prepared set for whatever domain is asked and replaces what the caller passed
    // in.
    void getPropertyTypes(int, QSet<PropertyTypeKey>& types) override { types = existing; }
    int getDomain() const override { return model::DomainGeometry | model::DomainDocuments; }
    bool hasCheckInOutFeature() const override { return false; }

    bool open = true;
    int answer = 1;
    QSet<PropertyTypeKey> existing;
    QStringList created;
};

// Holds a shown form with the objects it may be given. The widget is the last member and so is
// destroyed first, while project and database still exist.
struct Form
{
    Form()
        : project(&global)
    {
        global.addProject(&project);
        // Shown at once, because the tests tell an accepted entry from a refused one by whether
        // the window is still visible.
        widget.show();
    }

    // The controls are found by object name, so renaming one in the form makes findChild() return
    // null here.
    void fill(const QString& name, const QString& unit, bool database)
    {
        widget.findChild<QComboBox*>(QStringLiteral("comboBoxName"))->setEditText(name);
        widget.findChild<QComboBox*>(QStringLiteral("comboBoxUnit"))->setEditText(unit);
        widget.findChild<QCheckBox*>(QStringLiteral("checkBoxDatabase"))->setChecked(database);
    }
    // click() does nothing on a disabled button, so an empty name would make this call pass
    // without effect.
    void create() { widget.findChild<QPushButton*>(QStringLiteral("pushButtonCreateProperty"))->click(); }
    QString domainText() const
    {
        return widget.findChild<QLabel*>(QStringLiteral("labelPropertyDomains"))->text();
    }

    TestGlobalProject global;
    TestProject project;
    Database database;
    modelGui::CreatePropertyTypeWidget widget {nullptr, Qt::Window};
};

} // namespace

// The property type form: where a type is created, with which unit and domains, and what
// keeps the form open.
class TestCreatePropertyTypeWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void createdInTheChosenPlace_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("typeMode");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("created");
        // An empty text in the last column means that the database must not be asked at all. The
        // raised 2 of the unit is expected to reach the registered type as a plain 2, giving "m2".
        QTest::newRow("domain project") << false << true << QString::fromUtf8("m\u00b2") << "";
        QTest::newRow("database type") << true << true << "M" << "type Area xs:string M 5";
        // The unit "-" stands for none and arrives empty, which leaves two blanks before the mask.
        // The 5 is the combined mask of the delegate's two domains.
        QTest::newRow("database property") << true << false << "-" << "property Area xs:string  5";
    }

    void createdInTheChosenPlace()
    {
        QFETCH(bool, database);
        QFETCH(bool, typeMode);
        QFETCH(QString, unit);
        QFETCH(QString, created);
        Form f;
        f.widget.setDomainProject(&f.project);
        f.widget.setDataBaseDelegate(&f.database);
        // No domain has been picked by hand; the preselection equals the two domains the delegate
        // reports.
        QCOMPARE(f.domainText(), QStringLiteral("geometry;documents"));
        f.widget.setPropertyTypeMode(typeMode);
        QList<PropertyTypeKey> announced;
        QObject::connect(&f.widget, &modelGui::CreatePropertyTypeWidget::propertyCreated,
            [&announced](const PropertyTypeKey& key) { announced << key; });
        f.fill(QStringLiteral("Area"), unit, database);
        f.create();

        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().toString(), QStringLiteral("Area##xs:string"));
        QVERIFY(!f.widget.isVisible());
        QCOMPARE(f.database.created, created.isEmpty() ? QStringList() : QStringList({created}));
        if (!database) {
            // The project's repository must know the type by its key text, and the global lookup
            // must find it with the converted unit and the chosen domains.
            QVERIFY(f.project.getRepository()->hasPropertyType(QStringLiteral("Area##xs:string")));
            const model::PropertyType* type
                = model::PropertyType::lookupByName(QStringLiteral("Area"), model::DataTypeString);
            QVERIFY(type);
            QCOMPARE(type->getUnit(), QStringLiteral("m2"));
            QCOMPARE(type->getDomainMask(), model::DomainGeometry | model::DomainDocuments);
        }
    }

    void withoutDomainsTheProjectsOwnIsTaken()
    {
        Form f;
        f.widget.setDomainProject(&f.project);
        // With all domains unchecked the form does not refuse as long as it has a project: it
        // takes the project's own mask. Without a project the same state is a refusal, as
        // situation 0 below shows.
        f.widget.findChild<QPushButton*>(QStringLiteral("pushButtonUncheckAll"))->click();
        QCOMPARE(f.domainText(), QString());
        f.fill(QStringLiteral("Note"), QStringLiteral("-"), false);
        f.create();
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("Note"), model::DataTypeString);
        QVERIFY(type);
        QCOMPARE(type->getDomainMask(), f.project.getDomainMask());
    }

    void refusalsKeepTheFormOpen_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("text");
        QTest::newRow("no domain, no project")
            << 0 << "Please choose at least one domain to create property type within.";
        QTest::newRow("database closed") << 1 << "Database is not open.";
        QTest::newRow("type exists") << 2 << "Property Type\nArea (xs:string)\nalready exists.";
    }

    void refusalsKeepTheFormOpen()
    {
        QFETCH(int, situation);
        QFETCH(QString, text);
        // Stands in for the message boxes and records their titles and texts, so it is set up
        // before the form can ask anything.
        testSupport::ScopedPrompts prompts;
        Form f;
        if (situation > 0)
            f.widget.setDataBaseDelegate(&f.database);
        f.database.open = situation != 1;
        // Area exists in the closed database too, yet situation 1 expects the single text about
        // the closed database. The form therefore stops at that check and does not go on to report
        // the duplicate.
        f.database.existing << PropertyTypeKey(QStringLiteral("Area"), model::DataTypeString);
        // Neither project nor delegate is set in this situation, and the chooser is left without a
        // domain to offer.
        if (situation == 0)
            f.widget.domainChooser()->setAvailableDomains(0);
        int announced = 0;
        QObject::connect(&f.widget, &modelGui::CreatePropertyTypeWidget::propertyCreated,
            [&announced] { ++announced; });
        f.fill(QStringLiteral("Area"), QStringLiteral("-"), situation > 0);
        f.create();
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Create Property Type")}));
        QCOMPARE(prompts.askedTexts(), QStringList({text}));
        QCOMPARE(announced, 0);
        QVERIFY(f.database.created.isEmpty());
        QVERIFY(f.widget.isVisible());
    }

    void anEmptyNameDisablesCreation()
    {
        Form f;
        auto* create = f.widget.findChild<QPushButton*>(QStringLiteral("pushButtonCreateProperty"));
        QVERIFY(!create->isEnabled());
        // Two blanks are enough to enable the button; it is the empty text that disables it.
        f.fill(QStringLiteral("  "), QStringLiteral("-"), false);
        QVERIFY(create->isEnabled());
        f.fill(QString(), QStringLiteral("-"), false);
        QVERIFY(!create->isEnabled());
    }

    void aRegisteredTypeLendsItsUnitAndInheritance()
    {
        // Declared before the form so that it outlives it. The form finds this type by name and
        // data type together.
        model::PropertyType registered(model::DataTypeBoolean, QStringLiteral("Fire"),
            model::DomainGeometry, QStringLiteral("kg"), true, true);
        Form f;
        f.widget.setPropertyTypeMode(false);
        f.widget.domainChooser()->setAvailableDomains(model::DomainAll);
        f.fill(QStringLiteral("Fire"), QStringLiteral("-"), false);
        auto* inheritable = f.widget.findChild<QCheckBox*>(QStringLiteral("checkBoxIsInheritable"));
        // Cleared on purpose, so that the check mark seen later can only come from the registered
        // type.
        inheritable->setChecked(false);
        auto* dataType = f.widget.findChild<QComboBox*>(QStringLiteral("comboBoxDataType"));
        // The name alone does not match, since the form starts with xs:string. Choosing xs:boolean
        // completes the key, and the form then replaces "-" by "kg", checks the inheritance box
        // and narrows the domains from all to geometry.
        dataType->setCurrentIndex(dataType->findData(QStringLiteral("xs:boolean")));
        QCOMPARE(f.widget.findChild<QComboBox*>(QStringLiteral("comboBoxUnit"))->currentText(),
            QStringLiteral("kg"));
        QVERIFY(inheritable->isChecked());
        QCOMPARE(f.domainText(), QStringLiteral("geometry"));
    }
};

VELMAR_TEST(TestCreatePropertyTypeWidget)
#include "tst_createpropertytypewidget.moc"
