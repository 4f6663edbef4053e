export const PASSWORD_TEXTS = Object.freeze({
  mismatch: 'Введенные пароли не совпадают!',
  weak: 'Пароль слишком ненадежный!',
  spaces: 'Пароль содержит пробелы!',
  changed: 'Пароль успешно изменен!',
  failed: 'Ошибка смены пароля.',
});

export const MIN_PASSWORD_LENGTH = 8;

/**
 * Why a new password typed twice cannot be sent, checked in this order: the two differ,
 * it has fewer than 8 characters, it holds white space. Null when it can be sent.
 */
export function passwordProblem(password, repeated) {
  if (password !== repeated) return PASSWORD_TEXTS.mismatch;
  if ([...password].length < MIN_PASSWORD_LENGTH) return PASSWORD_TEXTS.weak;
  if (/\s/.test(password)) return PASSWORD_TEXTS.spaces;
  return null;
}
