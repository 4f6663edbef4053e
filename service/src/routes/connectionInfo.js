// What the service sees of the client's connection, at the path of
// CONNECTION_INFO_URL: GET -> {country, city, ip}. No authorisation needed.
// Tests choose the country with {"name": "connection:country", "value": "UA"}.
import { sendJson } from '../http.js';
import { defineSwitchKind } from '../switches.js';

export const defaultConnectionInfoPath = '/api/i';
export const defaultCountry = 'RU';

// The city the stand-in reports for a country; others get an empty city.
const cities = { RU: 'Москва', UA: 'Киев', KZ: 'Алматы', DE: 'Berlin', US: 'New York' };

defineSwitchKind('connection', {
  description: '"connection:country" = two capital letters (ISO 3166): the country the connection information reports',
  validate: (v) => (typeof v === 'string' && /^[A-Z]{2}$/.test(v) ? null : 'expected two capital letters such as "UA"'),
});

export function connectionInfoPath(deployment) {
  if (typeof deployment.CONNECTION_INFO_URL !== 'string') return defaultConnectionInfoPath;
  return new URL(deployment.CONNECTION_INFO_URL).pathname;
}

export function register(router, { state, deployment }) {
  router.get(connectionInfoPath(deployment), ({ req, res }) => {
    const country = state.valueOf('connection', 'country') ?? defaultCountry;
    const ip = (req.socket.remoteAddress ?? '').replace(/^::ffff:/, '');
    sendJson(res, 200, { country, city: cities[country] ?? '', ip });
  });
}
