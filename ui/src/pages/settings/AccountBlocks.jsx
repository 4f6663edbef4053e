import { useState } from 'react';
import { activateGiftCode, changePassword } from '../../api/account.js';
import { useMutation } from '../../api/useMutation.js';
import { PASSWORD_TEXTS, passwordProblem } from './passwordCheck.js';
import { ResultText } from './ResultText.jsx';

const GIFT_CODE_TEXTS = Object.freeze({ activated: 'Код активирован!', invalid: 'Ошибка! Код недействителен.' });

/**
 * The message of a write started by a button: nothing before it and while it runs, then
 * `succeeded` or `failed`. A failed write stays failed: it is only sent again by a press.
 */
function outcomeText({ done, error }, succeeded, failed) {
  if (!done) return '';
  return error ? failed : succeeded;
}

/** Two password fields and "Сменить": checked here first, then sent; both fields are cleared once it is changed. */
export function PasswordSetting() {
  const [password, setPassword] = useState('');
  const [repeated, setRepeated] = useState('');
  const [refusal, setRefusal] = useState('');
  const sending = useMutation(changePassword);

  const change = async () => {
    const problem = passwordProblem(password, repeated);
    setRefusal(problem ?? '');
    if (problem) return;
    const { ok } = await sending.send(password);
    if (ok) {
      setPassword('');
      setRepeated('');
    }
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
  const sending = useMutation(activateGiftCode);

  return (
    <>
      <input
        className="settings-value-input search_input"
        type="password"
        placeholder="Введите подарочный код"
        value={code}
        onChange={(event) => setCode(event.target.value)}
      />
      <button type="button" className="settings-value-button" onClick={() => sending.send(code)} disabled={sending.busy}>
        Активировать
      </button>
      <ResultText text={outcomeText(sending, GIFT_CODE_TEXTS.activated, GIFT_CODE_TEXTS.invalid)} />
    </>
  );
}
