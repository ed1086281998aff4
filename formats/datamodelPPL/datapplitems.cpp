// The profile fields, items and links of a pro-Plan schedule.

#include "datappl.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/filenumbers.h>
#include <basic/serializable.h>
#include <basic/unitcatalog.h>
#include <model/fileobjectids.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <QDebug>
#include <QXmlStreamReader>

#include <algorithm>

namespace datamodelPPL {

namespace {

// Reads profile columns, item rows and links into plain records, and later builds tasks,
// properties and relations from them. The columns arrive with the project information and are kept
// by IntName, which is how a row's cells refer to them. addTaskItems needs the complete columns
// and items; it fills the map from serial to task that addTaskLinks then uses to join the bars.
// The read methods return what they have when the document breaks off, so the build steps must
// cope with half-filled records.
bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

// Also called with the result ignored, to get past a simple element whose value is not wanted.
QString trimmedText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader).trimmed();
}

// Compares the whole name and minds upper and lower case.
bool nameIn(const QStringRef& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

// The text is translated and becomes the value of the "ItemType" property. An item without that
// element has type 0 and so counts as a task; numbers outside 0 to 3 give "unknown".
QString itemTypeText(int type)
{
    switch (type) {
    case 0:
        return DataPPL::tr("Task");
    case 1:
        return DataPPL::tr("Summary Task");
    case 2:
        return DataPPL::tr("Milestone");
    case 3:
        return DataPPL::tr("Multi Task");
    default:
        return DataPPL::tr("unknown");
    }
}

// The property datatype of a profile column's DataType; 0 (given by the value's text) for the
// numbers without a datatype of their own.
int columnDataType(int dataType)
{
    // A column that has no DataType keeps -1 and ends in the default branch, as does 4.
    switch (dataType) {
    case 0:
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
        return model::DataTypeString;
    case 1:
        return model::DataTypeInt;
    case 2:
        return model::DataTypeDouble;
    case 8:
        return model::DataTypeAnyURI;
    default:
        return model::DataTypeUnknown;
    }
}

} // namespace

void DataPPL::initStandardColumns()
{
    // These are the names a column shows, not its IntName. addTaskItems makes no property for
    // cells in such columns. The comparison is exact, so a column with another spelling is treated
    // as one of the user's own.
    standardColumns = {QStringLiteral("Pos"), QStringLiteral("Vorgang"), QStringLiteral("Info"),
        QStringLiteral("Dauer"), QStringLiteral("Start"), QStringLiteral("Startzeit"),
        QStringLiteral("Ende"), QStringLiteral("Endezeit"), QString::fromUtf8("Vorgänger"),
        QStringLiteral("Nachfolger"), QStringLiteral("Kosten"), QStringLiteral("Abgerechnet"),
        QStringLiteral("Abg %")};
}

// Collects the columns up to the end of "PPFFile". Unknown elements are entered, so the fields are
// found inside a surrounding element too.
void DataPPL::readProfileFile(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("PPFFile"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("ProfileField")) {
            const ProfileFieldInfo field = readProfileField(reader);
            // Cells name their column by IntName, hence the key. A second field with the same
            // IntName replaces the first.
            _profileFieldInfoHash.insert(field.IntName, field);
        } else if (nameIn(name,
                       {"Forms", "Type", "Version", "ProfileType", "AddressFmt", "Name",
                           "AddressGroups", "FileName"})) {
            // Skipping the subtree keeps a "ProfileField" inside one of these elements from being
            // taken for a column.
            reader.skipCurrentElement();
        }
    }
}

// Reads one column up to its end tag. If the document breaks off, the fields read so far are
// returned and the rest keep their defaults.
ProfileFieldInfo DataPPL::readProfileField(QXmlStreamReader& reader)
{
    ProfileFieldInfo field;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("ProfileField"))
            break;
        if (!reader.isStartElement())
            continue;
        // The elements skipped below are left out with their whole content, since a "Name" nested
        // in one of them would otherwise overwrite the column's name.
        const QStringRef name = reader.name();
        if (name == QLatin1String("IntName"))
            field.IntName = trimmedText(reader);
        else if (name == QLatin1String("Name"))
            field.Name = trimmedText(reader);
        else if (name == QLatin1String("DataType"))
            field.DataType = basic::plainInteger(trimmedText(reader));
        else if (nameIn(name, {"Position", "Visible"}))
            trimmedText(reader);
        else if (nameIn(name,
                     {"Length", "Precision", "Alignment", "Link", "CaptionField",
                         "ShowNameInCaption", "IndexInCaption", "GridCaptionField",
                         "GridShowNameInCaption", "GridIndexInCaption", "LegendField",
                         "ShowNameInLegend", "IndexInLegend", "MergedCol", "ReadOnly", "NotModify",
                         "InfoField"}))
            reader.skipCurrentElement();
    }
    return field;
}

// Reads one row up to its end tag, taking the fields in any order. A row cut short by a break in
// the document is returned as far as it was read, and readPPLFile still appends it.
ItemInfo DataPPL::readItem(QXmlStreamReader& reader)
{
    ItemInfo item;
    // A text that is no ISO date and time gives an invalid QDateTime; for "ConstraintDate" this
    // later means that no property is written.
    const auto dateTime
        = [&reader] { return QDateTime::fromString(trimmedText(reader), Qt::ISODate); };
    // Flags are written as numbers: 0 is false and any other number is true.
    const auto flag = [&reader] { return basic::plainInteger(trimmedText(reader)) != 0; };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("Item"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("LayerNum"))
            item.LayerNum = basic::plainInteger(trimmedText(reader));
        else if (name == QLatin1String("ItemType"))
            item.ItemType = basic::plainInteger(trimmedText(reader));
        else if (name == QLatin1String("DurationMinutes"))
            item.DurationMinutes = basic::plainInteger(trimmedText(reader));
        else if (nameIn(name, {"Duration", "DurationType", "ConstraintType"}))
            trimmedText(reader);
        else if (name == QLatin1String("Start"))
            item.Start = dateTime();
        else if (name == QLatin1String("Finish"))
            item.Finish = dateTime();
        else if (name == QLatin1String("ConstraintDate"))
            item.ConstraintDate = dateTime();
        else if (name == QLatin1String("LastRevisionStart"))
            item.LastRevisionStart = dateTime();
        else if (name == QLatin1String("LastRevisionFinish"))
            item.LastRevisionFinish = dateTime();
        else if (name == QLatin1String("UseForCriticalPath"))
            item.UseForCriticalPath = flag();
        else if (name == QLatin1String("Finished"))
            item.Finished = flag();
        else if (name == QLatin1String("CostsLocked"))
            item.CostsLocked = flag();
        else if (name == QLatin1String("Visible"))
            item.Visible = flag();
        else if (name == QLatin1String("Cost"))
            item.Cost = basic::plainNumber(trimmedText(reader));
        else if (name == QLatin1String("CostPayed"))
            item.CostPayed = basic::plainNumber(trimmedText(reader));
        else if (name == QLatin1String("GUID"))
            item.GUID = trimmedText(reader);
        else if (name == QLatin1String("Serial"))
            item.Serial = trimmedText(reader);
        else if (name == QLatin1String("Numbering"))
            item.Numbering = trimmedText(reader);
        else if (name == QLatin1String("PlanHours"))
            item.PlanHours = trimmedText(reader);
        else if (name == QLatin1String("PlainText"))
            item.Name = trimmedText(reader);
        else if (name == QLatin1String("TableItems")) {
            // The cells have their own reader because they also contain "Name" and "PlainText",
            // and a cell's "PlainText" must not be mistaken for the item's.
            readTableItems(reader, item);
            // The first cell's text takes the place of a name read earlier from the item's own
            // "PlainText". With "A" there and "Excavation" in the first cell, the task is called
            // "Excavation". Without cells the earlier name stays.
            if (!item.tableItems.isEmpty())
                item.Name = item.tableItems.first().PlainText.trimmed();
        } else if (nameIn(name,
                       {"Color", "FixedMilestone", "PRPSync", "Expand", "OldExpand", "Hidden",
                           "Currency", "ProjectProgress"}))
            reader.skipCurrentElement();
    }
    return item;
}

// Appends the cells in document order, which readItem relies on when it takes the first one as the
// item's name.
void DataPPL::readTableItems(QXmlStreamReader& reader, ItemInfo& item)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("TableItems"))
            return;
        if (!reader.isStartElement() || reader.name() != QLatin1String("TableItem"))
            continue;
        TableItemInfo cell;
        for (;;) {
            reader.readNext();
            // Leaves both loops at once when the document ends or breaks inside a cell. The
            // half-read cell is dropped, while the cells completed before it stay in the item.
            if (reader.atEnd() || reader.hasError())
                return;
            if (reader.isEndElement() && reader.name() == QLatin1String("TableItem"))
                break;
            if (!reader.isStartElement())
                continue;
            const QStringRef name = reader.name();
            if (name == QLatin1String("Name"))
                cell.Name = trimmedText(reader);
            else if (name == QLatin1String("PlainText"))
                cell.PlainText = trimmedText(reader);
            else if (name == QLatin1String("Color"))
                trimmedText(reader);
            else if (nameIn(name, {"Font", "Value"}))
                reader.skipCurrentElement();
        }
        item.tableItems.append(cell);
    }
}

// Makes one task per item in a single pass. A parent is found just when its row comes before its
// children, because tasksByNumbering grows along with the pass.
void DataPPL::addTaskItems(domainActivities::Task* root)
{
    // Without a currency text no unit is asked for, and the cost properties are written with an
    // empty unit.
    const QString currency = projectInfo.CurrencyString.isEmpty()
        ? QString()
        : basic::UnitCatalog::ensureUnit(projectInfo.CurrencyString);
    const QString hours = basic::UnitCatalog::findUnit(QStringLiteral("h"));
    model::Repository* repository = model->getRepository();
    int count = 0;
    for (const ItemInfo& item : qAsConst(items)) {
        // Counting starts at 1 and follows the order of the rows, so the task number is the row's
        // position and has nothing to do with Numbering.
        ++count;
        // The task starts without a parent and is hung into the tree at the end of the pass, once
        // its place has been worked out from the numbering.
        auto* task = new domainActivities::Task(nullptr, uniqueTaskId(item.GUID), item.Name);
        task->setWbs(item.Numbering);
        task->setStart(item.Start);
        task->setFinish(item.Finish);
        task->setDuration(item.DurationMinutes);
        task->setNumber(count);
        task->setActualStart(item.LastRevisionStart);
        task->setActualFinish(item.LastRevisionFinish);
        model::addFileObject(*repository, task);
        // An item without a serial gets no entry and so cannot be the end of a link.
        if (!item.Serial.isEmpty()) {
            if (_taskSerialMap.contains(item.Serial))
                qDebug("<%s> *** WARNING *** Task with serial '%s' already contained in "
                       "_taskSerialMap!",
                    Q_FUNC_INFO, qPrintable(item.Serial));
            // The insert replaces an existing entry, so after a repeated serial the links go to
            // the later task. The earlier task stays in the tree.
            _taskSerialMap.insert(item.Serial, task);
        }
        const auto add = [&](const char* name, int dataType, const QVariant& value,
                             const QString& unit = QString()) {
            createTaskProperty(task, QLatin1String(name), dataType, value, unit, QString());
        };
        add("LayerNum", model::DataTypeInt, item.LayerNum);
        add("ItemType", model::DataTypeString, itemTypeText(item.ItemType));
        add("Cost", model::DataTypeDouble, item.Cost, currency);
        add("CostPayed", model::DataTypeDouble, item.CostPayed, currency);
        // The planned hours are kept as text, so a missing value makes no property, whereas a
        // missing cost is the number 0 and is written.
        add("PlanHours", model::DataTypeString, item.PlanHours, hours);
        add("UseForCriticalPath", model::DataTypeBoolean, item.UseForCriticalPath);
        add("Finished", model::DataTypeBoolean, item.Finished);
        add("CostLocked", model::DataTypeBoolean, item.CostsLocked);
        add("Visible", model::DataTypeBoolean, item.Visible);
        add("ConstraintDate", model::DataTypeDateTime,
            item.ConstraintDate.isValid() ? QVariant(item.ConstraintDate) : QVariant());
        for (const TableItemInfo& cell : item.tableItems) {
            // Leads from the cell's IntName to the column, which supplies the property's name and
            // type. A cell whose column is unknown has neither and is passed over with a debug
            // message.
            const auto column = _profileFieldInfoHash.constFind(cell.Name);
            if (column == _profileFieldInfoHash.cend()) {
                qDebug("<%s> *** WARNING *** Table item '%s' not contained in "
                       "_profileFieldInfoHash!",
                    Q_FUNC_INFO, qPrintable(cell.Name));
                continue;
            }
            // The display name is compared here. Start, finish, duration and costs have already
            // been set from the item's own elements, so a cell in a column such as "Dauer" would
            // repeat them as a property.
            if (standardColumns.contains(column->Name.trimmed()))
                continue;
            // The value is handed over as the cell's text whatever the column's type is. An empty
            // cell makes no property.
            createTaskProperty(task, column->Name, columnDataType(column->DataType), cell.PlainText,
                QString(), QString());
        }
        // If a numbering occurs twice, the later task replaces the earlier one here and receives
        // the children that follow.
        tasksByNumbering.insert(item.Numbering, task);
        domainActivities::Task* parent = nullptr;
        QString rest = item.Numbering;
        for (int cut = rest.lastIndexOf(QLatin1Char('.')); !parent && cut >= 0;
             cut = rest.lastIndexOf(QLatin1Char('.'))) {
            rest.truncate(cut);
            parent = tasksByNumbering.value(rest);
        }
        (parent ? parent : root)->addChild(task, true);
    }
}

// Reads one link up to its end tag. A missing Type stays -1, which addTaskLinks turns into a link
// type that is not set, and a missing WaitType2 stays -1, which it reads as days.
LinkInfo DataPPL::readLink(QXmlStreamReader& reader)
{
    LinkInfo link;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Link"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("StartBarSerial"))
            link.StartBarSerial = basic::readXmlElementText(reader);
        else if (name == QLatin1String("EndBarSerial"))
            link.EndBarSerial = basic::readXmlElementText(reader);
        else if (name == QLatin1String("Type"))
            link.Type = basic::plainInteger(trimmedText(reader));
        else if (name == QLatin1String("WaitValue2"))
            link.WaitValue2 = basic::plainInteger(trimmedText(reader));
        else if (name == QLatin1String("WaitType2"))
            link.WaitType2 = basic::plainInteger(trimmedText(reader));
        else if (name == QLatin1String("LayerNum"))
            trimmedText(reader);
    }
    return link;
}

void DataPPL::addTaskLinks()
{
    domainActivities::TaskRelation& relation = project->getTaskRelation();
    // In the order of the bars' serials, so that every run links alike.
    QList<QPair<QString, QString>> keys = links.keys();
    // Serials are text, so "10" sorts before "9". That is enough here, as the order has to be
    // repeatable, not numeric.
    std::sort(keys.begin(), keys.end());
    for (const auto& key : qAsConst(keys)) {
        // The operator would insert a default entry for an unknown key, but the keys were taken
        // from this very hash, so it is not changed during the loop.
        const LinkInfo& link = links[key];
        domainActivities::Task* start = _taskSerialMap.value(link.StartBarSerial);
        domainActivities::Task* end = _taskSerialMap.value(link.EndBarSerial);
        // A bar is missing if no item carried its serial, for example because the document broke
        // off before that row. This link is left out and the others are still made.
        if (!start || !end) {
            qDebug("<%s> *** WARNING *** Can't get predecessor or successor from task link, "
                   "skip!!",
                Q_FUNC_INFO);
            continue;
        }
        // A number outside 0 to 3 keeps this start value, and the link is still added with its
        // type left unset.
        int type = model::LagInfo::LinkNotSet;
        switch (link.Type) {
        case 0:
            type = model::LagInfo::FinishToStart;
            break;
        case 1:
            type = model::LagInfo::StartToStart;
            break;
        case 2:
            type = model::LagInfo::FinishToFinish;
            break;
        case 3:
            type = model::LagInfo::StartToFinish;
            break;
        default:
            break;
        }
        // The wait value is not converted, just labelled with its unit: a value of 3 means three
        // weeks with WaitType2 1, three hours with 4 and three days with any other number.
        const int unit = link.WaitType2 == 1 ? model::LagInfo::UnitWeeks
            : link.WaitType2 == 4            ? model::LagInfo::UnitHours
                                             : model::LagInfo::UnitDays;
        // A link with the same serial at both ends leads to one task twice and is left out, so no
        // task becomes its own successor.
        if (start != end)
            relation.addSuccessor(start, end, model::LagInfo(type, double(link.WaitValue2), unit));
    }
}

} // namespace datamodelPPL
