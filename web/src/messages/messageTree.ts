/** A message tree: names lead to texts or, one level deep, to groups of texts. */
export type MessageTree = { readonly [name: string]: string | MessageTree };
