/*
 * Checks that bookmarks, visible columns, tooltip options, link rules and 4D settings survive a
 * save, and how the readers and writers treat damaged, missing or blocked files. Most tests open
 * the project "tower" in a temporary folder, write through one project object and read through a
 * fresh one, so the values have to pass through the files. Personal data lie in
 * "tower.session.<user>", shared data in "tower.global". The damaged-file test takes its read and
 * write steps as functions from the data rows, and relies on a program-wide list of files that
 * could not be read whole.
 */
#include "../testbimproject.h"

#include <persistence/persistenceactivities.h>
#include <persistence/persistencebookmarks.h>
#include <persistence/persistencecalculationconfig.h>
#include <persistence/persistencedomainconfig.h>
#include <persistence/persistencegeometry.h>
#include <persistence/persistencelinkrules.h>
#include <persistence/persistencepropertytypes.h>
#include <persistence/persistencetooltipoptions.h>

#include <domainBim/calculationconfig.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/listsections.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/tablecolumnsmodel.h>
#include <model/unreadfiles.h>

#include <xqtglData/overlaypainteroptions.h>

#include <modelTestSupport/typeprovider.h>

#include <basic/serializable.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <functional>
#include <memory>

using bimTestSupport::TestBimProject;
using domainBim::PersistenceDomainConfig;
using Domain = domainBim::PersistenceDomainConfig::Domain;

// Lets the QTest data columns carry the enum. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(domainBim::PersistenceDomainConfig::Domain)

namespace {

// Leads the file and folder names built below. failedGlobalWriteIsReported spells out "tower" in
// its expected message, so the two must change together.
const QString ProjectName = QStringLiteral("tower");

// Only fills in the fields and reads no configuration; the caller runs the read step itself.
// Calling it again with the same folder stands for reopening the project, or for a second user
// opening it, since the user name selects the session folder.
std::unique_ptr<TestBimProject> openProject(const QString& folder, const QString& user)
{
    auto project = std::make_unique<TestBimProject>();
    project->projectDirectory = folder;
    project->projectName = ProjectName;
    project->projectUser = user;
    return project;
}

// getFirstProject is asked by bit, for example 8 for BuildingStructure and 256 for ClashDetection.
// The domain has to be in the table: value() gives 0 for a missing key, and the returned pointer
// is dereferenced.
model::IProject& domainProject(TestBimProject& project, Domain domain)
{
    const QMap<Domain, int> bits {{Domain::Geometry, 1}, {Domain::Activities, 2},
        {Domain::Documents, 4}, {Domain::BuildingStructure, 8}, {Domain::QA, 16}, {Domain::Boq, 32},
        {Domain::ClashDetection, 256}, {Domain::Types, 512}, {Domain::Resources, 1024},
        {Domain::ProcessComponents, 128}};
    return *project.getFirstProject(bits.value(domain));
}

// Takes a hierarchy and not a project, because the geometry project has two of them, each with
// bookmarks of its own. The reference is good only as long as the project lives.
model::TableBookmarkModel& columnBookmarks(model::IObjectHierarchy* hierarchy)
{
    return *hierarchy->getTableColumnsModel()->getBookmarkModel();
}

// Filter bookmarks hang on the project itself, so both geometry tables share one list.
model::FilterBookmarkModel& filterBookmarks(model::IProject& project)
{
    return *project.getFilterModel()->getBookmarkModel();
}

QStringList filterNames(model::IProject& project)
{
    return filterBookmarks(project).bookmarkNames();
}

// Reads or writes the files of one kind in the project folder.
using FileStep = std::function<void(TestBimProject&, const QString& folder)>;

// The status is dropped, because the damaged-file test judges by the file's bytes and the list of
// unread files.
void readDomain(TestBimProject& project, Domain domain, const QString& folder)
{
    int status = 0;
    PersistenceDomainConfig::readConfig(project, domain, folder, status);
}

// Passes no progress object and drops the status, so a caller learns of a failure only by looking
// at the file.
void writeDomain(TestBimProject& project, Domain domain, const QString& folder)
{
    int status = 0;
    PersistenceDomainConfig::writeConfig(project, domain, folder, nullptr, status);
}

// The tower.global folder must exist before a write to this path, since the writer does not create
// it; calculationConfigRoundTrip shows the -1 that follows otherwise.
QString calculationConfigPath(const QString& folder)
{
    return folder + "/" + ProjectName + ".global/cfgTools4D.xml";
}

// This file lies directly in the project folder, outside the global and session folders.
QString propertyTypesPath(const QString& folder)
{
    return folder + "/" + ProjectName + ".ptype.xml";
}

domainActivities::ActivityProject& activities(TestBimProject& project)
{
    return *project.getDomainActivities()->getProject();
}

// Gives one of three broken forms of a good file. "cut in half" keeps the first size / 2 bytes, so
// 301 bytes become 150; "zero bytes" leaves an empty file. Any other name appends text after the
// root element, which XML does not allow, although everything before it is still complete.
QByteArray damaged(const QByteArray& content, const QString& damage)
{
    if (damage == "cut in half")
        return content.left(content.size() / 2);
    if (damage == "zero bytes")
        return QByteArray();
    return content + "stray line\n";
}

} // namespace

// Stands after the unnamed namespace is closed, because the macro must be used at global scope,
// and ahead of the class that fetches the type.
Q_DECLARE_METATYPE(FileStep)

// The configuration and bookmark files of the domains, the tooltip and 4D settings files.
class TestPersistenceConfig : public QObject
{
    Q_OBJECT

private slots:
    // Also runs before each data row, so singletons are reset between the rows of one test.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Each row names the user's file in the session folder, the shared file in the global folder
    // and the start of the user file's root element. The blank after the root name makes the
    // search match the whole name, followed by an attribute.
    void bookmarksOfTwoUsers_data()
    {
        QTest::addColumn<Domain>("domain");
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QString>("sharedFile");
        QTest::addColumn<QString>("userRoot");
        // For clash detection the row also fixes the order of the attributes: the namespace
        // declaration comes before user.
        const QString clashRoot = "domainClashDetection xmlns:xsi=\""
            + basic::xmlSchemaInstanceNamespace() + "\" user=";
        // The geometry's user file is cfgPS.xml; cfgGEO.xml is the shared file with the tooltip
        // options, tested further down.
        QTest::newRow("geometry") << Domain::Geometry << "cfgPS.xml"
                                  << "bkmGEO.xml"
                                  << "domainGeometryPS ";
        QTest::newRow("building structure") << Domain::BuildingStructure << "cfgBS.xml"
                                            << "bkmBS.xml"
                                            << "domainBuildingStructure ";
        QTest::newRow("documents") << Domain::Documents << "cfgDOC.xml"
                                   << "bkmDOC.xml"
                                   << "domainDocuments ";
        QTest::newRow("object checks") << Domain::QA << "cfgQA.xml"
                                       << "bkmQA.xml"
                                       << "domainQA ";
        QTest::newRow("clash detection") << Domain::ClashDetection << "cfgCD.xml"
                                         << "bkmCD.xml" << clashRoot;
        QTest::newRow("resources") << Domain::Resources << "cfgRES.xml"
                                   << "bkmRES.xml"
                                   << "domainResources ";
        QTest::newRow("types") << Domain::Types << "cfgTYP.xml"
                               << "bkmTYP.xml"
                               << "domainTypes ";
        QTest::newRow("process components") << Domain::ProcessComponents << "cfgPC.xml"
                                            << "bkmPC.xml"
                                            << "domainPC ";
        QTest::newRow("bill of quantities") << Domain::Boq << "cfgBoQ.xml"
                                            << "bkmBoQ.xml"
                                            << "domainBOQ ";
        QTest::newRow("activities") << Domain::Activities << "cfgAP.xml"
                                    << "bkmAP.xml"
                                    << "domainActivities ";
    }

    // Personal bookmarks stay in the writer's session folder, shared ones reach every user.
    void bookmarksOfTwoUsers()
    {
        QFETCH(Domain, domain);
        QFETCH(QString, userFile);
        QFETCH(QString, sharedFile);
        QFETCH(QString, userRoot);
        const testSupport::TempFolder folder;
        // The filter file's name is derived from the shared file's, so bkmGEO.xml gives
        // bkmGEOFilter.xml. The same name is used in the global and in the session folder.
        const QString filterFile = QString(sharedFile).replace(".xml", "Filter.xml");
        {
            // This project is destroyed at the end of the block, so the projects opened later
            // share nothing with it but the files.
            auto anna = openProject(folder.path(), "anna");
            model::IProject& project = domainProject(*anna, domain);
            model::TableBookmarkModel& columns = columnBookmarks(project.getObjectHierarchy());
            // Both tables get one personal and one shared bookmark. The kind alone decides which
            // folder a bookmark is saved in.
            columns.addBookmarkFromKeys(
                "mine", model::ITypedBookmark::KindUser, {"Area##xs:double"});
            columns.addBookmarkFromKeys(
                "shared", model::ITypedBookmark::KindGlobal, {"Name##xs:string"});
            const QList<model::Filter> filters {
                model::Filter("W*", model::PropertyTypeKey("Name", model::DataTypeString))};
            filterBookmarks(project).addFilterBookmark(
                "my walls", model::ITypedBookmark::KindUser, filters);
            filterBookmarks(project).addFilterBookmark(
                "all walls", model::ITypedBookmark::KindGlobal, filters);
            testSupport::RecordingProgress progress;
            int status = 0;
            PersistenceDomainConfig::writeConfig(*anna, domain, folder.path(), &progress, status);
            // Any status from 0 up counts as success, because the writers do not share one value:
            // visibleColumnsSurviveASave expects 1 and selectionSetsOfGeometry expects 0.
            QVERIFY2(status >= 0, qPrintable(progress.errors.join('\n')));
            QVERIFY(progress.errors.isEmpty());
        }
        const QString session = folder.filePath(ProjectName + ".session.anna/");
        const QString global = folder.filePath(ProjectName + ".global/");
        QFile user(session + userFile);
        QVERIFY(user.open(QIODevice::ReadOnly));
        QVERIFY(user.readAll().contains(("<" + userRoot).toUtf8()));
        // Shared columns, shared filters and personal filters have a file each, while the personal
        // column bookmarks are kept inside the user file opened above.
        QVERIFY(QFile::exists(global + sharedFile));
        QVERIFY(QFile::exists(global + filterFile));
        QVERIFY(QFile::exists(session + filterFile));

        {
            // The second user has no session folder yet. That must not count as an error, and only
            // the shared bookmarks may show up.
            auto bert = openProject(folder.path(), "bert");
            model::IProject& project = domainProject(*bert, domain);
            int status = 0;
            PersistenceDomainConfig::readConfig(*bert, domain, folder.path(), status);
            QVERIFY(status >= 0);
            QCOMPARE(columnBookmarks(project.getObjectHierarchy()).bookmarkNames(),
                QStringList {"shared"});
            QCOMPARE(filterNames(project), QStringList {"all walls"});
        }
        // A fresh project for the first user has to bring both kinds together again from the two
        // folders.
        auto anna = openProject(folder.path(), "anna");
        model::IProject& project = domainProject(*anna, domain);
        int status = 0;
        PersistenceDomainConfig::readConfig(*anna, domain, folder.path(), status);
        QVERIFY(status >= 0);
        model::TableBookmarkModel& columns = columnBookmarks(project.getObjectHierarchy());
        QCOMPARE(columns.bookmarkNames(), (QStringList {"mine", "shared"}));
        QCOMPARE(columns.findByName("mine")->getColumns(), QStringList {"Area##xs:double"});
        QCOMPARE(columns.findByName("mine")->getType(), int(model::ITypedBookmark::KindUser));
        // The filters come back with "all walls" first, although "my walls" was added first, so
        // index 1 below is the personal one.
        QCOMPARE(filterNames(project), (QStringList {"all walls", "my walls"}));
        const model::FilterBookmark* read = filterBookmarks(project).bookmarkAt(1);
        QCOMPARE(read->getFilters().size(), 1);
        QCOMPARE(read->getFilters().first().getPattern(), QString("W*"));
    }

    // The visible columns come back in their order; an empty list hides every column.
    void visibleColumnsSurviveASave()
    {
        const testSupport::TempFolder folder;
        const QList<model::PropertyTypeKey> keys {
            model::PropertyTypeKey("Area", model::DataTypeDouble),
            model::PropertyTypeKey("Level", model::DataTypeString)};
        // The types are registered before the provider and the projects are made, under the same
        // names and data types as the keys.
        for (const model::PropertyTypeKey& key : keys)
            model::PropertyType::registerType(
                key.getName(), key.getDataType(), 8, QString(), false, QString());
        // Declared ahead of both projects, so it outlives the property type models it is attached
        // to.
        modelTestSupport::TypeProvider provider(keys);
        // Attaches the provider and announces its keys before handing out the columns model. The
        // writing and the reading project therefore both know the two columns before any are shown
        // or read.
        const auto columnsOf = [&provider](TestBimProject& bim) -> model::TableColumnsModel& {
            model::IProject& project = domainProject(bim, Domain::BuildingStructure);
            project.getPropertyTypeModel()->addPropertyProvider(&provider, false);
            provider.announce();
            return *project.getObjectHierarchy()->getTableColumnsModel();
        };
        // The reverse of the order in keys, so a result in this order must come from the file and
        // not from the provider.
        const QStringList shown {"Level##xs:string", "Area##xs:double"};
        {
            auto anna = openProject(folder.path(), "anna");
            model::TableColumnsModel& columns = columnsOf(*anna);
            columns.setVisibleKeys(shown, true, false);
            // Checked before the save, so that a later mismatch points to the file and not to
            // setting the columns.
            QCOMPARE(columns.getVisibleModel()->getVisibleKeyTexts(), shown);
            int status = 0;
            PersistenceDomainConfig::writeConfig(
                *anna, Domain::BuildingStructure, folder.path(), nullptr, status);
            QCOMPARE(status, 1);
        }
        auto anna = openProject(folder.path(), "anna");
        model::TableColumnsModel& columns = columnsOf(*anna);
        int status = 0;
        PersistenceDomainConfig::readConfig(
            *anna, Domain::BuildingStructure, folder.path(), status);
        QCOMPARE(columns.getVisibleModel()->getVisibleKeyTexts(), shown);
        // Read into the project that still shows both columns. The empty element has to clear them
        // and must not be taken for a setting that is absent.
        folder.writeFile(ProjectName + ".session.anna/cfgBS.xml",
            "<domainBuildingStructure><columns><visibleColumns/></columns>"
            "</domainBuildingStructure>");
        PersistenceDomainConfig::readConfig(
            *anna, Domain::BuildingStructure, folder.path(), status);
        QVERIFY(columns.getVisibleModel()->getVisibleKeyTexts().isEmpty());
    }

    // The selection sets of the geometry are a table of their own with files of their own.
    void selectionSetsOfGeometry()
    {
        const testSupport::TempFolder folder;
        {
            auto anna = openProject(folder.path(), "anna");
            model::IProject& geometry = domainProject(*anna, Domain::Geometry);
            // The second hierarchy is the table of the selection sets. Empty column lists are
            // enough, because only names are compared.
            columnBookmarks(geometry.getSecondObjectHierarchy())
                .addBookmarkFromKeys("sets mine", model::ITypedBookmark::KindUser, {});
            columnBookmarks(geometry.getSecondObjectHierarchy())
                .addBookmarkFromKeys("sets shared", model::ITypedBookmark::KindGlobal, {});
            int status = 0;
            domainBim::PersistenceGeometry::writeConfig(*anna, folder.path(), nullptr, status);
            // The writer reports success as 0, while the reader below reports 1 once it has read
            // files.
            QCOMPARE(status, 0);
        }
        QVERIFY(QFile::exists(folder.filePath(ProjectName + ".session.anna/cfgGeoSelSets.xml")));
        auto anna = openProject(folder.path(), "anna");
        model::IProject& geometry = domainProject(*anna, Domain::Geometry);
        int status = 0;
        domainBim::PersistenceGeometry::readConfig(*anna, folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(columnBookmarks(geometry.getSecondObjectHierarchy()).bookmarkNames(),
            (QStringList {"sets mine", "sets shared"}));
        // The first table must stay empty, which shows that the sets did not end up among the
        // object table's bookmarks.
        QCOMPARE(columnBookmarks(geometry.getObjectHierarchy()).bookmarkCount(), 0);
    }

    // These files lie in the global folder. For documents and resources the name equals that of
    // the user file in the session folder, so only the folder tells the two apart.
    void tooltipOptionsSurviveASave_data()
    {
        QTest::addColumn<Domain>("domain");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("root");
        QTest::newRow("geometry") << Domain::Geometry << "cfgGEO.xml"
                                  << "domainGeometry";
        QTest::newRow("documents") << Domain::Documents << "cfgDOC.xml"
                                   << "domainDocuments";
        QTest::newRow("resources") << Domain::Resources << "cfgRES.xml"
                                   << "domainResources";
    }

    // The shared tooltip options are read back for every domain that writes them.
    void tooltipOptionsSurviveASave()
    {
        QFETCH(Domain, domain);
        QFETCH(QString, file);
        QFETCH(QString, root);
        const testSupport::TempFolder folder;
        // Finds the options where each domain keeps them. Any domain other than geometry and
        // documents falls through to the resources, so a new row needs a branch of its own here.
        const auto options = [domain](TestBimProject& project) -> xqtgl::OverlayPainterOptions& {
            if (domain == Domain::Geometry)
                return project.getDomainGeometry()->getProject()->getOverlayPainterOptions();
            if (domain == Domain::Documents)
                return project.getDomainDocuments()->getProject()->getOverlayPainterOptions();
            return project.getDomainResources()->getProject()->overlayOptions();
        };
        {
            auto anna = openProject(folder.path(), "anna");
            options(*anna).setMaxItems(7);
            // A fresh options object has 5 here, as tooltipValueWithoutNumberIsZero shows, so
            // reading 3 later proves that the value came from the file.
            options(*anna).setBorderWidthSelected(3);
            options(*anna).setWidthThumbs(64);
            int status = 0;
            PersistenceDomainConfig::writeConfig(*anna, domain, folder.path(), nullptr, status);
        }
        QFile written(folder.filePath(ProjectName + ".global/" + file));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains(("<" + root + " xmlns:xsi=").toUtf8()));
        // Opened as another user, because the options belong to the project and must not depend on
        // who saved them.
        auto bert = openProject(folder.path(), "bert");
        int status = 0;
        PersistenceDomainConfig::readConfig(*bert, domain, folder.path(), status);
        QCOMPARE(options(*bert).maxItems(), 7);
        QCOMPARE(options(*bert).borderWidthSelected(), 3);
        QCOMPARE(options(*bert).widthThumbs(), 64);
    }

    // Tells three cases apart: an element without a v attribute gives 0, an element that is absent
    // leaves the starting value (5 for borderWidthSelected), and v="80" gives 80.
    void tooltipValueWithoutNumberIsZero()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("cfg.xml",
            "<x><tooltipPainter><maxItems/><widthThumbs v=\"80\"/></tooltipPainter></x>");
        xqtgl::OverlayPainterOptions options;
        domainBim::PersistenceTooltipOptions::read(options, path);
        QCOMPARE(options.maxItems(), 0);
        QCOMPARE(options.borderWidthSelected(), 5);
        QCOMPARE(options.widthThumbs(), 80);
        // widthThumbs is never closed, so the error comes at the closing x, after both start tags
        // were seen. The options object is used again, so maxItems goes from 0 to 3 and
        // widthThumbs from 80 to 9. The values are found here without a tooltipPainter element
        // around them.
        const QString damaged
            = folder.writeFile("damaged.xml", "<x><maxItems v=\"3\"/><widthThumbs v=\"9\"></x>");
        // A damaged file is read up to its error.
        domainBim::PersistenceTooltipOptions::read(options, damaged);
        QCOMPARE(options.maxItems(), 3);
        QCOMPARE(options.widthThumbs(), 9);
    }

    // A failed global write is reported with its path and does not stop the user's file.
    void failedGlobalWriteIsReported()
    {
        const testSupport::TempFolder folder;
        // A plain file with the folder's name makes every write below tower.global fail, while the
        // session folder can still be created.
        folder.writeFile(ProjectName + ".global", "a file where the folder belongs");
        auto anna = openProject(folder.path(), "anna");
        testSupport::RecordingProgress progress;
        int status = 0;
        PersistenceDomainConfig::writeConfig(
            *anna, Domain::BuildingStructure, folder.path(), &progress, status);
        QCOMPARE(status, -1);
        // Exactly one message is expected, with the path given from the project folder on and not
        // in full.
        QCOMPARE(progress.errors,
            QStringList {"Could not write Building Structure global config file to path "
                         "<b>/tower.global/bkmBS.xml</b> (ErrCode: -1)."});
        QVERIFY(QFile::exists(folder.filePath(ProjectName + ".session.anna/cfgBS.xml")));
    }

    // A damaged user file gives the bookmarks read whole before the damage in place of the
    // table's and is reported; a missing one is normal.
    void damagedUserFileGivesTheBookmarksBeforeTheDamage()
    {
        const testSupport::TempFolder folder;
        auto anna = openProject(folder.path(), "anna");
        model::IProject& project = domainProject(*anna, Domain::BuildingStructure);
        int status = 0;
        PersistenceDomainConfig::readConfig(
            *anna, Domain::BuildingStructure, folder.path(), status);
        // With no file to read the status is 0, which keeps this case apart from the -1 of a
        // damaged file below.
        QCOMPARE(status, 0);
        // Despite its name this bookmark is expected to go: the list read from the damaged file
        // replaces the one in the table.
        columnBookmarks(project.getObjectHierarchy())
            .addBookmarkFromKeys("kept", model::ITypedBookmark::KindUser, {});
        // The first bookmark is closed at once and counts as whole. The second is still open when
        // the closing columns tag arrives, so "new" is dropped.
        folder.writeFile(ProjectName + ".session.anna/cfgBS.xml",
            "<domainBuildingStructure><columns><cBookmarkList><cBookmark ID=\"1\" name=\"whole\"/>"
            "<cBookmark ID=\"2\" name=\"new\"></columns>");
        PersistenceDomainConfig::readConfig(
            *anna, Domain::BuildingStructure, folder.path(), status);
        QCOMPARE(status, -1);
        QCOMPARE(
            columnBookmarks(project.getObjectHierarchy()).bookmarkNames(), QStringList {"whole"});
    }

    // Projects before version 1.5 keep the geometry tables' settings in the project file.
    void legacyProjectFile()
    {
        const testSupport::TempFolder folder;
        // The two lists belong to the two geometry tables: cBookmarkList to the first hierarchy,
        // cBookmarkListSelSets to the second. Column keys in this format join name and type with
        // one underscore.
        const QString projectFile = folder.writeFile("tower.pfs",
            "<project version=\"1.4\"><settings>"
            "<cBookmarkList><cBookmark name=\"old\"><col v=\"Area_xs:double\"/></cBookmark>"
            "</cBookmarkList>"
            "<cBookmarkListSelSets><cBookmark name=\"old sets\" bkmType=\"1\"/>"
            "</cBookmarkListSelSets></settings></project>");
        auto anna = openProject(folder.path(), "anna");
        model::IProject& geometry = domainProject(*anna, Domain::Geometry);
        int status = 0;
        domainBim::PersistenceGeometry::readConfigV14(*anna, projectFile, status);
        QCOMPARE(status, 1);
        model::TableBookmarkModel& structure = columnBookmarks(geometry.getObjectHierarchy());
        QCOMPARE(structure.bookmarkNames(), QStringList {"old"});
        // "old" carries no bkmType in the file and becomes a shared bookmark.
        QCOMPARE(structure.findByName("old")->getType(), int(model::ITypedBookmark::KindGlobal));
        // The reader turns the key "Area_xs:double" into the present form "Area##xs:double".
        QCOMPARE(structure.findByName("old")->getColumns(), QStringList {"Area##xs:double"});
        QCOMPARE(columnBookmarks(geometry.getSecondObjectHierarchy()).bookmarkNames(),
            QStringList {"old sets"});
        // A missing project file is an error here, unlike a missing user file, which
        // damagedUserFileGivesTheBookmarksBeforeTheDamage expects to give 0.
        domainBim::PersistenceGeometry::readConfigV14(
            *anna, folder.filePath("missing.pfs"), status);
        QCOMPARE(status, -1);
    }

    // The link-rule element of a model list fills the domain project's link rules.
    void linkRulesOfAModelList()
    {
        QString xml;
        {
            TestBimProject project;
            model::LinkRuleModel* rules
                = domainProject(project, Domain::Activities).getLinkRuleModel();
            QVERIFY(rules);
            auto* rule = new model::LinkRule(2, "rule-1");
            rule->setName("By code");
            rules->addLinkRule(rule);
            // The rules are wrapped in an outer element to stand for the larger file they are part
            // of. After this block only the text in xml is left of the first project.
            QXmlStreamWriter writer(&xml);
            writer.writeStartElement("list");
            model::writeLinkRules(writer, *rules);
            writer.writeEndElement();
        }
        TestBimProject project;
        model::IProject& activities = domainProject(project, Domain::Activities);
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            // The outer element is passed over, and the reader is handed on while it stands on the
            // start element of the link rules, which is where readProjectLinkRules takes over.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() != "list")
                domainBim::readProjectLinkRules(reader, activities);
        }
        const QList<model::LinkRule*>& read = activities.getLinkRuleModel()->getLinkRules();
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first()->getID(), QString("rule-1"));
        QCOMPARE(read.first()->getName(), QString("By code"));
    }

    // The 4D settings come back in one assignment, which announces one change.
    void calculationConfigRoundTrip()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.filePath("cfgTools4D.xml");
        domainBim::CalculationConfig written;
        written.setBsRoot("bs-1");
        written.setPcRoot("pc-1");
        written.setCalendarID("cal-1");
        int status = 0;
        domainBim::PersistenceCalculationConfig::write(status, written, path);
        QCOMPARE(status, 0);
        domainBim::CalculationConfig read;
        // The spy is attached before the read. Three fields change, so setting them one by one
        // could give up to three signals where one is expected.
        QSignalSpy changed(&read, &domainBim::CalculationConfig::changed);
        domainBim::PersistenceCalculationConfig::read(read, path);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(read.getBsRoot(), QString("bs-1"));
        QCOMPARE(read.getPcRoot(), QString("pc-1"));
        QCOMPARE(read.getCalendarID(), QString("cal-1"));
        // The folder "missing" does not exist and the writer does not create it, so the status
        // turns from 0 to -1.
        domainBim::PersistenceCalculationConfig::write(
            status, written, folder.filePath("missing/cfgTools4D.xml"));
        QCOMPARE(status, -1);
    }

    // A file that could not be read whole is not replaced by what was read of it: the next
    // save leaves it as it is, and the opening can name it.
    void damagedFileIsNotOverwritten_data()
    {
        // The file is given relative to the project folder, and damage is one of the names that
        // damaged() takes.
        QTest::addColumn<QString>("file");
        QTest::addColumn<FileStep>("read");
        QTest::addColumn<FileStep>("write");
        QTest::addColumn<QString>("damage");
        // Holds what the rows of one kind of file have in common, before each kind is combined
        // with each damage. The name is a bare pointer and is meant for string literals.
        struct Kind
        {
            const char* name;
            QString file;
            FileStep read;
            FileStep write;
        };
        // Builds a kind whose steps read and write the whole domain, so several kinds can share a
        // domain and differ only in the file that gets damaged. The domain is captured by value,
        // because the steps run after this function has returned.
        const auto domainKind = [](const char* name, const QString& file, Domain domain) {
            return Kind {name, file,
                [domain](TestBimProject& project, const QString& folder) {
                    readDomain(project, domain, folder);
                },
                [domain](TestBimProject& project, const QString& folder) {
                    writeDomain(project, domain, folder);
                }};
        };
        // The folder is not used, since these functions take only the project, which already has
        // its directory and user from openProject.
        const FileStep readTypeBookmarks = [](TestBimProject& project, const QString&) {
            domainBim::PersistencePropertyTypes::readBookmarks(project);
        };
        const FileStep writeTypeBookmarks = [](TestBimProject& project, const QString&) {
            domainBim::PersistencePropertyTypes::writeBookmarks(project);
        };
        // Property types are read and written by path alone, so these two steps leave the project
        // aside.
        const QList<Kind> kinds {{"property types", ProjectName + ".ptype.xml",
                                     [](TestBimProject&, const QString& folder) {
                                         domainBim::PersistencePropertyTypes::readPropertyTypes(
                                             propertyTypesPath(folder));
                                     },
                                     [](TestBimProject&, const QString& folder) {
                                         domainBim::PersistencePropertyTypes::writePropertyTypes(
                                             propertyTypesPath(folder));
                                     }},
            {"global property-type bookmarks", ProjectName + ".global/bkmPropTypes.xml",
                readTypeBookmarks, writeTypeBookmarks},
            {"session property-type bookmarks", ProjectName + ".session.anna/bkmPropTypes.xml",
                readTypeBookmarks, writeTypeBookmarks},
            domainKind("building-structure bookmarks", ProjectName + ".global/bkmBS.xml",
                Domain::BuildingStructure),
            domainKind("building-structure user configuration",
                ProjectName + ".session.anna/cfgBS.xml", Domain::BuildingStructure),
            domainKind("geometry bookmarks", ProjectName + ".global/bkmGEO.xml", Domain::Geometry),
            domainKind("geometry filter bookmarks", ProjectName + ".global/bkmGEOFilter.xml",
                Domain::Geometry),
            domainKind(
                "geometry tooltip options", ProjectName + ".global/cfgGEO.xml", Domain::Geometry),
            {"4D calculation configuration", ProjectName + ".global/cfgTools4D.xml",
                [](TestBimProject&, const QString& folder) {
                    // The values read are thrown away; what counts is that the reader notes the
                    // file as unread.
                    domainBim::CalculationConfig config;
                    domainBim::PersistenceCalculationConfig::read(
                        config, calculationConfigPath(folder));
                },
                [](TestBimProject&, const QString& folder) {
                    int status = 0;
                    // Writes a default configuration and not what was read. If the writer did not
                    // hold back, the damaged file would visibly be replaced.
                    domainBim::PersistenceCalculationConfig::write(
                        status, domainBim::CalculationConfig(), calculationConfigPath(folder));
                }},
            {"activities list", ProjectName + ".prjACT.xml",
                [](TestBimProject& project, const QString& folder) {
                    // The status is dropped here as well, because the test looks at the file and
                    // the unread list.
                    int status = 0;
                    domainBim::PersistenceActivities::readProject(
                        activities(project), folder, status);
                },
                [](TestBimProject& project, const QString& folder) {
                    domainBim::PersistenceActivities::writeProject(activities(project), folder);
                }}};
        // Ten kinds times three damages give 30 rows, named like "property types, cut in half".
        // "stray line" has no branch of its own in damaged() and takes its last return.
        for (const Kind& kind : kinds) {
            for (const char* damage : {"cut in half", "zero bytes", "stray line"}) {
                QTest::addRow("%s, %s", kind.name, damage)
                    << kind.file << kind.read << kind.write << QString(damage);
            }
        }
    }

    // Writes a good file, damages it, then reads and writes through a reopened project and expects
    // the damaged bytes to stay. After the list of unread files is reset, the good content is put
    // back and must pass through a read and a write without being noted.
    void damagedFileIsNotOverwritten()
    {
        QFETCH(QString, file);
        QFETCH(FileStep, read);
        QFETCH(FileStep, write);
        QFETCH(QString, damage);
        const testSupport::TempFolder folder;
        // Both folders are made up front, because not every writer creates its own: the 4D
        // settings writer fails without one.
        QVERIFY(QDir(folder.path()).mkpath(ProjectName + ".global"));
        QVERIFY(QDir(folder.path()).mkpath(ProjectName + ".session.anna"));
        const QString path = folder.filePath(file);
        {
            auto saved = openProject(folder.path(), "anna");
            write(*saved, folder.path());
        }
        const QByteArray content = testSupport::readFile(path);
        // Makes sure the write really produced this file. Without it the damage would be done to
        // nothing, and the later comparison would prove little.
        QVERIFY2(content.contains("<?xml"), qPrintable(path));
        const QByteArray broken = damaged(content, damage);
        folder.writeFile(file, broken);

        auto reopened = openProject(folder.path(), "anna");
        // The order matters: the read notes the file as unread, and the write after it must then
        // leave the file alone.
        read(*reopened, folder.path());
        write(*reopened, folder.path());
        QCOMPARE(testSupport::readFile(path), broken);
        // The list holds absolute paths. Only the damaged file may be in it, even when the step
        // reads other files of the same domain.
        QCOMPARE(model::unreadFiles(), QStringList {QFileInfo(path).absoluteFilePath()});

        // Once the projects are closed, the repaired file is read and written again.
        model::resetUnreadFiles();
        folder.writeFile(file, content);
        // A new project is used, so nothing that the reopened one took from the damaged file can
        // reach the repaired one.
        auto repaired = openProject(folder.path(), "anna");
        read(*repaired, folder.path());
        write(*repaired, folder.path());
        QVERIFY(model::unreadFiles().isEmpty());
        // Only the XML declaration is looked for; the test does not ask that the file match the
        // first one byte for byte.
        QVERIFY(testSupport::readFile(path).contains("<?xml"));
    }
};

VELMAR_TEST(TestPersistenceConfig)

#include "tst_persistenceconfig.moc"
