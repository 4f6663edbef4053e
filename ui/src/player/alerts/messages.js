// The player's messages, shown by the alert line.
export const MESSAGES = Object.freeze({
  loading: 'Загрузка...',
  notFound: 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.',
  premiumOnly: 'Видеоматериал доступен только для пользователей с Premium.',
  signedInOnly: 'Видеоматериал доступен только для зарегистрированных пользователей.',
  networkError: 'Произошла ошибка сети.',
  mediaError: 'Произошла ошибка загрузки.',
});

/**
 * The message for a stream URL that cannot be played: absent or empty, or one of the
 * markers the stream-source API answers instead of a URL. Undefined for a playable URL.
 */
export function streamProblem(url) {
  if (url === undefined || url === null || url === '') return MESSAGES.notFound;
  if (url === 'only_sub') return MESSAGES.premiumOnly;
  if (url === 'only_auth') return MESSAGES.signedInOnly;
  return undefined;
}
