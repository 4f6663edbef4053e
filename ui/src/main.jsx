import React from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
// The fonts and the base rules first, so that the pages' own rules follow them in the stylesheet.
import './styles/fonts.css';
import './styles/index.css';
import { App } from './App.jsx';
import { createAppStore, exposeStoreForAutomation } from './store/store.js';
import { watchIconFont } from './shell/iconFont.js';
import { trackKeyboardFocus } from './shell/keyboardFocus.js';

const store = createAppStore();
exposeStoreForAutomation(store);
watchIconFont();
trackKeyboardFocus();

createRoot(document.getElementById('root')).render(
  <React.StrictMode>
    <Provider store={store}>
      <App />
    </Provider>
  </React.StrictMode>,
);
