/*
 * Damages files of a saved test project and checks that opening, reading and saving neither lose
 * nor overwrite what was in them. Most tests share one course: build a RichProject, save and close
 * it, keep the bytes or file nodes of its folder, then cut a file or replace it by a link, open,
 * save and compare. Two observers tell what the program touched: an inotify watch sees the files
 * opened on disk, while model::projectFilesRead() gives the paths the opening's reader noted. A
 * table of single readers is run as well, each on a file of three records that ends inside the
 * third. Singletons are reset around each test, and within the tests that go through many files,
 * so that no round inherits state from the one before.
 */
#include "richproject.h"

#include <navigator/appconfig.h>
#include <navigator/linktypemodel.h>
#include <navigator/navigatorproject.h>
#include <navigator/packbookmarks.h>
#include <navigator/scriptingmodel.h>
#include <navigator/webformsmanager.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/tasktablereaders.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainBim/dataproviderbase.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>

#include <domainGeometry3D/alignmentregion.h>
#include <domainGeometry3D/alignmentregionsfile.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/quickinfomodel.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <viewpoints/commentdocumentsmodel.h>
#include <viewpoints/viewpointmodel.h>

#include <xqtgl/xqglview.h>

#include <persistence/persistencedomainconfig.h>
#include <persistence/persistencefolders.h>
#include <persistence/persistencegeometry.h>
#include <persistence/persistencepropertyprograms.h>

#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/globalpropertiesfile.h>
#include <model/idmapping.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/projectfilereads.h>
#include <model/propertymodel.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testSupport::filesBelow;
using testSupport::RichProject;

// The file node of every file below folder, by its path relative to it: a file written again
// takes the place of the old one under a node of its own.
QMap<QString, quint64> fileNodesBelow(const QString& folder)
{
    // Keys are relative paths, so two maps of the same folder taken at different times can be
    // compared key by key. Symbolic links are left out by the filter, hidden files are not.
    QMap<QString, quint64> nodes;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The word struct is needed because stat names both a type and a function. A file that
        // vanishes between the listing and the call makes stat fail and gets no entry.
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            nodes.insert(QDir(folder).relativeFilePath(path), quint64(status.st_ino));
    }
    return nodes;
}

// Watches every folder below folder (and itself) for files being opened.
class OpenedFiles
{
public:
    // Non-blocking mode is what lets opened() end: with the queue empty, read returns -1 instead
    // of waiting for another event.
    explicit OpenedFiles(const QString& folder)
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watch(folder);
        // An inotify watch covers the direct entries of one folder and not the levels below, so
        // each subfolder needs a watch of its own. Folders made after this point are not watched.
        QDirIterator it(
            folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            watch(it.next());
    }
    // Closing the descriptor also drops all watches added to it, so m_folders needs no clean-up of
    // its own.
    ~OpenedFiles() { ::close(m_watch); }
    // A copy would hold the same descriptor and close it a second time.
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // False when inotify could not start or no folder could be watched. The tests check it first,
    // since an empty list from a dead watch would look just like a folder nobody touched.
    bool isWatching() const { return m_watch >= 0 && !m_folders.isEmpty(); }
    // The files opened since the watch began, by their absolute paths.
    QStringList opened()
    {
        QStringList paths;
        // The kernel writes packed inotify_event records here. The alignment is needed because the
        // bytes are then read in place through a pointer to that struct.
        alignas(inotify_event) char buffer[65536];
        for (ssize_t length; (length = ::read(m_watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event about the watched folder itself has no name (len is 0), and IN_ISDIR
                // marks the opening of a subfolder; neither is a file.
                if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                    const QString path = m_folders.value(event->wd) + QLatin1Char('/')
                        + QFile::decodeName(event->name);
                    // One file is often opened several times and gives an event for each; the list
                    // keeps its first place.
                    if (!paths.contains(path))
                        paths.append(path);
                }
                // Records differ in length: len counts the name with its padding zeros, so a
                // record with len 16 is followed by the next one 16 bytes after the fixed part.
                // Stepping by the length of the name alone would land inside the padding.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return paths;
    }

private:
    void watch(const QString& folder)
    {
        // The path is encoded as the file system spells it. A folder that cannot be watched is
        // left out, and isWatching() still holds as long as one other was added.
        const int id = inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_OPEN);
        if (id >= 0)
            m_folders.insert(id, folder);
    }

    int m_watch;
    // Watch descriptor to folder: an event carries the descriptor and the bare file name, and the
    // folder has to be looked up here.
    QHash<int, QString> m_folders;
};

// What a reader gave of a file: its status and the names of the records it took.
struct ReadRecords
{
    // Stays 0 with no names when a reader returns early, as the identifier mapping does if its
    // file does not open.
    int status = 0;
    QStringList names;
};

// A reader that keeps the records read before a damage: a file of the three records R1, R2 and
// R3, which the test cuts inside R3 (in its name, or after the text cutIn), and the reader's
// status for the cut file. A reader that the opening runs also marks the file unread, so that
// no save writes over it. A reader that finds its file by the project's name and folder has it
// placed there, the project saved first.
struct CutReader
{
    // Also the name of the test row, so it has to differ from those of the other readers to tell a
    // failure apart.
    const char* name;
    // Gives the bytes of the undamaged file. It gets the project because one reader has its file
    // written by the program itself from the project's records.
    std::function<QByteArray(RichProject&)> whole;
    // Reads the file and reports what was taken. The path is the one placeFile returned; readers
    // that find their file themselves ignore it and must then have a place.
    std::function<ReadRecords(RichProject&, const QString&)> read;
    int status;
    bool marksUnread;
    // Empty means the cut falls inside the name of R3. Otherwise the file ends right after the
    // first occurrence of this text that follows R3, which puts the damage into the contents of a
    // record whose name was already read.
    QByteArray cutIn = QByteArray();
    // Gives the absolute path where the reader looks. Left empty, the file goes into the root
    // folder under a name the test chooses.
    std::function<QString(RichProject&)> place = {};
};

// The names of the records of a table, in its order.
template <typename Records> QStringList namesOf(const Records& records)
{
    QStringList names;
    for (const auto* record : records)
        names << record->getName();
    return names;
}

// The path of a file of the saved project, which a save does not hold against the test.
std::function<QString(RichProject&)> inSavedProject(
    const std::function<QString(RichProject&)>& path)
{
    // The returned function keeps its own copy of path, because it sits in the static table of
    // readers and is called long after the argument is gone.
    return [path](RichProject& project) {
        project.save();
        return path(project);
    };
}

// Builds the notes file in memory through the program's own writer, since it is a binary data
// stream that cannot be spelled out as text like the XML files. Each title becomes one document
// set, in the order given.
QByteArray notesOf(const QStringList& titles)
{
    velmarCore::CommentDocumentsModel notes;
    for (const QString& title : titles) {
        auto set = std::make_unique<velmarCore::DocumentSet>();
        set->document->setHtml(QStringLiteral("<p>text of %1</p>").arg(title));
        set->setTitle(title);
        notes.addDocumentSet(std::move(set));
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The version decides how Qt types are laid out in the stream, so it has to be set before the
    // first byte is written.
    stream.setVersion(QDataStream::Qt_4_8);
    velmarCore::writeNotesStream(stream, notes, nullptr);
    return bytes;
}

// The rows are addressed by index: the data slot numbers them and the test slot looks the number
// up again. A new reader is therefore just one more entry, with its file holding R1, R2 and R3 in
// this order and well over half of its bytes lying before the cut.
const std::vector<CutReader>& cutReaders()
{
    // Built at the first call and kept until the program ends, so references into it, such as the
    // one the test holds to its reader, stay valid.
    static const std::vector<CutReader> readers {
        {"column bookmark exchange file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><bookmarks><cBookmarkList>"
                                  "<cBookmark ID=\"1\" name=\"R1\" bkmType=\"1\"><col v=\"a\"/>"
                                  "</cBookmark><cBookmark ID=\"2\" name=\"R2\"/>"
                                  "<cBookmark ID=\"3\" name=\"R3\"><col v=\"c\"/></cBookmark>"
                                  "</cBookmarkList></bookmarks>");
            },
            [](RichProject&, const QString& path) {
                // A model of its own, without a project, so the names are those of the file and
                // nothing else.
                model::TableBookmarkModel bookmarks(nullptr);
                ReadRecords read;
                model::importBookmarks(bookmarks, path, read.status);
                read.names = bookmarks.bookmarkNames();
                return read;
            },
            -2, false},
        {"filter bookmark file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><filterlist>"
                                  "<filterBM name=\"R1\" bkmType=\"1\"><filter pName=\"H\" "
                                  "pDatatype=\"xs:double\" pattern=\"1\"/></filterBM>"
                                  "<filterBM name=\"R2\" bkmType=\"2\"/>"
                                  "<filterBM name=\"R3\" bkmType=\"2\"><filter pName=\"H\" "
                                  "pDatatype=\"xs:double\" pattern=\"3\"/></filterBM>"
                                  "</filterlist>");
            },
            [](RichProject&, const QString& path) {
                model::FilterBookmarkModel bookmarks;
                ReadRecords read;
                bookmarks.readFile(path, read.status);
                read.names = bookmarks.bookmarkNames();
                return read;
            },
            -1, true, "pattern=\"3"},
        {"colour scheme file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><materialMappingList><IDMapping/>"
                                  "<mmsList><mms name=\"R1\" legend=\"true\"/>"
                                  "<mms name=\"R2\" legend=\"false\"/>"
                                  "<mms name=\"R3\" legend=\"false\"/></mmsList>"
                                  "</materialMappingList>");
            },
            [](RichProject& project, const QString& path) {
                domainGeometry3D::ColorSchemeModel& schemes
                    = project.geometry()->getColorSchemeModel();
                ReadRecords read;
                read.status = schemes.readColorSchemeFile(path).code;
                for (const domainGeometry3D::ColorScheme* scheme : schemes.getColorSchemes())
                    read.names << scheme->getName();
                return read;
            },
            -7, false},
        {"alignment regions file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><AlignmentRegions><alignment ID=\"A\">"
                                  "<regionList><region ID=\"1\" name=\"R1\"/>"
                                  "<region ID=\"2\" name=\"R2\"><offset>2</offset></region>"
                                  "<region ID=\"3\" name=\"R3\"><offset>3</offset></region>"
                                  "</regionList></alignment></AlignmentRegions>");
            },
            [](RichProject&, const QString& path) {
                // The alignment carries the identifier A, the same as the alignment element of the
                // file; its regions are looked for on this object after the reading.
                domainGeometry3D::ObjectAlignment alignment(
                    nullptr, QStringLiteral("A"), QString());
                ReadRecords read;
                read.status
                    = domainGeometry3D::readAlignmentRegionsFile(path, {&alignment}, nullptr).code;
                for (const domainGeometry3D::AlignmentRegion& region : alignment.getRegions())
                    read.names << region.getName();
                return read;
            },
            -2, false, "<offset>"},
        {"viewpoints file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><vpList><viewpointlist>"
                                  "<vpt ID=\"v1\" name=\"R1\"/><vpt ID=\"v2\" name=\"R2\"/>"
                                  "<vpt ID=\"v3\" name=\"R3\"/></viewpointlist></vpList>");
            },
            [](RichProject& project, const QString& path) {
                // Cleared first, so that viewpoints the project already has are not counted among
                // those of the file.
                project.navigator.getViewPointModel()->clearViewpoints();
                project.navigator.readViewpoints(path);
                ReadRecords read;
                // The status is derived from the mark, as no status is taken from readViewpoints
                // itself: a marked file counts as -2, any other as 1.
                read.status = model::isUnreadFile(path) ? -2 : 1;
                for (const xqtgl::xQGLView* viewpoint :
                    project.navigator.getViewPointModel()->getViewpointsInKeyOrder())
                    read.names << viewpoint->name;
                return read;
            },
            -2, true},
        {"identifier mapping",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><IDMapping><ID k=\"1\" v=\"R1\"/>"
                                  "<ID k=\"2\" v=\"R2\"/><ID k=\"3\" v=\"R3\"/></IDMapping>");
            },
            [](RichProject&, const QString& path) {
                QFile file(path);
                ReadRecords read;
                if (!file.open(QIODevice::ReadOnly))
                    return read;
                QXmlStreamReader reader(&file);
                // Moves to the root element IDMapping before the call, so that readIdMapping
                // starts with the reader standing on that element.
                reader.readNextStartElement();
                model::IdMapping mapping;
                QStringList keys;
                model::readIdMapping(reader, mapping, read.status, &keys);
                // The names come out in the order of the collected keys: keys 1 and 2 give R1 and
                // R2, whatever order the mapping itself has.
                for (const QString& key : qAsConst(keys))
                    read.names << model::mapId(mapping, key);
                return read;
            },
            -1, false},
        {"global property records file",
            [](RichProject& project) {
                // The file is made by the program's own writer from three new records. They are
                // cleared after the writing, so that the reader starts with an empty model and the
                // names found later come from the file.
                model::PropertyModel* records = project.navigator.getPropertyModel();
                for (const char* name : {"R1", "R2", "R3"})
                    records->addNewProperty(QLatin1String(name), model::DataTypeString);
                const QString path = project.root.filePath(QStringLiteral("whole.prjProp.xml"));
                int status = 0;
                model::writeGlobalPropertiesFile(*records, path, status);
                records->clearRecords();
                return testSupport::readFile(path);
            },
            [](RichProject& project, const QString& path) {
                model::PropertyModel* records = project.navigator.getPropertyModel();
                ReadRecords read;
                model::readGlobalPropertiesFile(*records, path, read.status);
                for (int row = 0; row < records->itemCount(); ++row)
                    read.names << records->recordAt(row)->getName();
                return read;
            },
            -7, false},
        {"notes data file",
            [](RichProject&) {
                return notesOf({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")});
            },
            [](RichProject& project, const QString& path) {
                ReadRecords read;
                // The reader answers with yes or no, turned into 1 and 0 here so that the row fits
                // the common comparison of status numbers.
                read.status = project.navigator.readNotesData(path) ? 1 : 0;
                const velmarCore::CommentDocumentsModel& notes
                    = *project.navigator.getCommentDocumentsModel();
                for (int row = 0; row < notes.itemCount(); ++row)
                    read.names << notes.getDocumentSet(row)->title();
                return read;
            },
            0, true},
        {"user configuration of the object table",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><domainGeometryPS><cBookmarkList>"
                                  "<cBookmark ID=\"1\" name=\"R1\" bkmType=\"1\"><col v=\"a\"/>"
                                  "</cBookmark><cBookmark ID=\"2\" name=\"R2\"/>"
                                  "<cBookmark ID=\"3\" name=\"R3\"><col v=\"c\"/></cBookmark>"
                                  "</cBookmarkList></domainGeometryPS>");
            },
            [](RichProject& project, const QString&) {
                ReadRecords read;
                // Starts from 1, the value expected for a whole file, and not from the 0 of
                // ReadRecords; the cut file has to turn it into -2.
                read.status = 1;
                domainBim::PersistenceDomainConfig::readUserConfig(project.navigator,
                    domainBim::PersistenceDomainConfig::Domain::Geometry, project.folder(),
                    read.status);
                read.names = project.geometry()
                                 ->getObjectHierarchy()
                                 ->getTableColumnsModel()
                                 ->getBookmarkModel()
                                 ->bookmarkNames();
                return read;
            },
            -2, true, QByteArray(), inSavedProject([](RichProject& project) {
                // The reader is given just the project, the domain and the folder, so the test's
                // bytes have to take the place of this very file in the session folder.
                return domainBim::sessionFolder(project.navigator, project.folder())
                    + QStringLiteral("/cfgPS.xml");
            })},
        {"pack bookmark file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><fileList>"
                                  "<fileBM ID=\"1\" name=\"R1\" bkmType=\"1\"><checkedFiles>"
                                  "<file c=\"1\" url=\"/a.ifc\"/></checkedFiles></fileBM>"
                                  "<fileBM ID=\"2\" name=\"R2\" bkmType=\"1\"/>"
                                  "<fileBM ID=\"3\" name=\"R3\" bkmType=\"1\"><checkedFiles>"
                                  "<file c=\"1\" url=\"/a.ifc\"/><file c=\"1\" url=\"/c.ifc\"/>"
                                  "</checkedFiles></fileBM></fileList>");
            },
            [](RichProject& project, const QString& path) {
                velmarCore::PackProjectBookmarkModel& bookmarks
                    = *project.navigator.getPackBookmarkModel();
                ReadRecords read;
                bookmarks.readFile(read.status, path, project.folder());
                read.names = bookmarks.bookmarkNames();
                return read;
            },
            -2, true, "url=\"/c"},
        {"selection sets file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><objects><setSection>"
                                  "<container ID=\"s1\" name=\"R1\"/>"
                                  "<container ID=\"s2\" name=\"R2\"><set>e0</set></container>"
                                  "<container ID=\"s3\" name=\"R3\"/></setSection></objects>");
            },
            [](RichProject& project, const QString&) {
                ReadRecords read;
                domainBim::PersistenceGeometry::readSelectionSets(
                    *project.geometry(), project.folder(), read.status);
                // The children of the root come as containers, which have no name in that
                // interface. The cast to a reference throws if a child is not an IObject too, so a
                // wrong type fails the test instead of dropping out of the list.
                for (const model::IContainerObject* set :
                    project.geometry()->getSelectionSets().getRoot()->getChildren())
                    read.names << dynamic_cast<const model::IObject&>(*set).getName();
                return read;
            },
            -2, true, QByteArray(), inSavedProject([](RichProject& project) {
                // The reader gets the folder and no file name, so the file has to bear the name of
                // the project, P.
                return project.folder() + QStringLiteral("/P.setGEO.xml");
            })},
        {"property program file",
            [](RichProject&) {
                QByteArray programs("<?xml version=\"1.0\"?><PropertyProgramList>");
                // The opening of the CDATA text is the same in all three records. For the cut, the
                // search starts at R3 and so finds the one of the third: the file ends with
                // <![CDATA['R, inside the code and after the name.
                for (const char* name : {"R1", "R2", "R3"})
                    programs += QByteArray("<propertyScript pName=\"") + name
                        + "\" pType=\"xs:string\"><codeValue><![CDATA['" + name
                        + "']]></codeValue></propertyScript>";
                return programs + "</PropertyProgramList>";
            },
            [](RichProject& project, const QString&) {
                domainBim::DataProviderBase& provider
                    = *project.navigator.getDomainGeometry()->getDataProvider();
                ReadRecords read;
                read.status
                    = domainBim::PersistencePropertyPrograms::readAll(provider, project.folder())
                          .code;
                for (const domainBim::PropertyCode* program :
                    provider.getPropertyCodeModel()->getPropertyCodes())
                    read.names << program->getPropertyKey().getName();
                return read;
            },
            -6, true, "<![CDATA['R", inSavedProject([](RichProject& project) {
                // The test's bytes become the file named for number 1 in the folder of the
                // programs.
                return project.folder() + QStringLiteral("/P.prgs/")
                    + domainBim::PersistencePropertyPrograms::fileName(1);
            })},
        {"calendar file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><calModel><calList>"
                                  "<cal ID=\"c1\" name=\"R1\"><options hpd=\"8\"/></cal>"
                                  "<cal ID=\"c2\" name=\"R2\"><options hpd=\"7\"/></cal>"
                                  "<cal ID=\"c3\" name=\"R3\"><weekDays><calDay><workingTime>"
                                  "<tspan start=\"08:00:00\" end=\"12:00:00\"/></workingTime>"
                                  "</calDay></weekDays></cal></calList></calModel>");
            },
            [](RichProject& project, const QString& path) {
                ReadRecords read;
                read.status = domainActivities::readCalendarFile(path, *project.activities());
                // The project's own default calendar is none of the file's.
                const domainActivities::CalendarModel& calendars
                    = project.activities()->getCalendarModel();
                for (const domainActivities::Calendar* calendar : calendars.getCalendars()) {
                    if (calendar != calendars.getDefaultCalendar())
                        read.names << calendar->getName();
                }
                return read;
            },
            -1, true, "<weekDays>"},
        {"task restrictions file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><restrModel><restrList>"
                                  "<restr ID=\"r1\" name=\"R1\"/><restr ID=\"r2\" name=\"R2\"/>"
                                  "<restr ID=\"r3\" name=\"R3\"><comment><![CDATA[after the "
                                  "frost]]></comment></restr></restrList></restrModel>");
            },
            [](RichProject& project, const QString& path) {
                ReadRecords read;
                read.status
                    = domainActivities::readTaskRestrictionsFile(path, *project.activities());
                read.names
                    = namesOf(project.activities()->getRestrictionsModel().getRestrictions());
                return read;
            },
            -1, true, "<comment>"},
        {"task visualisation file",
            [](RichProject&) {
                return QByteArray("<?xml version=\"1.0\"?><tvModel><tvList>"
                                  "<tv ID=\"v1\" name=\"R1\"/><tv ID=\"v2\" name=\"R2\"/>"
                                  "<tv ID=\"v3\" name=\"R3\"><state name=\"before\" trans=\"0\" "
                                  "type=\"1\" color=\"1 2 3\"/><state name=\"after\" "
                                  "trans=\"0\" type=\"1\" color=\"4 5 6\"/></tv></tvList>"
                                  "</tvModel>");
            },
            [](RichProject& project, const QString& path) {
                ReadRecords read;
                read.status
                    = domainActivities::readTaskVisualisationFile(path, *project.activities());
                read.names
                    = namesOf(project.activities()->getVisualisationModel().getVisualisations());
                return read;
            },
            -1, true, "color=\"1 2 3\"/>"},
        {"link target file",
            [](RichProject&) {
                QByteArray targets("<?xml version=\"1.0\"?><linkTargetList>");
                for (const char* type : {"R1", "R2", "R3"})
                    targets += QByteArray("<linkTarget><docType>") + type
                        + "</docType><target>/pages/" + type + ".html</target></linkTarget>";
                return targets + "</linkTargetList>";
            },
            [](RichProject&, const QString& path) {
                velmarCore::LinkTypeModel targets;
                ReadRecords read;
                read.status = targets.read(path) ? 1 : 0;
                // The model is asked for each type by name, so R1 before R2 is the order of this
                // loop and not that of the file. What is checked here is which types were taken.
                for (const QString type : {"R1", "R2", "R3"}) {
                    if (targets.hasLinkType(type))
                        read.names << type;
                }
                return read;
            },
            0, false, "<target>/pages/R"},
    };
    return readers;
}

// Writes the file of a reader where it looks for it, or under the name given.
QString placeFile(
    RichProject& project, const CutReader& reader, const QString& name, const QByteArray& bytes)
{
    // Returns the path of the written file, which the test hands to the reader and later asks for
    // its bytes and its mark.
    if (!reader.place)
        return project.root.writeFile(name, bytes);
    // The place is worked out before anything is written. For readers wrapped in inSavedProject
    // this saves the project first, so the test's bytes come after the saved file and not before
    // it. The absolute path is made relative because writeFile takes names below the root.
    return project.root.writeFile(
        QDir(project.root.path()).relativeFilePath(reader.place(project)), bytes);
}

// The bytes of a file cut inside its record R3: in its name, in XML or as the UTF-16 text of a
// data stream, or after the text given.
QByteArray cutInsideTheThird(const QByteArray& whole, const QByteArray& cutIn)
{
    // Searching from R3 onwards matters because the text may occur in earlier records too. In the
    // alignment regions R2 also has an <offset>; a search from the start would cut there and leave
    // the second record unfinished.
    if (!cutIn.isEmpty())
        return whole.left(whole.indexOf(cutIn, whole.indexOf("R3")) + cutIn.size());
    // Finds the name as plain bytes, as in the XML files. A data stream holds it as big-endian
    // UTF-16, the four bytes 00 52 00 33, which the second search looks for. That literal is
    // written in two pieces because \03 would be read as one octal escape.
    int at = whole.indexOf("R3");
    if (at < 0)
        at = whole.indexOf(QByteArray("\0R\0"
                                      "3",
                 4))
            + 2;
    // In XML this keeps the R and drops the 3. In UTF-16 the 2 added above moves to the third of
    // the four bytes, so the R is kept whole together with the first byte of the 3: the stream
    // ends in the middle of a character.
    return whole.left(at + 1);
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from init and cleanup, which it calls
// around every test and every data row, and the slots ending in _data, which supply the rows for
// the slot of the same name.
class TestDamagedProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    // The lists of files read and unread are asked through free functions without a project, so
    // they are not tied to a RichProject object. Resetting on both sides also covers a test that
    // returns early from a failed check, as cleanup runs then too.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Every file the opening of the project opens, found by watching the project's folders,
    // passes through the opening's reader of project files; each of them cut in half leaves
    // the project opening with the file named, and the file as it was after two saves.
    void everyFileTheOpeningReadsIsKeptWhenCut()
    {
        RichProject project;
        project.build();
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        // Relative path to contents, taken while the project is closed. Every round below puts the
        // folder back from this map.
        const QMap<QString, QByteArray> saved = filesBelow(project.folder());

        QStringList opened;
        {
            OpenedFiles watch(project.folder());
            QVERIFY(watch.isWatching());
            QCOMPARE(project.open().code, 1);
            // Asked before the project is closed, so that files opened by the closing are not
            // taken for files of the opening. The list of the opening's reader is taken before the
            // closing as well.
            opened = watch.opened();
        }
        const QStringList read = model::projectFilesRead();
        const int links = project.taskLinks();
        // Shows that the undamaged project came up with its links, not just with a good code.
        QCOMPARE(links, 4);
        QVERIFY(project.navigator.closeProject(false));
        // The lock file is opened too but holds nothing of the project, so it is not expected to
        // pass through the reader.
        opened.removeAll(project.folder() + QStringLiteral("/P.lock"));
        // Guards the loops below: with a short or empty list they would pass without having tried
        // anything.
        QVERIFY(opened.size() > 20);
        QStringList wentAround;
        for (const QString& path : qAsConst(opened)) {
            // Two independent lists are compared here: what the system saw being opened and what
            // the reader noted. A file in the first and not in the second was opened by some other
            // way, and such a way would not get the handling of damaged files.
            if (!read.contains(path))
                wentAround << QDir(project.folder()).relativeFilePath(path);
        }
        QVERIFY2(wentAround.isEmpty(),
            qPrintable(QStringLiteral("read around the opening's reader: ")
                + wentAround.join(QStringLiteral(", "))));

        // Failures are collected so that one run names all files concerned; a QVERIFY inside the
        // loop would end the test at the first.
        QStringList failures;
        for (const QString& path : qAsConst(opened)) {
            const QString name = QDir(project.folder()).relativeFilePath(path);
            // Each round starts from the saved project.
            testSupport::resetSingletons();
            // The whole folder goes, not just the file cut last, because the saves of the round
            // before may have left copies beside it and rewritten other files.
            QDir(project.folder()).removeRecursively();
            for (auto it = saved.begin(); it != saved.end(); ++it)
                project.root.writeFile(QStringLiteral("project/") + it.key(), it.value());
            const QByteArray whole = saved.value(name);
            // Integer division: of 1001 bytes the first 500 stay.
            const QByteArray cut = whole.left(whole.size() / 2);
            project.root.writeFile(QStringLiteral("project/") + name, cut);
            // Emptied so that the titles looked at below were asked by this opening.
            project.progress.errors.clear();
            project.prompts.clear();

            const basic::ErrorCode result = project.open();
            // Named with the other damaged files, not in a box of the file's reader.
            if (project.prompts.askedTitles().contains(QStringLiteral("XML parse error")))
                failures << QStringLiteral("%1: a box of its reader").arg(name);
            // The project file itself is the project: cut, it is refused as damaged, and
            // nothing is written.
            if (name == QLatin1String("P.pfs")) {
                // Both have to hold: the code -11 and the same bytes as before. The round ends
                // here without a save, since no project was opened.
                if (result.code != -11 || testSupport::readFile(path) != cut)
                    failures << QStringLiteral("%1: opened %2").arg(name).arg(result.code);
                continue;
            }
            // Half a script or half a page is a shorter text of its own: nothing tells the cut,
            // and the save writes back what was read.
            const bool plainText
                = name.endsWith(QLatin1String(".js")) || name.endsWith(QLatin1String(".html"));
            const int expected = plainText ? 1 : 2;
            // Code 2 alone is not enough: the message has to contain the full path of this file,
            // or the user would not learn which one is damaged. For plain text nothing is
            // reported, so just the code 1 is checked.
            if (result.code != expected || (!plainText && !result.message().contains(path))) {
                failures << QStringLiteral("%1: opened %2: %3")
                                .arg(name)
                                .arg(result.code)
                                .arg(result.message().left(300));
                project.navigator.closeProject(false);
                continue;
            }
            // Marks the colour schemes and top views as changed, so that the saves have a reason
            // to write them. Without changes a save could leave the cut file alone simply because
            // there was nothing to do.
            project.geometry()->getColorSchemeModel().setModified(true);
            project.navigator.setTopViewsChanged(true);
            // The second save shows that the protection of the file outlasts the first one. If the
            // first fails, the second is not tried.
            const bool savedTwice = project.save() && project.save();
            if (!savedTwice || testSupport::readFile(path) != cut)
                failures << QStringLiteral("%1: not kept by the save").arg(name);
            // No stack of copies beside it: the saves wrote one at most.
            if (QFile::exists(path + QStringLiteral(".new-2")))
                failures << QStringLiteral("%1: a second copy beside it").arg(name);
            QVERIFY(project.navigator.closeProject(false));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Each reader of a file that keeps what it read before a damage, given its file cut inside
    // the third of three records: the status of a damaged file, the two records before the cut
    // taken, and the file as it was.
    void readersKeepTheRecordsBeforeTheCut_data()
    {
        QTest::addColumn<int>("row");
        for (size_t row = 0; row < cutReaders().size(); ++row)
            QTest::newRow(cutReaders()[row].name) << int(row);
    }

    void readersKeepTheRecordsBeforeTheCut()
    {
        QFETCH(int, row);
        const CutReader& reader = cutReaders()[size_t(row)];
        RichProject project;
        const QByteArray whole = reader.whole(project);
        const QByteArray cut = cutInsideTheThird(whole, reader.cutIn);
        // Shows that the cut was found. If R3 is missing, the searches give -1 and just two bytes
        // are left; if the given text is missing, what is left is one byte shorter than that text.
        // Both are far below half of the file.
        QVERIFY(cut.size() < whole.size() && cut.size() > whole.size() / 2);
        const QString path = placeFile(project, reader, QStringLiteral("cut.file"), cut);

        const ReadRecords read = reader.read(project, path);
        QCOMPARE(read.status, reader.status);
        // The list is compared as a whole: a half-read R3, or a record that was there before the
        // reading, fails as well.
        QCOMPARE(read.names, (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        QCOMPARE(testSupport::readFile(path), cut);
        // Has to be asked before the whole file is written, since for readers with a place that
        // file goes to the same path.
        QCOMPARE(model::isUnreadFile(path), reader.marksUnread);

        // The whole file gives all three.
        project.navigator.closeProject(false);
        // Readers without a place get a second name, so a mark left on the cut file does not
        // concern this one.
        const QString wholePath = placeFile(project, reader, QStringLiteral("whole.file"), whole);
        const ReadRecords all = reader.read(project, wholePath);
        QCOMPARE(all.status, 1);
        // Just the last three names are compared, because a reader working on the project's models
        // may add its records after others that are there by now.
        QCOMPARE(all.names.mid(all.names.size() - 3),
            (QStringList {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    }

    // Every file the opening reads (as its reader lists them), each replaced by a link to a
    // copy outside the project folder, as a received project may hold one to a file of the
    // user's: the link is kept, the user is told, neither the opening nor two saves with
    // changes read or write through it, and the file put back is the project's again. A link
    // that stays inside the folder is followed.
    void aLinkOutOfTheProjectFolderIsNeitherReadNorWritten()
    {
        RichProject project;
        project.build();
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        const QMap<QString, QByteArray> saved = filesBelow(project.folder());
        QCOMPARE(project.open().code, 1);
        // Unlike the test above, this goes by the reader's own list. The project file is taken
        // out, so it is not among the files replaced by a link.
        QStringList read = model::projectFilesRead();
        QVERIFY(project.navigator.closeProject(false));
        read.removeAll(project.projectFile());
        QVERIFY(read.size() > 20);

        // Puts both folders back: the project's from the saved bytes, while the one outside is
        // emptied, so that each round finds there just the copy it makes itself.
        const auto restore = [&] {
            testSupport::resetSingletons();
            QDir(project.folder()).removeRecursively();
            QDir(project.root.filePath(QStringLiteral("outside"))).removeRecursively();
            for (auto it = saved.begin(); it != saved.end(); ++it)
                project.root.writeFile(QStringLiteral("project/") + it.key(), it.value());
        };
        QStringList failures;
        for (const QString& path : qAsConst(read)) {
            const QString name = QDir(project.folder()).relativeFilePath(path);
            // The reader's list may hold a path that the saved folder has no file for; there is
            // nothing to replace then.
            if (!saved.contains(name))
                continue;
            restore();
            // Keeps the relative path below the outside folder, so the copy has the same name and
            // ending as the file it stands for.
            const QString outside
                = project.root.writeFile(QStringLiteral("outside/") + name, saved.value(name));
            QFile::remove(path);
            // The file had to be removed first, as a link is not made over an existing one.
            QVERIFY(QFile::link(outside, path));
            // Started after the copy was written, so the test's own writing is not counted. An
            // open through the link shows up here, because the system reports it in the folder of
            // the file the link leads to.
            OpenedFiles watch(QFileInfo(outside).absolutePath());
            QVERIFY(watch.isWatching());

            const basic::ErrorCode result = project.open();
            if (result.code != 2 || !result.message().contains(path))
                failures << QStringLiteral("%1: opened %2, not told: %3")
                                .arg(name)
                                .arg(result.code)
                                .arg(result.message().left(200));
            // Real changes before saving: a save with nothing to write would prove nothing about
            // the link.
            project.addNote(QStringLiteral("Another note"));
            project.addClashResult(QStringLiteral("Another clash"));
            project.geometry()->getColorSchemeModel().setModified(true);
            project.navigator.setTopViewsChanged(true);
            // The answers of the saves are not checked; what counts is the state of the link and
            // of the file behind it.
            project.save();
            project.save();
            QVERIFY(project.navigator.closeProject(false));
            // This has to come before the readFile below, which opens the same file and would be
            // reported as a read through the link.
            if (watch.opened().contains(outside))
                failures << QStringLiteral("%1: read or written through").arg(name);
            // The target is empty once a plain file has taken the place of the link, so this also
            // catches a save that replaces the link and leaves the copy outside untouched.
            if (QFileInfo(path).symLinkTarget() != outside)
                failures << QStringLiteral("%1: the link is gone").arg(name);
            if (testSupport::readFile(outside) != saved.value(name))
                failures << QStringLiteral("%1: written through").arg(name);
            // Put back, the file is the project's again, and nothing it held was lost.
            QFile::remove(path);
            // The link is removed before this, since opening a path for writing follows a link and
            // would reach the copy outside.
            project.root.writeFile(QStringLiteral("project/") + name, saved.value(name));
            // Two saves went by while the file was out of reach. The four task links show that
            // those saves did not drop links from the other files because their other end could
            // not be read.
            const int reopened = project.open().code;
            if (reopened != 1 || project.taskLinks() != 4)
                failures << QStringLiteral("%1: put back, opened %2 with %3 task links")
                                .arg(name)
                                .arg(reopened)
                                .arg(project.taskLinks());
            QVERIFY(project.navigator.closeProject(false));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

        // Links that stay inside the folder are the project's files.
        restore();
        // One file with the notes and one with the relations of the schedule, both checked by
        // their contents at the end.
        for (const QString& name : {QStringLiteral("P.cdoc"), QStringLiteral("Build.tsmap")}) {
            const QString inside
                = project.root.writeFile(QStringLiteral("project/kept/") + name, saved.value(name));
            QFile::remove(project.folder() + QLatin1Char('/') + name);
            // The target is relative and counts from the folder of the link, so it leads to
            // project/kept.
            QVERIFY(QFile::link(
                QStringLiteral("kept/") + name, project.folder() + QLatin1Char('/') + name));
            QVERIFY(!inside.isEmpty());
        }
        QCOMPARE(project.open().code, 1);
        // The links and the one note show that the contents came through the links; the code alone
        // could not tell this from files that were passed over.
        QCOMPARE(project.taskLinks(), 4);
        QCOMPARE(project.navigator.getCommentDocumentsModel()->itemCount(), 1);
    }

    // A save writes again only files the opening read, or files the project has none of yet:
    // one it never read could be one it could not have read whole.
    void aSaveRewritesOnlyFilesTheOpeningRead()
    {
        RichProject project;
        project.build();
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        // The nodes are taken instead of the bytes because a file written again with the same
        // contents would look unchanged by its bytes.
        const QMap<QString, quint64> before = fileNodesBelow(project.folder());
        QCOMPARE(project.open().code, 1);
        const QStringList read = model::projectFilesRead();
        // Nothing was changed since the opening, so what is written here is written by the save's
        // own choice.
        QVERIFY(project.save());
        const QMap<QString, quint64> after = fileNodesBelow(project.folder());
        QStringList rewritten;
        // Goes through the files of before, so files the save made new are not looked at. A file
        // that is gone afterwards gives node 0, which differs from the old one, and is reported
        // like a rewritten one.
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QString path = project.folder() + QLatin1Char('/') + it.key();
            if (after.value(it.key()) != it.value() && !read.contains(path)
                && path != project.projectFile())
                rewritten << it.key();
        }
        QVERIFY2(rewritten.isEmpty(), qPrintable(rewritten.join(QStringLiteral(", "))));
    }

    // The links of a schedule and between objects are kept through the saves while the model
    // they reach or the schedule itself could not be read: the file put back, they are all
    // there again, and the schedule's relations file stays as it was.
    void linksOfAnUnreadFileAreKept_data()
    {
        QTest::addColumn<QString>("pattern");
        // The rows hold patterns because the full name of the model file is not fixed here; the
        // test makes sure that exactly one file matches.
        QTest::newRow("model") << QStringLiteral("*.modGEO.zr2");
        QTest::newRow("schedule") << QStringLiteral("Build.tsxml");
    }
    void linksOfAnUnreadFileAreKept()
    {
        QFETCH(QString, pattern);
        RichProject project;
        project.build();
        QVERIFY(project.save());
        const QStringList files = QDir(project.folder()).entryList({pattern}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = project.folder() + QLatin1Char('/') + files.first();
        const QByteArray whole = testSupport::readFile(file);
        // Kept from before the damage, to be compared after a save made while one end of the links
        // was missing.
        const QByteArray relations
            = testSupport::readFile(project.folder() + QStringLiteral("/Build.tsmap"));
        QVERIFY(project.navigator.closeProject(false));
        project.root.writeFile(
            QStringLiteral("project/") + files.first(), whole.left(whole.size() / 2));

        QCOMPARE(project.open().code, 2);
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        // With the model or schedule unread, the session cannot know all relations, so writing the
        // file from what is in memory would lose some. Equal bytes show that it was left alone.
        QCOMPARE(
            testSupport::readFile(project.folder() + QStringLiteral("/Build.tsmap")), relations);
        project.root.writeFile(QStringLiteral("project/") + files.first(), whole);

        QCOMPARE(project.open().code, 1);
        // The links of the schedule and those between objects are checked apart: four task links
        // here, and below one object linked to e0.
        QCOMPARE(project.taskLinks(), 4);
        QSet<model::IObject*> linked;
        project.geometry()->getLinkSet()->getLinkedObjects(
            project.geometry()->findObject(QStringLiteral("e0"), nullptr), linked);
        QCOMPARE(linked.size(), 1);
    }

    // A cut file gets one copy beside it, whatever the sessions read in its place: the saves of
    // each session write that copy again, never a second one.
    void aCutFileGetsOneCopyBeside_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("mapping file") << QStringLiteral("Build.tsmap");
        QTest::newRow("schedule") << QStringLiteral("Build.tsxml");
        QTest::newRow("model") << QStringLiteral("*.modGEO.zr2");
    }
    void aCutFileGetsOneCopyBeside()
    {
        QFETCH(QString, pattern);
        RichProject project;
        project.build();
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        const QStringList files = QDir(project.folder()).entryList({pattern}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString path = project.folder() + QLatin1Char('/') + files.first();
        const QByteArray whole = testSupport::readFile(path);
        const QByteArray cut = whole.left(whole.size() / 2);
        project.root.writeFile(QStringLiteral("project/") + files.first(), cut);

        // Several sessions are needed because a second copy would arise when a later one finds the
        // copy of an earlier one already there. The new note gives each save something to write.
        for (int session = 0; session < 4; ++session) {
            QCOMPARE(project.open().code, 2);
            project.addNote(QStringLiteral("Note %1").arg(session));
            QVERIFY(project.save());
            QVERIFY(project.navigator.closeProject(false));
        }
        // After four saves the cut file still has its own bytes; what the sessions wrote in its
        // place went to the copy.
        QCOMPARE(testSupport::readFile(path), cut);
        // The copies beside the files kept as they are: the cut one, and those kept for it (the
        // relations of a cut schedule).
        const QStringList copies
            = filesBelow(project.folder()).keys().filter(QStringLiteral(".new"));
        // Without a copy the next check would pass for nothing, so one has to be there. The names
        // of further copies go on with a hyphen after .new, which is what the last check looks
        // for.
        QVERIFY(!copies.isEmpty());
        QVERIFY2(copies.filter(QStringLiteral(".new-")).isEmpty(),
            qPrintable(copies.join(QStringLiteral(", "))));
    }
};

VELMAR_TEST(TestDamagedProjectFiles)
#include "tst_damagedprojectfiles.moc"
