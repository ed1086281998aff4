/*
 * Keeps the project's scripts as an editable one-column table, stores them as single files beside
 * an XML list, and runs them in one lazily made script engine. Reading marks the entries as
 * received, and callScriptByName asks mayRun about that mark before it evaluates anything. Both
 * running methods pass through evaluateLimited, which cleans the shared engine after a stopped run
 * and leaves it to them to turn an exception or a stop into an "ERROR:" text. Files that reading
 * must not open are remembered by name, so that the next writing keeps them in the list and does
 * not reuse their names.
 */
#include "scriptingmodel.h"

#include <basic/fileutils.h>
#include <basic/progress.h>

#include <domainBim/bimproject.h>

#include <model/contentgate.h>
#include <model/projectfilereads.h>
#include <model/scripttimelimit.h>

#include <basic/platform.h>
#include <basic/scriptedcall.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <basicGui/promptservice.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptEngine>
#include <QScriptValueIterator>
#include <QSet>
#include <QTextStream>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <numeric>

namespace velmarCore {

namespace {

const QString ListFileName = QStringLiteral("scriptFiles.xml");
const QString FileElement = QStringLiteral("file");
const QString ScriptSuffix = QStringLiteral(".js");

// The name without the characters that file names cannot hold.
QString fileBaseName(QString name)
{
    // Characters are dropped, not replaced, so different names can end up equal: "a?b" and "ab"
    // both give "ab". writeScripts settles such clashes with its numbering.
    static const QString removed = QStringLiteral("<>?\":|\\/*");
    for (const QChar character : removed)
        name.remove(character);
    return name;
}

} // namespace

// The project is used only to report messages and may be null; each use tests it first.
ScriptingModel::ScriptingModel(domainBim::BimProject* project, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
{
}

// The engine is deleted here, although it is a child of the table, because the base class would
// delete its children only after the members are gone. This way the engine goes before the API
// object it wraps.
ScriptingModel::~ScriptingModel()
{
    delete m_engine;
    m_engine = nullptr;
}

void ScriptingModel::setScriptApi(std::unique_ptr<QObject> api)
{
    m_api = std::move(api);
    // An engine that already exists gets the new object at once; otherwise getScriptEngine adds it
    // when it makes the engine. The wrapper does not own the object, so m_api must keep it alive
    // as long as scripts can reach it.
    if (m_engine && m_api)
        m_engine->globalObject().setProperty(
            QStringLiteral("velmarAPI"), m_engine->newQObject(m_api.get()));
}

QScriptEngine* ScriptingModel::getScriptEngine()
{
    if (m_engine)
        return m_engine;
    m_engine = new QScriptEngine(this);
    if (m_api) {
        QScriptValue global = m_engine->globalObject();
        global.setProperty(QStringLiteral("velmarAPI"), m_engine->newQObject(m_api.get()));
        m_engine->setGlobalObject(global);
    }
    return m_engine;
}

QScriptValue ScriptingModel::evaluateLimited(const QString& code, bool& timedOut)
{
    // Scripts come from the table, from files and from the remote channel: one that never
    // ends must not freeze the program, nor one that allocates without end fill its memory.
    QScriptEngine* engine = getScriptEngine();
    // An exception left by an earlier run must not be taken for one of this run, since the callers
    // test hasUncaughtException afterwards.
    engine->clearExceptions();
    // Taken before the run, because the difference from the names afterwards is the only way to
    // tell what a stopped script added.
    const QSet<QString> globalsBefore = globalNames();
    const QScriptValue result = model::ScriptTimeLimit::evaluateRequested(engine, code, timedOut);
    if (timedOut) {
        // The result stays usable after this: it holds the text that the callers put behind
        // "ERROR:".
        engine->clearExceptions();
        // The globals of the runs before stay; what the stopped one made goes with it.
        QScriptValue global = engine->globalObject();
        // The loop walks a separate set of names, so removing properties does not disturb it.
        // Setting an invalid value deletes a property: with "a" there before and "a" and "b"
        // after, only "b" goes.
        for (const QString& name : globalNames()) {
            if (!globalsBefore.contains(name))
                global.setProperty(name, QScriptValue());
        }
        // Runs after the removal, since values still held by a global could not be collected.
        engine->collectGarbage();
    }
    return result;
}

QSet<QString> ScriptingModel::globalNames() const
{
    // Reads m_engine directly and does not create it, so the engine must exist; evaluateLimited
    // sees to that first.
    QSet<QString> names;
    QScriptValueIterator global(m_engine->globalObject());
    while (global.hasNext()) {
        global.next();
        names.insert(global.name());
    }
    return names;
}

QVariant ScriptingModel::runScript(const QString& script, int& status)
{
    // A blank text is answered before an engine is made. The method gets bare text without an
    // entry, so the received mark plays no part here; a script of the table goes through
    // callScriptByName.
    if (script.trimmed().isEmpty()) {
        status = -1;
        return tr("ERROR: script is empty");
    }
    QScriptEngine* engine = getScriptEngine();
    bool timedOut = false;
    const QScriptValue result = evaluateLimited(script, timedOut);
    // Tested before the exception, because evaluateLimited has already cleared the engine's
    // exception after a stop and the test below would take the run for a success.
    if (timedOut) {
        status = -1;
        return QString(QStringLiteral("ERROR:") + result.toString());
    }
    if (engine->hasUncaughtException()) {
        const QString text = QStringLiteral("ERROR:")
            + tr("uncaught exception at line %1")
                  .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine))
            + QStringLiteral(": %1").arg(result.toString());
        status = -1;
        engine->abortEvaluation(QScriptValue());
        return text;
    }
    status = 1;
    return result.toVariant();
}

const QStringList& ScriptingModel::headerLabels() const
{
    static const QStringList labels {tr("Scripts")};
    return labels;
}

// Swaps the entries only and sends no model signal; both positions must be rows of the list.
void ScriptingModel::swapItems(int i, int j)
{
    m_scripts.swapItemsAt(i, j);
}

int ScriptingModel::itemCount() const
{
    return m_scripts.size();
}

QString ScriptingModel::itemText(int i) const
{
    return m_scripts.at(i).name + m_scripts.at(i).code;
}

QVariant ScriptingModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the list itself, because the row count is kept apart from it and
    // set separately.
    if (!index.isValid() || index.column() != 0 || index.row() >= m_scripts.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_scripts.at(index.row()).name;
}

bool ScriptingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 0
        || index.row() >= m_scripts.size())
        return false;
    const QString name = value.toString();
    // Only a real change is announced to the views. Names are not checked for duplicates: a lookup
    // by name then finds the first, and writeScripts numbers the files.
    if (m_scripts.at(index.row()).name != name) {
        m_scripts[index.row()].name = name;
        emit dataChanged(index, index);
    }
    return true;
}

Qt::ItemFlags ScriptingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    if (index.isValid())
        result |= Qt::ItemIsEditable;
    return result;
}

Qt::DropActions ScriptingModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void ScriptingModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0)
        return;
    emit layoutAboutToBeChanged();
    // The smaller of the two counts keeps the end of the range inside the list; entries beyond the
    // row count stay where they are.
    const int count = std::min(rowCount(), int(m_scripts.size()));
    std::stable_sort(m_scripts.begin(), m_scripts.begin() + count,
        [order](const ScriptEntry& a, const ScriptEntry& b) {
            return order == Qt::AscendingOrder ? a.name < b.name : !(a.name < b.name);
        });
    emit layoutChanged();
}

void ScriptingModel::moveUp(const QModelIndexList& indexList)
{
    // Rows are moved as positions of the original entries, so that the entry marked at the top
    // can be found again.
    QVector<int> order(m_scripts.size());
    std::iota(order.begin(), order.end(), 0);
    int marked = -1;
    for (const QModelIndex& index : indexList) {
        // An invalid index has column -1, so this test also drops it before its row is used.
        if (index.column() != 0 || index.row() >= order.size())
            continue;
        // Each swap builds on the ones before, so the indexes must come in ascending rows. Rows 1
        // and 2 of three turn 0,1,2 into 1,0,2 and then 1,2,0: the block moves up together.
        if (index.row() > 0)
            std::swap(order[index.row()], order[index.row() - 1]);
        else
            marked = order.first();
    }
    // A selected row right below the top one has swapped places with it, and this undoes that.
    // With rows 0 and 1 selected, the order becomes 1,0,2, and moving 0 back to the front gives
    // 0,1,2 again.
    if (marked >= 0 && order.first() != marked) {
        order.removeOne(marked);
        order.prepend(marked);
    }
    applyOrder(order);
}

void ScriptingModel::moveDown(const QModelIndexList& indexList)
{
    QVector<int> order(m_scripts.size());
    std::iota(order.begin(), order.end(), 0);
    const int last = int(order.size()) - 1;
    int marked = -1;
    // Walks the list backwards so that, with ascending rows, the lowest one moves first and a
    // block keeps its inner order.
    for (int n = indexList.size() - 1; n >= 0; --n) {
        const QModelIndex& index = indexList.at(n);
        if (index.column() != 0 || index.row() > last)
            continue;
        if (index.row() == last)
            marked = order.last();
        else
            std::swap(order[index.row()], order[index.row() + 1]);
    }
    // The mirror of moveUp: with rows 1 and 2 of three selected, the swap gives 0,2,1, and putting
    // 2 back at the end restores 0,1,2.
    if (marked >= 0 && order.last() != marked) {
        order.removeOne(marked);
        order.append(marked);
    }
    applyOrder(order);
}

void ScriptingModel::applyOrder(const QVector<int>& order)
{
    // The order must hold each old row exactly once, as a missing one would lose its script. It is
    // built apart because the old list is still being read: A,B,C with 1,0,2 gives B,A,C.
    QList<ScriptEntry> ordered;
    ordered.reserve(order.size());
    for (const int i : order)
        ordered.append(m_scripts.at(i));
    beginResetModel();
    m_scripts = ordered;
    endResetModel();
}

const ScriptEntry* ScriptingModel::findScriptByName(const QString& name) const
{
    // The pointer leads into the list, so it holds only until scripts are added, removed or
    // reordered.
    for (const ScriptEntry& entry : m_scripts) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool ScriptingModel::mayRun(const ScriptEntry& script) const
{
    // The user's own scripts pass without a look at the gate.
    if (!script.received || !model::ContentGate::isLocked())
        return true;
    const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
        basicGui::IPromptService::Icon::Question, tr("Run Script"),
        tr("The script \"%1\" came with the project. A project read from a file may come from "
           "anyone, so its scripts, web forms and automation rules run only after you unlock "
           "it.\n\nUnlock the project and run the script?")
            .arg(script.name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Anything but a clear Yes is a refusal, and No is the preselected button.
    if (answer != QMessageBox::Yes)
        return false;
    // Opens the gate for the project's content as a whole, not for this one script.
    model::ContentGate::unlock();
    return true;
}

QVariant ScriptingModel::callScriptByName(
    const ScriptEntry& script, const QString& prefix, basic::IProgress* progress)
{
    if (!mayRun(script)) {
        const QString refusal
            = tr("The script \"%1\" came with the project and runs only after the project is "
                 "unlocked.")
                  .arg(script.name);
        if (progress)
            progress->error(refusal);
        return QString(QStringLiteral("ERROR:") + refusal);
    }
    QScriptEngine* engine = getScriptEngine();
    bool timedOut = false;
    // Must exist before the script runs and still exist after it, as its notices are read below.
    const basic::ScriptedCall call;
    // Nothing is put between prefix and code, so the prefix must end cleanly: "var a = 1;" before
    // "a + 1" gives 2, while without the semicolon the text would read "var a = 1a + 1" and fail
    // to parse.
    const QScriptValue result = evaluateLimited(prefix + script.code, timedOut);
    // Passed on before the outcome is examined, so notices also appear when the script was stopped
    // or threw.
    if (progress) {
        for (const QString& notice : call.notices())
            progress->error(notice);
    }
    if (timedOut) {
        if (progress) {
            progress->error(QStringLiteral("ERROR"));
            progress->error(result.toString());
        }
        return QString(QStringLiteral("ERROR:") + result.toString());
    }
    if (engine->hasUncaughtException()) {
        const QString line = tr("uncaught exception at line %1")
                                 .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine));
        const QString message = QStringLiteral(": %1").arg(result.toString());
        if (progress) {
            progress->error(QStringLiteral("ERROR"));
            progress->error(line);
            progress->error(message);
        }
        engine->abortEvaluation(QScriptValue());
        return QString(QStringLiteral("ERROR:") + line + message);
    }
    if (progress)
        progress->error(result.toString());
    return result.toVariant();
}

void ScriptingModel::appendScript(const QString& code, const QString& name)
{
    // The entry's received mark stays false, so the script runs without a question.
    m_scripts.append({code, name});
    resetModel();
}

void ScriptingModel::clear()
{
    beginResetModel();
    m_scripts.clear();
    // The kept names belong to the folder last read and must not get into the list of another one.
    m_keptFiles.clear();
    setCachedRowCount(0);
    endResetModel();
}

void ScriptingModel::resetToTemplate()
{
    // Both lines are script comments, so running the untouched template does nothing.
    const QString code = QStringLiteral("//  created ")
        + QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("\n//  by ")
        + basic::currentUserName() + QStringLiteral("\n");
    beginResetModel();
    m_scripts = {{code, QStringLiteral("newScript")}};
    setCachedRowCount(m_scripts.size());
    endResetModel();
}

QStringList ScriptingModel::readScriptFileList(const QString& folder)
{
    QStringList names;
    const model::ProjectFileContent list
        = model::readProjectFile(QDir(folder).filePath(ListFileName));
    if (list.status == 0 || list.status == -1)
        return names;
    QXmlStreamReader reader(list.data);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == FileElement) {
            const QString name = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (!reader.hasError())
                names.append(name);
        }
    }
    return names;
}

void ScriptingModel::readScripts(const QString& folder)
{
    clear();
    const QString folderPath = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QString& name : readScriptFileList(folder)) {
        // The list names files of its own folder only.
        const basic::FolderPath path = basic::fileInFolder(folderPath, name);
        // Only a name that passes the file name check is joined to the folder; the result serves
        // to tell the two reasons for an empty path apart.
        const QString named
            = basic::isSafeFileName(name) ? QDir(folderPath).filePath(name) : QString();
        if (path.isEmpty() && model::leadsOutOfProjectFolder(named)) {
            // Named to the user by the opening's reader, which reads nothing through it.
            model::readProjectFile(named);
            // Only the name is remembered, and no row appears for it; writeScripts puts it back
            // into the list.
            m_keptFiles.append(name);
            continue;
        }
        if (path.isEmpty()) {
            if (m_project)
                m_project->progressError(
                    tr("Script file [%1] lies outside the folder of the scripts and is not read.")
                        .arg(name));
            continue;
        }
        // The script is named after its file up to the last dot: "a.b.js" becomes "a.b", which
        // writeScripts turns into "a.b.js" again.
        const model::ProjectFileContent script = model::readProjectFile(path);
        if (script.status == 0 || script.status == -1)
            continue;
        // Written with the platform's line ends, read as text.
        m_scripts.append(
            {QString::fromUtf8(script.data).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                QFileInfo(path).completeBaseName(), true});
    }
    // The rows were added without signals, so one reset at the end shows them all.
    resetModel();
}

bool ScriptingModel::writeScripts(const QString& folder)
{
    // Returns before the folder is touched, so an existing list and its files stay as they are.
    if (m_scripts.isEmpty())
        return true;
    const QDir directory(folder);
    if (!QDir().mkpath(folder)) {
        if (m_project)
            m_project->progressMessage(
                tr("Could not create directory [%1]").arg(directory.absolutePath()));
        return false;
    }
    bool complete = true;
    QSet<QString> used;
    // Reserved first, so that no script is written over a kept file.
    for (const QString& kept : qAsConst(m_keptFiles))
        used.insert(QFileInfo(kept).completeBaseName());
    QStringList written;
    for (const ScriptEntry& script : std::as_const(m_scripts)) {
        const QString base = fileBaseName(script.name);
        QString name = base;
        // Three scripts named "a" become "a", "a~(1)" and "a~(2)". Since reading takes names from
        // the files, they carry these names after the next opening.
        for (int counter = 1; used.contains(name); ++counter)
            name = QStringLiteral("%1~(%2)").arg(base).arg(counter);
        used.insert(name);
        basic::WholeFile file(basic::fileInFolder(directory.path(), name + ScriptSuffix));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream stream(&file);
            stream << script.code;
            stream.flush();
        }
        // This result alone decides whether the script is listed. A failure does not end the loop,
        // so the remaining scripts are still written.
        if (file.commitWhole())
            written.append(name + ScriptSuffix);
        else
            complete = false;
    }
    // Written last, because it may name only files that were really written. Nothing is deleted
    // here: the old file of a renamed script stays in the folder but is no longer listed, and so
    // no longer read.
    const bool listed = basic::writeXmlDocumentFile(directory.filePath(ListFileName),
        QStringLiteral("scriptFiles"), [&written, &kept = m_keptFiles](QXmlStreamWriter& writer) {
            // Information only; readScriptFileList does not look at it.
            writer.writeAttribute(QStringLiteral("saved"),
                QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                    + basic::currentUserName());
            for (const QString& name : written)
                writer.writeTextElement(FileElement, name);
            for (const QString& name : kept)
                writer.writeTextElement(FileElement, name);
        });
    if (!complete || !listed) {
        if (m_project)
            m_project->progressError(
                tr("Could not write the scripts into [%1].").arg(directory.absolutePath()));
        return false;
    }
    return true;
}

} // namespace velmarCore
