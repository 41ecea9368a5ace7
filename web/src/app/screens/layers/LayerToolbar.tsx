// The layer chips above the calendars, their options dialog with the sources, the school
// legend and coverage notice, and the notices of years a switched-on layer has no data for.
import { useState } from 'react';
import { Check, SlidersHorizontal } from 'lucide-react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { currentSchoolDayMarks, layerGaps } from '../../../layers/pageLayers';
import { schoolLocationNames } from '../../../layers';
import { preferencesBaseline } from '../../controller/localChanges';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { useScreenApp } from '../screenApp';
import { layerKinds, layerTitle, type LayerKind } from './layerKinds';
import { LayerSources } from './LayerSources';
import { LayerSwitches } from './LayerSwitches';
import { useLayerStores } from './useLayerStores';

const key = (name: string): string => `calendarLayers.${name}`;

export function LayerToolbar({ years }: { years: readonly number[] }) {
  useLayerStores();
  const { state, app } = useScreenApp();
  const [dialogOpen, setDialogOpen] = useState(false);
  const [sourcesOpen, setSourcesOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const [pending, setPending] = useState<CalendarDisplay | null>(null);
  const shown = pending ?? state.prefs.calendarDisplay;
  const selected = shown.schoolCalendarIds ?? [];
  const schoolOn = shown.franceSchool === true;
  const missing = schoolOn ? currentSchoolDayMarks(state.selectedDate, selected).missingCoverage : [];

  const save = (value: CalendarDisplay) => {
    setSaving(true);
    setFailed(false);
    setPending(value);
    const baseline = preferencesBaseline(state.snapshot?.settings ?? null);
    app
      .savePreferences({ ...state.prefs, calendarDisplay: value }, baseline)
      .catch(() => setFailed(true))
      .finally(() => {
        setSaving(false);
        setPending(null);
      });
  };
  const flip = (layer: LayerKind) => {
    const value = { ...shown, [layer]: shown[layer] !== true };
    save(value);
    if (layer === 'franceSchool' && value.franceSchool === true && selected.length === 0) setDialogOpen(true);
  };
  const openDialog = (withSources: boolean) => {
    setSourcesOpen(withSources);
    setDialogOpen(true);
  };
  const enabled = layerKinds.filter((layer) => shown[layer] === true);
  const summary = enabled.length === 0 ? translate(key('noneEnabled')) : enabled.map(layerTitle).join(' · ');
  const distinctYears = [...new Set(years)];
  const failureBanner = failed && (
    <p className="error-banner" role="alert">
      {translate(key('saveFailed'))}
    </p>
  );

  return (
    <div className="layer-toolbar">
      <div className="layer-chips-row">
        <div role="group" className="layer-chips" aria-label={translate(key('title'))}>
          <span className="layer-chips-label">{translate(key('multipleLayers'))}</span>
          {layerKinds.map((layer) => {
            const on = shown[layer] === true;
            return (
              <button key={layer} type="button" className={on ? 'layer-chip on' : 'layer-chip'} aria-pressed={on} disabled={saving || state.busy} onClick={() => flip(layer)}>
                <span className="layer-symbol" aria-hidden="true">
                  {translate(`calendarLayers.symbol_${layer}`)}
                </span>
                <span>{layerTitle(layer)}</span>
                {on && <Check size={14} aria-hidden="true" />}
              </button>
            );
          })}
        </div>
        <button type="button" className="secondary layer-details" aria-haspopup="dialog" onClick={() => openDialog(false)}>
          <SlidersHorizontal size={16} aria-hidden="true" />
          {translate(key('details'))}
          <span className="count-badge">{enabled.length}</span>
        </button>
      </div>
      <p className="layer-summary">
        {summary}
        {schoolOn && selected.length > 0 && ` · ${schoolLocationNames(selected)}`}
      </p>
      {schoolOn && (selected.length > 0 ? <p className="help school-legend">{translate('schoolHolidays.legend')}</p> : <p className="help empty-hint">{translate('schoolHolidays.selectPrompt')}</p>)}
      {missing.length > 0 && (
        <p className="warning-text" role="status">
          {translate('schoolHolidays.missing', { date: state.selectedDate, names: schoolLocationNames(missing) })}
        </p>
      )}
      {!dialogOpen && failureBanner}
      {distinctYears.flatMap((year) =>
        layerGaps(year, shown).map((gap) => (
          <div key={`${year}/${gap}`} className="notice layer-gap">
            <span>{translate(key(gap), { year })}</span>
            <button type="button" className="link-button" onClick={() => openDialog(true)}>
              {translate(key('coverageAction'))}
            </button>
          </div>
        )),
      )}
      {dialogOpen && (
        <ModalDialog title={translate(key('title'))} onClose={() => setDialogOpen(false)} className="layer-dialog">
          <div className="dialog-body">
            <LayerSwitches value={shown} onChange={save} disabled={saving} />
            {failureBanner}
            <details open={sourcesOpen} onToggle={(event) => setSourcesOpen(event.currentTarget.open)}>
              <summary>{translate(key('sourcesTitle'))}</summary>
              <LayerSources selectedIds={selected} />
            </details>
          </div>
          <footer className="dialog-actions">
            <button type="button" className="secondary" onClick={() => setDialogOpen(false)}>
              {translate('common.close')}
            </button>
          </footer>
        </ModalDialog>
      )}
    </div>
  );
}
