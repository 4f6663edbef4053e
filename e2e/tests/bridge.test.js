import assert from 'node:assert/strict';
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
  // Answers are written into the page as script text: characters that end a line or a
  // script element there, quotes and text beyond the basic plane come back as they went.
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
