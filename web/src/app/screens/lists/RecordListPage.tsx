// The notes, tasks, search and trash routes: the workspace's records filtered, newest first,
// 100 at a time.
import '../screens.css';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { CircleCheck, FunnelX, NotebookPen, Search, SearchX, Trash2, X } from 'lucide-react';
import { translate } from '../../../messages';
import { searchRecords, type RecordKind } from '../../../record';
import type { AppController } from '../../controller/appController';
import { recordKinds } from '../../controller/routes';
import { useApp } from '../../controller/useApp';
import { useListFilters } from '../../continuity/continuityHooks';
import type { KindChoice, ListMode, StatusChoice } from '../../continuity/listFilters';
import { EmptyState } from '../days/EmptyState';
import { filtersSet, LIST_PAGE_SIZE, listSearchQuery, searchIdle, tagChoices } from './listQuery';
import { RecordRow } from '../days/RecordRow';

const hints: Readonly<{ [K in ListMode]: string }> = {
  search: 'searchPage.hint',
  trash: 'app.emptyTrashHint',
  notes: 'app.emptyNoteHint',
  tasks: 'app.emptyTaskHint',
};

export function RecordListPage({ mode, controller }: { mode: ListMode; controller: AppController }) {
  const { state, app } = useApp(controller);
  const filters = useListFilters(mode, controller);
  const [limit, setLimit] = useState(LIST_PAGE_SIZE);
  const [composing, setComposing] = useState(false);
  const searchRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (mode === 'search') searchRef.current?.focus();
  }, [mode]);

  const values = { query: filters.query, kind: filters.kind, tag: filters.tag, status: filters.status };
  const matches = useMemo(
    () => searchRecords(state.records, listSearchQuery(mode, values)),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [state.records, mode, values.query, values.kind, values.tag, values.status],
  );
  const tags = useMemo(() => tagChoices(state.records), [state.records]);
  const idle = searchIdle(mode, values);
  const setQuery = (query: string) => {
    filters.setQuery(query);
    setLimit(LIST_PAGE_SIZE);
  };
  const clearFilters = () => {
    filters.setKind('all');
    filters.setTag('');
    filters.setStatus('active');
    setLimit(LIST_PAGE_SIZE);
  };
  const empty = emptyState(mode, idle, () => app.create(mode === 'notes' ? 'note' : 'task'), () => {
    clearFilters();
    setQuery('');
  });

  return (
    <div className={`page records-page ${mode}-page`}>
      <header className="page-heading">
        <h1>{translate(`navigation.${mode}`)}</h1>
        <p className="muted">{translate(hints[mode])}</p>
      </header>
      {mode === 'search' && (
        <div className="field search-field">
          <label htmlFor="record-search">{translate('searchPage.label')}</label>
          <div className="search-input">
            <Search aria-hidden="true" size={18} />
            <input
              id="record-search"
              ref={searchRef}
              type="search"
              placeholder={translate('searchPage.placeholder')}
              value={filters.query}
              onChange={(event) => setQuery(event.target.value)}
              onCompositionStart={() => setComposing(true)}
              onCompositionEnd={() => setComposing(false)}
              onKeyDown={(event) => {
                if (event.key === 'Escape' && !composing && !event.nativeEvent.isComposing) {
                  event.preventDefault();
                  setQuery('');
                }
              }}
            />
            {filters.query !== '' && (
              <button type="button" className="icon-button" aria-label={translate('searchPage.clearQuery')} title={translate('searchPage.clearQuery')} onClick={() => setQuery('')}>
                <X aria-hidden="true" size={16} />
              </button>
            )}
          </div>
        </div>
      )}
      {mode !== 'trash' && (
        <div className="filters">
          {mode === 'search' && (
            <label>
              {translate('searchPage.type')}
              <select value={filters.kind} onChange={(event) => filters.setKind(event.target.value as KindChoice)}>
                <option value="all">{translate('common.all')}</option>
                {recordKinds.map((kind: RecordKind) => (
                  <option key={kind} value={kind}>
                    {translate(`record.${kind}`)}
                  </option>
                ))}
              </select>
            </label>
          )}
          <label>
            {translate('searchPage.status')}
            <select value={filters.status} onChange={(event) => filters.setStatus(event.target.value as StatusChoice)}>
              <option value="active">{translate('searchPage.active')}</option>
              {mode !== 'notes' && <option value="completed">{translate('searchPage.completed')}</option>}
              <option value="archived">{translate('searchPage.archived')}</option>
              <option value="all">{translate('searchPage.allStatus')}</option>
            </select>
          </label>
          <label>
            {translate('searchPage.tag')}
            <select value={filters.tag} onChange={(event) => filters.setTag(event.target.value)}>
              <option value="">{translate('searchPage.allTags')}</option>
              {tags.map((tag) => (
                <option key={tag} value={tag}>
                  {tag}
                </option>
              ))}
            </select>
          </label>
          {filtersSet(values) && (
            <button type="button" className="link-button" onClick={clearFilters}>
              {translate('searchPage.clearFilters')}
            </button>
          )}
        </div>
      )}
      {!(idle && matches.length === 0) && (
        <div className="count-line">
          <h2 data-testid="record-count">{translate(mode === 'search' ? 'searchPage.results_other' : 'record.count_other', { count: matches.length })}</h2>
          {mode === 'search' && <p className="muted small">{translate('searchPage.localHint')}</p>}
        </div>
      )}
      {matches.length > 0 && (
        <div className="record-list">
          {matches.slice(0, limit).map((record) => (
            <RecordRow key={record.id} record={record} />
          ))}
        </div>
      )}
      {matches.length === 0 && empty}
      {matches.length > limit && (
        <button type="button" className="load-more" onClick={() => setLimit((current) => current + LIST_PAGE_SIZE)}>
          {translate('calendar.more_other', { count: matches.length - limit })}
        </button>
      )}
    </div>
  );
}

function emptyState(mode: ListMode, idle: boolean, create: () => void, clear: () => void): ReactNode {
  const size = 30;
  if (mode === 'search' && idle) return <EmptyState title={translate('searchPage.idle')} hint={translate('searchPage.idleHint')} icon={<Search size={size} aria-hidden="true" />} />;
  if (mode === 'search') {
    return (
      <EmptyState
        title={translate('searchPage.empty')}
        hint={translate('searchPage.emptyHint')}
        icon={<SearchX size={size} aria-hidden="true" />}
        action={translate('searchPage.clearFilters')}
        actionIcon={<FunnelX aria-hidden="true" size={18} />}
        onAction={clear}
      />
    );
  }
  if (mode === 'trash') return <EmptyState title={translate('app.emptyTrash')} hint={translate('app.emptyTrashHint')} icon={<Trash2 size={size} aria-hidden="true" />} />;
  const note = mode === 'notes';
  return (
    <EmptyState
      title={translate(note ? 'app.emptyNote' : 'app.emptyTask')}
      hint={translate(note ? 'app.emptyNoteHint' : 'app.emptyTaskHint')}
      icon={note ? <NotebookPen size={size} aria-hidden="true" /> : <CircleCheck size={size} aria-hidden="true" />}
      action={translate('record.create')}
      onAction={create}
    />
  );
}
