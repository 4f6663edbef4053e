import { useEffect, useState } from 'react';
import { activateGiftCode, changePassword } from '../../api/account.js';
import { useRequest } from '../../api/useRequest.js';
import { PASSWORD_TEXTS, passwordProblem } from './passwordCheck.js';
import { ResultText } from './ResultText.jsx';

const GIFT_CODE_TEXTS = Object.freeze({ activated: 'Код активирован!', invalid: 'Ошибка! Код недействителен.' });

/** The message of a request started by a button: nothing while it runs, then `done` or `failed`. */
function outcomeText({ data, error, busy }, done, failed) {
  if (busy) return '';
  if (data) return done;
  return error ? failed : '';
}

/** Two password fields and "Сменить": checked here first, then sent; both fields are cleared once it is changed. */
export function PasswordSetting() {
  const [password, setPassword] = useState('');
  const [repeated, setRepeated] = useState('');
  const [refusal, setRefusal] = useState('');
  // Each press that passes the checks is a new object, so pressing again sends again.
  const [attempt, setAttempt] = useState(null);
  const sending = useRequest(attempt, (signal, { password: chosen }) => changePassword(chosen, { signal }).then(() => true));

  useEffect(() => {
    if (sending.data) {
      setPassword('');
      setRepeated('');
    }
  }, [sending.data]);

  const change = () => {
    const problem = passwordProblem(password, repeated);
    setRefusal(problem ?? '');
    if (!problem) setAttempt({ password });
  };

  return (
    <>
      <input
        className="settings-value-input search_input"
        type="password"
        placeholder="Введите новый пароль"
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      <input
        className="settings-value-input search_input"
        type="password"
        placeholder="Введите новый пароль еще раз"
        value={repeated}
        onChange={(event) => setRepeated(event.target.value)}
      />
      <button type="button" className="settings-value-button" onClick={change} disabled={sending.busy}>
        Сменить
      </button>
      <ResultText text={refusal || outcomeText(sending, PASSWORD_TEXTS.changed, PASSWORD_TEXTS.failed)} />
    </>
  );
}

/** A gift-code field and "Активировать"; the field keeps the code whatever the answer. */
export function GiftCodeSetting() {
  const [code, setCode] = useState('');
  const [attempt, setAttempt] = useState(null);
  const sending = useRequest(attempt, (signal, { code: typed }) => activateGiftCode(typed, { signal }).then(() => true));

  return (
    <>
      <input
        className="settings-value-input search_input"
        type="password"
        placeholder="Введите подарочный код"
        value={code}
        onChange={(event) => setCode(event.target.value)}
      />
      <button type="button" className="settings-value-button" onClick={() => setAttempt({ code })} disabled={sending.busy}>
        Активировать
      </button>
      <ResultText text={outcomeText(sending, GIFT_CODE_TEXTS.activated, GIFT_CODE_TEXTS.invalid)} />
    </>
  );
}
