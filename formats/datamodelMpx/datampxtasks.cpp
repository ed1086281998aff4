// The tasks and predecessor links of an MS Project XML file.

#include "datampx.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>
#include <model/domainmask.h>
#include <model/propertytype.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <QDebug>
#include <QMap>
#include <QXmlStreamReader>

namespace datamodelMpx {

namespace {

bool isEnd(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.qualifiedName() == name;
}

// The digits of text[from, from + count) as a number; -1 when one is no digit.
int digitsAt(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The exchange format writes every date-time as "yyyy-MM-ddTHH:mm:ss"; that form is read
// directly, any other through the general ISO 8601 reader.
QDateTime isoDateTime(const QString& given)
{
    const QString text = given.trimmed();
    if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char('T') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':')) {
        const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

// The text of the element and of its children, the reader left on its end element.
QString deepText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader);
}

int linkType(const QString& text)
{
    bool ok = false;
    switch (text.trimmed().toInt(&ok, 10)) {
    case 0:
        if (ok)
            return model::LagInfo::FinishToFinish;
        break;
    case 1:
        return model::LagInfo::FinishToStart;
    case 2:
        return model::LagInfo::StartToFinish;
    case 3:
        return model::LagInfo::StartToStart;
    default:
        break;
    }
    qDebug("<%s> Unkown link type: %s", Q_FUNC_INFO, qPrintable(text));
    return model::LagInfo::LinkNotSet;
}

int lagUnit(const QString& text)
{
    bool ok = false;
    const int format = text.trimmed().toInt(&ok, 10);
    switch (ok ? format : 0) {
    case 3:
        return model::LagInfo::UnitMinutes;
    case 5:
        return model::LagInfo::UnitHours;
    case 7:
        return model::LagInfo::UnitDays;
    case 9:
        return model::LagInfo::UnitWeeks;
    case 11:
        return model::LagInfo::UnitMonths;
    case 19:
        return model::LagInfo::UnitPercent;
    default:
        qDebug("<%s> Unkown lag format: %s", Q_FUNC_INFO, qPrintable(text));
        return -1;
    }
}

} // namespace

domainActivities::Task* DataMpx::readTask(QXmlStreamReader& reader)
{
    QString uid;
    QString guid;
    QString id;
    QString name;
    int mode = domainActivities::Task::ModeAutomatic;
    QString outlineNumber;
    QDateTime start;
    QDateTime finish;
    int duration = 0;
    QDateTime actualStart;
    QDateTime actualFinish;
    int actualDuration = 0;
    QDateTime baselineStart;
    QDateTime baselineFinish;
    int baselineDuration = 0;
    QMap<QString, model::LagInfo> links;
    QMap<QString, QString> fields;
    const QString taskName = QStringLiteral("Task");
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, taskName))
            break;
        if (!reader.isStartElement())
            continue;
        // A view of the reader's buffer: valid until the reader moves on.
        const QStringRef element = reader.qualifiedName();
        if (element == QLatin1String("UID")) {
            uid = reader.readElementText().trimmed();
        } else if (element == QLatin1String("GUID")) {
            guid = reader.readElementText().trimmed();
        } else if (element == QLatin1String("ID")) {
            id = reader.readElementText().trimmed();
        } else if (element == QLatin1String("Name")) {
            name = reader.readElementText();
        } else if (element == QLatin1String("Manual")) {
            mode = reader.readElementText().trimmed().toInt() == 1
                ? domainActivities::Task::ModeManual
                : domainActivities::Task::ModeAutomatic;
        } else if (element == QLatin1String("OutlineNumber")) {
            outlineNumber = reader.readElementText().trimmed();
        } else if (element == QLatin1String("Start")) {
            start = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("Finish")) {
            finish = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("Duration")) {
            duration = durationToMinutes(reader.readElementText().trimmed());
        } else if (element == QLatin1String("ActualStart")) {
            actualStart = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("ActualFinish")) {
            actualFinish = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("ActualDuration")) {
            actualDuration = durationToMinutes(reader.readElementText().trimmed());
        } else if (element == QLatin1String("Active") || element == QLatin1String("Type")
            || element == QLatin1String("IsNull") || element == QLatin1String("DurationFormat")
            || element == QLatin1String("WBS") || element == QLatin1String("OutlineLevel")) {
            reader.readElementText();
        } else if (element == QLatin1String("Notes")) {
            deepText(reader);
        } else if (element == QLatin1String("TimephasedData")) {
            reader.skipCurrentElement();
        } else if (element == QLatin1String("PredecessorLink")) {
            const QString linkName = QStringLiteral("PredecessorLink");
            QString predecessor;
            model::LagInfo lag(model::LagInfo::LinkNotSet, 0.0, model::LagInfo::UnitMinutes);
            while (!reader.atEnd()) {
                reader.readNext();
                if (isEnd(reader, linkName))
                    break;
                if (!reader.isStartElement())
                    continue;
                const QStringRef part = reader.qualifiedName();
                if (part == QLatin1String("PredecessorUID")) {
                    predecessor = reader.readElementText().trimmed();
                } else if (part == QLatin1String("Type")) {
                    lag.type = linkType(reader.readElementText());
                } else if (part == QLatin1String("LinkLag")) {
                    const QString text = reader.readElementText();
                    bool ok = false;
                    const int value = text.trimmed().toInt(&ok, 10);
                    if (!ok)
                        qDebug("<%s> Unkown link lag: %s", Q_FUNC_INFO, qPrintable(text));
                    lag.value = ok ? double(value) : 0.0;
                } else if (part == QLatin1String("LagFormat")) {
                    lag.unit = lagUnit(reader.readElementText());
                } else if (part == QLatin1String("CrossProject")
                    || part == QLatin1String("CrossProjectName")) {
                    reader.readElementText();
                }
            }
            // The file gives tenths of minutes.
            if (lag.unit != model::LagInfo::UnitPercent) {
                lag.value /= 10.0;
                switch (lag.unit) {
                case model::LagInfo::UnitHours:
                    lag.value /= 60.0;
                    break;
                case model::LagInfo::UnitDays:
                    lag.value /= minutesPerDay;
                    break;
                case model::LagInfo::UnitWeeks:
                    lag.value /= minutesPerWeek;
                    break;
                case model::LagInfo::UnitMonths:
                    lag.value /= double(daysPerMonth) * minutesPerDay;
                    break;
                default:
                    break;
                }
            }
            links.insert(predecessor, lag);
        } else if (element == QLatin1String("Baseline")) {
            const QString baselineName = QStringLiteral("Baseline");
            while (!reader.atEnd()) {
                reader.readNext();
                if (isEnd(reader, baselineName))
                    break;
                if (!reader.isStartElement())
                    continue;
                const QStringRef part = reader.qualifiedName();
                if (part == QLatin1String("Start"))
                    baselineStart = isoDateTime(reader.readElementText());
                else if (part == QLatin1String("Finish"))
                    baselineFinish = isoDateTime(reader.readElementText());
                else if (part == QLatin1String("Duration"))
                    baselineDuration = durationToMinutes(reader.readElementText().trimmed());
                else if (part == QLatin1String("Number"))
                    reader.readElementText();
            }
        } else if (element == QLatin1String("ExtendedAttribute")
            || element == QLatin1String("EnterpriseExtendedAttribute")) {
            readExtendedAttributeValue(reader, guid, uid, element.toString());
        } else if (element.startsWith(QLatin1Char('b'))) {
            reader.skipCurrentElement();
        } else {
            const QString name = element.toString();
            const QString text = deepText(reader).trimmed();
            if (!name.isEmpty() && !text.isEmpty())
                fields.insert(name, text);
        }
    }

    if (outlineNumber.isEmpty()) {
        qDebug("<%s> TASK with no WBS will be skipped !!!", Q_FUNC_INFO);
        return nullptr;
    }
    domainActivities::Task* task = nullptr;
    if (outlineNumber == QLatin1String("0")) {
        task = model->getRootTask();
    } else {
        task = new domainActivities::Task(nullptr, objectIdentifier(guid, uid), name);
        tasksByUid.insert(uid, task);
    }
    ++taskCount;
    task->setWbs(outlineNumber);
    task->setStart(start);
    task->setFinish(finish);
    task->setDuration(duration);
    task->setNumber(id.toInt());
    basic::ErrorCode modeResult;
    project->setTaskMode(modeResult, task, mode);
    model::Repository* repository = model->getRepository();
    if (task != model->getRootTask())
        repository->addObject(task);

    repository->setProperty(task->getID(),
        model::PropertyType::createTypedProperty(QStringLiteral("UniqueID"), model::DataTypeInt,
            model::DomainActivities, QString(), true, uid));
    if (!guid.isEmpty())
        repository->setProperty(task->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("Guid"), model::DataTypeID,
                model::DomainActivities, QString(), true, guid));

    domainActivities::TaskRelation& relation = project->getTaskRelation();
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        domainActivities::Task* predecessor = tasksByUid.value(it.key());
        if (predecessor && predecessor != task)
            relation.addPredecessor(task, predecessor, it.value());
        else
            qDebug("<%s> MISSING PREDECESSOR TASK UID = %s", Q_FUNC_INFO, qPrintable(it.key()));
    }
    if (actualStart.isValid())
        task->setActualStart(actualStart);
    if (actualFinish.isValid())
        task->setActualFinish(actualFinish);
    // The actual duration is the task's own value; the planned one stays that of "Duration".
    if (actualDuration > 0)
        task->setActualDuration(actualDuration);
    if (baselineStart.isValid())
        task->setBaselineStart(baselineStart);
    if (baselineFinish.isValid())
        task->setBaselineFinish(baselineFinish);
    if (baselineDuration > 0)
        task->setBaselineDuration(baselineDuration);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        addTypedProperty(task->getID(), it.key(), QString(), it.value());
    progressStatus(tr("Load task %1 ...").arg(taskCount));
    QCoreApplication::processEvents();
    return task;
}

void DataMpx::placeTask(domainActivities::Task* task, domainActivities::Task* root)
{
    const QString key = task->getWbs();
    if (key == QLatin1String("0"))
        return;
    tasksByOutlineNumber.insert(key, task);
    const QChar separator = key.contains(QLatin1Char('.')) ? QLatin1Char('.')
        : key.contains(QLatin1Char('-'))                   ? QLatin1Char('-')
                                                           : QChar();
    domainActivities::Task* parent = nullptr;
    if (!separator.isNull()) {
        QString prefix = key;
        int cut = prefix.lastIndexOf(separator);
        while (!parent && cut >= 0) {
            prefix.truncate(cut);
            parent = tasksByOutlineNumber.value(prefix);
            cut = prefix.lastIndexOf(separator);
        }
    }
    (parent ? parent : root)->addChild(task, true);
}

} // namespace datamodelMpx
