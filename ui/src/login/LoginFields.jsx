// The controls of each login mode. They only show state and report clicks and
// typing; LoginScreen owns the state and the requests.

export const ERROR_TEXT = 'Ошибка авторизации. Проверьте данные';

export function ErrorLine({ shown }) {
  if (!shown) return null;
  return (
    <p className="auth-error" style={{ color: 'crimson' }}>
      {ERROR_TEXT}
    </p>
  );
}

function Field({ id, label, type, name, value, onChange }) {
  return (
    <div className="auth-input">
      <label className="auth-input-label" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="auth-input-input"
        type={type}
        name={name}
        placeholder={label}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}

/**
 * The fields of a sign-in way as one form: Enter in a field submits it, which is the same
 * as a click on its button. The page never navigates.
 */
function SignInForm({ onSubmit, children }) {
  return (
    <form
      className="auth-form"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      {children}
    </form>
  );
}

export function BrowserControls({ onOpen }) {
  return (
    <div className="auth-form">
      <button type="button" className="auth_button" onClick={onOpen}>
        Авторизоваться через браузер
      </button>
      <p className="auth_text_2">
        Вы будете перенаправленны на сайт. Авторизируйтесь на сайте, а после вернитесь в приложение.
      </p>
    </div>
  );
}

export function PasswordControls({ error, name, secret, onName, onSecret, onEnter }) {
  return (
    <SignInForm onSubmit={onEnter}>
      <ErrorLine shown={error} />
      <Field id="auth-username" label="Имя пользователя" type="text" name="username" value={name} onChange={onName} />
      <Field id="auth-password" label="Пароль" type="password" name="password" value={secret} onChange={onSecret} />
      <button type="submit" className="auth-enter-button">
        Войти
      </button>
    </SignInForm>
  );
}

export function EmailControls({ error, name, secret, codeSent, onName, onSecret, onContinue }) {
  return (
    <SignInForm onSubmit={onContinue}>
      <ErrorLine shown={error} />
      <Field id="auth-email" label="Email" type="email" name="email" value={name} onChange={onName} />
      {codeSent && (
        <Field id="auth-code" label="Код с почты" type="password" name="password" value={secret} onChange={onSecret} />
      )}
      <button type="submit" className="auth-enter-button">
        Продолжить
      </button>
    </SignInForm>
  );
}

const MENU = [
  { mode: 'browser', label: 'через браузер' },
  { mode: 'passwd', label: 'с помощью пароля' },
  { mode: 'email', label: 'с Email' },
];

export function MenuControls({ onChoose }) {
  return (
    <div className="auth-form">
      <div className="auth-choose-buttons">
        {MENU.map(({ mode, label }) => (
          <button key={mode} type="button" className="auth-choose-menu-button" onClick={() => onChoose(mode)}>
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
