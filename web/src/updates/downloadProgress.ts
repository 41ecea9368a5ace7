// Download progress as the card shows it: a whole percent from bytes counted so far.

/** 100 once finished; otherwise floor(downloaded × 100 / total), at most 100, or null when the total is unknown. */
export function downloadPercent(downloaded: number, total: number, finished = false): number | null {
  if (finished) return 100;
  if (!(total > 0)) return null;
  return Math.min(100, Math.floor((downloaded * 100) / total));
}
