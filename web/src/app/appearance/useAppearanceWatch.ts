// Applies the workspace's appearance whenever its settings or the system colour scheme change.
import { useEffect } from 'react';
import type { WorkspaceSnapshot } from '../../store';
import { applyAppearance, readAppearance } from './appearance';

const darkQuery = '(prefers-color-scheme: dark)';

export function useAppearanceWatch(snapshot: WorkspaceSnapshot | null): void {
  const settings = snapshot?.settings ?? null;
  useEffect(() => {
    const appearance = readAppearance(settings);
    const media = typeof window.matchMedia === 'function' ? window.matchMedia(darkQuery) : null;
    const apply = () => applyAppearance(appearance, media?.matches ?? false);
    apply();
    media?.addEventListener('change', apply);
    return () => media?.removeEventListener('change', apply);
  }, [settings]);
}
