import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { createService } from '../src/app.js';
import { imageInfo } from '../src/community/imageInfo.js';
import { gif, jpeg, png, webp } from './imageFixtures.js';

const svc = useTestService();

const token = (username) => svc.accessToken(username);

// Sends the form the client sends: one file in the field "upload".
async function upload(kind, bytes, { username = 'demo', field = 'upload', type = 'application/octet-stream', base = svc.base } = {}) {
  const form = new FormData();
  form.append(field, new Blob([bytes], { type }), 'blob');
  const headers = username ? { authorization: `Bearer ${await token(username)}` } : {};
  const res = await fetch(`${base}/api/media/a/upload/${kind}`, { method: 'POST', headers, body: form });
  return { status: res.status, body: await res.json() };
}

async function picture(path, base = svc.base) {
  const res = await fetch(`${base}${path}`);
  return { status: res.status, type: res.headers.get('content-type'), bytes: Buffer.from(await res.arrayBuffer()) };
}

const until = async (probe) => {
  for (let i = 0; i < 200; i += 1) {
    if (await probe()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error('timed out');
};

describe('pictures of users who uploaded none', () => {
  test('a drawn avatar at any size and a drawn banner; unknown users and sizes are 404s', async () => {
    const avatar = await picture('/media/media/user/mira/60');
    assert.equal(avatar.status, 200);
    assert.equal(avatar.type, 'image/svg+xml');
    assert.match(avatar.bytes.toString(), /width="60".*>M<\/text>/s);
    assert.match((await picture('/media/media/user/mira/250')).bytes.toString(), /width="250"/);
    const banner = await picture('/media/media/userbanner/mira');
    assert.equal(banner.type, 'image/svg+xml');

    for (const path of ['/media/media/user/nobody/60', '/media/media/user/mira/0', '/media/media/user/mira/big', '/media/media/user/mira/5000', '/media/media/userbanner/nobody']) {
      assert.equal((await picture(path)).status, 404, path);
    }
  });
});

describe('uploads', () => {
  test('an avatar is served under the user\'s avatar URL only after the delay', async () => {
    await svc.flip('upload:delay', 300);
    const image = png(250, 250);
    const answer = await upload('avatar', image);
    assert.equal(answer.status, 201, JSON.stringify(answer.body));
    assert.equal(answer.body.url, `${svc.base}/media/media/user/demo/60`);
    assert.deepEqual([answer.body.kind, answer.body.type, answer.body.width, answer.body.height], ['avatar', 'image/png', 250, 250]);

    assert.equal((await picture('/media/media/user/demo/60')).type, 'image/svg+xml', 'not yet');
    await until(async () => (await picture('/media/media/user/demo/60')).type === 'image/png');
    assert.deepEqual((await picture('/media/media/user/demo/60')).bytes, image);
    assert.equal((await picture('/media/media/user/mira/60')).type, 'image/svg+xml', 'other users keep theirs');
    assert.equal((await picture('/media/media/userbanner/demo')).type, 'image/svg+xml', 'the banner is another picture');
  });

  test('a banner goes to the banner URL; what was sent is listed with its size; the default delay is 3 s', async () => {
    const answer = await upload('banner', jpeg(1000, 500), { username: 'mira' });
    assert.equal(answer.status, 201, JSON.stringify(answer.body));
    assert.equal(answer.body.url, `${svc.base}/media/media/userbanner/mira`);

    const { uploads } = await (await fetch(`${svc.base}/__test/uploads`)).json();
    assert.equal(uploads.length, 1);
    const [u] = uploads;
    assert.deepEqual([u.username, u.kind, u.type, u.width, u.height], ['mira', 'banner', 'image/jpeg', 1000, 500]);
    assert.equal(Date.parse(u.publishAt) - Date.parse(u.receivedAt), 3000);
    assert.equal((await picture('/media/media/userbanner/mira')).type, 'image/svg+xml');
  });

  test('the newest upload served wins; a reset forgets every upload', async () => {
    await svc.flip('upload:delay', 0);
    await upload('avatar', gif(64, 64));
    await upload('avatar', png(250, 250));
    assert.equal((await picture('/media/media/user/demo/60')).type, 'image/png');
    await svc.reset();
    assert.equal((await picture('/media/media/user/demo/60')).type, 'image/svg+xml');
  });

  test('refusals name the reason and keep nothing', async () => {
    const cases = [
      ['no token', () => upload('avatar', png(1, 1), { username: null }), 401],
      ['an unknown kind', () => upload('poster', png(1, 1)), 404],
      ['another field', () => upload('avatar', png(1, 1), { field: 'file' }), 400],
      ['no image', () => upload('avatar', Buffer.from('<html>not an image</html>'), { type: 'image/png' }), 415],
      ['an empty file', () => upload('avatar', Buffer.alloc(0)), 400],
      ['too large', () => upload('banner', Buffer.concat([png(10, 10), Buffer.alloc(10 * 1024 * 1024)])), 413],
    ];
    for (const [what, send, status] of cases) {
      const answer = await send();
      assert.equal(answer.status, status, `${what}: ${JSON.stringify(answer.body)}`);
      assert.equal(typeof answer.body.error, 'string');
    }
    const plain = await fetch(`${svc.base}/api/media/a/upload/avatar`, {
      method: 'POST',
      headers: { authorization: `Bearer ${await token('demo')}`, 'content-type': 'application/json' },
      body: '{}',
    });
    assert.equal(plain.status, 415);
    assert.deepEqual((await (await fetch(`${svc.base}/__test/uploads`)).json()).uploads, []);
  });

  test('the request log keeps the form as its size and content type', async () => {
    await upload('avatar', png(250, 250));
    const [entry] = await svc.log('?path=/api/media/a/upload/avatar');
    assert.equal(entry.method, 'POST');
    assert.match(entry.body.contentType, /^multipart\/form-data; boundary=/);
    assert.ok(entry.body.bytes > 0);
  });
});

test('the media host follows MEDIA_BASE_URL of the deployment', async () => {
  const service = createService({ deployment: { MEDIA_BASE_URL: 'http://media.example:8080/cdn/' } });
  const base = `http://127.0.0.1:${await service.listen(0)}`;
  try {
    service.state.setSwitch('upload:delay', 0);
    const answer = await upload('avatar', webp(300, 200), { base });
    assert.equal(answer.body.url, 'http://media.example:8080/cdn/media/user/demo/60');
    assert.equal((await picture('/cdn/media/user/demo/60', base)).type, 'image/webp');
    assert.equal((await picture('/media/media/user/demo/60', base)).status, 404);
  } finally {
    await service.close();
  }
});

test('image kinds and sizes are read from the bytes', () => {
  const cases = [
    [png(250, 250), { type: 'image/png', width: 250, height: 250 }],
    [jpeg(1000, 500), { type: 'image/jpeg', width: 1000, height: 500 }],
    [gif(320, 240), { type: 'image/gif', width: 320, height: 240 }],
    [webp(1920, 480), { type: 'image/webp', width: 1920, height: 480 }],
    [Buffer.from([0xff, 0xd8, 0xff]), { type: 'image/jpeg', width: null, height: null }],
    [Buffer.from('GIF8'), null],
    [Buffer.from('just text'), null],
  ];
  for (const [bytes, expected] of cases) assert.deepEqual(imageInfo(bytes), expected, bytes.subarray(0, 8).toString('hex'));
});
