#pragma once

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

namespace ifcExportTestSupport {

// Where npm installed web-ifc for the reference tool: VELMAR_WEBIFC_MODULES, else the cache of
// the user's real home (the tests run with a home of their own).
inline QString webIfcModules()
{
    QString folder = qEnvironmentVariable("VELMAR_WEBIFC_MODULES");
    if (folder.isEmpty()) {
        const passwd* user = getpwuid(geteuid());
        if (user && user->pw_dir)
            folder = QString::fromLocal8Bit(user->pw_dir)
                + QStringLiteral("/.cache/ifc-reference/node_modules");
    }
    return QFileInfo::exists(folder + QStringLiteral("/web-ifc")) ? folder : QString();
}

// What a web-ifc script prints about a file: the text from its last line that opens a JSON
// object on (web-ifc writes its own complaints ahead of it), or from its first such line with
// firstObject; empty with the script's error output in error when it fails.
inline QByteArray webIfcOutput(
    const QString& script, const QString& file, QString& error, bool firstObject = false)
{
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), webIfcModules());
    node.setProcessEnvironment(environment);
    node.start(QStringLiteral("node"), {script, file});
    if (!node.waitForFinished(120000) || node.exitCode() != 0) {
        error = QString::fromLocal8Bit(node.readAllStandardError());
        return QByteArray();
    }
    const QByteArray output = node.readAllStandardOutput();
    return output.mid((firstObject ? output.indexOf("\n{") : output.lastIndexOf("\n{")) + 1);
}

// The property sets web-ifc reads of a file (webifcsets.js): each with its name, objects and
// the names of its properties; with quantities, the element quantities, each with its name,
// objects and the names of its quantities.
inline QJsonArray setsByWebIfc(const QString& file, QString& error, bool quantities = false)
{
    const QByteArray output = webIfcOutput(
        QStringLiteral(VELMAR_SOURCE_DIR "/tests/formats/ifc/webifcsets.js"), file, error);
    if (output.isEmpty())
        return QJsonArray();
    return QJsonDocument::fromJson(output)
        .object()
        .value(quantities ? QStringLiteral("quantities") : QStringLiteral("sets"))
        .toArray();
}

// The names of the members of the sets of one name that relate an object, joined.
inline QStringList namesInSet(
    const QJsonArray& sets, const QString& setName, const QString& globalId)
{
    QStringList names;
    for (const QJsonValue& value : sets) {
        const QJsonObject set = value.toObject();
        if (set.value(QStringLiteral("name")).toString() != setName
            || !set.value(QStringLiteral("objects")).toArray().contains(globalId))
            continue;
        for (const QJsonValue& name : set.value(QStringLiteral("names")).toArray())
            names << name.toString();
    }
    return names;
}

} // namespace ifcExportTestSupport
