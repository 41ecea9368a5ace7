// The switches of the calendar layers, with their options: Chinese working days, the French
// region and the school locations.
import { useId } from 'react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { layerKinds, layerTitle, type LayerKind } from './layerKinds';
import { SchoolLocationPicker } from './SchoolLocationPicker';

export interface LayerSwitchesProps {
  value: CalendarDisplay;
  onChange: (value: CalendarDisplay) => void;
  disabled?: boolean;
}

export function LayerSwitches({ value, onChange, disabled = false }: LayerSwitchesProps) {
  const regionId = useId();
  const flip = (layer: LayerKind) => onChange({ ...value, [layer]: value[layer] !== true });
  return (
    <fieldset className="layer-switches" disabled={disabled}>
      <legend>{translate('calendarLayers.title')}</legend>
      <p className="help">{translate('calendarLayers.hint')}</p>
      {layerKinds.map((layer) => (
        <label key={layer} className="switch-line">
          <input type="checkbox" role="switch" checked={value[layer] === true} onChange={() => flip(layer)} />
          <span className="layer-symbol" aria-hidden="true">
            {translate(`calendarLayers.symbol_${layer}`)}
          </span>
          <span>{layerTitle(layer)}</span>
        </label>
      ))}
      {value.china && (
        <label className="check-line">
          <input type="checkbox" checked={value.chinaWorkdays} onChange={() => onChange({ ...value, chinaWorkdays: !value.chinaWorkdays })} />
          <span>{translate('calendarLayers.workdays')}</span>
        </label>
      )}
      {value.france && (
        <div className="field">
          <label htmlFor={regionId}>{translate('calendarLayers.region')}</label>
          <select
            id={regionId}
            value={value.franceRegion}
            onChange={(event) => onChange({ ...value, franceRegion: event.target.value === 'alsace-moselle' ? 'alsace-moselle' : 'metropole' })}
          >
            <option value="metropole">{translate('calendarLayers.metropole')}</option>
            <option value="alsace-moselle">{translate('calendarLayers.alsace')}</option>
          </select>
          <p className="help">{translate('calendarLayers.alsaceHint')}</p>
        </div>
      )}
      {value.franceSchool === true && <SchoolLocationPicker value={value} onChange={onChange} disabled={disabled} />}
    </fieldset>
  );
}
