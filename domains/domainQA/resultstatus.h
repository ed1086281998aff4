#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace domainQA {

// The review status of a result. Its texts are not translated: files and property values use
// them as they stand.
enum ResultStatus {
    StatusUnknown = 0,
    StatusNew = 1,
    StatusOpen = 2,
    StatusAssigned = 3,
    StatusCritical = 4,
    StatusResolved = 5,
    StatusResolvedAccepted = 6,
    StatusIgnored = 7,
};

// What kind of finding a result is.
enum ResultType {
    TypeUnknown = 0,
    TypeInclusion = 1,
    TypeClash = 2,
    TypeContact = 3,
    TypeObjectIssue = 4,
    TypeEqualObjects = 5,
    TypeDistanceFail = 6,
};

// The colour of a status from 1 to 7; an invalid colour for any other code.
QColor getResultStatusColor(int status);
// The text of a status from 1 to 7; "Unknown" for any other code.
QString resultStatusToString(int status);
// The code whose text equals the text exactly; 0 for any other text.
int resultStatusFromString(const QString& text);
// The text of a type from 1 to 6; "Unknown" for any other code.
QString resultTypeToString(int type);
// The status a property value sets: a value that converts to an integer of 1 or more is taken
// as it is, any other value goes through its text.
int resultStatusFromValue(const QVariant& value);

} // namespace domainQA
