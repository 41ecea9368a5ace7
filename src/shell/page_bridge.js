// Installed by the host into its page before any page script runs: the in-shell flag, the
// command transport and the registry of host event listeners.
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.tessavorin;
  const listeners = new Map();
  let nextListener = 1;

  const invoke = (command, args) =>
    channel.postMessage(JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args })).then(
      (text) => {
        const envelope = JSON.parse(text);
        if (Object.prototype.hasOwnProperty.call(envelope, 'ok')) return envelope.ok;
        throw envelope.err;
      },
    );

  const shell = Object.freeze({
    inShell: true,
    invoke,
    addListener(event, handler) {
      const id = nextListener++;
      listeners.set(id, { event: String(event), handler });
      return id;
    },
    removeListener(id) {
      listeners.delete(id);
    },
  });

  const emit = (event, payload) => {
    for (const listener of Array.from(listeners.values())) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };

  Object.defineProperty(window, '__TESSAVORIN_SHELL__', { value: shell, enumerable: false });
  Object.defineProperty(window, '__TESSAVORIN_EMIT__', { value: emit, enumerable: false });
})();
