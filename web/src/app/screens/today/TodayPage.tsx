// The today screen: the selected date's week strip and agenda, today's open tasks in four
// groups and the most recent notes.
import { useMemo } from 'react';
import { ChevronLeft, ChevronRight, NotebookPen, Plus } from 'lucide-react';
import { formatDate, translate } from '../../../messages';
import { occurrencesByDay, todayDate, weekDays } from '../../../occurrences';
import { addDays } from '../../../time';
import { DayAnnotationsView } from '../layers/DayAnnotationsView';
import { DayItems } from '../days/DayItems';
import { EmptyState } from '../days/EmptyState';
import { RecordRow } from '../days/RecordRow';
import { GoogleInboundNotice, useGoogleRangeEvents, useGoogleStatusRefresh } from '../google/googleRange';
import { useScreenApp } from '../screenApp';
import { useViewDateStep } from '../calendar/useViewDateStep';
import { groupTodayTasks, recentNotes, todayTaskGroupNames } from './groupTodayTasks';

const ROWS_PER_GROUP = 4;
const RECENT_NOTES = 4;

export function TodayPage() {
  const { state, app } = useScreenApp();
  const { records, prefs, selectedDate } = state;
  const selectStep = useViewDateStep();
  const today = todayDate(prefs);
  const bucket = useMemo(() => occurrencesByDay(records, [selectedDate], prefs).get(selectedDate) ?? { items: [], error: false }, [records, prefs, selectedDate]);
  const groups = useMemo(() => groupTodayTasks(records, today, prefs.timeZone), [records, today, prefs.timeZone]);
  const notes = useMemo(() => recentNotes(records, RECENT_NOTES), [records]);
  const google = useGoogleRangeEvents(selectedDate, selectedDate);
  const googleItems = google.onDay(selectedDate);
  useGoogleStatusRefresh(bucket.items.map((item) => item.record));
  const week = weekDays(selectedDate, prefs);
  const taskTotal = todayTaskGroupNames.reduce((total, name) => total + groups[name].length, 0);
  const routeLink = (route: 'calendar' | 'tasks' | 'notes', label: string) => (
    <a
      className="link-button"
      href={`#/${route}`}
      onClick={(event) => {
        event.preventDefault();
        app.navigate(route);
      }}
    >
      {label}
    </a>
  );

  return (
    <div className="page today-page">
      <header className="page-heading">
        <p className="eyebrow">{formatDate(selectedDate, prefs, { year: 'numeric', month: 'long' })}</p>
        <h1>{formatDate(selectedDate, prefs)}</h1>
        <p className="muted">{translate('app.welcome')}</p>
      </header>
      <nav className="week-strip" aria-label={translate('calendar.thisWeek')}>
        <button type="button" className="icon-button" aria-label={translate('calendar.previousPeriod')} title={translate('calendar.previousPeriod')} onClick={() => selectStep(addDaysSafe(selectedDate, -7))}>
          <ChevronLeft size={18} aria-hidden="true" />
        </button>
        {week.map((date) => {
          const classes = ['week-day', date === selectedDate ? 'selected' : '', date === today ? 'is-today' : ''].filter((name) => name !== '');
          return (
            <button key={date} type="button" className={classes.join(' ')} aria-pressed={date === selectedDate} title={formatDate(date, prefs)} onClick={() => app.selectDate(date)}>
              <span className="week-day-name">{formatDate(date, prefs, { weekday: 'short' })}</span>
              <span className="week-day-number">{Number(date.slice(8))}</span>
              {date === today && <span className="today-marker" aria-hidden="true" />}
            </button>
          );
        })}
        <button type="button" className="icon-button" aria-label={translate('calendar.nextPeriod')} title={translate('calendar.nextPeriod')} onClick={() => selectStep(addDaysSafe(selectedDate, 7))}>
          <ChevronRight size={18} aria-hidden="true" />
        </button>
      </nav>
      {selectedDate !== today && (
        <button type="button" className="link-button return-today" onClick={() => app.selectDate(today)}>
          {translate('calendar.backToday')}
        </button>
      )}
      <section className="agenda-section" aria-labelledby="today-schedule-heading">
        <DayAnnotationsView date={selectedDate} options={prefs.calendarDisplay} />
        <div className="section-heading">
          <h2 id="today-schedule-heading">
            {translate('app.todaySchedule')} <span className="count">{bucket.items.length + googleItems.length}</span>
          </h2>
          {routeLink('calendar', translate('navigation.calendar'))}
        </div>
        <GoogleInboundNotice error={google.error} pending={google.pending} offline={google.offline} />
        {bucket.error ? (
          <p role="alert" className="error-text">
            {translate('errorCode.EXPANSION_LIMIT')}
          </p>
        ) : bucket.items.length + googleItems.length > 0 ? (
          <div className="record-list">
            <DayItems local={bucket.items} google={googleItems} />
          </div>
        ) : (
          <EmptyState title={translate('calendar.empty')} hint={translate('app.welcomeNote')} action={translate('calendar.addFirst')} onAction={() => app.create()} />
        )}
      </section>
      <div className="support-grid">
        <section className="support-section" aria-labelledby="today-tasks-heading">
          <div className="section-heading">
            <h2 id="today-tasks-heading">
              {translate('app.tasksOpen')} <span className="count">{taskTotal}</span>
            </h2>
            {routeLink('tasks', translate('app.viewAll'))}
          </div>
          {todayTaskGroupNames.map((name) => (
            <section key={name} className={`task-group task-group-${name}`}>
              <h3>
                {translate(`todayTasks.${name}`)} <span className="count">{groups[name].length}</span>
              </h3>
              {groups[name].length === 0 ? (
                <p className="help">{translate('todayTasks.empty')}</p>
              ) : (
                <div className="record-list">
                  {groups[name].slice(0, ROWS_PER_GROUP).map((task) => (
                    <RecordRow key={task.id} record={task} compact />
                  ))}
                </div>
              )}
            </section>
          ))}
          <button type="button" className="link-button" onClick={() => app.create('task')}>
            <Plus size={16} aria-hidden="true" />
            {translate('record.create')}
          </button>
        </section>
        <section className="support-section" aria-labelledby="today-notes-heading">
          <div className="section-heading">
            <h2 id="today-notes-heading">{translate('app.notesRecent')}</h2>
            {routeLink('notes', translate('app.viewAll'))}
          </div>
          {notes.length > 0 ? (
            <div className="record-list">
              {notes.map((note) => (
                <RecordRow key={note.id} record={note} compact />
              ))}
            </div>
          ) : (
            <div className="quiet-empty">
              <p>{translate('app.emptyNoteHint')}</p>
              <button type="button" className="link-button" onClick={() => app.create('note')}>
                <NotebookPen size={16} aria-hidden="true" />
                {translate('app.quickNote')}
              </button>
            </div>
          )}
        </section>
      </div>
    </div>
  );
}

/** The date moved by days, or null past the years the calendar can hold. */
function addDaysSafe(date: string, days: number): string | null {
  try {
    return addDays(date, days);
  } catch {
    return null;
  }
}
