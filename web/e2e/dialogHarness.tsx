// Two nested modal dialogs for the dialog flows: an outer one that opens an inner one, an owner
// that can refuse to close, and controls to close either dialog first.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { ModalDialog } from '../src/app/dialogs/ModalDialog';

export interface DialogControls {
  refuse(refuse: boolean): void;
  close(which: 'outer' | 'inner'): void;
}

export function mount(): DialogControls {
  const controls = {} as DialogControls;
  function Page() {
    const [outer, setOuter] = useState(false);
    const [inner, setInner] = useState(false);
    const [refusing, setRefusing] = useState(false);
    controls.refuse = (value) => flushSync(() => setRefusing(value));
    controls.close = (which) => flushSync(() => (which === 'outer' ? setOuter(false) : setInner(false)));
    return (
      <div style={{ height: '3000px' }}>
        <button type="button" id="opener" onClick={() => setOuter(true)}>
          open
        </button>
        <input id="behind" aria-label="behind" />
        {outer && (
          <ModalDialog title="Outer" onClose={() => (refusing ? undefined : setOuter(false))}>
            <div className="dialog-body">
              <input id="outer-field" aria-label="field" />
              <button type="button" id="open-inner" onClick={() => setInner(true)}>
                inner
              </button>
            </div>
          </ModalDialog>
        )}
        {inner && (
          <ModalDialog title="Inner" onClose={() => setInner(false)}>
            <button type="button" id="inner-button">
              ok
            </button>
          </ModalDialog>
        )}
      </div>
    );
  }
  const container = document.createElement('div');
  document.body.append(container);
  flushSync(() => createRoot(container).render(<Page />));
  return controls;
}
