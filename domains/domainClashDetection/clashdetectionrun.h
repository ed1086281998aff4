#pragma once

#include "clashdetectionelements.h"
#include "clashdetectionrunoptions.h"

#include <model/patternlists.h>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {
class IdIndexMapper;
}

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class Model;
} // namespace domainGeometry3D

namespace domainClashDetection {

class ClashDetectionModel;
class ClashDetectionProject;
class IPostProcess;

// One configured check between the left and the right set of a clash model. Each set is a
// root check item without parent, owned by the run, whose children stand for the objects the
// user put into the set. The run's own children are its results and their groups.
class ClashDetectionRun : public ClashDetectionBaseElement, public model::IContainer
{
public:
    ClashDetectionRun(ClashDetectionProject* project, model::IContainer* parent, const QString& id,
        const QString& name);
    // Deletes both sets with their check items; the run's children are the model's.
    ~ClashDetectionRun() override;

    bool acceptsChildType(const QString& type) const override;

    ClashDetectionProject* getProject() const { return m_project; }
    ClashDetectionCheckItem* getLeftRoot() const { return m_leftRoot; }
    ClashDetectionCheckItem* getRightRoot() const { return m_rightRoot; }
    // An inactive run is not calculated.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    const ClashDetectionRunOptions& getOptions() const { return m_options; }
    ClashDetectionRunOptions& options() { return m_options; }
    void setOptions(const ClashDetectionRunOptions& options) { m_options = options; }
    QDateTime getRunStart() const { return m_runStart; }
    void setRunStart(const QDateTime& time) { m_runStart = time; }
    QDateTime getRunFinish() const { return m_runFinish; }
    void setRunFinish(const QDateTime& time) { m_runFinish = time; }
    // The last result number given.
    int getLastNr() const { return m_lastNr; }
    void setLastNr(int number) { m_lastNr = number; }
    // The next result number.
    int takeNextNr() { return ++m_lastNr; }
    // The post-processing script.
    QString getCode() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }
    model::FilterListModel& getLeftFilters() { return m_leftFilters; }
    const model::FilterListModel& getLeftFilters() const { return m_leftFilters; }
    model::FilterListModel& getRightFilters() { return m_rightFilters; }
    const model::FilterListModel& getRightFilters() const { return m_rightFilters; }
    // Whether a composite object enters the set as itself (true) or as its parts.
    bool getLeftKeepComposites() const { return m_leftKeepComposites; }
    void setLeftKeepComposites(bool keep) { m_leftKeepComposites = keep; }
    bool getRightKeepComposites() const { return m_rightKeepComposites; }
    void setRightKeepComposites(bool keep) { m_rightKeepComposites = keep; }
    // True only while a calculation of the active run is under way.
    bool isCalculating() const { return m_calculating; }
    // The post-process handed to the calculation under way, which scripts each new result.
    IPostProcess* postProcess() const { return m_postProcess; }

    // One calculation of the run with its HTML log to the progress (see ClashPairChecks):
    // both sets resolved, the pairs tested, results refreshed or created; results of earlier
    // calculations not found again become Resolved, and the run is marked changed. An inactive
    // run, one without an active test and one with an empty set only log why they stop.
    void calculate(
        ClashDetectionProject* project, IPostProcess* postProcess, basic::IProgress* progress);
    // The geometry models that a calculation leaves its objects in: "CONTACTS" and
    // "CLEARANCE SPACES", found by name or created through the geometry domain, each with its
    // material and a new container named after the run and the time. Cleared after every
    // calculation; the models, containers and materials stay.
    void setupContactModel();
    void setupClearanceModel();
    domainGeometry3D::Model* contactModel() const { return m_contact.model; }
    domainGeometry3D::GeometricContainer* contactContainer() const { return m_contact.container; }
    domainGeometry3D::Material* contactMaterial() const { return m_contact.material; }
    domainGeometry3D::Model* clearanceModel() const { return m_clearance.model; }
    domainGeometry3D::GeometricContainer* clearanceContainer() const
    {
        return m_clearance.container;
    }
    domainGeometry3D::Material* clearanceMaterial() const { return m_clearance.material; }

    // The results live in a file of their own, "<hash>.runResult.xml" in the project's clash
    // folder ("<hash>-<digest of the identifier>.runResult.xml" while another run of the project
    // shares the short hash), read when they are first needed (load state 0 until then, 1 once
    // read or written, 2 after a change). While unread the run holds no results in memory.
    // Once the model file named the run's file, or the file was written, that name holds.
    QString getResultFileName() const;
    // Empty while the project has no folder: the results are then kept in memory only.
    QString getResultFilePath() const;
    // The result file's name as the model file names it.
    void setResultFileName(const QString& name) { m_resultFileName = name; }
    // Marks the result file unread (see model::markUnreadFile) and its results unreadable when
    // it is not a well-formed result file; a missing file is left to the first reading.
    void checkResultFile();
    // Reads the result file below the run and resolves the references. Code 1; -1 with
    // "Could not find model" or "Could not open file: [%1]" (the results stay unread, so a
    // later need tries again), "Error ID-Mapping" or the reader's error. Lines go to the
    // progress, which may be null.
    basic::ErrorCode loadResults(basic::IProgress* progress);
    // Whether the results still wait in their file: none read or made yet, and the file there.
    bool hasUnreadResults() const;
    // Writes the result file with the model file's mapping, reading unread results first so
    // that they are not lost. Code 1, or -1 with "could not open file [%1]" (the old file
    // stays). A result file that could not be read is never overwritten: code 2, the file
    // kept as it is, until the results are cleared.
    basic::ErrorCode writeResults(const model::IdIndexMapper& mapper);
    // Whether the result file exists but could not be read in full.
    bool hasUnreadableResults() const { return m_unreadableResults; }
    // Reads the unread results of the run, or of the runs below the container, that the
    // element is; other elements are left alone.
    static void readUnreadResults(model::IObject* element);

    // Hands every child of the run to the project's deletion and marks the run changed; an
    // unreadable result file may then be replaced.
    void clearResults(ClashDetectionProject* project);

    // Appends every result item below the container, through its clash containers.
    static void collectResultItems(
        const model::IContainer* container, QList<ClashDetectionResultItem*>& results);
    // The object when it is a run, else the nearest run among its ancestors, else null.
    static ClashDetectionRun* owningRun(model::IObject* object);

    // The check items of both sets and the run's result items forget the removed objects they
    // point to; each such object joins `found`. A loaded run is then marked changed.
    void releaseRemovedObjects(const QList<model::Element*>& objects, QSet<model::Element*>& found);

private:
    // The links of the results from the relation section of the clash project file, read
    // again once results are loaded: links read before the results were there come back.
    void readRelationsAgain(const QString& projectFile);
    struct CalculationGeometry
    {
        domainGeometry3D::Model* model = nullptr;
        domainGeometry3D::GeometricContainer* container = nullptr;
        domainGeometry3D::Material* material = nullptr;
    };
    CalculationGeometry setupModel(
        const QString& name, const QString& material, const QColor& colour);

    // Without results, an element of the set gets a result of its own; such a report of an
    // earlier calculation is found again while the element has no other result.
    void reportElementsWithoutResults(
        const QSet<domainGeometry3D::GeometryBoundedElement*>& elements, bool left,
        const QHash<model::IObject*, QList<ClashDetectionResultItem*>>& byElement,
        QSet<ClashDetectionResultItem*>& unconfirmed, ClashDetectionModel* model,
        const QString& user);

    ClashDetectionProject* m_project;
    ClashDetectionCheckItem* m_leftRoot;
    ClashDetectionCheckItem* m_rightRoot;
    bool m_active = true;
    ClashDetectionRunOptions m_options;
    QDateTime m_runStart;
    QDateTime m_runFinish;
    int m_lastNr = 0;
    QString m_code;
    model::FilterListModel m_leftFilters;
    model::FilterListModel m_rightFilters;
    bool m_leftKeepComposites = true;
    bool m_rightKeepComposites = true;
    bool m_calculating = false;
    bool m_unreadableResults = false;
    QString m_resultFileName;
    IPostProcess* m_postProcess = nullptr;
    CalculationGeometry m_contact;
    CalculationGeometry m_clearance;
};

} // namespace domainClashDetection
