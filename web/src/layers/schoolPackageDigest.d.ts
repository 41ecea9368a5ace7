// Written by the build from the built-in school package's file text.
declare module 'virtual:school-package-digest' {
  export const builtInSchoolDigest: { readonly bytes: number; readonly sha256: string };
}
