// A folded panel that reads a Chinese sentence or pasted e-mail into a candidate record.
import { useId, useState } from 'react';
import { ChevronDown, Sparkles } from 'lucide-react';
import { translate } from '../../../messages';
import { MAX_CAPTURE_LENGTH, MAX_TITLE_LENGTH, parseQuickCapture, type QuickCaptureResult } from '../../capture';
import { captureSegments } from './captureSegments';

export interface QuickCapturePanelProps {
  timeZone: string;
  onApply: (result: QuickCaptureResult) => void;
  onPending: (pending: boolean) => void;
}

export function QuickCapturePanel({ timeZone, onApply, onPending }: QuickCapturePanelProps) {
  const [text, setText] = useState('');
  const [result, setResult] = useState<QuickCaptureResult | null>(null);
  const [title, setTitle] = useState('');
  const [failed, setFailed] = useState(false);
  const [acknowledged, setAcknowledged] = useState(false);
  const [applied, setApplied] = useState(false);
  const [composing, setComposing] = useState(false);
  const inputId = useId();
  const titleId = useId();

  const extract = () => {
    if (composing) return;
    try {
      const found = parseQuickCapture(text, { now: new Date().toISOString(), timeZone });
      setResult(found);
      setTitle(found.title);
      setFailed(false);
      onPending(true);
    } catch {
      setResult(null);
      setFailed(true);
    }
    setAcknowledged(false);
    setApplied(false);
  };
  const clear = () => {
    setText('');
    setResult(null);
    setFailed(false);
    setApplied(false);
    onPending(false);
  };
  const titleOk = title.trim() !== '' && title.length <= MAX_TITLE_LENGTH;
  const blocked = applied || !titleOk || (result !== null && result.issues.length > 0 && !acknowledged);
  const apply = () => {
    if (result === null || blocked || composing) return;
    onApply({ ...result, title });
    onPending(false);
    setApplied(true);
  };
  const compositionProps = { onCompositionStart: () => setComposing(true), onCompositionEnd: () => setComposing(false) };

  return (
    <details className="quick-capture disclosure">
      <summary>
        <Sparkles aria-hidden="true" size={16} /> {translate('capture.open')} <ChevronDown className="disclosure-chevron" aria-hidden="true" size={16} />
      </summary>
      <p className="muted">{translate('capture.help')}</p>
      <label htmlFor={inputId}>{translate('capture.input')}</label>
      <textarea
        id={inputId}
        rows={3}
        maxLength={MAX_CAPTURE_LENGTH}
        placeholder={translate('capture.placeholder')}
        value={text}
        {...compositionProps}
        onChange={(event) => {
          setText(event.target.value);
          setResult(null);
          setFailed(false);
          setApplied(false);
          onPending(event.target.value !== '');
        }}
      />
      <div className="capture-actions">
        <button type="button" disabled={text.trim() === ''} onClick={extract}>
          {translate('capture.extract')}
        </button>
        {text !== '' && (
          <button type="button" className="link-button" onClick={clear}>
            {translate('capture.clear')}
          </button>
        )}
      </div>
      {failed && (
        <p className="error-text" role="alert">
          {translate('capture.inputError')}
        </p>
      )}
      {result !== null && (
        <section className="capture-preview" aria-label={translate('capture.preview')}>
          <h3>{translate('capture.preview')}</h3>
          <p className="muted">{translate('capture.zone', { timeZone: result.timeZone })}</p>
          <label htmlFor={titleId}>{translate('record.title')}</label>
          <input
            id={titleId}
            aria-label={translate('capture.candidateTitle')}
            maxLength={MAX_TITLE_LENGTH}
            value={title}
            {...compositionProps}
            onChange={(event) => {
              setTitle(event.target.value);
              setApplied(false);
              onPending(true);
            }}
          />
          <p className="capture-when" data-testid="capture-when">
            {result.date !== null && result.time !== null
              ? translate('capture.timed', { date: result.date, time: result.time })
              : result.date !== null
                ? translate('capture.dateOnly', { date: result.date })
                : translate('capture.undated')}
          </p>
          {result.date !== null && result.time !== null && <p className="muted">{translate('capture.duration')}</p>}
          {result.reminderMinutes !== null && <p>{translate('editor.minutesBefore', { minutes: result.reminderMinutes })}</p>}
          {result.issues.length > 0 && (
            <div className="capture-issues" role="status">
              <strong>{translate('capture.uncertain')}</strong>
              <ul>
                {result.issues.map((issue) => (
                  <li key={issue} data-issue={issue}>
                    {translate(`capture.issue.${issue}`)}
                  </li>
                ))}
              </ul>
              <label className="check-line">
                <input type="checkbox" checked={acknowledged} onChange={(event) => setAcknowledged(event.target.checked)} />
                {translate('capture.acknowledge')}
              </label>
            </div>
          )}
          <details open className="capture-source">
            <summary>{translate('capture.source')}</summary>
            <p className="detail-text">
              {captureSegments(result.source, result.spans).map((segment, index) =>
                segment.mark === null ? (
                  <span key={index}>{segment.text}</span>
                ) : (
                  <mark key={index} className={segment.mark === 'uncertain' ? 'capture-uncertain' : 'capture-recognised'}>
                    {segment.text}
                  </mark>
                ),
              )}
            </p>
            <p className="muted">{translate('capture.private')}</p>
          </details>
          <button type="button" className="primary" disabled={blocked} onClick={apply}>
            {translate(applied ? 'capture.applied' : 'capture.apply')}
          </button>
        </section>
      )}
    </details>
  );
}
