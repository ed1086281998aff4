#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace domainWorkScope {
class WorkScopeModel;
class WorkScopeProject;
} // namespace domainWorkScope

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The bills of quantities of a project: the list ".prjBOQ.xml" and one model file per model,
// "<hash>.modBOQ.xml" or the name the model already has.
class PersistenceBoq
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceBoq)

public:
    explicit PersistenceBoq(BimProject* project);

    // Reads the list of the folder with its model files; each model read is listed as a
    // work-scope document. A model whose source file a listed model already has is passed over.
    // The list status when negative, else 1.
    int readProject(const QString& folder);
    // Writes the list into the folder, and the file of every modified model (or of one whose file
    // is missing), with a status line per model to the progress when one is given: -1 when
    // anything failed, else 1.
    int writeProject(const QString& folder, basic::IProgress* progress);

    // Writes the model's file into the folder under its ProjectFileName and clears the model's
    // modified state: status 1; -1 when the file cannot be written (the old file stays); -2
    // when the property values could not be written. Restricted to visible objects, only the
    // items, quantity sheets and rows that the project shows (or that hold one it shows) are
    // written; the project save writes every element.
    static void writeModelFile(const QString& folder, domainWorkScope::WorkScopeModel* model,
        domainWorkScope::WorkScopeProject* project, int& status, bool visibleOnly = false);
    // One model file: a new model named after the file, or null when the file holds no root
    // "item". Status -1 when the file cannot be opened, -2 after an XML error (the model read so
    // far comes back), -3 when its "BoQInfo" cannot be read (the model keeps the default
    // structure), else 1. The property values of the file's "repository" go to the project's
    // repository.
    domainWorkScope::WorkScopeModel* readModelFile(
        const QString& path, domainWorkScope::WorkScopeProject* project, int& status);

private:
    ModelListDomain listDomain(basic::IProgress* progress);
    // Writes a modified model, or one whose file is missing, with its status lines; reports any
    // other up to date.
    static void writeListedModel(const QString& folder, domainWorkScope::WorkScopeModel* model,
        domainWorkScope::WorkScopeProject* project, basic::IProgress* progress, int& status);

    BimProject* m_project;
};

} // namespace domainBim
