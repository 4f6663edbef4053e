import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { connectionInfoPath } from '../src/routes/connectionInfo.js';

const svc = useTestService();

const info = async () => {
  const res = await fetch(`${svc.base}/api/i`);
  return { status: res.status, body: await res.json() };
};

test('answers country, city and the caller address without any authorisation', async () => {
  assert.deepEqual(await info(), { status: 200, body: { country: 'RU', city: 'Москва', ip: '127.0.0.1' } });
  const [logged] = await svc.log('?path=/api/i');
  assert.equal(logged.headers.authorization, undefined);
});

test('the country switch changes the country until it is turned off or reset', async () => {
  assert.equal((await svc.flip('connection:country', 'UA')).status, 200);
  assert.deepEqual((await info()).body, { country: 'UA', city: 'Киев', ip: '127.0.0.1' });
  await svc.flip('connection:country', 'BR');
  assert.deepEqual((await info()).body, { country: 'BR', city: '', ip: '127.0.0.1' });
  await svc.flip('connection:country', null);
  assert.equal((await info()).body.country, 'RU');
  await svc.flip('connection:country', 'UA');
  await svc.reset();
  assert.equal((await info()).body.country, 'RU');
});

test('the country switch refuses values that are no country code', async () => {
  for (const value of ['ua', 'UKR', '', 7]) {
    const { status, body } = await svc.flip('connection:country', value);
    assert.equal(status, 400, JSON.stringify(value));
    assert.match(body.error, /two capital letters/);
  }
});

test('the status switch still overrides the route, as for every other one', async () => {
  await svc.flip('status:/api/i', 500);
  assert.equal((await info()).status, 500);
});

test('the route sits at the path of the deployment URL', () => {
  assert.equal(connectionInfoPath({ CONNECTION_INFO_URL: 'https://api.example.test/v2/i' }), '/v2/i');
  assert.equal(connectionInfoPath({}), '/api/i');
});
