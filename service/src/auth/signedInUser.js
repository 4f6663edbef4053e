// The user a request is made for: its live bearer token's user, else a 401 saying why.
import { HttpError } from '../http.js';
import { bearerToken } from './bearer.js';
import { verifyAccess } from './tokens.js';

export function signedInUser(req) {
  const token = bearerToken(req);
  if (!token) throw new HttpError(401, 'no bearer token');
  const user = verifyAccess(token);
  if (!user) throw new HttpError(401, 'access token is not known or has expired');
  return user;
}
