import { installFakeBridge } from './fakeBridge.js';

/**
 * A fake host whose JSON store is an in-memory map of file name -> text, answering
 * with the host's own texts. `fail` maps a command to an error text to answer instead.
 */
export function installHostFiles(initial = {}, { fail = {} } = {}) {
  const files = new Map(Object.entries(initial));
  const host = installFakeBridge({
    answer: async (cmd, args) => {
      if (fail[cmd]) throw fail[cmd];
      if (cmd === 'read_json') {
        if (!files.has(args.filename)) throw 'Файл не найден';
        return files.get(args.filename);
      }
      if (cmd === 'plugin:window|set_mini_player') return args.on;
      if (cmd === 'write_json') {
        files.set(args.filename, args.data);
        return null;
      }
      return null;
    },
  });
  return {
    ...host,
    files,
    json: (filename) => JSON.parse(files.get(filename)),
    writes: (filename) => host.sent.filter((c) => c.cmd === 'write_json' && c.args.filename === filename),
  };
}
