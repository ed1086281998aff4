#pragma once

#include <model/bookmark.h>

#include <QList>
#include <QString>

namespace model {

// The domain-neutral part of the settings every importer receives. It is a plain value: import
// factories and the documents of a project each keep their own copy, and the document list
// stores the namespace ("nspc") and the containers-only switch ("nspcCntOnly").
class ImportOptionsBase
{
public:
    ImportOptionsBase() = default;
    ImportOptionsBase(const ImportOptionsBase& other) = default;
    ImportOptionsBase& operator=(const ImportOptionsBase& other) = default;
    virtual ~ImportOptionsBase();

    // The run mode: 1 lets the import dialogs that test it start the import at once and only
    // show its progress (the following files of a batch take the same options).
    int applyToAll = 0;
    // The current user, set by the project before its imports.
    QString importedBy;
    // Put in front of imported identifiers; empty for none.
    QString nameSpace;
    // The dialogs fill the namespace from the file name.
    bool namespaceFromFileName = false;
    // The namespace goes to the containers only.
    bool namespaceForContainersOnly = false;
    // Identifier and name of the model an import creates; empty for the defaults.
    QString modelId;
    QString modelName;
    // Filters kept with the import; the document list saves them under "filterlist".
    QList<FilterBookmark> filterBookmarks;
};

} // namespace model
