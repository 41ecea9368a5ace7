// The annotations a day cell shows: festivals that repeat a holiday of the same name dropped,
// and the Chinese rest or working-day marker.
import type { LayerAnnotation } from '../../../layers';

/** Every annotation except a festival for which a holiday of the same region and festival exists. */
export function reducedAnnotations(annotations: readonly LayerAnnotation[]): LayerAnnotation[] {
  return annotations.filter(
    (annotation) =>
      annotation.kind !== 'festival' ||
      !annotations.some((other) => other.kind === 'holiday' && other.region === annotation.region && other.festival === annotation.festival),
  );
}

/** "rest" or "work" from the first Chinese holiday or working day; null without one. */
export function restMarker(annotations: readonly LayerAnnotation[]): 'rest' | 'work' | null {
  const first = annotations.find((annotation) => annotation.region === 'CN' && (annotation.kind === 'holiday' || annotation.kind === 'workday'));
  if (first === undefined) return null;
  return first.kind === 'holiday' ? 'rest' : 'work';
}
