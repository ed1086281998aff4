#pragma once

#include <model/idmapping.h>

#include <QCoreApplication>
#include <QString>

class QXmlStreamReader;

namespace basic {
class IProgress;
} // namespace basic

namespace domainBuildingStructure {
class BuildingStructureModel;
class BuildingStructureProject;
} // namespace domainBuildingStructure

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The building-structure models of a project: the list ".prjBS.xml", which also holds the
// relations between elements ("linkSection"), and one model file "<hash>.modBS.xml" per model.
class PersistenceBuildingStructure
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceBuildingStructure)

public:
    explicit PersistenceBuildingStructure(BimProject* project);

    // Reads the list of the folder with its model files; "db" entries go to the server
    // database when one is given. The list status when negative, else 1.
    int readProject(const QString& folder, domainRdbms::DataRDBMS* database);
    // The list alone: status -1 when it cannot be opened, -2 after an XML error, a negative
    // status of an entry or section, else 1.
    void readModelList(const QString& folder, domainRdbms::DataRDBMS* database, int& status);
    // Writes the list and the file of every model that changed or has no file yet, with a line
    // of the save log per model. 1, or -1 when anything failed.
    int writeProject(
        const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress);

    // Writes the model's file under its ProjectFileName: 2 when the model is unchanged and its
    // file exists, 1 written, -1 when the file cannot be written (the old file stays).
    static int writeModel(
        domainBuildingStructure::BuildingStructureModel* model, const QString& folder);
    // One model file: a new model, or null. Status -1 when the file cannot be opened (no model),
    // -2 after an XML error (with an error line; the model read so far comes back), else 1. A
    // file without a "section" gives no model. With a project, elements (and the model) whose
    // identifiers it holds already get fresh ones; the file's references follow them. Stations
    // and geometry parts that are no number or lie beyond any real site are left out, with one
    // error line naming the file and their count.
    domainBuildingStructure::BuildingStructureModel* readModelFile(const QString& path,
        domainBuildingStructure::BuildingStructureProject* project, int& status);
    // The model kept under the identifier in the server database, or null; the database holds
    // the model headers only, so the entry's file is read in its place.
    domainBuildingStructure::BuildingStructureModel* readModelFromDatabase(
        domainRdbms::DataRDBMS* database, const QString& modelId);

private:
    ModelListDomain listDomain(domainRdbms::DataRDBMS* database, basic::IProgress* progress);
    // Reads the "section" elements up to the end tag of "elementSection" below the model's root;
    // answers how many stations and geometry parts were left out.
    static int readSections(QXmlStreamReader& reader,
        domainBuildingStructure::BuildingStructureModel* model, model::IdMapping& mapping);

    BimProject* m_project;
};

} // namespace domainBim
