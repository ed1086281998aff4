#!/usr/bin/env python3
"""Writes msproject-plan-200.xml: an MS Project XML exchange file of 200 tasks.

Made by hand from the public description of the exchange format (elements Project, Calendars,
Calendar, WeekDays, WeekDay, WorkingTimes, TimePeriod, Tasks, Task, PredecessorLink; link
types 0 FF, 1 FS, 2 SF, 3 SS; LinkLag in tenths of minutes; LagFormat 3 minutes, 5 hours,
7 days, 9 weeks, 11 months, 19 percent, 8 elapsed days), with a base calendar and a derived
one that the project uses, tasks and summary tasks that name the base calendar as their own,
holidays, a working Sunday, manual tasks, milestones and a three-level outline.

The stored start and finish of every task are computed here, independently of the program,
by the scheduling rules the program documents: durations are working time of the project
calendar or of the task's own calendar where it names one, lags in minutes, hours, days, weeks
and months are working time of the successor's calendar (LinkLag counts tenths of working
minutes), elapsed lags elapsed time, percent lags the percentage of the predecessor's span
from start to finish, a start moves to the next
moment at which work can begin (the end of a working span counts as working time only for a task without work),
finish-finish and start-finish links place the finish and count the duration back, tasks
without a binding link keep their start, and summaries span their children.

Run: python3 make_msproject_plan.py > msproject-plan-200.xml
"""

import datetime as dt
import math
import sys

MS_PER_MIN = 60000
MS_PER_DAY = 86400000


def hm(h, m=0):
    return (h * 60 + m) * MS_PER_MIN


class Calendar:
    def __init__(self, week, dated):
        # week: 7 lists (Monday first) of (from_ms, to_ms); dated: date -> list of spans.
        self.week = week
        self.dated = dated

    def spans(self, date):
        if date in self.dated:
            return self.dated[date]
        return self.week[date.weekday()]

    def next_working(self, date, ms):
        if any(f <= ms <= t for f, t in self.spans(date)):
            return date, ms
        for f, t in self.spans(date):
            if f > ms:
                return date, f
        d = date + dt.timedelta(days=1)
        while True:
            s = self.spans(d)
            if s:
                return d, s[0][0]
            d += dt.timedelta(days=1)

    def work_start(self, date, ms, minutes):
        """The next working moment; for work, past the end of a span to the next span."""
        date, ms = self.next_working(date, ms)
        if minutes > 0 and not any(f <= ms < t for f, t in self.spans(date)):
            date, ms = self.next_working(date, ms + 1)
        return date, ms

    def add_minutes(self, date, ms, minutes):
        if minutes <= 0:
            return date, ms
        left = minutes
        cur_date, cur = date, ms
        while True:
            current = cur
            done = None
            for f, t in self.spans(cur_date):
                if t - 1 <= current:
                    continue
                current = max(current, f)
                candidate = current + left * MS_PER_MIN
                if candidate <= t:
                    done = candidate
                    break
                left = (candidate - t) // MS_PER_MIN
                current = t
            if done is not None:
                if done == MS_PER_DAY:
                    return cur_date + dt.timedelta(days=1), 0
                return cur_date, done
            cur_date += dt.timedelta(days=1)
            cur = 0

    def subtract_minutes(self, date, ms, minutes):
        assert minutes > 0
        remaining = minutes
        d = date
        cut = ms
        result = (date, ms)
        while True:
            own = d == date
            for f, t in reversed(self.spans(d)):
                end = t
                if own:
                    if f >= cut:
                        continue
                    end = min(end, cut)
                counted = (end - f) // MS_PER_MIN
                if counted < remaining:
                    remaining -= counted
                    result = (d, f)
                    continue
                return d, end - remaining * MS_PER_MIN
            d -= dt.timedelta(days=1)


def to_dt(pair):
    date, ms = pair
    return dt.datetime.combine(date, dt.time()) + dt.timedelta(milliseconds=ms)


def from_dt(value):
    midnight = dt.datetime.combine(value.date(), dt.time())
    return value.date(), int((value - midnight).total_seconds() * 1000)


def iso(value):
    return value.strftime("%Y-%m-%dT%H:%M:%S")


def duration_text(minutes):
    return "PT%dH%dM0S" % (minutes // 60, minutes % 60)


# --- Calendars -----------------------------------------------------------------------------

STANDARD_WEEK = [[(hm(8), hm(12)), (hm(13), hm(17))]] * 5 + [[], []]
STANDARD_HOLIDAYS = [dt.date(2024, 5, 1), dt.date(2024, 10, 3)] + [
    dt.date(2024, 12, 24) + dt.timedelta(days=i) for i in range(3)] + [dt.date(2025, 1, 1)]
SITE_WEEK = [[(hm(7), hm(12)), (hm(12, 30), hm(16, 30))]] * 4 + [
    [(hm(7), hm(13))], [(hm(8), hm(12))], []]
SITE_BREAK = [dt.date(2024, 8, 5) + dt.timedelta(days=i) for i in range(12)]
SITE_WORKING_SUNDAY = dt.date(2024, 3, 10)

dated = {d: [] for d in STANDARD_HOLIDAYS}
dated.update({d: [] for d in SITE_BREAK})
dated[SITE_WORKING_SUNDAY] = [(hm(8), hm(12))]
SITE = Calendar(SITE_WEEK, dated)
STANDARD = Calendar(STANDARD_WEEK, {d: [] for d in STANDARD_HOLIDAYS})

MINUTES_PER_DAY = 480
MINUTES_PER_WEEK = 2400
DAYS_PER_MONTH = 20

# Lag formats with the file's LinkLag values.
LAGS = [
    (7, 0), (3, 450), (5, 1200), (7, 4800), (9, 24000), (11, 48000), (19, 50), (7, -2400),
    (5, -600), (7, 3600), (8, 4800), (3, 0), (19, 25), (9, 12000),
]

WORKING_FORMATS = (3, 5, 7, 9, 11)


def lag_minutes(fmt, value):
    """The lag in whole minutes, working or elapsed by its format; None: no fixed length, the
    link binds nothing. LinkLag counts tenths of minutes whatever the format's unit."""
    if fmt in WORKING_FORMATS or fmt == 8:
        return math.trunc(value / 10.0)
    return None


TYPES = [1, 3, 0, 2]  # FS, SS, FF, SF in the file's numbering
DURATIONS = [480, 240, 960, 30, 1440, 90, 2400, 600, 0, 120, 300, 720]


class Task:
    def __init__(self, uid, outline, name):
        self.uid = uid
        self.outline = outline
        self.name = name
        self.children = []
        self.duration = 0
        self.manual = False
        self.preds = []  # (pred, type, fmt, value)
        self.start = None
        self.finish = None
        # The project's calendar unless the task names one of its own (CalendarUID).
        self.calendar = SITE
        self.calendar_uid = -1


def linked_start(pred, succ, ftype, fmt, value):
    """The start that one link allows; None when it binds nothing."""
    if fmt == 19:
        span = (pred.finish - pred.start).total_seconds()
        offset = math.trunc(value * 0.01 * span)
    else:
        minutes = lag_minutes(fmt, value)
        if minutes is None:
            return None
        offset = minutes * 60
    from_finish = ftype in (1, 0)
    base = pred.finish if from_finish else pred.start
    calendar = succ.calendar
    if fmt in WORKING_FORMATS and offset > 0:
        moved = to_dt(calendar.add_minutes(*from_dt(base), minutes))
    elif fmt in WORKING_FORMATS and offset < 0:
        moved = to_dt(calendar.subtract_minutes(*from_dt(base), -minutes))
    else:
        moved = base + dt.timedelta(seconds=offset)
    if ftype in (1, 3):
        return moved
    if succ.duration <= 0:
        return None
    return to_dt(calendar.subtract_minutes(*from_dt(moved), succ.duration))


def schedule(task):
    if task.manual:
        return
    date = None
    for pred, ftype, fmt, value in task.preds:
        allowed = linked_start(pred, task, ftype, fmt, value)
        if allowed is not None and (date is None or allowed > date):
            date = allowed
    if date is None:
        date = task.start
    calendar = task.calendar
    start = calendar.work_start(*from_dt(date), task.duration)
    task.start = to_dt(start)
    task.finish = to_dt(calendar.add_minutes(*start, task.duration)) if task.duration else task.start


def roll_up(task):
    if not task.children:
        return task.start, task.finish
    spans = [roll_up(child) for child in task.children]
    task.start = min(s for s, _ in spans)
    task.finish = max(f for _, f in spans)
    return task.start, task.finish


def build():
    root = Task(0, "0", "Site Plan")
    tasks = []
    uid = 1
    leaves = []
    for phase in range(1, 11):
        summary = Task(uid, str(phase), "Phase %d" % phase)
        uid += 1
        root.children.append(summary)
        tasks.append(summary)
        for index in range(1, 19):
            task = Task(uid, "%d.%d" % (phase, index), "Work %d.%d" % (phase, index))
            uid += 1
            summary.children.append(task)
            tasks.append(task)
            if index == 18:
                task.name = "Section %d.18" % phase
                # A summary task on the base calendar: its child task without a calendar of
                # its own still plans on the project's.
                if phase % 3 == 1:
                    task.calendar = STANDARD
                    task.calendar_uid = 1
                child = Task(uid, "%d.18.1" % phase, "Work %d.18.1" % phase)
                uid += 1
                task.children.append(child)
                tasks.append(child)
                leaves.append(child)
            else:
                leaves.append(task)
    counter = 0
    for n, task in enumerate(leaves):
        task.duration = DURATIONS[n % len(DURATIONS)]
        # Some tasks plan on the base calendar: five days of 08:00-12:00 and 13:00-17:00,
        # without the site's break and working Sunday.
        if n % 9 == 4:
            task.calendar = STANDARD
            task.calendar_uid = 1
        if n % 47 == 5:
            task.manual = True
            task.duration = 480
            task.start = dt.datetime(2024, 2, 6, 8, 0) + dt.timedelta(days=n)
            task.finish = task.start + dt.timedelta(hours=8)
            continue
        if n == 0 or n % 31 == 0:
            task.start = dt.datetime(2024, 1, 8, 7, 0) + dt.timedelta(days=n // 2)
            continue
        choices = [leaves[n - 1]] + ([leaves[n - 3]] if n >= 3 and n % 3 == 0 else [])
        for pred in choices:
            ftype = TYPES[counter % len(TYPES)]
            fmt, value = LAGS[counter % len(LAGS)]
            counter += 1
            if ftype in (0, 2) and task.duration == 0:
                ftype = 1
            task.preds.append((pred, ftype, fmt, value))
        # A task linked only in elapsed days gets a plain link in working days as well.
        if all(fmt == 8 for _, _, fmt, _ in task.preds):
            task.preds.append((leaves[n - 2], 1, 7, 0))
        # A lag in working hours that is no whole tenth of an hour.
        if n == 100:
            pred, ftype, _, _ = task.preds[0]
            task.preds[0] = (pred, ftype, 5, 750)
        # A start of its own, which a binding link replaces.
        task.start = dt.datetime(2024, 1, 8, 7, 0)
    for task in leaves:
        schedule(task)
    roll_up(root)
    return root, tasks


def write(root, tasks, out):
    w = out.write
    w('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n')
    w('<Project xmlns="http://schemas.microsoft.com/project">\n')
    w('  <SaveVersion>14</SaveVersion>\n  <Name>Site Plan.xml</Name>\n')
    w('  <Author>Planning Office</Author>\n  <CalendarUID>2</CalendarUID>\n')
    w('  <MinutesPerDay>%d</MinutesPerDay>\n  <MinutesPerWeek>%d</MinutesPerWeek>\n'
      % (MINUTES_PER_DAY, MINUTES_PER_WEEK))
    w('  <DaysPerMonth>%d</DaysPerMonth>\n' % DAYS_PER_MONTH)
    w('  <ExtendedAttributes>\n    <ExtendedAttribute>\n      <FieldID>188743731</FieldID>\n'
      '      <FieldName>Text1</FieldName>\n      <Alias>Trade</Alias>\n'
      '    </ExtendedAttribute>\n  </ExtendedAttributes>\n')
    w('  <Calendars>\n')

    def week_day(day_type, spans):
        w('        <WeekDay>\n          <DayType>%d</DayType>\n' % day_type)
        w('          <DayWorking>%d</DayWorking>\n' % (1 if spans else 0))
        if spans:
            w('          <WorkingTimes>\n')
            for f, t in spans:
                w('            <WorkingTime><FromTime>%s</FromTime><ToTime>%s</ToTime>'
                  '</WorkingTime>\n' % (ms_text(f), ms_text(t)))
            w('          </WorkingTimes>\n')
        w('        </WeekDay>\n')

    def dated_day(first, last, spans):
        w('        <WeekDay>\n          <DayType>0</DayType>\n')
        w('          <DayWorking>%d</DayWorking>\n' % (1 if spans else 0))
        w('          <TimePeriod><FromDate>%sT00:00:00</FromDate><ToDate>%sT23:59:00</ToDate>'
          '</TimePeriod>\n' % (first.isoformat(), last.isoformat()))
        if spans:
            w('          <WorkingTimes>\n')
            for f, t in spans:
                w('            <WorkingTime><FromTime>%s</FromTime><ToTime>%s</ToTime>'
                  '</WorkingTime>\n' % (ms_text(f), ms_text(t)))
            w('          </WorkingTimes>\n')
        w('        </WeekDay>\n')

    # The file's day types: 1 Sunday, 2 Monday .. 7 Saturday.
    def day_type(index):
        return 1 if index == 6 else index + 2

    w('    <Calendar>\n      <UID>1</UID>\n      <Name>Standard</Name>\n'
      '      <IsBaseCalendar>1</IsBaseCalendar>\n      <BaseCalendarUID>-1</BaseCalendarUID>\n'
      '      <WeekDays>\n')
    for index in range(7):
        week_day(day_type(index), STANDARD_WEEK[index])
    dated_day(dt.date(2024, 5, 1), dt.date(2024, 5, 1), [])
    dated_day(dt.date(2024, 10, 3), dt.date(2024, 10, 3), [])
    dated_day(dt.date(2024, 12, 24), dt.date(2024, 12, 26), [])
    dated_day(dt.date(2025, 1, 1), dt.date(2025, 1, 1), [])
    w('      </WeekDays>\n    </Calendar>\n')
    w('    <Calendar>\n      <UID>2</UID>\n      <Name>Site</Name>\n'
      '      <IsBaseCalendar>0</IsBaseCalendar>\n      <BaseCalendarUID>1</BaseCalendarUID>\n'
      '      <WeekDays>\n')
    for index in range(7):
        if SITE_WEEK[index] != STANDARD_WEEK[index]:
            week_day(day_type(index), SITE_WEEK[index])
    dated_day(SITE_BREAK[0], SITE_BREAK[-1], [])
    dated_day(SITE_WORKING_SUNDAY, SITE_WORKING_SUNDAY, [(hm(8), hm(12))])
    w('      </WeekDays>\n    </Calendar>\n  </Calendars>\n')

    w('  <Tasks>\n')
    write_task(w, root, 0)
    for task in tasks:
        write_task(w, task, task.uid)
    w('  </Tasks>\n</Project>\n')


def ms_text(ms):
    return "%02d:%02d:00" % (ms // 3600000 % 24, ms // 60000 % 60)


def write_task(w, task, task_id):
    w('    <Task>\n      <UID>%d</UID>\n      <ID>%d</ID>\n' % (task.uid, task_id))
    w('      <Name>%s</Name>\n' % task.name)
    w('      <Manual>%d</Manual>\n' % (1 if task.manual else 0))
    w('      <WBS>%s</WBS>\n      <OutlineNumber>%s</OutlineNumber>\n'
      % (task.outline, task.outline))
    w('      <OutlineLevel>%d</OutlineLevel>\n' % (0 if task.outline == "0"
                                                   else task.outline.count(".") + 1))
    w('      <Start>%s</Start>\n      <Finish>%s</Finish>\n' % (iso(task.start), iso(task.finish)))
    w('      <Duration>%s</Duration>\n' % duration_text(task.duration))
    w('      <Milestone>%d</Milestone>\n' % (1 if task.duration == 0 and not task.children
                                              else 0))
    w('      <Summary>%d</Summary>\n' % (1 if task.children else 0))
    w('      <CalendarUID>%d</CalendarUID>\n' % task.calendar_uid)
    for pred, ftype, fmt, value in task.preds:
        w('      <PredecessorLink>\n        <PredecessorUID>%d</PredecessorUID>\n' % pred.uid)
        w('        <Type>%d</Type>\n        <CrossProject>0</CrossProject>\n' % ftype)
        w('        <LinkLag>%d</LinkLag>\n        <LagFormat>%d</LagFormat>\n'
          '      </PredecessorLink>\n' % (value, fmt))
    if task.uid % 5 == 1:
        w('      <ExtendedAttribute>\n        <FieldID>188743731</FieldID>\n'
          '        <Value>Trade %d</Value>\n      </ExtendedAttribute>\n' % (task.uid % 7))
    w('    </Task>\n')


if __name__ == "__main__":
    root, tasks = build()
    write(root, tasks, sys.stdout)
