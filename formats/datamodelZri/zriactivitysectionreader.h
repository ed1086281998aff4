#pragma once

#include <domainBim/importoptions.h>

#include <model/idmapping.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QXmlStreamReader;

namespace domainActivities {
class ActivityProject;
class Task;
class TaskModel;
} // namespace domainActivities

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace datamodelZri {

// Reads schedule files (.tsxml) into a new task model, and the activity mapping files (.tsmap)
// with the links from the tasks of a schedule to geometry objects. One reader serves one file:
// its identifier mapping lasts through the file, so the "IDMapping" element must come before
// the elements that use it.
class ZriActivitySectionReader : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(ZriActivitySectionReader)

public:
    ZriActivitySectionReader();
    ~ZriActivitySectionReader() override;

    // The import options of the caller; the model identifier and name are taken from them.
    const domainBim::ImportOptions& options() const { return m_options; }
    void setOptions(const domainBim::ImportOptions& options) { m_options = options; }
    // Whether tasks whose identifiers the activity project already holds get new ones: set
    // when a schedule file is added, clear when a schedule is reloaded from its own file.
    void setRenewIds(bool renew) { m_renewIds = renew; }
    const model::IdMapping& idMapping() const { return m_idMapping; }
    // Whether the last file read to its end.
    bool readToEnd() const { return m_readToEnd; }

    // The schedule of the file as a new task model, owned by the caller and not yet added to
    // the project; null when the file is missing or cannot be read. A file damaged or cut off
    // halfway shows "XML parse error" and gives what was read up to the damage (readToEnd
    // false); null only when nothing of a schedule was read.
    domainActivities::TaskModel* importScheduleFile(const QString& fileName,
        domainActivities::ActivityProject* activityProject, basic::IProgress* progress);

    // Adds the links of an activity mapping file to the activity project's link set. The user
    // prefix goes in front of every user name of the file: empty for the project's own files,
    // "import-" for a file found next to an imported schedule. False when the file is missing,
    // cannot be opened or does not read to its end; the links read before the damage stay.
    bool importMappingFile(const QString& fileName, const QString& userPrefix,
        domainActivities::TaskModel* taskModel, domainGeometry3D::Project* geometryProject,
        domainActivities::ActivityProject* activityProject, basic::IProgress* progress);

    // The element readers, each called on the start tag of its element.
    domainActivities::TaskModel* createTaskModel();
    void readRootAttributes(QXmlStreamReader& reader);
    void readContent(QXmlStreamReader& reader);
    void readActivitySection(QXmlStreamReader& reader);
    void readTask(QXmlStreamReader& reader);
    void readSchedulePropertySection(QXmlStreamReader& reader);
    void readScheduleProperty(QXmlStreamReader& reader);
    void readActivityMappingSection(QXmlStreamReader& reader, const QString& userPrefix);

private:
    // Opens the file for reading as text and keeps its name and size; reports and answers
    // false when it is missing or cannot be opened.
    bool openFile(QFile& file);
    void readIdMappingElement(QXmlStreamReader& reader);
    // Reads the file token by token and hands each start element to `readElement`, setting
    // the progress at the start elements the file size chooses. False when the file is missing
    // or cannot be opened; `failed` hears of a document that does not read to its end.
    bool readFile(const QString& fileName, const QString& message,
        const std::function<void(QXmlStreamReader&)>& readElement,
        const std::function<void(const QXmlStreamReader&)>& failed);
    // The task model the tasks and properties go to, made when the file has not made one.
    domainActivities::TaskModel* taskModel();
    // A task below the parent for the "task" element the reader stands on.
    domainActivities::Task* createTask(domainActivities::Task* parent, QXmlStreamReader& reader);
    // The activity project's property values of the file.
    void readRepository(QXmlStreamReader& reader);
    void readLinkSection(QXmlStreamReader& reader);

    std::unique_ptr<domainActivities::TaskModel> m_taskModel;
    // The task model links of a mapping file are read for; not owned.
    domainActivities::TaskModel* m_mappedModel = nullptr;
    qint64 m_fileSize = 0;
    QString m_fileName;
    model::IdMapping m_idMapping;
    bool m_renewIds = false;
    bool m_readToEnd = false;
    domainActivities::Task* m_parentTask = nullptr;
    // How many tasks enclose the one being read.
    int m_taskDepth = 0;
    domainGeometry3D::Project* m_geometryProject = nullptr;
    domainActivities::ActivityProject* m_activityProject = nullptr;
    domainBim::ImportOptions m_options;
};

} // namespace datamodelZri
