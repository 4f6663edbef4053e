import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { contentSecurityPolicyMeta } from './build/contentSecurityPolicy.js';
import { loadDeploySettings } from './build/deploySettings.js';
import { iconFontLink, withIconNames } from './build/iconFontLink.js';
import { webFontImports } from './build/webFonts.js';
import { ICON_NAMES } from './src/shared/iconNames.js';

const uiDir = path.dirname(fileURLToPath(import.meta.url));
const deployFile = process.env.VELMORA_DEPLOY || path.join(uiDir, '..', 'config', 'demo.json');
const settings = loadDeploySettings(deployFile);
const iconFontUrl = withIconNames(settings.ICON_FONT_STYLESHEET_URL, ICON_NAMES);

export default defineConfig({
  root: uiDir,
  plugins: [
    react(),
    iconFontLink(iconFontUrl),
    webFontImports(iconFontUrl),
    contentSecurityPolicyMeta(settings),
  ],
  define: {
    __VELMORA_DEPLOY__: JSON.stringify(settings),
  },
  build: {
    outDir: 'dist',
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/test/setup.js'],
    include: ['src/**/*.test.{js,jsx}', 'build/**/*.test.js'],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
