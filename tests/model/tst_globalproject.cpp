#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/property.h>
#include <model/propertymodel.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

using modelTestSupport::TestGlobalProject;

class Item : public model::Element
{
public:
    Item(const QString& name, model::IContainer* parent)
        : model::IContainerObject(parent, true)
        , model::Element(name, name)
    {
    }
    int getType() const override { return 1; }
};

class Folder : public model::Element, public model::IContainer
{
public:
    Folder(const QString& name, model::IContainer* parent)
        : model::IContainerObject(parent, true)
        , model::Element(name, name)
    {
    }
    int getType() const override { return 1; }
    bool acceptsChildType(const QString& type) const override
    {
        return model::IContainer::acceptsChildType(type);
    }
};

class Handler : public model::ILinkHandler
{
public:
    explicit Handler(int answer)
        : m_answer(answer)
    {
    }
    int handleLink(const QString&) override
    {
        ++calls;
        return m_answer;
    }
    int calls = 0;

private:
    int m_answer;
};

} // namespace

class TestGlobalProjectInterface : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void registersProjectTypes()
    {
        TestGlobalProject project;
        const model::PropertyType* name
            = model::PropertyType::lookupByName(QStringLiteral("_OBJECT_NAME_"), 2);
        QVERIFY(name);
        QCOMPARE(name->getDisplayName(), QStringLiteral("Name"));
        QVERIFY(!name->isModified());
        QVERIFY(!name->isInheritable());
        QCOMPARE(name->getDomainMask(), int(model::DomainAll));
        const model::PropertyType* id
            = model::PropertyType::lookupByName(QStringLiteral("_OBJECT_ID_"), 10);
        QVERIFY(id);
        QCOMPARE(id->getDisplayName(), QStringLiteral("ID"));
        // The project identifier has one key, registered and looked up alike.
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("ID"), model::DataTypeID));
        QVERIFY(!model::PropertyType::lookupByName(QStringLiteral("ID"), model::DataTypeString));
    }

    void propertyTypeKeys()
    {
        TestGlobalProject project;
        QStringList keys;
        for (const model::PropertyTypeKey& key : project.getPropertyTypeKeys())
            keys << key.toString();
        QCOMPARE(keys,
            QStringList({"ID##xs:ID", "VariantNumber##xs:long", "ShortDescription##xs:string",
                "LongDescription##xs:string", "NumberCode##xs:string",
                "ProjectDirectory##xs:string", "ProjectUser##xs:string",
                "ProjectName##xs:string"}));

        project.getPropertyModel()->addRecord(new model::PropertyRecord(
            QStringLiteral("Phase"), model::DataTypeInt, model::DomainAll, 3, QString()));
        QCOMPARE(project.getPropertyTypeKeys().size(), 9);
        QCOMPARE(project.getPropertyTypeKeys().last().toString(), QStringLiteral("Phase##xs:int"));
    }

    void projectProperties()
    {
        TestGlobalProject project;
        project.projectId = QStringLiteral("P-17");
        project.variantNumber = 4;
        project.projectName = QStringLiteral("site");
        project.shortDescription = QStringLiteral("short");

        // Two answers held at once both stay valid: the caller owns each of them.
        const std::unique_ptr<model::IProperty> variant
            = project.getProjectProperty(QStringLiteral("VariantNumber"), model::DataTypeLong);
        const std::unique_ptr<model::IProperty> name
            = project.getProjectProperty(QStringLiteral("ProjectName"), model::DataTypeString);
        QVERIFY(variant && name);
        QVERIFY(dynamic_cast<model::PropertyLong*>(variant.get()));
        QCOMPARE(variant->getValue(), QVariant(qint64(4)));
        QCOMPARE(name->toString(), QStringLiteral("site"));

        QCOMPARE(project.getProjectPropertyText(QStringLiteral("ID")), QStringLiteral("P-17"));
        QCOMPARE(project.getProjectPropertyText(QStringLiteral("ShortDescription")),
            QStringLiteral("short"));
        QCOMPARE(project.getProjectPropertyText(QStringLiteral("NoSuchThing")), QString());
        QVERIFY(!project.getProjectProperty(QStringLiteral("Unregistered"), 2));

        // Not a row of the project information: the project-wide properties answer, with a copy.
        QVERIFY(!project.getProjectProperty(QStringLiteral("ProjectName"), model::DataTypeID));
        project.getPropertyModel()->addRecord(new model::PropertyRecord(
            QStringLiteral("ProjectName"), model::DataTypeID, model::DomainAll, "x1", QString()));
        std::unique_ptr<model::IProperty> copy
            = project.getProjectProperty(QStringLiteral("ProjectName"), model::DataTypeID);
        QVERIFY(copy);
        QCOMPARE(copy->toString(), QStringLiteral("x1"));
        QVERIFY(copy.get()
            != project.getPropertyModel()->findValue(
                QStringLiteral("ProjectName"), model::DataTypeID));
        copy.reset();
        QCOMPARE(project.getPropertyModel()
                     ->findValue(QStringLiteral("ProjectName"), model::DataTypeID)
                     ->toString(),
            QStringLiteral("x1"));
    }

    void folders_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("viewpoints") << ".viewpoints";
        QTest::newRow("textures") << ".textures";
        QTest::newRow("automation") << ".automation";
        QTest::newRow("messages") << ".messages";
        QTest::newRow("scripts") << ".scripts";
        QTest::newRow("templates") << ".templates";
    }

    void folders()
    {
        QFETCH(QString, suffix);
        testSupport::TempFolder temp;
        TestGlobalProject project;
        project.projectDirectory = temp.path();
        const auto folderOf = [&project, &suffix]() {
            if (suffix == ".viewpoints")
                return project.getViewpointsFolder();
            if (suffix == ".textures")
                return project.getTexturesFolder();
            if (suffix == ".automation")
                return project.getAutomationFolder();
            if (suffix == ".messages")
                return project.getMessagesFolder();
            if (suffix == ".scripts")
                return project.getScriptsFolder();
            return project.getTemplatesFolder();
        };

        QCOMPARE(folderOf(), QString());
        QCOMPARE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

        project.projectName = QStringLiteral("N");
        const QString expected = temp.path() + QStringLiteral("/N") + suffix;
        QCOMPARE(folderOf(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QCOMPARE(folderOf(), expected);

        // A file in the way: the folder cannot be made.
        QFile::remove(expected);
        QDir(expected).removeRecursively();
        temp.writeFile(QStringLiteral("N") + suffix, "x");
        QCOMPARE(folderOf(), QString());
    }

    void templates()
    {
        testSupport::TempFolder temp;
        TestGlobalProject project;
        project.projectDirectory = temp.path();
        project.projectName = QStringLiteral("site");
        QCOMPARE(project.getTemplatePath(QStringLiteral("info.html")),
            temp.path() + QStringLiteral("/site.templates/info.html"));

        QTextDocument document;
        QCOMPARE(project.getTemplate(QStringLiteral("info.html"), document), QString());
        QCOMPARE(document.metaInformation(QTextDocument::DocumentUrl),
            QStringLiteral("qrc:/templates/Resources/templates/info.html"));

        const QString path
            = temp.writeFile(QStringLiteral("site.templates/info.html"), "<p>own</p>");
        QCOMPARE(project.getTemplate(QStringLiteral("info.html"), document),
            QStringLiteral("<p>own</p>"));
        QCOMPARE(document.metaInformation(QTextDocument::DocumentUrl),
            QUrl::fromLocalFile(path).toString());

        // Names that lead out of the templates folder read nothing.
        temp.writeFile(QStringLiteral("secret.html"), "<p>secret</p>");
        for (const QString& name : {QStringLiteral("../secret.html"),
                 QStringLiteral("sub/../../secret.html"), temp.path() + "/secret.html"})
            QCOMPARE(project.getTemplate(name, document), QString());
    }

    void deleteObjects()
    {
        TestGlobalProject project;
        model::IContainer root;
        auto* folder = new Folder(QStringLiteral("folder"), &root);
        new Item(QStringLiteral("a"), folder);
        new Item(QStringLiteral("kept"), folder);
        auto* proxy = new model::HierarchyProxy(&root);
        proxy->setObject(folder);
        auto* bare = new model::IContainer(&root);
        project.keepNames.insert(QStringLiteral("kept"));

        QSet<model::IContainerObject*> nodes {folder, proxy, bare};
        QCOMPARE(project.deleteObjects(nodes), 3);
        QCOMPARE(project.resetsStarted, 1);
        QCOMPARE(project.resetsFinished, 1);
        QStringList deleted = project.deletedNames;
        deleted.sort();
        QCOMPARE(deleted, QStringList({"a", "folder"}));
        QCOMPARE(root.childCount(), 0);

        // What deleteElements left and what is neither element nor proxy stays in the set.
        QCOMPARE(nodes.size(), 2);
        QVERIFY(nodes.contains(bare));
        model::Element* kept = nullptr;
        for (model::IContainerObject* node : qAsConst(nodes)) {
            if (auto* element = dynamic_cast<model::Element*>(node))
                kept = element;
        }
        QVERIFY(kept);
        QCOMPARE(kept->getName(), QStringLiteral("kept"));
        QVERIFY(!kept->getParent());
        QVERIFY(!bare->getParent());
        delete kept;
        delete bare;
    }

    void linkHandlers()
    {
        TestGlobalProject project;
        QCOMPARE(project.handleLink(QStringLiteral("doc:1")), 0);

        Handler passes(0);
        Handler opens(1);
        Handler never(-1);
        project.addLinkHandler(&passes);
        project.addLinkHandler(&opens);
        project.addLinkHandler(&never);
        project.addLinkHandler(&passes);
        QCOMPARE(project.handleLink(QStringLiteral("doc:1")), 1);
        QCOMPARE(passes.calls, 1);
        QCOMPARE(never.calls, 0);

        QVERIFY(project.removeLinkHandler(&opens));
        QCOMPARE(project.handleLink(QStringLiteral("doc:1")), -1);
        Handler stranger(1);
        QVERIFY(!project.removeLinkHandler(&stranger));
    }

    void changeRecordsAndClearing()
    {
        TestGlobalProject project;
        model::appendChangeRecord(&project, QStringLiteral("Model/Document [m] created."));
        QCOMPARE(project.getChangeRecords().size(), 1);
        QCOMPARE(project.getChangeRecords().first().getText(),
            QStringLiteral("Model/Document [m] created."));
        QVERIFY(project.getChangeRecords().first().getTime().isValid());

        project.getPropertyModel()->addRecord(new model::PropertyRecord(
            QStringLiteral("Phase"), model::DataTypeInt, model::DomainAll, 3, QString()));
        project.clearProjectInformation();
        QVERIFY(project.getChangeRecords().isEmpty());
        QCOMPARE(project.getPropertyModel()->itemCount(), 0);
        QCOMPARE(project.getPropertyTypeKeys().size(), 8);
    }
};

VELMAR_TEST(TestGlobalProjectInterface)
#include "tst_globalproject.moc"
