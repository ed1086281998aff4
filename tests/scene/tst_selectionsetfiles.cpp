/*
 * Checks that selection sets marked to have their own file are written to the project's set
 * folder, referred to from the file of their parent, and read back only when needed. FileSite
 * plays the project: makeSet builds sets, writeTopLevel saves them, reopen discards the sets and
 * reads back the saved text, and load fetches one set's file. Set states run through these tests:
 * 0 is not read yet, 1 agrees with its file, 2 is changed or not yet written. Result codes are 1
 * for success, -1 for a file that cannot be opened and -2 for damaged content.
 */
#include "setfixtures.h"

#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/smartsetcontainer.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/idmapping.h>

#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using domainGeometry3D::RuleContainer;
using domainGeometry3D::RuleFilter;
using domainGeometry3D::RulePropertyList;
using domainGeometry3D::SelectionSetFiles;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SmartSetContainer;
using setFixtures::memberNames;
using setFixtures::subSet;
using setFixtures::subSetNames;

namespace {

// The plain file name of a set is its short hash in decimal. The hash fits a quint16, so different
// ids can share a name; setsWhoseHashesAgreeGetTwoFiles covers that case.
QString hashName(const QString& id)
{
    return QString::number(basic::shortHash(id)) + QStringLiteral(".set.xml");
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails without
// a separate check for existence.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so nothing of the former content remains. A failing QVERIFY
// returns from this helper only: the test is marked as failed, but its caller runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A project saved as "p" in a temporary folder, whose set files go to "p.set".
struct FileSite : setFixtures::SetSite
{
    // The temporary folder is a member and already exists when this body runs. It is removed with
    // the FileSite, so nothing written here outlives the test.
    FileSite()
    {
        global.projectDirectory = dir.path();
        global.projectName = QStringLiteral("p");
    }

    QString folder() const { return dir.path() + QStringLiteral("/p.set"); }
    QString path(const QString& fileName) const { return folder() + QLatin1Char('/') + fileName; }

    // The id serves as the name too. Nothing reaches the disk here; with ownFile set, the file is
    // made by the next writeTopLevel. The tree owns the set, so the pointer is good only until
    // reopen deletes it.
    SelectionSetsContainer* makeSet(model::IContainer* parent, const QString& id,
        const QList<model::IObject*>& members, bool ownFile)
    {
        SelectionSetsContainer* set = tree.createSelectionSet(parent, id, id);
        basic::ErrorCode result;
        tree.addObjectsToContainers(result, members, {set});
        set->setOwnFile(ownFile ? 1 : 0);
        return set;
    }

    // What the project's own selection-set file holds of the top-level sets: the table and
    // each top-level set's "container".
    QString writeTopLevel(QSet<SmartSetContainer*>* smartSets = nullptr)
    {
        model::IdIndexMapper mapper;
        // Numbers are given out before anything is written, because the table precedes the sets
        // that use them. The root gets 1 and the first top-level set 2. Members of sets with their
        // own file are left out, as they are numbered in that file's table.
        tree.getRoot()->addIdsToMapper(mapper);
        QString text;
        QXmlStreamWriter writer(&text);
        writer.writeStartElement(QStringLiteral("main"));
        mapper.writeIdMapping(writer);
        writer.writeStartElement(QStringLiteral("container"));
        QSet<SmartSetContainer*> met;
        // Besides filling the text this writes the files of changed sets that have their own, and
        // collects the smart sets whose content stands in this text.
        files.writeSelectionSetContent(writer, tree.getRoot(), met, mapper);
        writer.writeEndElement();
        writer.writeEndElement();
        if (smartSets)
            *smartSets = met;
        return text;
    }

    // Forgets every set and reads the top-level sets back; answers the missing count.
    int reopen(const QString& text)
    {
        // Sets are unregistered while they still exist and then deleted. Pointers obtained before
        // are invalid from here on; tests look the sets up again by id.
        tree.unregisterSetsBelow(tree.getRoot());
        tree.getRoot()->deleteChildren();
        model::IdMapping mapping;
        QHash<QString, SmartSetContainer*> smartSets;
        int missing = 0;
        QXmlStreamReader reader(text);
        reader.readNextStartElement();
        while (reader.readNextStartElement()) {
            // The table comes first in the text, so the mapping is filled before the first set
            // needs it to turn numbers back into ids.
            if (reader.name() == model::idMappingElementName()) {
                int status = 0;
                model::readIdMapping(reader, mapping, status);
                continue;
            }
            // Steps into the wrapping "container" and hands each set inside to the reader, which
            // has to consume the whole element for this loop to find the next one.
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("container"))
                    files.readSelectionSetContainer(
                        reader, mapping, tree.getRoot(), smartSets, missing);
                else
                    reader.skipCurrentElement();
            }
        }
        return missing;
    }

    SelectionSetsContainer* load(const QString& id)
    {
        SelectionSetsContainer* set = tree.findSelectionSet(id);
        basic::ErrorCode result;
        files.loadSelectionSetFile(result, set, &messages);
        // Any code but 1 answers null, so a test can check the result in one comparison. A set
        // that was already read answers itself again.
        return result.code == 1 ? set : nullptr;
    }

    QTemporaryDir dir;
    // The tree belongs to the base class and is therefore built before this member and destroyed
    // after it.
    SelectionSetFiles files {tree};
};

QString ruleListXml(SmartSetContainer* set)
{
    model::IdIndexMapper mapper;
    // A fresh mapper in which the set itself takes the first number makes the text independent of
    // other sets, so the rules before saving and after reading can be compared as strings.
    mapper.getIndex(set->getID());
    QString text;
    QXmlStreamWriter writer(&text);
    domainGeometry3D::writeSmartSetRuleList(writer, mapper, {set});
    return text;
}

QStringList fileNames(const QList<QFileInfo>& files)
{
    QStringList names;
    for (const QFileInfo& file : files)
        names.append(file.fileName());
    return names;
}

// Two identifiers whose short hashes agree.
QPair<QString, QString> collidingIds()
{
    QHash<quint16, QString> seen;
    // The loop needs no bound: a quint16 has 65536 values, so among 65537 ids at least two must
    // agree. The id met earlier becomes the first of the pair.
    for (int i = 0;; ++i) {
        const QString id = QStringLiteral("set-%1").arg(i);
        const quint16 hash = basic::shortHash(id);
        if (seen.contains(hash))
            return qMakePair(seen.value(hash), id);
        seen.insert(hash, id);
    }
}

// There is no shared fixture: each test builds its own FileSite on the stack and so works in a
// folder of its own.
class TestSelectionSetFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void aSetFileHoldsItsContentAndIsWrittenWhenChanged()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a, site.b}, true);
        SelectionSetsContainer* s = site.makeSet(f, "S", {site.loose}, false);
        SelectionSetsContainer* o = site.makeSet(f, "O", {site.w}, true);

        const QString top = site.writeTopLevel();
        // The project's text names F and its file but none of its members. Number 2 follows the
        // root's 1.
        QVERIFY(top.contains(
            QStringLiteral("<container ID=\"2\" name=\"F\" fn=\"%1\"/>").arg(hashName("F"))));
        QCOMPARE(site.files.getSelectionSetFileInfo("F").filePath(), site.path(hashName("F")));

        const QString text = QString::fromUtf8(contentOf(site.path(hashName("F"))));
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<selectionSets xmlns:xsi=")));
        QVERIFY(
            text.contains(QStringLiteral(" user=\"")) && text.contains(QStringLiteral(" date=\"")));
        QVERIFY(text.indexOf(QStringLiteral("<IDMapping>"))
            < text.indexOf(QStringLiteral("<container")));
        // The file has a table of its own and counts from 1 again: F is 1, a and b are 2 and 3, S
        // is 4, its member 5, O is 6. S has no file and stands here in full, while O appears as a
        // reference only.
        QVERIFY(text.contains(QStringLiteral("  <container ID=\"1\" name=\"F\">\n"
                                             "    <set>2 3</set>\n"
                                             "    <container ID=\"4\" name=\"S\">\n"
                                             "      <set>5</set>\n"
                                             "    </container>\n"
                                             "    <container ID=\"6\" name=\"O\" fn=\"%1\"/>\n"
                                             "  </container>\n")
                                  .arg(hashName("O"))));
        QVERIFY(!text.contains(QStringLiteral("smRuleList")));
        QCOMPARE(f->getState(), 1);
        QCOMPARE(o->getState(), 1);

        // Unchanged sets keep their files as they are.
        writeFile(site.path(hashName("F")), "kept F");
        writeFile(site.path(hashName("O")), "kept O");
        site.writeTopLevel();
        QCOMPARE(contentOf(site.path(hashName("F"))), QByteArray("kept F"));

        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.a}, {s});
        // The member was added to S, but S stands in F's file, so the change has to mark F.
        // Otherwise the next save would skip the file and lose it. O has its own file and stays
        // untouched.
        QCOMPARE(f->getState(), 2);
        site.writeTopLevel();
        // Numbers are shared within the file: the object a already has 2 as a member of F, so S
        // lists its first member 5 and then 2.
        QVERIFY(contentOf(site.path(hashName("F"))).contains("<set>5 2</set>"));
        QCOMPARE(contentOf(site.path(hashName("O"))), QByteArray("kept O"));
    }

    void setsAreReadWhenFirstNeeded()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a, site.b}, true);
        site.makeSet(f, "S", {site.loose}, false);
        site.makeSet(f, "O", {site.w}, true);
        QCOMPARE(site.reopen(site.writeTopLevel()), 0);

        f = site.tree.findSelectionSet("F");
        // After reopening, only what the reference says is known: the id, the name and that there
        // is a file. The members come with load.
        QCOMPARE(f->getState(), 0);
        QCOMPARE(f->getOwnFile(), 1);
        QCOMPARE(f->childCount(), 0);
        QCOMPARE(site.load("F"), f);
        QCOMPARE(site.messages.lines.mid(site.messages.lines.size() - 2),
            (QStringList {QStringLiteral("Read Selection Set from [%1] ... ").arg(hashName("F")),
                QStringLiteral("OK. Selection Set read from [%1].").arg(hashName("F"))}));
        QCOMPARE(f->getState(), 1);
        QVERIFY(!f->isLoading());
        QCOMPARE(memberNames(f), (QStringList {"a", "b"}));
        QCOMPARE(subSetNames(f), (QStringList {"S", "O"}));
        // The index counts all children, members included: a and b are 0 and 1, so S is 2 and O is
        // 3.
        QCOMPARE(memberNames(subSet(f, 2)), QStringList {"loose"});
        SelectionSetsContainer* o = subSet(f, 3);
        // Reading F's file does not go on to the files it names. O exists and can be found by id,
        // but is unread until it is loaded itself.
        QCOMPARE(o->getState(), 0);
        QCOMPARE(o->getOwnFile(), 1);
        QCOMPARE(site.project->findObject("O", nullptr), o);
        QCOMPARE(site.load("O"), o);
        QCOMPARE(memberNames(o), QStringList {"w"});

        // Loading again reads nothing twice.
        QCOMPARE(site.load("F"), f);
        // Four children are a, b, S and O; a second reading would have doubled them.
        QCOMPARE(f->childCount(), 4);
    }

    void theTreeModelReadsASetWhenItIsFirstExpanded()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a, site.b}, true);
        site.makeSet(f, "S", {site.loose}, false);
        QCOMPARE(site.reopen(site.writeTopLevel()), 0);
        f = site.tree.findSelectionSet("F");
        QCOMPARE(f->getState(), 0);

        // Walk down to the unread set without expanding it.
        QAbstractItemModel* model = site.tree.getHierarchy();
        QModelIndex found;
        // A breadth-first walk that queues every index except the one it looks for. F is never
        // asked for its rows, as that alone would read its file.
        QList<QModelIndex> open {QModelIndex()};
        while (!open.isEmpty() && !found.isValid()) {
            const QModelIndex parent = open.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (model->data(index).toString().startsWith(QLatin1Char('F')))
                    found = index;
                else
                    open.append(index);
            }
        }
        QVERIFY(found.isValid());
        // hasChildren must answer yes without touching the file, so that a view can offer to
        // expand the set. rowCount is the call that reads it, giving three rows for a, b and S.
        QVERIFY(model->hasChildren(found));
        QCOMPARE(f->getState(), 0);
        QCOMPARE(model->rowCount(found), 3);
        QCOMPARE(f->getState(), 1);
        QCOMPARE(memberNames(f), (QStringList {"a", "b"}));
    }

    void theTreeModelStaysConsistentWhileSetsAreReadAndChanged()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a, site.b}, true);
        site.makeSet(f, "S", {site.loose}, false);
        site.makeSet(site.tree.getRoot(), "G", {site.w}, true);
        site.reopen(site.writeTopLevel());
        // With its file gone G is sure to fail when read, which the repeated looks further down
        // rely on.
        QVERIFY(QFile::remove(site.path(hashName("G"))));
        auto* model
            = dynamic_cast<domainGeometry3D::ObjectHierarchyModel*>(site.tree.getHierarchy());
        // The tester walks the model as soon as it is built. That alone reads F, so its state is 1
        // below without any call to load. It then watches the signals of each later change.
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f = site.tree.findSelectionSet("F");
        QCOMPARE(f->getState(), 1);
        QCOMPARE(memberNames(f), (QStringList {"a", "b"}));

        // A file that cannot be read is tried once, not at every look at the set.
        SelectionSetsContainer* g = site.tree.findSelectionSet("G");
        const QModelIndex gIndex = model->createIndexForObject(0, g);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(model->rowCount(gIndex), 0);
        const QString failure = QStringLiteral("Could not open file [%1]").arg(hashName("G"));
        // The count covers the looks of the tester as well as the three above: one attempt and one
        // message in total.
        QCOMPARE(site.messages.lines.count(failure), 1);

        // Rename, add and remove run under the eyes of the tester, which reports row signals that
        // do not fit the rows. The three rows left are b, S and loose.
        QVERIFY(model->setData(model->createIndexForObject(0, f), "F2", Qt::EditRole));
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.loose}, {f});
        site.tree.removeObjectsFromContainers(result, {site.a}, {f});
        QCOMPARE(memberNames(f), (QStringList {"b", "loose"}));
        QCOMPARE(model->rowCount(model->createIndexForObject(0, f)), 3);
    }

    void aRenamedSetIsWrittenWhereItsNameStands()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a}, true);
        site.makeSet(f, "S", {site.b}, false);
        site.makeSet(f, "O", {site.w}, true);
        site.reopen(site.writeTopLevel());
        f = site.load("F");
        QVERIFY(f);
        // S stands inside F's file; O, unread, is named there too.
        subSet(f, 1)->setName(QStringLiteral("S2"));
        subSet(f, 2)->setName(QStringLiteral("O2"));
        // Renaming an unread set must not read it. Its name stands in F's file, so F is the one to
        // be written again, for O2 just as for S2.
        QCOMPARE(subSet(f, 2)->getState(), 0);
        site.reopen(site.writeTopLevel());
        // F is loaded first because O becomes known to the tree only through F's file. The ids
        // stay as they were, so O is still found under its old one.
        QCOMPARE(subSetNames(site.load("F")), (QStringList {"S2", "O2"}));
        QCOMPARE(memberNames(site.load("O")), QStringList {"w"});
    }

    void smartSetRulesSurviveTheirSetFile()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a}, true);
        SmartSetContainer* smart = site.tree.createSmartSet(f, "M", "Smart");
        // One rule of each kind follows, along with settings and a creation time, so that every
        // branch of writing and reading a smart set's rules in this test has something to lose.
        auto container = std::make_unique<RuleContainer>();
        container->setLinkedContainerId(site.storey->getID());
        smart->appendRule(std::move(container));
        auto filter = std::make_unique<RuleFilter>();
        filter->setFilterItems({model::Filter(
            QStringLiteral("a* b"), model::PropertyTypeKey("zrName", model::DataTypeString))});
        smart->appendRule(std::move(filter));
        auto list = std::make_unique<RulePropertyList>();
        list->setProperties({model::PropertyTypeKey("zrVolume", model::DataTypeDouble)});
        smart->appendRule(std::move(list));
        smart->config().maxItems = 3;
        smart->config().considerOpenings = false;
        smart->config().intervalSize = 2.25;
        smart->setCreated(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        basic::ErrorCode result;
        site.tree.addObjectsToContainers(result, {site.b}, {smart});
        // The text is taken now because reopen deletes this smart set; later it is compared with
        // that of the set read back.
        const QString rules = ruleListXml(smart);

        QSet<SmartSetContainer*> met;
        site.reopen(site.writeTopLevel(&met));
        // The smart set stands in the set's file, not in the project's.
        QVERIFY(met.isEmpty());
        f = site.load("F");
        QVERIFY(f);
        // The cast checks that the set comes back as a smart set and not as a plain one. Index 1
        // follows the member a at 0.
        auto* read = dynamic_cast<SmartSetContainer*>(subSet(f, 1));
        QVERIFY(read);
        QCOMPARE(read->getID(), QStringLiteral("M"));
        QCOMPARE(read->getName(), QStringLiteral("Smart"));
        QCOMPARE(memberNames(read), QStringList {"b"});
        QCOMPARE(ruleListXml(read), rules);
        QCOMPARE(read->getCreated(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(read->getConfig().maxItems, 3);
        QVERIFY(!read->getConfig().considerOpenings);
        QCOMPARE(read->getConfig().intervalSize, 2.25);
    }

    void setsWhoseHashesAgreeGetTwoFiles()
    {
        FileSite site;
        const QPair<QString, QString> ids = collidingIds();
        // Writing order decides who gets the plain name: the first set takes the hash alone, the
        // second, finding it in use, takes the hash with "-2".
        site.makeSet(site.tree.getRoot(), ids.first, {site.a}, true);
        site.makeSet(site.tree.getRoot(), ids.second, {site.b}, true);
        const QString top = site.writeTopLevel();
        const QString second = QString::number(basic::shortHash(ids.second)) + "-2.set.xml";
        QVERIFY(top.contains(QStringLiteral("fn=\"%1\"").arg(hashName(ids.first))));
        QVERIFY(top.contains(QStringLiteral("fn=\"%1\"").arg(second)));
        QCOMPARE(site.files.getSelectionSetFileInfo(ids.second).fileName(), second);

        site.reopen(top);
        QCOMPARE(memberNames(site.load(ids.first)), QStringList {"a"});
        QCOMPARE(memberNames(site.load(ids.second)), QStringList {"b"});
        // Both sets are referred to, so the clean-up must spare both files, the numbered one too.
        QCOMPARE(site.files.removeOrphanSelectionSetFiles().code, 1);
        QVERIFY(QFile::exists(site.path(hashName(ids.first))));
        QVERIFY(QFile::exists(site.path(second)));

        // A set file on disk that holds another set is not taken either.
        site.tree.unregisterSetsBelow(site.tree.getRoot());
        site.tree.getRoot()->deleteChildren();
        // The tree no longer holds the first set, but its file is still on disk under the plain
        // name. The second set has to notice that from the file's content and use "-2" again,
        // leaving the other file as it is.
        QVERIFY(QFile::remove(site.path(second)));
        site.makeSet(site.tree.getRoot(), ids.second, {site.b}, true);
        QVERIFY(site.writeTopLevel().contains(QStringLiteral("fn=\"%1\"").arg(second)));
        QVERIFY(contentOf(site.path(hashName(ids.first))).contains(ids.first.toUtf8()));

        // Nor does an unchanged set that stood in its parent's file so far.
        site.tree.unregisterSetsBelow(site.tree.getRoot());
        site.tree.getRoot()->deleteChildren();
        QVERIFY(QFile::remove(site.path(second)));
        site.makeSet(site.tree.getRoot(), ids.second, {site.b}, false);
        site.reopen(site.writeTopLevel());
        SelectionSetsContainer* inParent = site.tree.findSelectionSet(ids.second);
        // The set agrees with the text it was read from, so its state alone would not cause a
        // write. Giving it its own file must do so, since no file holds it yet.
        QCOMPARE(inParent->getState(), 1);
        inParent->setOwnFile(1);
        QVERIFY(site.writeTopLevel().contains(QStringLiteral("fn=\"%1\"").arg(second)));
        QVERIFY(contentOf(site.path(second)).contains(ids.second.toUtf8()));
    }

    void onlyOurUnreferencedFilesAreRemoved()
    {
        FileSite site;
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a}, true);
        site.makeSet(f, "O", {site.w}, true);
        site.reopen(site.writeTopLevel());
        // F is unread: its file and the file it refers to stay.
        QVERIFY(QDir(site.folder()).mkdir("sub"));
        // 70000 lies above the largest quint16, so this name has the right form but cannot belong
        // to F or O. The others miss the form: another ending, something after the ending, or a
        // suffix that is no number. Together with the subfolder they must survive.
        for (const char* name : {"70000.set.xml", "notes.txt", "70000.set.xml.bak", "12-x.set.xml"})
            writeFile(site.path(name), "x");

        QList<QFileInfo> listed;
        basic::ErrorCode result;
        site.files.collectSelectionSetFiles(result, "F", listed);
        QCOMPARE(result.code, 1);
        // O is found by reading F's file, although F itself stays unread in the tree. Files come
        // in the order in which they are reached.
        QCOMPARE(fileNames(listed), (QStringList {hashName("F"), hashName("O")}));

        result = site.files.removeOrphanSelectionSetFiles();
        QCOMPARE(result.code, 1);
        // The result's text names what was removed.
        QCOMPARE(result.text, QStringLiteral("70000.set.xml"));
        QVERIFY(!QFile::exists(site.path("70000.set.xml")));
        for (const char* name : {"notes.txt", "70000.set.xml.bak", "12-x.set.xml", "sub"})
            QVERIFY2(QFileInfo::exists(site.path(name)), name);
        QVERIFY(QFile::exists(site.path(hashName("F"))));
        QVERIFY(QFile::exists(site.path(hashName("O"))));

        // What a damaged file refers to is unknown: nothing goes.
        writeFile(site.path("70000.set.xml"), "x");
        const QByteArray whole = contentOf(site.path(hashName("F")));
        // The file is cut in the middle of its first set element, after an intact table. The
        // reference to O is lost, so removing files now could delete one still in use; the answer
        // is -2 and even the true orphan stays.
        writeFile(site.path(hashName("F")), whole.left(whole.indexOf("<container")) + "<container");
        result = site.files.removeOrphanSelectionSetFiles();
        QCOMPARE(result.code, -2);
        QVERIFY(QFile::exists(site.path("70000.set.xml")));
    }

    void aFileThatRefersToItselfIsListedOnce()
    {
        FileSite site;
        QVERIFY(QDir().mkpath(site.folder()));
        // F's file names itself and a file that does not exist. The first must not lead to an
        // endless loop or a second entry; the second is still listed, but the result becomes -1
        // with its name in the text.
        writeFile(site.path(hashName("F")),
            QStringLiteral("<selectionSets><container ID=\"F\"><container ID=\"F\" fn=\"%1\"/>"
                           "<container ID=\"gone\" fn=\"%2\"/></container></selectionSets>")
                .arg(hashName("F"), hashName("gone"))
                .toUtf8());
        QList<QFileInfo> listed;
        basic::ErrorCode result;
        site.files.collectSelectionSetFiles(result, "F", listed);
        QCOMPARE(fileNames(listed), (QStringList {hashName("F"), hashName("gone")}));
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Could not open file [%1]").arg(hashName("gone")));
    }

    // A received project may bring a chain of set files each naming the next, as long as its
    // folder is full: all are listed, in order, without a call per file.
    void aLongChainOfFilesIsListedWhole()
    {
        FileSite site;
        QVERIFY(QDir().mkpath(site.folder()));
        const int count = 20000;
        // The first file under the set's own name, the others numbered, as their hashes repeat.
        const auto nameOf = [](int i) {
            const QString id = QStringLiteral("c%1").arg(i);
            // The index after the dash keeps 20000 names distinct even where hashes agree. c0
            // needs the plain name, as the listing starts from the id alone and no set of that id
            // is in the tree.
            return i == 0 ? hashName(id)
                          : QStringLiteral("%1-%2.set.xml").arg(basic::shortHash(id)).arg(i);
        };
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            expected << nameOf(i);
            // The last file gets no reference, which ends the chain.
            const QString next = i + 1 < count
                ? QStringLiteral("<container ID=\"c%1\" fn=\"%2\"/>").arg(i + 1).arg(nameOf(i + 1))
                : QString();
            writeFile(site.path(nameOf(i)),
                QStringLiteral(
                    "<selectionSets><container ID=\"c%1\">%2</container></selectionSets>")
                    .arg(i)
                    .arg(next)
                    .toUtf8());
        }
        QList<QFileInfo> listed;
        basic::ErrorCode result;
        site.files.collectSelectionSetFiles(result, QStringLiteral("c0"), listed);
        QCOMPARE(result.code, 1);
        QCOMPARE(fileNames(listed), expected);
    }

    void damagedSetFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        // An empty content stands for a removed file, hence -1; the other rows can be opened and
        // fail in reading, hence -2.
        QTest::newRow("missing") << QByteArray() << -1;
        // The member list is complete here and only the closing tags are missing. Such a file must
        // not be applied in part either.
        QTest::newRow("cut off") << QByteArray("<selectionSets><container><set>x</set>") << -2;
        QTest::newRow("another document") << QByteArray("<other><container/></other>") << -2;
        QTest::newRow("element among the members")
            << QByteArray("<selectionSets><container><set>a<x/>b</set></container></selectionSets>")
            << -2;
        // This one is well formed, with 600 elements opened and closed. It is refused for its
        // depth alone.
        QTest::newRow("nested too deeply") << "<selectionSets>"
                + QByteArray("<container>").repeated(600) + QByteArray("</container>").repeated(600)
                + "</selectionSets>" << -2;
    }

    void damagedSetFilesChangeNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        FileSite site;
        site.makeSet(site.tree.getRoot(), "F", {site.a}, true);
        // After reopening F is unread, so the file replaced below is the only source of its
        // content.
        site.reopen(site.writeTopLevel());
        if (content.isEmpty())
            QVERIFY(QFile::remove(site.path(hashName("F"))));
        else
            writeFile(site.path(hashName("F")), content);

        SelectionSetsContainer* f = site.tree.findSelectionSet("F");
        basic::ErrorCode result;
        site.files.loadSelectionSetFile(result, f, &site.messages);
        QCOMPARE(result.code, code);
        QCOMPARE(result.text,
            (code == -1 ? QStringLiteral("Could not open file [%1]")
                        : QStringLiteral("Selection Set read from [%1] with errors."))
                .arg(hashName("F")));
        // A failed reading leaves the set as it was before: unread, without children and no longer
        // marked as loading.
        QCOMPARE(f->getState(), 0);
        QCOMPARE(f->childCount(), 0);
        QVERIFY(!f->isLoading());
    }

    void readingKeepsToTheProjectsObjectsAndTheSetFolder()
    {
        FileSite site;
        // This set serves as the parent for what is read, and its id also appears among the
        // members of X.
        SelectionSetsContainer* other = site.makeSet(site.tree.getRoot(), "other", {}, false);
        const QString text = QStringLiteral(
            "<main><container><container ID=\"x\" name=\"X\"><set>a  nothing other wall</set>"
            "</container><container ID=\"y\" name=\"Y\" fn=\"../../y.set.xml\"><set>a</set>"
            "</container></container></main>");
        model::IdMapping mapping;
        QHash<QString, SmartSetContainer*> smartSets;
        int missing = 0;
        QXmlStreamReader reader(text);
        // Two steps lead into "main" and then into its "container"; the loop then meets X and Y.
        // The mapping is empty, so ids stand for themselves.
        reader.readNextStartElement();
        reader.readNextStartElement();
        while (reader.readNextStartElement())
            site.files.readSelectionSetContainer(reader, mapping, other, smartSets, missing);
        // The two are "nothing", which no object has as its id, and "other", which names a set.
        // The double space after a gives no empty entry that would count as a third.
        QCOMPARE(missing, 2);
        QCOMPARE(memberNames(site.tree.findSelectionSet("x")), (QStringList {"a", "wall"}));
        SelectionSetsContainer* y = site.tree.findSelectionSet("y");
        QCOMPARE(y->childCount(), 0);
        // A file name leading out of the set folder is not taken over: the set gets its own hashed
        // name inside the folder. As a set with a file it is also left unread, so the member given
        // here is ignored.
        QCOMPARE(y->getFileName(), hashName("y"));
        QCOMPARE(site.files.getSelectionSetFileInfo("y").filePath(), site.path(hashName("y")));
    }

    void aSetWhoseFileCannotBeWrittenStaysInItsParent()
    {
        FileSite site;
        // A plain file now occupies the path of the set folder, so the folder cannot be created
        // and each write into it fails.
        writeFile(site.folder(), "a file where the folder would be");
        SelectionSetsContainer* f = site.makeSet(site.tree.getRoot(), "F", {site.a}, true);
        basic::ErrorCode result;
        QCOMPARE(site.files.writeSelectionSetFile(result, f), QString());
        QCOMPARE(result.code, -1);
        QCOMPARE(
            result.text, QStringLiteral("could not open file [%1]").arg(site.path(hashName("F"))));

        const QString top = site.writeTopLevel();
        // Its members are not in the project file's table: they stand as they are.
        QVERIFY(top.contains(
            QStringLiteral("<container ID=\"2\" name=\"F\"><set>a</set></container>")));
        // The state stays at 2, so the next save tries to write the file again; until then the
        // members are kept in the parent's text.
        QCOMPARE(f->getState(), 2);

        // Without a project directory there is no set folder: the path is empty, and the clean-up
        // has nothing to do and counts as successful.
        site.global.projectDirectory.clear();
        QVERIFY(site.files.getSelectionSetFileInfo("F").filePath().isEmpty());
        QCOMPARE(site.files.removeOrphanSelectionSetFiles().code, 1);
    }
};

} // namespace

VELMAR_TEST(TestSelectionSetFiles)
#include "tst_selectionsetfiles.moc"
