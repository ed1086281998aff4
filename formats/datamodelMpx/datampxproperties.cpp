// The further task fields and the extended attributes of an MS Project XML file as typed
// properties.

#include "datampx.h"

#include <domainActivities/task.h>

#include <basic/mathutils.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace datamodelMpx {

namespace {

// Turns the remaining fields of a task into typed properties. readExtendedAttributes first fills
// the table of field definitions; readExtendedAttributeValue later resolves a task's FieldID
// against it, so definitions have to be read before tasks. Custom and plain fields both end in
// addTypedProperty, which drops skipped names, chooses the type from the form of the value and
// then from the field's name, and creates the property. The two init methods fill the tables it
// consults.
bool isEnd(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.qualifiedName() == name;
}

// The patterns are tried only on texts of a form that can match, so that the many plain
// values of a large file cost no expression match.
const QRegularExpression& dateTimeForm()
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4,4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")));
    return form;
}

bool isDateTimeForm(const QString& text)
{
    // A text such as "2024-03-15T08:00:00" has 19 characters with the T at index 10; the size is
    // tested first, so at(10) stays inside the text.
    return text.size() == 19 && text.at(10) == QLatin1Char('T')
        && dateTimeForm().match(text).hasMatch();
}

// The numbers may be missing but the three letters may not: "PT8H0M0S" matches, while "PT8H" and
// "PT8H0M0.5S" do not and are typed by their field name instead.
bool isDurationForm(const QString& text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("PT\\d*H\\d*M\\d*S")));
    return text.startsWith(QLatin1String("PT")) && form.match(text).hasMatch();
}

bool isDateForm(const QString& text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{4,4}-\\d\\d-\\d\\d")));
    return text.size() == 10 && form.match(text).hasMatch();
}

// The name is the word followed by one or two digits.
bool isNumbered(const QString& name, const char* word)
{
    const QLatin1String prefix(word);
    if (!name.startsWith(prefix))
        return false;
    const int digits = name.size() - prefix.size();
    // "Number1" and "Number20" pass, "Number" and "Number100" do not. A bare "Cost" is therefore
    // no numbered field and gets its type from fieldDatatypes.
    if (digits < 1 || digits > 2)
        return false;
    for (int i = prefix.size(); i < name.size(); ++i) {
        // isDigit also accepts the digits of other scripts; the comparison with '9' leaves only 0
        // to 9.
        if (!name.at(i).isDigit() || name.at(i).unicode() > '9')
            return false;
    }
    return true;
}

} // namespace

// addTypedProperty drops these elements. The names are compared as they stand in the file, before
// a name is translated.
void DataMpx::initSkippedFields()
{
    skippedFields = {QStringLiteral("CommitmentType"), QStringLiteral("DisplayAsSummary"),
        QStringLiteral("DurationFormat"), QStringLiteral("FreeformDurationFormat"),
        QStringLiteral("ExternalTaskProject"), QStringLiteral("IsSubproject"),
        QStringLiteral("IsSubprojectReadOnly"), QStringLiteral("LevelAssignments"),
        QStringLiteral("LevelingDelayFormat"), QStringLiteral("ManualDuration"),
        QStringLiteral("ManualFinish"), QStringLiteral("ManualStart"),
        QStringLiteral("NextAvailableBoardStatusColumnOrderingID"),
        QStringLiteral("NextAvailableSprintOrderingID"), QStringLiteral("BoardColumnUID"),
        QStringLiteral("BoardStatusColumnOrderingID"), QStringLiteral("HideBar"),
        QStringLiteral("IsPublished"), QStringLiteral("IgnoreResourceCalendar"),
        QStringLiteral("LevelingCanSplit"), QStringLiteral("LevelingDelay"),
        QStringLiteral("Rollup"), QStringLiteral("SprintColumnOrderingID"),
        QStringLiteral("SprintUID")};
}

// Types for fields whose value does not show its kind: "1" can be a flag, a count or a cost. A
// name that is neither listed here nor a numbered field ends as text.
void DataMpx::initFieldDatatypes()
{
    fieldDatatypes.clear();
    const auto add = [this](int dataType, std::initializer_list<const char*> names) {
        for (const char* name : names)
            fieldDatatypes.insert(QLatin1String(name), dataType);
    };
    add(model::DataTypeDouble,
        {"WorkVariance", "FixedCost", "Cost", "OvertimeCost", "ActualCost", "ActualOvertimeCost",
            "RemainingCost", "RemainingOvertimeCost", "ACWP", "CV", "BCWS", "BCWP"});
    add(model::DataTypeBoolean,
        {"EffortDriven", "ResumeValid", "Recurring", "OverAllocated", "Estimated", "Milestone",
            "Summary", "Critical", "ExternalTask"});
    add(model::DataTypeInt,
        {"Priority", "Type", "StartVariance", "FinishVariance", "FreeSlack", "TotalSlack",
            "FixedCostAccrual", "PercentComplete", "PercentWorkComplete", "PhysicalPercentComplete",
            "ConstraintType", "EarnedValueMethod"});
}

// Leaves the reader on the end of the section. isEnd compares the whole name, so the end of one
// ExtendedAttribute does not end the outer loop.
void DataMpx::readExtendedAttributes(QXmlStreamReader& reader)
{
    const QString sectionName = QStringLiteral("ExtendedAttributes");
    const QString itemName = QStringLiteral("ExtendedAttribute");
    while (!reader.atEnd() && !isEnd(reader, sectionName)) {
        reader.readNext();
        if (!reader.isStartElement() || reader.qualifiedName() != itemName)
            continue;
        QString fieldId;
        QString fieldName;
        QString alias;
        while (!reader.atEnd() && !isEnd(reader, itemName)) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const QStringRef name = reader.qualifiedName();
            if (name == QLatin1String("FieldID"))
                fieldId = reader.readElementText().trimmed();
            else if (name == QLatin1String("FieldName"))
                fieldName = reader.readElementText().trimmed();
            else if (name == QLatin1String("Alias"))
                alias = reader.readElementText().trimmed();
            else if (name == QLatin1String("Ltuid") || name == QLatin1String("Guid")
                || name == QLatin1String("CFType") || name == QLatin1String("ElemType")
                || name == QLatin1String("MaxMultiValues") || name == QLatin1String("UserDef")
                || name == QLatin1String("SecondaryPID") || name == QLatin1String("SecondaryGuid")
                || name == QLatin1String("DefaultGuid"))
                reader.readElementText();
        }
        // A definition needs both ID and name, while the alias may stay empty. A repeated ID
        // replaces the earlier entry.
        if (!fieldId.isEmpty() && !fieldName.isEmpty())
            extendedAttributeDefinitions.insert(fieldId, qMakePair(fieldName, alias));
    }
}

// Collects one custom field and leaves the reader on the end of endName, the element the caller
// found open. A field ID without a definition leaves fieldName empty and a missing Value leaves
// value null; addTypedProperty ignores either.
DataMpx::ExtendedValue DataMpx::readExtendedAttributeValue(
    QXmlStreamReader& reader, const QString& uid, const QString& endName)
{
    ExtendedValue read;
    QString& fieldName = read.fieldName;
    QString& alias = read.alias;
    QString& value = read.value;
    while (!reader.atEnd() && !isEnd(reader, endName)) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("UID")) {
            const QString found = reader.readElementText();
            // The value names another task, so the rest of the element is passed over and a
            // FieldID or Value behind the UID is not taken. The outer loop then ends too, since
            // the reader stands on endName.
            if (found != uid) {
                qDebug("*** Warning *** Reading extended task attributes for task uid=%s: found "
                       "uid=%s",
                    qPrintable(uid), qPrintable(found));
                while (!reader.atEnd() && !isEnd(reader, endName))
                    reader.readNext();
            }
        } else if (name == QLatin1String("FieldIDInHex") || name == QLatin1String("ValueGUID")) {
            reader.readElementText();
        } else if (name == QLatin1String("FieldID")) {
            const auto definition
                = extendedAttributeDefinitions.constFind(reader.readElementText());
            if (definition != extendedAttributeDefinitions.cend()) {
                fieldName = definition->first;
                alias = definition->second;
            }
        } else if (name == QLatin1String("Value")) {
            value = reader.readElementText().trimmed();
        }
    }
    return read;
}

// Tests run from the narrowest to the widest: date-time, duration and date by the form of the
// value, then the type known for the field, and plain text last. The name is translated before the
// type lookup, so German and English names lead to the same property.
void DataMpx::addTypedProperty(
    const QString& objectId, const QString& fieldName, const QString& alias, const QString& value)
{
    if (fieldName.isEmpty() || value.isNull() || skippedFields.contains(fieldName))
        return;
    QString name = fieldName;
    // "Zahl3" becomes "Number3". The numbered test keeps other names that begin with the word,
    // such as "Zahlung", unchanged.
    if (isNumbered(name, "Zahl"))
        name.replace(QLatin1String("Zahl"), QLatin1String("Number"));
    else if (isNumbered(name, "Attribut"))
        name.replace(QLatin1String("Attribut"), QLatin1String("Flag"));
    else if (isNumbered(name, "Kosten"))
        name.replace(QLatin1String("Kosten"), QLatin1String("Cost"));

    int dataType = model::DataTypeUnknown;
    QVariant typed;
    if (isDateTimeForm(value)) {
        typed = QDateTime::fromString(value, Qt::ISODate);
        // A text can have the right form and still be no date, such as "2024-02-30T08:00:00"; no
        // property is created then.
        if (!typed.toDateTime().isValid())
            return;
        dataType = model::DataTypeDateTime;
    } else if (isDurationForm(value)) {
        // Stored in working days: 720 minutes at 480 per day give 1.5. The conversion to double
        // keeps the fraction.
        typed = double(durationToMinutes(value)) / minutesPerDay;
        dataType = model::DataTypeDouble;
    } else if (isDateForm(value)) {
        typed = QDate::fromString(value, Qt::ISODate);
        if (!typed.toDate().isValid())
            return;
        dataType = model::DataTypeDate;
    } else {
        const int given = fieldDatatypes.value(name, model::DataTypeUnknown);
        if (given == model::DataTypeDouble || given == model::DataTypeFloat
            || isNumbered(name, "Number") || isNumbered(name, "Cost")) {
            bool ok = false;
            const double number = basic::plainNumber(value, &ok);
            // A zero amount is left out like an unreadable one, so a missing number property can
            // mean either.
            if (!ok || basic::isEqual(number, 0.0, 1e-5))
                return;
            typed = number;
            dataType = model::DataTypeDouble;
        } else if (given == model::DataTypeBoolean || isNumbered(name, "Flag")) {
            const QString lower = value.toLower();
            // Unlike zero numbers, a false flag is stored. A text other than an empty one, "0" or
            // "false" in upper or lower case counts as true.
            typed = !(
                value.isEmpty() || lower == QLatin1String("0") || lower == QLatin1String("false"));
            dataType = model::DataTypeBoolean;
        } else if (given == model::DataTypeLong || given == model::DataTypeInt) {
            bool ok = false;
            const int number = basic::plainInteger(value, &ok, 10);
            // Zero is dropped here as well: a task at "0" percent gets no PercentComplete
            // property.
            if (!ok || number == 0)
                return;
            typed = number;
            dataType = model::DataTypeInt;
        } else {
            if (value.isEmpty()) {
                qDebug("Property [%s] empty value.", qPrintable(name));
                return;
            }
            typed = value;
            dataType = model::DataTypeString;
        }
    }
    model::zriPropertyData record;
    record.name = name;
    record.value = typed;
    record.objectId = objectId;
    record.dataType = dataType;
    if (!createProperty(record))
        return;
    // The label is set on the type, not on this one property: alias "Phase" on the field "Text1"
    // gives "Phase (Text1)". An alias equal to the name would only repeat it.
    if (!alias.isEmpty() && alias != name) {
        if (model::PropertyType* type = model::PropertyType::lookupByName(name, dataType))
            type->setDisplayName(QStringLiteral("%1 (%2)").arg(alias, name));
    }
}

} // namespace datamodelMpx
