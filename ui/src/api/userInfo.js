import { apiClient } from './apiClient.js';

/**
 * @typedef {object} UserInfo A user record as `users/me` and "users/info/<name>" answer it.
 * @property {string|number} id compared for equality only; contains "-"
 * @property {string} username
 * @property {number} level
 * @property {*} sub truthy while the user has Premium
 * @property {{endDate: string}[]} [subscriptions]
 */

/** The signed-in user's record; rejects with the axios error (its `response.status` tells 403). */
export async function fetchCurrentUser(client = apiClient) {
  return (await client.get('users/me')).data;
}
