#!/usr/bin/env python3
"""Writes tests/fixtures/rrule-oracle.json: a corpus of RFC 5545 rules on all-day and timed
series, with the starts python3-dateutil's rrule and zoneinfo give for them.

Rules run over naive local start times; local times become instants in the series zone
with these rules: a local time in a daylight-saving gap is dropped before BYSETPOS picks
and before COUNT counts; in a fold the earlier instant is taken, except for the series'
own start, which keeps its instant. So the rule is expanded without BYSETPOS, COUNT and
UNTIL, the gap times are dropped, and then BYSETPOS is applied per period, followed by
UNTIL, the last date and COUNT. Deterministic: the same seed gives the same file.
Usage: python3 tools/rrule-oracle/generate.py
"""
import json
import random
from datetime import date, datetime, timedelta, timezone
from pathlib import Path
from zoneinfo import ZoneInfo

from dateutil import rrule as du

ROOT = Path(__file__).resolve().parents[2]
TARGET = ROOT / 'tests' / 'fixtures' / 'rrule-oracle.json'
SEED = 5545
CASES = 300
MAX_STARTS = 40

FREQS = {'DAILY': du.DAILY, 'WEEKLY': du.WEEKLY, 'MONTHLY': du.MONTHLY, 'YEARLY': du.YEARLY}
CODES = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU']
DU_DAYS = [du.MO, du.TU, du.WE, du.TH, du.FR, du.SA, du.SU]
ZONES = ['Europe/Paris', 'America/New_York', 'Australia/Lord_Howe', 'America/Santiago', 'Pacific/Auckland',
         'Europe/London', 'America/Havana', 'Asia/Shanghai', 'UTC']
TIMES = ['02:30', '01:30', '00:00', '00:30', '09:00', '23:30', '02:15', '01:45', '12:00']
HORIZON_DAYS = {'DAILY': 200, 'WEEKLY': 730, 'MONTHLY': 1460, 'YEARLY': 2920}


def utc_text(moment):
    return moment.astimezone(timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ')


def compact(moment):
    return moment.astimezone(timezone.utc).strftime('%Y%m%dT%H%M%SZ')


def instant(naive, zone):
    """The earlier instant at which the zone reads the naive time; None in a gap."""
    aware = naive.replace(tzinfo=zone, fold=0)
    if aware.astimezone(timezone.utc).astimezone(zone).replace(tzinfo=None) != naive:
        return None
    return aware


def random_rule(rng):
    freq = rng.choice(list(FREQS))
    parts = [('FREQ', freq)]
    if rng.random() < 0.35:
        parts.append(('INTERVAL', str(rng.choice([2, 3]))))
    by_day = by_month_day = by_month = None
    if freq == 'WEEKLY' and rng.random() < 0.7:
        by_day = [(0, d) for d in sorted(rng.sample(range(7), rng.randint(1, 4)))]
    elif freq == 'MONTHLY':
        pick = rng.random()
        if pick < 0.45:
            by_day = [(rng.choice([0, 1, 2, 3, 4, -1, -2, 5, -5]), d) for d in sorted(rng.sample(range(7), rng.randint(1, 2)))]
        elif pick < 0.8:
            by_month_day = sorted(set(rng.sample([1, 15, 28, 29, 30, 31, -1, -2, -7, -31], rng.randint(1, 3))))
    elif freq == 'YEARLY':
        pick = rng.random()
        if pick < 0.3:
            by_month = sorted(rng.sample(range(1, 13), rng.randint(1, 3)))
            by_day = [(rng.choice([0, 1, 2, -1, 4]), rng.randrange(7))]
        elif pick < 0.5:
            by_day = [(rng.choice([1, 10, 20, 52, 53, -1, -53]), rng.randrange(7))]
        elif pick < 0.75:
            by_month = [2]
            by_month_day = [rng.choice([29, -1, 28])]
        elif pick < 0.85:
            by_month_day = [rng.choice([1, 31, -1])]
    elif freq == 'DAILY' and rng.random() < 0.3:
        by_month = sorted(rng.sample(range(1, 13), rng.randint(3, 8)))
    if freq in ('MONTHLY', 'YEARLY') and rng.random() < 0.25 and by_month is None and by_day is None and by_month_day is None:
        by_month = sorted(rng.sample(range(1, 13), rng.randint(2, 5))) if freq == 'YEARLY' else None
    if by_day is not None:
        parts.append(('BYDAY', ','.join((str(n) if n else '') + CODES[d] for n, d in by_day)))
    if by_month_day is not None:
        parts.append(('BYMONTHDAY', ','.join(map(str, by_month_day))))
    if by_month is not None:
        parts.append(('BYMONTH', ','.join(map(str, by_month))))
    set_pos = None
    if (by_day or by_month_day or by_month) and rng.random() < 0.3:
        set_pos = sorted(set(rng.sample([1, 2, 3, -1, -2], rng.randint(1, 2))))
        parts.append(('BYSETPOS', ','.join(map(str, set_pos))))
    wkst = None
    if freq == 'WEEKLY' and rng.random() < 0.4:
        wkst = rng.randrange(7)
        parts.append(('WKST', CODES[wkst]))
    return freq, parts, by_day, by_month_day, by_month, set_pos, wkst


def period_start(freq, day, wkst):
    if freq == 'WEEKLY':
        return day - timedelta(days=(day.weekday() - wkst) % 7)
    if freq == 'MONTHLY':
        return day.replace(day=1)
    if freq == 'YEARLY':
        return day.replace(month=1, day=1)
    return day


def period_index(freq, first, day, wkst):
    if freq == 'DAILY':
        return (day - first).days
    if freq == 'WEEKLY':
        return (period_start(freq, day, wkst) - period_start(freq, first, wkst)).days // 7
    if freq == 'MONTHLY':
        return (day.year - first.year) * 12 + day.month - first.month
    return day.year - first.year


def local_starts(rule, first_naive, end_naive):
    """The rule's naive local times without BYSETPOS, COUNT and UNTIL, the defaults of the first date made explicit."""
    freq, parts, by_day, by_month_day, by_month, _, wkst = rule
    interval = int(dict(parts).get('INTERVAL', '1'))
    weekdays = None if by_day is None else [DU_DAYS[d](n) if n else DU_DAYS[d] for n, d in by_day]
    month_days = by_month_day
    months = by_month
    if weekdays is None and month_days is None:
        if freq == 'WEEKLY':
            weekdays = [DU_DAYS[first_naive.weekday()]]
        elif freq == 'MONTHLY':
            month_days = [first_naive.day]
        elif freq == 'YEARLY':
            month_days = [first_naive.day]
            months = months or [first_naive.month]
    week_start = 0 if wkst is None else wkst
    start = datetime.combine(period_start(freq, first_naive.date(), week_start), first_naive.time())
    return list(du.rrule(FREQS[freq], dtstart=start, interval=interval, wkst=week_start, byweekday=weekdays,
                         bymonthday=month_days, bymonth=months, until=end_naive))


def expand(rule, first_naive, own_start, zone, last_date, count, until):
    """Starts of the series: (local date, instant or None for all-day)."""
    freq, _, _, _, _, set_pos, wkst = rule
    week_start = 0 if wkst is None else wkst
    end = datetime.combine(last_date + timedelta(days=400), first_naive.time())
    periods = {}
    order = []
    for naive in local_starts(rule, first_naive, end):
        if zone is None:
            moment = None
        elif naive == first_naive:
            moment = own_start
        else:
            moment = instant(naive, zone)
            if moment is None:
                continue
        key = period_index(freq, first_naive.date(), naive.date(), week_start)
        if key not in periods:
            periods[key] = []
            order.append(key)
        periods[key].append((naive.date(), moment))
    result = []
    for key in order:
        chosen = periods[key]
        if set_pos is not None:
            picks = sorted({p - 1 if p > 0 else len(chosen) + p for p in set_pos if -len(chosen) <= p <= len(chosen) and p != 0})
            chosen = [chosen[i] for i in picks]
        for day, moment in chosen:
            if day < first_naive.date():
                continue
            if day > last_date:
                return result
            if until is not None and (day > until if moment is None else moment > until):
                return result
            result.append((day, moment))
            if count is not None and len(result) == count:
                return result
    return result


def make_case(rng, index):
    rule = random_rule(rng)
    freq, parts = rule[0], rule[1]
    all_day = rng.random() < 0.2
    zone_name = None if all_day else rng.choice(ZONES)
    zone = None if all_day else ZoneInfo(zone_name)
    hour, minute = (0, 0) if all_day else map(int, rng.choice(TIMES).split(':'))
    seed_day = date(2025, 1, 1) + timedelta(days=rng.randrange(3 * 365))
    seed = datetime(seed_day.year, seed_day.month, seed_day.day, hour, minute)
    # The series starts on the rule's first local time on or after the seed day that exists.
    probe = [s for s in expand(rule, seed, None, None, seed_day + timedelta(days=800), None, None)
             if zone is None or instant(datetime.combine(s[0], seed.time()), zone) is not None]
    if not probe:
        return None
    first = datetime.combine(probe[0][0], seed.time())
    own = None
    if zone is not None:
        own = instant(first, zone)
        later = first.replace(tzinfo=zone, fold=1)
        if later.utcoffset() != own.utcoffset() and rng.random() < 0.5:
            own = later
    last_date = first.date() + timedelta(days=HORIZON_DAYS[freq])
    count = until = None
    pick = rng.random()
    if pick < 0.3:
        count = rng.randint(1, 30)
        parts = parts + [('COUNT', str(count))]
    elif pick < 0.5:
        span = timedelta(days=rng.randrange(1, HORIZON_DAYS[freq]))
        if zone is None:
            until = first.date() + span
            parts = parts + [('UNTIL', until.strftime('%Y%m%d'))]
        else:
            until = (own + span).astimezone(timezone.utc) + timedelta(seconds=rng.choice([0, -1, 3600]))
            if until < own:
                until = own
            parts = parts + [('UNTIL', compact(until))]
    starts = expand((freq, parts) + rule[2:], first, own, zone, last_date, count, until)
    if not starts or starts[0][0] != first.date():
        return None
    if len(starts) > MAX_STARTS:
        last_date = starts[MAX_STARTS - 1][0]
        starts = [s for s in starts if s[0] <= last_date]
    line = 'RRULE:' + ';'.join(f'{name}={value}' for name, value in parts)
    if zone is None:
        schedule = {'kind': 'allDay', 'startDate': first.date().isoformat(),
                    'endDateExclusive': (first.date() + timedelta(days=1)).isoformat()}
        expected = [day.isoformat() for day, _ in starts]
    else:
        schedule = {'kind': 'timed', 'start': utc_text(own), 'end': utc_text(own + timedelta(hours=1)), 'timeZone': zone_name}
        expected = [utc_text(moment) for _, moment in starts]
    return {'line': line, 'schedule': schedule, 'lastDate': last_date.isoformat(), 'starts': expected}


# Series that start on the later reading of a fold, and rules whose picks meet gaps.
FIXED = [
    ('RRULE:FREQ=DAILY;COUNT=5', 'Europe/Paris', datetime(2026, 10, 25, 2, 30), 1),
    ('RRULE:FREQ=WEEKLY;BYDAY=SU,MO;COUNT=6', 'America/New_York', datetime(2026, 11, 1, 1, 30), 1),
    ('RRULE:FREQ=MONTHLY;BYDAY=SU;BYSETPOS=-1;COUNT=6', 'Europe/London', datetime(2026, 10, 25, 1, 30), 1),
    ('RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU', 'Australia/Lord_Howe', datetime(2026, 4, 5, 1, 45), 1),
    ('RRULE:FREQ=MONTHLY;BYDAY=SU;BYSETPOS=-1', 'Europe/Paris', datetime(2026, 1, 25, 2, 30), 0),
    ('RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYSETPOS=-1', 'Europe/Paris', datetime(2025, 3, 30, 3, 30), 0),
    ('RRULE:FREQ=WEEKLY;BYDAY=SA,SU;BYSETPOS=2;COUNT=10', 'America/Santiago', datetime(2026, 8, 30, 0, 0), 0),
]


def parse_line(line):
    parts = [tuple(part.split('=')) for part in line[len('RRULE:'):].split(';')]
    values = dict(parts)
    by_day = None
    if 'BYDAY' in values:
        by_day = [(int(e[:-2]) if e[:-2] else 0, CODES.index(e[-2:])) for e in values['BYDAY'].split(',')]
    numbers = lambda name: None if name not in values else [int(v) for v in values[name].split(',')]
    wkst = CODES.index(values['WKST']) if 'WKST' in values else None
    rule_parts = [p for p in parts if p[0] not in ('COUNT', 'UNTIL')]
    rule = (values['FREQ'], rule_parts, by_day, numbers('BYMONTHDAY'), numbers('BYMONTH'), numbers('BYSETPOS'), wkst)
    return rule, (int(values['COUNT']) if 'COUNT' in values else None)


def fixed_case(line, zone_name, first, fold):
    zone = ZoneInfo(zone_name)
    rule, count = parse_line(line)
    own = first.replace(tzinfo=zone, fold=fold)
    last_date = first.date() + timedelta(days=HORIZON_DAYS[rule[0]])
    starts = expand(rule, first, own, zone, last_date, count, None)[:MAX_STARTS]
    last_date = min(last_date, starts[-1][0]) if len(starts) == MAX_STARTS else last_date
    schedule = {'kind': 'timed', 'start': utc_text(own), 'end': utc_text(own + timedelta(hours=1)), 'timeZone': zone_name}
    return {'line': line, 'schedule': schedule, 'lastDate': last_date.isoformat(),
            'starts': [utc_text(moment) for _, moment in starts]}


def main():
    rng = random.Random(SEED)
    cases = [fixed_case(*fixed) for fixed in FIXED]
    while len(cases) < CASES:
        case = make_case(rng, len(cases))
        if case is not None:
            cases.append(case)
    document = {
        'about': 'Starts of RFC 5545 rules by python3-dateutil and zoneinfo; written by tools/rrule-oracle/generate.py',
        'cases': cases,
    }
    TARGET.write_text(json.dumps(document, indent=None, separators=(',', ':')).replace('},{', '},\n{') + '\n')


if __name__ == '__main__':
    main()
