#pragma once

#include <QCoreApplication>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainProcessComponents {
class ProcessComponentModel;
class ProcessComponentProject;
} // namespace domainProcessComponents

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The process-components models of a project: the list ".prjPC.xml" in the project directory,
// which also holds the links between process components and their visualisation and
// restriction identifiers, and one model file "<hash>.modPC.xml" per model.
class PersistenceProcessComponents
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceProcessComponents)

public:
    explicit PersistenceProcessComponents(BimProject* project);

    // Reads the list of the project directory with its model files. The list status when
    // negative, else 1.
    int readProject();
    // Writes the list and every model file into the project directory: -1 when anything failed,
    // else 1.
    int writeProject();

    // Writes the model's file into the folder under its ProjectFileName and clears its modified
    // state: status 1, or -1 when the file cannot be written (the old file stays).
    static void writeModelFile(
        const QString& folder, domainProcessComponents::ProcessComponentModel* model, int& status);

    // "visSection" and "restrSection": one "pcVis" ("pcRestr") with "ID" and "visID"
    // ("restrID") per process component of the project that has such an identifier. Status 0.
    static void writeVisSection(QXmlStreamWriter& writer,
        domainProcessComponents::ProcessComponentProject* project, int& status);
    static void writeRestrSection(QXmlStreamWriter& writer,
        domainProcessComponents::ProcessComponentProject* project, int& status);
    // Read from the section's start tag up to its end tag; entries that name no process
    // component of the project are passed by.
    static void readVisSection(
        QXmlStreamReader& reader, domainProcessComponents::ProcessComponentProject* project);
    static void readRestrSection(
        QXmlStreamReader& reader, domainProcessComponents::ProcessComponentProject* project);

private:
    ModelListDomain listDomain();

    BimProject* m_project;
};

} // namespace domainBim
