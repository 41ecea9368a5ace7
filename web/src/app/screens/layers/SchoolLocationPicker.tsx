// The choice of French school locations: zones as checkboxes, the selected locations as
// removable buttons, and a search over academies and territories; at most sixteen.
import { useId, useState } from 'react';
import { X } from 'lucide-react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { schoolLocationName, schoolLocations, type SchoolLocation } from '../../../layers';
import { searchLocations, selectionFull, toggleLocation } from './schoolSelection';

const key = (name: string): string => `schoolHolidays.${name}`;

export interface SchoolLocationPickerProps {
  value: CalendarDisplay;
  onChange: (value: CalendarDisplay) => void;
  disabled?: boolean;
}

export function SchoolLocationPicker({ value, onChange, disabled = false }: SchoolLocationPickerProps) {
  const [query, setQuery] = useState('');
  const searchId = useId();
  const selected = value.schoolCalendarIds ?? [];
  const full = selectionFull(selected);
  const toggle = (id: string) => onChange({ ...value, schoolCalendarIds: toggleLocation(selected, id) });
  const found = searchLocations(query);

  const checkbox = (location: SchoolLocation, withLabel: boolean) => {
    const checked = selected.includes(location.id);
    return (
      <label key={location.id} className="check-line">
        <input type="checkbox" checked={checked} disabled={disabled || (full && !checked)} onChange={() => toggle(location.id)} />
        <span>{schoolLocationName(location.id)}</span>
        {withLabel && (
          <small className="muted" lang="fr">
            {location.label}
          </small>
        )}
      </label>
    );
  };

  return (
    <div className="school-location-picker">
      <p className="help">{translate(key('hint'))}</p>
      <fieldset className="school-zones">
        <legend>{translate(key('zones'))}</legend>
        {schoolLocations.filter((location) => location.kind === 'zone').map((location) => checkbox(location, false))}
      </fieldset>
      {selected.length > 0 ? (
        <div role="group" className="selected-locations" aria-label={translate(key('selected_other'), { count: selected.length })}>
          {selected.map((id) => {
            const name = schoolLocationName(id);
            return (
              <button key={id} type="button" className="chip" disabled={disabled} aria-label={translate(key('remove'), { name })} onClick={() => toggle(id)}>
                {name}
                <X size={14} aria-hidden="true" />
              </button>
            );
          })}
        </div>
      ) : (
        <p className="help empty-hint">{translate(key('selectPrompt'))}</p>
      )}
      {full && (
        <p role="status" className="warning-text">
          {translate(key('limit'))}
        </p>
      )}
      <details className="more-locations">
        <summary>{translate(key('moreLocations'))}</summary>
        <label className="field" htmlFor={searchId}>
          <span>{translate(key('search'))}</span>
        </label>
        <input id={searchId} type="search" value={query} placeholder={translate(key('searchHint'))} onChange={(event) => setQuery(event.target.value)} />
        {found.academies.length > 0 && (
          <fieldset>
            <legend>{translate(key('academies'))}</legend>
            {found.academies.map((location) => checkbox(location, true))}
          </fieldset>
        )}
        {found.territories.length > 0 && (
          <fieldset>
            <legend>{translate(key('territories'))}</legend>
            {found.territories.map((location) => checkbox(location, true))}
          </fieldset>
        )}
        {found.academies.length === 0 && found.territories.length === 0 && (
          <p role="status" className="help">
            {translate(key('noneFound'))}
          </p>
        )}
      </details>
    </div>
  );
}
