#!/usr/bin/env python3
"""Writes tilos-plan.xml (a Tilos exchange file) and proplan-plan.ppl (a pro-Plan archive).

Made by hand from the formats' public descriptions: the Tilos file has time types, day types
with shifts, two calendars of a seven-day period with dated exceptions, tasks nested by
ParentUID that name their calendar, and links of every type with lags in minutes; the pro-Plan
archive holds one XML document "PPLFile" with its embedded calendar file (week working times,
days off, a dated working day), items nested by their outline numbers and links of every type
with lags in weeks, days and hours.

The stored dates are computed by the scheduling rules that make_msproject_plan.py describes
(durations in working time of the task's calendar, lags elapsed, starts at the next moment
at which the task's work can begin, summaries spanning their children), with that script's
calendar arithmetic.

Run: python3 make_tilos_ppl_plans.py (writes both files beside this script)
"""

import datetime as dt
import math
import os
import zipfile

from make_msproject_plan import Calendar, from_dt, hm, iso, to_dt

HERE = os.path.dirname(os.path.abspath(__file__))

SHIFT_WEEK = [[(hm(7), hm(12)), (hm(12, 30), hm(16))]] * 5 + [[], []]
OFFICE_WEEK = [[(hm(8), hm(12)), (hm(13), hm(17))]] * 4 + [[(hm(8), hm(14))], [], []]
HOLIDAYS = [dt.date(2024, 5, 1), dt.date(2024, 5, 9), dt.date(2024, 5, 20)]
SHIFT = Calendar(SHIFT_WEEK, {d: [] for d in HOLIDAYS})
OFFICE = Calendar(OFFICE_WEEK, {d: [] for d in HOLIDAYS + [dt.date(2024, 5, 10)]})

DURATIONS = [480, 960, 300, 0, 1440, 90, 2400, 600, 240, 720]


class Task:
    def __init__(self, uid, name, calendar):
        self.uid = uid
        self.name = name
        self.calendar = calendar
        self.children = []
        self.duration = 0
        self.preds = []  # (pred, kind "fs"/"ss"/"ff"/"sf", lag seconds)
        self.start = None
        self.finish = None


def schedule(task):
    date = None
    cal = task.calendar
    for pred, kind, lag in task.preds:
        base = pred.finish if kind in ("fs", "ff") else pred.start
        moved = base + dt.timedelta(seconds=lag)
        if kind in ("ff", "sf"):
            if task.duration <= 0:
                continue
            moved = to_dt(cal.subtract_minutes(*from_dt(moved), task.duration))
        if date is None or moved > date:
            date = moved
    if date is None:
        date = task.start
    start = cal.work_start(*from_dt(date), task.duration)
    task.start = to_dt(start)
    task.finish = to_dt(cal.add_minutes(*start, task.duration)) if task.duration else task.start


def roll_up(task):
    if not task.children:
        return task.start, task.finish
    spans = [roll_up(child) for child in task.children]
    task.start = min(s for s, _ in spans)
    task.finish = max(f for _, f in spans)
    return task.start, task.finish


def plan(kinds, lags, calendars):
    """Four groups of nine tasks: a list of groups (summary, leaves) in file order."""
    groups = []
    leaves = []
    uid = 1
    for g in range(4):
        summary = Task(uid, "Group %d" % (g + 1), calendars[0])
        uid += 1
        for i in range(9):
            task = Task(uid, "Task %d.%d" % (g + 1, i + 1), calendars[(g + i) % len(calendars)])
            uid += 1
            summary.children.append(task)
            leaves.append(task)
        groups.append(summary)
    counter = 0
    for n, task in enumerate(leaves):
        task.duration = DURATIONS[n % len(DURATIONS)]
        if n % 12 == 0:
            task.start = dt.datetime(2024, 4, 29, 7, 0) + dt.timedelta(days=n // 4)
            continue
        task.start = dt.datetime(2024, 4, 1, 7, 0)
        for pred in [leaves[n - 1]] + ([leaves[n - 4]] if n >= 4 and n % 2 == 0 else []):
            kind = kinds[counter % len(kinds)]
            lag = lags[counter % len(lags)]
            counter += 1
            if kind in ("ff", "sf") and task.duration == 0:
                kind = "fs"
            task.preds.append((pred, kind, lag))
    for task in leaves:
        schedule(task)
    for summary in groups:
        roll_up(summary)
    return groups


# --- Tilos -------------------------------------------------------------------------------

def write_tilos():
    # Lags in minutes, as the file gives them.
    lags_minutes = [0, 30, 480, -60, 1440, 2880, 15]
    groups = plan(["fs", "ss", "ff", "sf"], [m * 60 for m in lags_minutes], [SHIFT, OFFICE])
    names = ["Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<LPXFData>", "<Libraries>",
           "<Resources><Resource><UID>R1</UID><Name>Bagger</Name><ShortName>BAG</ShortName>"
           "<ResourceType>Machine</ResourceType><UnitUID>h</UnitUID></Resource></Resources>",
           "</Libraries>", "<Projects><Project><Calendars>",
           "<TimeTypes><TimeType><UID>W</UID><Name>Work</Name><Working>true</Working></TimeType>"
           "<TimeType><UID>P</UID><Name>Pause</Name><Working>false</Working></TimeType>"
           "</TimeTypes>", "<DayTypes>"]

    def day_type(uid, spans, pause):
        shifts = []
        for index, (f, t) in enumerate(spans):
            shifts.append("<Shift><TimeTypeUID>W</TimeTypeUID><TimeFrom>%s</TimeFrom>"
                          "<TimeTo>%s</TimeTo></Shift>" % (clock(f), clock(t)))
            if pause and index + 1 < len(spans):
                shifts.append("<Shift><TimeTypeUID>P</TimeTypeUID><TimeFrom>%s</TimeFrom>"
                              "<TimeTo>%s</TimeTo></Shift>" % (clock(t), clock(spans[index + 1][0])))
        out.append("<DayType><UID>%s</UID><Name>%s</Name><Shifts>%s</Shifts></DayType>"
                   % (uid, uid, "".join(shifts)))

    day_type("SHIFT", SHIFT_WEEK[0], True)
    day_type("OFFICE", OFFICE_WEEK[0], False)
    day_type("FRIDAY", OFFICE_WEEK[4], False)
    day_type("OFF", [], False)
    out.append("</DayTypes>")

    def calendar(uid, name, week_types, holidays):
        days = "".join("<Day><DayTypeUID>%s</DayTypeUID><DayName>%s</DayName></Day>"
                       % (week_types[i], names[i]) for i in range(7))
        exceptions = "".join(
            "<Exception><DayTypeUID>OFF</DayTypeUID><Name>Holiday</Name><DateStart>%s</DateStart>"
            "<DateEnd>%s</DateEnd></Exception>" % (d.isoformat(), d.isoformat())
            for d in holidays)
        out.append("<Calendar><UID>%s</UID><Name>%s</Name><IsGlobal>false</IsGlobal><Periods>"
                   "<Period><UID>%s-P</UID><Name>Week</Name><StartDate>2024-01-01T00:00:00"
                   "</StartDate><DaysInLoop>7</DaysInLoop><Days>%s</Days></Period></Periods>"
                   "<Exceptions>%s</Exceptions></Calendar>" % (uid, name, uid, days, exceptions))

    calendar("C-SHIFT", "Shift", ["SHIFT"] * 5 + ["OFF", "OFF"], HOLIDAYS)
    calendar("C-OFFICE", "Office", ["OFFICE"] * 4 + ["FRIDAY", "OFF", "OFF"],
             HOLIDAYS + [dt.date(2024, 5, 10)])
    out.append("</Calendars><ScheduleData><Tasks>")
    links = []
    for summary in groups:
        write_tilos_task(out, summary, None)
        for task in summary.children:
            write_tilos_task(out, task, summary)
            for pred, kind, lag in task.preds:
                links.append("<Link><TaskFromUID>%d</TaskFromUID><TaskToUID>%d</TaskToUID>"
                             "<LinkType>%s</LinkType><Lag>%d</Lag></Link>"
                             % (pred.uid, task.uid, kind.upper(), lag // 60))
    out.append("</Tasks><Links>%s</Links>" % "".join(links))
    out.append("<Allocations><Allocation><TaskUID>2</TaskUID><ResourceUID>R1</ResourceUID>"
               "<Quantity>1.5</Quantity></Allocation></Allocations>")
    out.append("</ScheduleData></Project></Projects></LPXFData>")
    with open(os.path.join(HERE, "tilos-plan.xml"), "w") as f:
        f.write("\n".join(out) + "\n")


def clock(ms):
    return "%02d:%02d:00" % (ms // 3600000, ms // 60000 % 60)


def write_tilos_task(out, task, parent):
    calendar = "C-SHIFT" if task.calendar is SHIFT else "C-OFFICE"
    out.append("<Task><UID>%d</UID><TaskID>%d</TaskID><Name>%s</Name>%s<DateStart>%s</DateStart>"
               "<DateEnd>%s</DateEnd><Duration>%d</Duration><Order>%d</Order>"
               "<CalendarUID>%s</CalendarUID></Task>"
               % (task.uid, task.uid, task.name,
                  "<ParentUID>%d</ParentUID>" % parent.uid if parent else "",
                  iso(task.start), iso(task.finish), task.duration, task.uid, calendar))


# --- pro-Plan ------------------------------------------------------------------------------

PPL_WEEK = [[(hm(7), hm(12)), (hm(12, 30), hm(16, 30))]] * 4 + [[(hm(7), hm(13))], [], []]
PPL_DAYS_OFF = [dt.date(2024, 5, 1), dt.date(2024, 5, 9)]
PPL_WORKING = dt.date(2024, 5, 11)
PPL = Calendar(PPL_WEEK, dict([(d, []) for d in PPL_DAYS_OFF] + [(PPL_WORKING, [(hm(8), hm(12))])]))


def write_ppl():
    # (WaitType2, WaitValue2) and the elapsed seconds the lag stands for.
    waits = [(2, 0), (4, 8), (2, 2), (1, 1), (4, -2), (2, -1), (3, 1)]
    seconds = {1: 7 * 86400, 2: 86400, 4: 3600, 3: 86400}
    lags = [seconds[t] * v for t, v in waits]
    kinds = ["fs", "ss", "ff", "sf"]
    groups = plan(kinds, lags, [PPL])
    type_of = {"fs": 0, "ss": 1, "ff": 2, "sf": 3}
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<PPLFile>",
           "<FileInfo><Version>5</Version></FileInfo>", "<ProjectInfo>",
           "<Title>Rohbau Nord</Title><CurrencyString>EUR</CurrencyString><Active>1</Active>",
           "<CALFile><Name>Bau</Name><Workingtime>"]
    for index in range(7):
        text = ";".join("%d:%02d-%d:%02d" % (f // 3600000, f // 60000 % 60, t // 3600000,
                                              t // 60000 % 60) for f, t in PPL_WEEK[index])
        out.append("<Day><DayOfWeek>%d</DayOfWeek><Time>%s</Time></Day>"
                   % (index + 2 if index < 6 else 1, text))
    out.append("</Workingtime><CalendarDates>")
    for d in PPL_DAYS_OFF:
        out.append("<CalendarDay><Date>%s</Date><State>1</State><Description>Feiertag"
                   "</Description></CalendarDay>" % d.isoformat())
    out.append("</CalendarDates><ExceptionDates><ExceptionDay><Date>%s</Date><State>0</State>"
               "<Description>Samstag</Description><WorkTime>8:00-12:00</WorkTime></ExceptionDay>"
               "</ExceptionDates></CALFile>" % PPL_WORKING.isoformat())
    out.append("<PPFFile><ProfileField><IntName>F1</IntName><Name>Vorgang</Name><DataType>0"
               "</DataType></ProfileField><ProfileField><IntName>F2</IntName><Name>Gewerk</Name>"
               "<DataType>0</DataType></ProfileField></PPFFile>")
    out.append("</ProjectInfo><Items>")
    links = []
    for g, summary in enumerate(groups):
        write_item(out, summary, str(g + 1), 1)
        for i, task in enumerate(summary.children):
            write_item(out, task, "%d.%d" % (g + 1, i + 1), 0)
            for pred, kind, lag in task.preds:
                wait_type, wait_value = waits[lags.index(lag)]
                links.append("<Link><StartBarSerial>%d</StartBarSerial><EndBarSerial>%d"
                             "</EndBarSerial><Type>%d</Type><WaitValue2>%d</WaitValue2>"
                             "<WaitType2>%d</WaitType2></Link>"
                             % (pred.uid, task.uid, type_of[kind], wait_value, wait_type))
    out.append("</Items><Links>%s</Links></PPLFile>" % "".join(links))
    archive = os.path.join(HERE, "proplan-plan.ppl")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("proplan-plan.ppl", date_time=(2024, 4, 1, 8, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, "\n".join(out) + "\n")


def write_item(out, task, numbering, item_type):
    out.append("<Item><GUID>item-%d</GUID><Serial>%d</Serial><Numbering>%s</Numbering>"
               "<ItemType>%d</ItemType><DurationMinutes>%d</DurationMinutes><Start>%s</Start>"
               "<Finish>%s</Finish><TableItems><TableItem><Name>F1</Name><PlainText>%s</PlainText>"
               "</TableItem><TableItem><Name>F2</Name><PlainText>Rohbau</PlainText></TableItem>"
               "</TableItems></Item>"
               % (task.uid, task.uid, numbering, item_type, task.duration, iso(task.start),
                  iso(task.finish), task.name))


if __name__ == "__main__":
    write_tilos()
    write_ppl()
