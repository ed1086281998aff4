#pragma once

#include <domainBim/factoryactivities.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

class QXmlStreamReader;

namespace domainActivities {
class Calendar;
class Task;
} // namespace domainActivities

namespace datamodelMpx {

// The exchange format's duration "PT<hours>H<minutes>M<seconds>S" in minutes: hours x 60 +
// minutes, seconds ignored, a missing piece 0 (PT8H30M0S gives 510); a number of minutes
// beyond the int range gives the nearest limit.
int durationToMinutes(const QString& text);

// One resource of the file; resources make no objects of the schedule.
class ResourceInfo
{
public:
    virtual ~ResourceInfo() = default;

    QString uid;
    QString id;
    QString type;
    bool isNull = false;
};

// The reader of an MS Project XML exchange file (root element "Project") and its own factory:
// one task model whose root task stands for the project, the tasks in their outline tree with
// planned, actual and baseline dates, durations in working minutes and predecessor links, the
// calendars (added to the activity project's calendar model), the further task fields and the
// extended-attribute values as typed properties of the activities domain.
//
// Elements are recognised by their qualified names, case-sensitively; an element a loop does
// not name is stepped into, so its children are read like its siblings. One reader serves one
// import: importFile once, then the caller takes the model (importFile 0 or above) or calls
// discardImport (below 0), which takes back the calendars and links the import added.
class DataMpx : public domainBim::FactoryActivities, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataMpx)

public:
    explicit DataMpx(domainActivities::ActivityProject* project);
    ~DataMpx() override;

    // 1 read; -1 the file cannot be opened ("Failed to open file [%1]."); -2 the file holds no
    // "Project" element ("ERROR: No project found in file [%1]"); -3 the XML breaks after a
    // "Project" element ("Failed to read file [%1] correctly."). An empty namespace in the
    // options becomes the file's complete base name, blanks as "_".
    int importFile(const QString& fileName, basic::IProgress* progress);

    // Tasks read in this import.
    int taskCount = 0;
    // Put before file UIDs to form identifiers: the namespace and "::", or the namespace alone
    // when it ends with "-" and is longer than one character.
    QString idPrefix;
    QHash<QString, domainActivities::Task*> tasksByOutlineNumber;
    // "0" is the root task of the project being read.
    QHash<QString, domainActivities::Task*> tasksByUid;
    // FieldID -> (FieldName, Alias).
    QHash<QString, QPair<QString, QString>> extendedAttributeDefinitions;
    // Calendar UID -> identifier of the calendar made for it.
    QHash<int, QString> calendarIds;
    QHash<QString, ResourceInfo> resources;
    // Task fields that never become properties.
    QSet<QString> skippedFields;
    // Property datatype by task field name.
    QHash<QString, int> fieldDatatypes;
    int minutesPerDay = 480;
    int minutesPerWeek = 2400;
    int daysPerMonth = 20;

private:
    void readProject(QXmlStreamReader& reader, domainActivities::Task* root);
    domainActivities::Task* createProjectRoot(const QString& fileName);
    void setMetaData(const QString& fileName);
    void readResource(QXmlStreamReader& reader);
    void skipAssignment(QXmlStreamReader& reader);
    void readCalendars(QXmlStreamReader& reader, int projectCalendarUid);
    // The calendar of the "Calendar" element the reader stands on; null when the element holds
    // no UID or GUID or the document ends inside it. The caller owns it.
    domainActivities::Calendar* readCalendar(QXmlStreamReader& reader);
    domainActivities::Calendar* newCalendar(const QString& id) const;
    // True when the "WeekDay" the reader stands on was applied to the calendar.
    bool readWeekDay(QXmlStreamReader& reader, domainActivities::Calendar* calendar);
    // The task of the "Task" element (the model's root task for outline number 0); null when
    // the element has no outline number.
    domainActivities::Task* readTask(QXmlStreamReader& reader);
    void placeTask(domainActivities::Task* task, domainActivities::Task* root);
    // Gives the task the calendar the file names for it ("CalendarUID"); a task without one
    // (-1) or with one the file does not define keeps the calendar it inherits, which placing
    // it makes the project's (keepProjectCalendar).
    void assignTaskCalendar(domainActivities::Task* task, const QString& calendarUid);
    // A task placed without a calendar of its own plans on the project's calendar, as MS
    // Project plans it, not on one that its summary task names: it gets the project's calendar
    // where it would inherit another.
    void keepProjectCalendar(domainActivities::Task* task, domainActivities::Task* root);
    void readExtendedAttributes(QXmlStreamReader& reader);
    // One value of a task's extended attribute: its field name and alias from the definitions,
    // empty for an undefined field.
    struct ExtendedValue
    {
        QString fieldName;
        QString alias;
        QString value;
    };
    ExtendedValue readExtendedAttributeValue(
        QXmlStreamReader& reader, const QString& uid, const QString& endName);
    void addTypedProperty(
        const QString& objectId, const QString& name, const QString& alias, const QString& value);
    void initSkippedFields();
    void initFieldDatatypes();
    // The identifier of a task or its values: the GUID with useGuid, else prefix and UID.
    QString objectIdentifier(const QString& guid, const QString& uid) const;

    // The calendars this import made, by identifier, for the derived calendars.
    QHash<QString, domainActivities::Calendar*> m_calendars;
};

} // namespace datamodelMpx
