import js from '@eslint/js';
import react from 'eslint-plugin-react';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

export default [
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  {
    files: ['**/*.{js,jsx}'],
    languageOptions: {
      ecmaVersion: 2024,
      sourceType: 'module',
      parserOptions: { ecmaFeatures: { jsx: true } },
      globals: globals.browser,
    },
    settings: { react: { version: '18.3' } },
  },
  react.configs.flat.recommended,
  react.configs.flat['jsx-runtime'],
  reactHooks.configs['recommended-latest'],
  {
    rules: {
      // Props are plain objects documented where they are read; the app ships no PropTypes.
      'react/prop-types': 'off',
      // Leaving members out of a copy by destructuring them away is how the tests build incomplete records.
      'no-unused-vars': ['error', { ignoreRestSiblings: true }],

    },
  },
  {
    // Build scripts, tool configuration, tests run in the node environment and the helper
    // that starts the stand-in service run in Node.
    files: ['build/**/*.js', '*.config.js', 'src/config.test.js', 'src/test/standInService.js'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['**/*.test.{js,jsx}', 'src/test/**/*.{js,jsx}'],
    languageOptions: { globals: { ...globals.vitest } },
  },
];
