// Texts of the token refusals the auth routes answer with status 401.
const texts = {
  unknown: 'refresh token is not known',
  expired: 'refresh token has expired',
  rotated: 'refresh token was already rotated',
};

export const refusalText = (problem) => texts[problem] ?? `refresh token refused (${problem})`;
