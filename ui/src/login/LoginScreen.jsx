import { useState } from 'react';
import { storeTokens } from '../api/sessionCookies.js';
import { openPath } from '../shared/links.js';
import { Loader } from '../shell/Loader/Loader.jsx';
import { initialLoginMode } from './initialLoginMode.js';
import { BrowserControls, EmailControls, MenuControls, PasswordControls } from './LoginFields.jsx';
import { Logo } from './Logo.jsx';
import { browserSignInUrl, requestEmailCode, signInWithEmailCode, signInWithPassword } from '../api/signIn.js';

/**
 * Shown while nobody is signed in. Every successful way in ends the same:
 * the tokens go to the session cookies and `getUserInfo` (the root's session
 * restore) loads the user, which replaces this screen by the pages.
 * No failure detail is shown or logged: one error line stands for all.
 */
export function LoginScreen({ getUserInfo }) {
  const [mode, setMode] = useState(initialLoginMode);
  // One name field and one secret field, shared by the password and e-mail modes.
  const [name, setName] = useState('');
  const [secret, setSecret] = useState('');
  const [codeSent, setCodeSent] = useState(false);
  const [error, setError] = useState(false);
  const [busy, setBusy] = useState(false);

  const signIn = ({ accessToken, refreshToken }) => {
    storeTokens(accessToken, refreshToken);
    getUserInfo();
  };

  async function enterWithPassword() {
    setBusy(true);
    let tokens;
    try {
      tokens = await signInWithPassword(name, secret);
    } catch {
      setBusy(false);
      setError(true);
      setName('');
      setSecret('');
      return;
    }
    setBusy(false);
    if (tokens) signIn(tokens);
  }

  async function sendEmailCode() {
    setBusy(true);
    if (name === '' || !name.includes('@')) {
      setError(true);
      setBusy(false);
      return;
    }
    try {
      await requestEmailCode(name);
    } catch {
      setError(true);
      setName('');
      setSecret('');
      setBusy(false);
      return;
    }
    setCodeSent(true);
    setError(false);
    setSecret('');
    setBusy(false);
  }

  async function enterWithEmailCode() {
    setBusy(true);
    let tokens;
    try {
      tokens = await signInWithEmailCode(secret);
    } catch {
      setError(true); // the typed texts stay, so the code can be corrected
      setBusy(false);
      return;
    }
    setBusy(false);
    if (tokens) signIn(tokens);
  }

  return (
    <div className="auth_container" role="main">
      <Logo />
      <div className="auth_container_2">
        <h1 className="auth_text">Смотри 100+ аниме в 4К качестве вместе с друзьями</h1>
        {busy && <Loader />}
        {mode === 'browser' && <BrowserControls onOpen={() => openPath(browserSignInUrl())} />}
        {mode === 'passwd' && (
          <PasswordControls
            error={error}
            name={name}
            secret={secret}
            onName={setName}
            onSecret={setSecret}
            onEnter={enterWithPassword}
          />
        )}
        {mode === 'email' && (
          <EmailControls
            error={error}
            name={name}
            secret={secret}
            codeSent={codeSent}
            onName={setName}
            onSecret={setSecret}
            onContinue={codeSent ? enterWithEmailCode : sendEmailCode}
          />
        )}
        {mode === 'menu' && <MenuControls onChoose={setMode} />}
        {mode !== 'menu' && (
          <button type="button" className="text_button" onClick={() => setMode('menu')}>
            Вы также можете использовать другие методы авторизации
          </button>
        )}
      </div>
    </div>
  );
}
