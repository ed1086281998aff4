#pragma once

#include <QCoreApplication>
#include <QString>

namespace domainClashDetection {
class ClashDetectionModel;
class ClashDetectionProject;
} // namespace domainClashDetection

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The clash-detection models of a project: the list ".prjCD.xml" and one model file
// "<hash>.modCD.xml" per model.
class PersistenceClashDetection
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceClashDetection)

public:
    explicit PersistenceClashDetection(BimProject* project);

    // Reads the list of the folder with its model files. The list status when negative, else 1.
    int readProject(const QString& folder);
    // Writes the list and every model file into the folder: -1 when anything failed, else 1.
    int writeProject(const QString& folder);

    // One model file: a new model, or null. Status -1 when the file cannot be opened, -2 after an
    // XML error (with a warning box; the model read so far comes back), else 1.
    domainClashDetection::ClashDetectionModel* readModelFile(
        const QString& path, domainClashDetection::ClashDetectionProject* project, int& status);

private:
    ModelListDomain listDomain();

    BimProject* m_project;
};

} // namespace domainBim
