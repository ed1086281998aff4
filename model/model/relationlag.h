#pragma once

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class ErrorCode;
}

namespace model {

// How two related objects follow each other, above all two linked schedule tasks: the link type,
// a lag and the lag's unit. Schedules keep one per task link and convert the lag to minutes when
// they compute dates.
class LagInfo
{
public:
    enum LinkType : int {
        LinkNotSet = 0,
        FinishToFinish = 1,
        FinishToStart = 2,
        StartToFinish = 3,
        StartToStart = 4,
    };

    enum LagUnit : int {
        UnitPercent = 1,
        UnitMinutes = 10,
        UnitHours = 11,
        UnitDays = 12,
        UnitWeeks = 13,
        UnitMonths = 14,
    };

    // No link type and a lag of 0 minutes.
    LagInfo() = default;
    LagInfo(int type, double value, int unit);

    // The same object, or equal type, value (a value that is no number equals nothing), unit and
    // way of counting.
    bool operator==(const LagInfo& other) const;
    bool operator!=(const LagInfo& other) const { return !(*this == other); }

    // The lag in another unit. The same unit gives the value with the result reset; a unit
    // without a fixed length (percent of the predecessor, unknown codes) gives 0 with code -1 on
    // the converting side or -2 on the target side; a conversion sets code 1.
    double valueInUnit(basic::ErrorCode& error, int targetUnit) const;
    // "30 min FS", "2.5 d FF", and for a lag in working time "480 min working FS"; the link
    // type alone when the lag is below 0.001 either way.
    QString toString() const;
    // Reads a lag as users type it ("3d", "2 W", "15" for days, "1 d working" for a lag in
    // working time, any other one elapsed); the link type stays. A number that does not read,
    // or reads as no finite number, gives 0.
    void setFromText(const QString& text);

    // An empty "lag" element with "type", "v" and "unit", and "work" 1 for a lag in working time.
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads the attributes of the "lag" element the reader stands on without moving it: a missing
    // or malformed attribute, and a value that is no finite number, gives 0 (without "work", an
    // elapsed lag). False, changing
    // nothing, when the reader stands on no "lag" start tag.
    bool readXml(const QXmlStreamReader& reader);

    // Minutes in one unit; -1 for units without a fixed length.
    static double minutesPerUnit(int unit);

    int type = LinkNotSet;
    double value = 0.0;
    int unit = UnitMinutes;
    // The lag counts working time of the successor's calendar; otherwise elapsed time.
    bool workingTime = false;
};

} // namespace model
