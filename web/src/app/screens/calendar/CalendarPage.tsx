// The calendar screen: period navigation, the layer toolbar and the month, week or agenda
// view, with the day dialog and the school-details dialog.
import { useContext, useEffect, useMemo, useRef, useState } from 'react';
import { ChevronLeft, ChevronRight, Plus } from 'lucide-react';
import { formatDate, translate } from '../../../messages';
import { monthGridDays, occurrencesByDay, todayDate, weekDays } from '../../../occurrences';
import { useCalendarView, type CalendarViewName } from '../../continuity/continuityHooks';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { ReminderNotice } from '../days/ReminderNotice';
import { GoogleInboundNotice, useGoogleRangeEvents, useGoogleStatusRefresh } from '../google/googleRange';
import { LayerToolbar } from '../layers/LayerToolbar';
import { SchoolDayDetails } from '../layers/SchoolDayDetails';
import { useLayerStores } from '../layers/useLayerStores';
import { ScreenController, useScreenApp } from '../screenApp';
import { emptyBucket, type CalendarDay } from './CalendarDay';
import { DayDialog } from './DayDialog';
import { MonthGrid } from './MonthGrid';
import { stepPeriod } from './periodStep';
import { SelectedDayList } from './SelectedDayList';
import { useMonthNavHeight } from './useMonthNavHeight';
import { useViewDateStep } from './useViewDateStep';
import { WeekGrid } from './WeekGrid';

const views: readonly CalendarViewName[] = ['month', 'week', 'agenda'];

function datesOnScreen(view: CalendarViewName, date: string, weekStartsOn: number): string[] {
  if (view === 'month') return monthGridDays(date, { weekStartsOn });
  if (view === 'week') return weekDays(date, { weekStartsOn });
  return [date];
}

export function CalendarPage() {
  const { state, app } = useScreenApp();
  const [view, setView] = useCalendarView(useContext(ScreenController));
  useLayerStores();
  const { records, prefs, selectedDate } = state;
  const selectStep = useViewDateStep();
  const [dialogDate, setDialogDate] = useState<string | null>(null);
  const [schoolDate, setSchoolDate] = useState<string | null>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  useMonthNavHeight(view === 'month', pageRef);

  const today = todayDate(prefs);
  const dates = useMemo(() => datesOnScreen(view, selectedDate, prefs.weekStartsOn), [view, selectedDate, prefs.weekStartsOn]);
  const buckets = useMemo(() => occurrencesByDay(records, dates, prefs), [records, prefs, dates]);
  const google = useGoogleRangeEvents(dates[0], dates[dates.length - 1]);
  const days: CalendarDay[] = dates.map((date) => ({ date, bucket: buckets.get(date) ?? emptyBucket, google: google.onDay(date) }));
  const selectedDay = days.find((day) => day.date === selectedDate) ?? { date: selectedDate, bucket: emptyBucket, google: [] };
  useGoogleStatusRefresh(selectedDay.bucket.items.map((item) => item.record));

  // A day asked for by an activation opens its dialog once; the request is then cleared.
  const { dayRequest } = state;
  const [seenRequest, setSeenRequest] = useState<string | null>(null);
  if (dayRequest !== seenRequest) {
    setSeenRequest(dayRequest);
    if (dayRequest !== null) setDialogDate(dayRequest);
  }
  useEffect(() => {
    if (dayRequest !== null) app.consumeDayRequest();
  }, [dayRequest, app]);

  const years = dates.map((date) => Number(date.slice(0, 4)));
  const step = (direction: 1 | -1) => {
    let next: string | null;
    try {
      next = stepPeriod(selectedDate, view, direction);
    } catch {
      next = null;
    }
    selectStep(next);
  };

  return (
    <div ref={pageRef} className={view === 'month' ? 'page calendar-page calendar-month-page month-page' : 'page calendar-page'}>
      <header className="page-heading">
        <h1>{translate('navigation.calendar')}</h1>
        <p className="muted">{translate('calendar.dateHint')}</p>
      </header>
      <ReminderNotice />
      <div className="calendar-toolbar">
        <div className="period" role="group" aria-label={formatDate(selectedDate, prefs, { year: 'numeric', month: 'long' })}>
          <button type="button" className="icon-button" aria-label={translate('calendar.previousPeriod')} title={translate('calendar.previousPeriod')} onClick={() => step(-1)}>
            <ChevronLeft size={18} aria-hidden="true" />
          </button>
          <h2 className="period-title">{formatDate(selectedDate, prefs, { year: 'numeric', month: 'long' })}</h2>
          <button type="button" className="icon-button" aria-label={translate('calendar.nextPeriod')} title={translate('calendar.nextPeriod')} onClick={() => step(1)}>
            <ChevronRight size={18} aria-hidden="true" />
          </button>
          <button type="button" className="small today-button" onClick={() => app.selectDate(today)}>
            {translate('navigation.today')}
          </button>
          {view === 'month' && (
            <button type="button" className="primary icon-button month-create" aria-label={translate('record.create')} title={translate('record.create')} onClick={() => app.create()}>
              <Plus size={18} aria-hidden="true" />
            </button>
          )}
        </div>
        <div className="segmented view-switch" role="group" aria-label={translate('navigation.calendar')}>
          {views.map((name) => (
            <button key={name} type="button" className={name === view ? 'active' : ''} aria-pressed={name === view} onClick={() => setView(name)}>
              {translate(`calendar.${name}`)}
            </button>
          ))}
        </div>
      </div>
      <GoogleInboundNotice error={google.error} pending={google.pending} offline={google.offline} />
      <LayerToolbar years={years} />
      {view === 'agenda' && <AgendaDateField date={selectedDate} onDate={selectStep} />}
      {view === 'agenda' && <SelectedDayList day={selectedDay} />}
      {view === 'month' && <MonthGrid days={days} today={today} onOpenDay={setDialogDate} />}
      {view === 'week' && <WeekGrid days={days} today={today} onAgenda={() => setView('agenda')} onSchoolDetails={setSchoolDate} />}
      {view !== 'month' && (
        <section className="mobile-calendar-list" aria-label={formatDate(selectedDate, prefs)}>
          <h2>{formatDate(selectedDate, prefs)}</h2>
          <SelectedDayList day={selectedDay} compactEmpty />
        </section>
      )}
      {dialogDate !== null && <DayDialog date={dialogDate} days={days} onClose={() => setDialogDate(null)} />}
      {schoolDate !== null && (
        <ModalDialog title={translate('schoolHolidays.details')} onClose={() => setSchoolDate(null)} className="school-details-dialog">
          <div className="dialog-body">
            <SchoolDayDetails date={schoolDate} options={prefs.calendarDisplay} showEmpty />
          </div>
        </ModalDialog>
      )}
    </div>
  );
}

function AgendaDateField({ date, onDate }: { date: string; onDate: (date: string | null) => boolean }) {
  return (
    <label className="field date-jump">
      <span>{translate('calendar.date')}</span>
      <input
        type="date"
        value={date}
        onChange={(event) => {
          if (event.target.value !== '') onDate(event.target.value);
        }}
      />
    </label>
  );
}
