import React from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { App } from './App.jsx';
import { createAppStore, exposeStoreForAutomation } from './store/store.js';
import './styles/index.css';

const store = createAppStore();
exposeStoreForAutomation(store);

createRoot(document.getElementById('root')).render(
  <React.StrictMode>
    <Provider store={store}>
      <App />
    </Provider>
  </React.StrictMode>,
);
