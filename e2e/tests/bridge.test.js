import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { projectVersion } from '../lib/paths.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

const awkwardText = '{"name": "Ванпанчмен\u2028\u2029 \\"</script><!-- 😀\\n"}';

const cases = [
  { command: 'nope', args: {}, answer: { error: 'Command nope not found' } },
  { command: 'plugin:process|restart', args: {}, answer: { error: 'Command plugin:process|restart not allowed by ACL' } },
  { command: 'plugin:window|maximize', args: { label: 'main' }, answer: { error: 'Command plugin:window|maximize not allowed by ACL' } },
  {
    command: 'read_json',
    args: {},
    answer: { error: 'invalid args `filename` for command `read_json`: command read_json missing required key filename' },
  },
  { command: 'plugin:app|version', args: {}, answer: { value: '0.5.3' } },
  // A call the host cannot read is still answered, through the call's own error callback.
  { command: 42, args: {}, answer: { error: 'malformed command call' } },
  // Characters that end a line or a script element, quotes and text beyond the basic plane
  // come back as they went.
  { command: 'write_json', args: { filename: 'probe.json', data: awkwardText }, answer: { value: null } },
  { command: 'read_json', args: { filename: 'probe.json' }, answer: { value: awkwardText } },
];

desktop.test('the page bridge answers and refuses commands with the host texts', async ({ session }) => {
  await waitForUi(session);
  for (const { command, args, answer } of cases) {
    assert.deepEqual(await invoke(session, command, args), answer, command);
  }
});

desktop.test('the page reads the version the project declares', async ({ session }) => {
  await waitForUi(session);
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: projectVersion() });
});

desktop.test('a call whose arguments cannot be copied is refused at once with the engine reason', async ({ session }) => {
  await waitForUi(session);
  const outcome = await session.executeAsyncScript(
    `const done = arguments[0];
     window.__HOST_BRIDGE__.invoke('plugin:app|version', { pick: () => 1 }).then(
       (value) => done({ value }),
       (error) => done({ name: error?.name, message: error?.message }));`,
  );
  assert.deepEqual(outcome, { name: 'DataCloneError', message: 'The object can not be cloned.' });
  // The bridge goes on answering.
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: projectVersion() });
});

// Big documents cross as values both ways, never as script text: a text of several
// megabytes with Cyrillic, text beyond the basic plane, line and paragraph separators,
// quotes and a NUL is written byte for byte and read back the same.
desktop.test('a big document of any characters crosses the store exactly both ways', async (app) => {
  await waitForUi(app.session);
  const piece = 'Сайтама — герой ради забавы 😀 "кавычки" \\ </script>\u2028\u2029\n';
  const tail = 'конец\u0000.';
  const outcome = await app.session.executeAsyncScript(
    `const [piece, count, tail, done] = arguments;
     const text = piece.repeat(count) + tail;
     const bridge = window.__HOST_BRIDGE__;
     (async () => {
       const written = await bridge.invoke('write_json', { filename: 'big.json', data: text });
       const back = await bridge.invoke('read_json', { filename: 'big.json' });
       return { written, length: back.length, same: back === text };
     })().then(done, (error) => done({ error: String(error) }));`,
    [piece, 60000, tail],
  );
  const text = piece.repeat(60000) + tail;
  assert.deepEqual(outcome, { written: null, length: text.length, same: true });
  const file = readFileSync(join(app.folders.XDG_DATA_HOME, 'net.velmora.papp/cache/big.json'));
  assert.ok(file.equals(Buffer.from(text, 'utf8')), 'the file holds the text\'s UTF-8 bytes');
});
