#pragma once

#include <basic/tablemodel.h>

#include <QList>
#include <QModelIndexList>
#include <QScriptValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class QScriptEngine;

namespace basic {
class IProgress;
}
namespace domainBim {
class BimProject;
}

namespace velmarCore {

// One script of the project: its code and its name.
struct ScriptEntry
{
    QString code;
    QString name;
    // Read with a project from its files: such a script may come from anyone, so it runs only
    // while the content gate is open (model::ContentGate). Scripts that the user added or that
    // this program made are the user's own.
    bool received = false;
};

// The project's scripts, one row each, in the order of the project's script list. The
// scripts lie in the project's scripts folder, one "<name>.js" each, listed in the folder's
// "scriptFiles.xml".
class ScriptingModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit ScriptingModel(domainBim::BimProject* project, QObject* parent = nullptr);
    ~ScriptingModel() override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // The name followed by the code, so that a search finds words of both.
    QString itemText(int i) const override;
    // The name in column 0, for display and editing.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames the script of column 0 (edit role only); true also when the name stayed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Names are editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    // Column 0 by name (stable, case-sensitive); other columns leave the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QList<ScriptEntry>& getScripts() const { return m_scripts; }
    void appendScript(const QString& code, const QString& name);
    // Removes every script inside one model reset.
    void clear();
    // Leaves one new script "newScript" whose code names its creation time and user.
    void resetToTemplate();

    // The file names of the folder's list, in order; none when the list does not open. A
    // reading error ends the list.
    // The object that scripts reach under the global name "velmarAPI", owned by the table
    // from now on; the component that builds the project's script API hands it over once.
    // None until then: scripts then run without it.
    void setScriptApi(std::unique_ptr<QObject> api);
    QObject* getScriptApi() const { return m_api.get(); }
    // The one engine in which every script of the table runs, made on first use and kept for
    // the table's life, so that globals that scripts define stay from one run to the next.
    QScriptEngine* getScriptEngine();
    // Evaluates the script text. Status 1 with the result (an invalid value for undefined);
    // -1 with "ERROR: script is empty" for a blank text, or with "ERROR:uncaught exception
    // at line <n>: <exception>" when the script throws, or with "ERROR:timed out" when it
    // runs longer than the time limit of the project's scripts ("ERROR:stopped: it used more
    // than <n> MB of memory" past their memory limit).
    QVariant runScript(const QString& script, int& status);
    // The first script of exactly that name, or null.
    const ScriptEntry* findScriptByName(const QString& name) const;
    // Evaluates the prefix followed directly by the script's code in the table's engine: every
    // route that runs a script of the table (the scripts window, the web forms) comes here. A
    // script that came with the project runs only while the content gate is open; while it is
    // closed the user is asked whether to unlock the project (a call of the remote channel gets
    // no question) and, without the unlock, the answer is "ERROR:" followed by the refusal,
    // which also goes to the progress object's error lines. The
    // result, or after an uncaught exception "ERROR:uncaught exception at line <n>: <text>";
    // with a progress object the lines "ERROR", "uncaught exception at line <n>" and
    // ": <text>", or the result's text, go to its error lines. A script that runs longer than
    // the time limit of the project's scripts gives "ERROR:timed out" (lines "ERROR" and
    // "timed out"), one past their memory limit the same with the text that says so.
    QVariant callScriptByName(
        const ScriptEntry& script, const QString& prefix, basic::IProgress* progress);

public slots:
    // Move the scripts of the column-0 indexes one row up (down); a script at the top (bottom)
    // stays there.
    void moveUp(const QModelIndexList& indexList);
    void moveDown(const QModelIndexList& indexList);

public:
    static QStringList readScriptFileList(const QString& folder);
    // Replaces the scripts by those the folder lists; a listed file that does not open, or
    // whose name would lead out of the folder, is left out. A listed file of the folder that a
    // link carries out of the project folder is not read: it stays listed and is named to the
    // user as a damaged file.
    void readScripts(const QString& folder);
    // Writes every script as "<name>.js" (the name without the characters < > ? " : | \ / *,
    // numbered "~(n)" when taken, or when a listed file kept as it is has it) and then the list
    // of the files written and those kept; nothing without scripts. False, with a message, when
    // the folder, a script or the list could not be written.
    bool writeScripts(const QString& folder);

private:
    // Puts the entries into the order of their former rows.
    void applyOrder(const QVector<int>& order);
    // Every script of the table runs here: in the table's engine, from no pending exception,
    // within the program's script time and memory limits. A run stopped at a limit leaves
    // nothing behind: the globals it made are removed and its memory collected.
    QScriptValue evaluateLimited(const QString& code, bool& timedOut);
    // The names of the engine's global variables.
    QSet<QString> globalNames() const;
    // Whether the script may run now: the user's own always; one that came with the project
    // while the content gate is open, or once the user unlocked the project when asked.
    bool mayRun(const ScriptEntry& script) const;

    domainBim::BimProject* m_project;
    QList<ScriptEntry> m_scripts;
    // The listed files that were not read and stay as they are.
    QStringList m_keptFiles;
    std::unique_ptr<QObject> m_api;
    // A child of the table; it wraps the API without owning it.
    QScriptEngine* m_engine = nullptr;
};

} // namespace velmarCore
