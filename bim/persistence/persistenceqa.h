#pragma once

#include <QCoreApplication>
#include <QString>

namespace domainQA {
class ObjectCheckModel;
class ObjectCheckProject;
} // namespace domainQA

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The object-check models of a project: the list ".prjQA.xml" and one model file
// "<hash>.modQA.xml" per model.
class PersistenceQA
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceQA)

public:
    explicit PersistenceQA(BimProject* project);

    // Reads the list of the folder with its model files. The list status when negative, else 1.
    int readProject(const QString& folder);
    // Writes the list and every model file into the folder: -1 when anything failed, else 1.
    int writeProject(const QString& folder);

    // Writes the model's file into the folder under its ProjectFileName: status 1, or -1 when
    // the file cannot be written (the old file stays).
    static void writeModelFile(
        const QString& folder, domainQA::ObjectCheckModel* model, int& status);
    // One model file: a new model, or null. Status -1 when the file cannot be opened, -2 after an
    // XML error (with a warning box; the model read so far comes back), else 1. The property
    // values of the file's "repository" are read into the model's repository.
    domainQA::ObjectCheckModel* readModelFile(
        const QString& path, domainQA::ObjectCheckProject* project, int& status);

private:
    ModelListDomain listDomain();

    BimProject* m_project;
};

} // namespace domainBim
