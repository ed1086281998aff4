#pragma once

#include "../testbimproject.h"

#include <basicGui/promptservice.h>

#include <basic/identifiers.h>

#include <model/element.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>

namespace bimTestSupport {

// A BIM project named "site" in the folder, whose progress lines are recorded and whose prompts
// are answered from a queue, for the tests of the project's files.
struct PersistenceFixture
{
    explicit PersistenceFixture(const QString& folder)
    {
        project.projectDirectory = folder;
        project.projectName = QStringLiteral("site");
        project.setProgress(&progress);
        previousPrompts = basicGui::setPromptService(&prompts);
    }
    ~PersistenceFixture()
    {
        basicGui::setPromptService(previousPrompts);
        project.setProgress(nullptr);
    }
    PersistenceFixture(const PersistenceFixture&) = delete;
    PersistenceFixture& operator=(const PersistenceFixture&) = delete;

    testSupport::RecordingProgress progress;
    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previousPrompts = nullptr;
    TestBimProject project;
};

// The identifiers of the container's children, in order.
inline QStringList childIds(const model::IContainer* container)
{
    QStringList ids;
    for (int i = 0; i < container->childCount(); ++i)
        ids << container->getChildObject(i)->getID();
    return ids;
}

// Two model identifiers whose short hashes, and so whose first model file names, are equal.
inline QPair<QString, QString> collidingIds()
{
    QHash<quint16, QString> seen;
    for (int i = 0;; ++i) {
        const QString id = QStringLiteral("model-%1").arg(i);
        const quint16 hash = basic::shortHash(id);
        if (seen.contains(hash))
            return qMakePair(seen.value(hash), id);
        seen.insert(hash, id);
    }
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the object's string value of the name; empty when it has none.
inline QString stringValue(model::Repository* repository, const QString& id, const QString& name)
{
    const model::IProperty* value = repository->getProperty(id, name, model::DataTypeString);
    return value ? value->toString() : QString();
}

} // namespace bimTestSupport
