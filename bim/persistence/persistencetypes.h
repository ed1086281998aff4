#pragma once

#include <QCoreApplication>
#include <QString>

namespace domainTypes {
class TypeModel;
class TypeProject;
} // namespace domainTypes

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The types models of a project: the list ".prjTYP.xml" and one model file "<hash>.modTYP.xml"
// per model, in the project directory.
class PersistenceTypes
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceTypes)

public:
    explicit PersistenceTypes(BimProject* project);

    // Reads the list of the project directory with its model files. The list status when
    // negative, else 1.
    int readProject();
    // Writes the list into the project directory, and the file of every modified model: -1 when
    // anything failed, else 1. A model whose file name changed counts as modified.
    int writeProject();

    // Writes the model's file into the folder under its ProjectFileName, with the property
    // values of its repository, and clears its modified state: status 1; 2 when the model is
    // not modified (nothing is written); -1 when the file cannot be written (the old file
    // stays); -2 when the values could not be written.
    static void writeModelFile(const QString& folder, domainTypes::TypeModel* model, int& status);
    // One model file: a new model, or null when the file holds no "rootItem". Status -1 when the
    // file cannot be opened, -2 after an XML error (the model read so far comes back), else 1.
    // The property values of the file's "repository" are read into the model's repository.
    // With a project, items (and the model) whose identifiers it holds already get fresh ones;
    // the file's references follow them.
    domainTypes::TypeModel* readModelFile(
        const QString& path, domainTypes::TypeProject* project, int& status);

private:
    ModelListDomain listDomain();

    BimProject* m_project;
};

} // namespace domainBim
