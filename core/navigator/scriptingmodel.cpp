#include "scriptingmodel.h"

#include <domainBim/bimproject.h>

#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScriptEngine>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

const QString ListFileName = QStringLiteral("scriptFiles.xml");
const QString FileElement = QStringLiteral("file");
const QString ScriptSuffix = QStringLiteral(".js");

// The name without the characters that file names cannot hold.
QString fileBaseName(QString name)
{
    static const QString removed = QStringLiteral("<>?\":|\\/*");
    for (const QChar character : removed)
        name.remove(character);
    return name;
}

} // namespace

ScriptingModel::ScriptingModel(domainBim::BimProject* project, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
{
}

ScriptingModel::~ScriptingModel()
{
    delete m_engine;
    m_engine = nullptr;
}

void ScriptingModel::setScriptApi(std::unique_ptr<QObject> api)
{
    m_api = std::move(api);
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

QVariant ScriptingModel::runScript(const QString& script, int& status)
{
    if (script.trimmed().isEmpty()) {
        status = -1;
        return tr("ERROR: script is empty");
    }
    QScriptEngine* engine = getScriptEngine();
    engine->clearExceptions();
    const QScriptValue result = engine->evaluate(script, QString(), 1);
    if (engine->hasUncaughtException()) {
        const QString text = QStringLiteral("ERROR:")
            + tr("uncaught exception at line %1").arg(engine->uncaughtExceptionLineNumber())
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
    if (!index.isValid() || index.column() != 0 || index.row() >= m_scripts.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_scripts.at(index.row()).name;
}

void ScriptingModel::appendScript(const QString& code, const QString& name)
{
    m_scripts.append({code, name});
    resetModel();
}

void ScriptingModel::clear()
{
    beginResetModel();
    m_scripts.clear();
    setCachedRowCount(0);
    endResetModel();
}

void ScriptingModel::resetToTemplate()
{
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
    QFile file(QDir(folder).filePath(ListFileName));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader reader(&file);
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
    const QDir directory(folder);
    const QString folderPath = QDir::cleanPath(directory.absolutePath());
    for (const QString& name : readScriptFileList(folder)) {
        const QFileInfo info(directory.absoluteFilePath(name));
        // The list names files of its own folder only.
        if (QDir::cleanPath(info.absolutePath()) != folderPath)
            continue;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        m_scripts.append({QTextStream(&file).readAll(), info.completeBaseName()});
    }
    resetModel();
}

bool ScriptingModel::writeScripts(const QString& folder)
{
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
    QStringList written;
    for (const ScriptEntry& script : std::as_const(m_scripts)) {
        const QString base = fileBaseName(script.name);
        QString name = base;
        for (int counter = 1; used.contains(name); ++counter)
            name = QStringLiteral("%1~(%2)").arg(base).arg(counter);
        used.insert(name);
        basic::WholeFile file(directory.filePath(name + ScriptSuffix));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream stream(&file);
            stream << script.code;
            stream.flush();
        }
        if (file.commitWhole())
            written.append(name + ScriptSuffix);
        else
            complete = false;
    }
    const bool listed = basic::writeXmlDocumentFile(directory.filePath(ListFileName),
        QStringLiteral("scriptFiles"), [&written](QXmlStreamWriter& writer) {
            writer.writeAttribute(QStringLiteral("saved"),
                QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                    + basic::currentUserName());
            for (const QString& name : written)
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
