// The settings screen's busy flag and error banner, as the backup cards use them.
import { useCallback, useRef, useState } from 'react';
import { errorMessage } from '../../../messages';

export interface ScreenTask {
  busy: boolean;
  error: string | null;
  /** Runs the task under the busy flag; a failure shows its message in the banner. Resolves true on success. */
  run: (task: () => Promise<void>) => Promise<boolean>;
  /** Clears the banner (a tab change does). */
  clearError: () => void;
}

export function useScreenTask(): ScreenTask {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const run = useCallback(async (task: () => Promise<void>) => {
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await task();
      return true;
    } catch (failure) {
      setError(errorMessage(failure));
      return false;
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  const clearError = useCallback(() => setError(null), []);
  return { busy, error, run, clearError };
}
