import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Every page module opens with a comment that says what it is.
const openingComment = {
  meta: { type: 'suggestion', schema: [], messages: { missing: 'Open the module with a comment that says what it is.' } },
  create(context) {
    return {
      Program(program) {
        const first = context.sourceCode.getAllComments()[0];
        const firstToken = context.sourceCode.getFirstToken(program);
        if (!first || (firstToken && firstToken.range[0] < first.range[0])) context.report({ node: program, messageId: 'missing' });
      },
    };
  },
};

// The rules the page code follows: the recommended JavaScript and TypeScript sets, the hook
// rules, named exports only, strict equality and type-only imports marked as such.
export default tseslint.config(
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx,mts}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      eqeqeq: ['error', 'always'],
      // Validators match control characters on purpose (NUL, unpaired surrogates).
      'no-control-regex': 'off',
      'no-restricted-syntax': ['error', { selector: 'ExportDefaultDeclaration', message: 'Modules export named values only.' }],
      // A leading underscore marks a parameter or binding left unused on purpose.
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
      '@typescript-eslint/consistent-type-imports': ['error', { fixStyle: 'inline-type-imports', disallowTypeAnnotations: false }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: ['src/**/*.test.{ts,tsx}'],
    plugins: { local: { rules: { 'opening-comment': openingComment } } },
    rules: { 'local/opening-comment': 'error' },
  },
  {
    // Tests may read stored values untyped.
    files: ['src/**/*.test.{ts,tsx}'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  {
    // Tools, build steps and configuration run in Node; Vite and Vitest read their configuration's default export.
    files: ['e2e/**/*.mjs', 'build/**/*.ts', '*.config.{js,ts}'],
    languageOptions: { globals: globals.node },
    rules: { 'no-restricted-syntax': 'off' },
  },
);
