// Whether a key event belongs to an input method's composition (its Enter confirms a candidate).
export function isComposing(event: { nativeEvent: { isComposing?: boolean; keyCode?: number } }, composing: boolean): boolean {
  return composing || event.nativeEvent.isComposing === true || event.nativeEvent.keyCode === 229;
}
