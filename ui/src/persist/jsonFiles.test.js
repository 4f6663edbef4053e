import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../test/hostFiles.js';
import { loadJson, saveJson } from './jsonFiles.js';

describe('saveJson and loadJson', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  it('saveJson writes JSON indented by two spaces and logs the success', async () => {
    const host = installHostFiles();
    await saveJson('userinfo.json', { id: 'a-1', username: 'мира', tags: [1, 2] });

    expect(host.files.get('userinfo.json')).toBe('{\n  "id": "a-1",\n  "username": "мира",\n  "tags": [\n    1,\n    2\n  ]\n}');
    expect(console.log).toHaveBeenCalledWith('Данные сохранены!');
    expect(console.error).not.toHaveBeenCalled();
  });

  it.each([
    ['the host refuses', { fail: { write_json: 'Не удалось создать папку cache' } }, [], 'Не удалось создать папку cache'],
    ['the value cannot be serialised', {}, (() => { const loop = {}; loop.self = loop; return loop; })(), expect.any(TypeError)],
  ])('saveJson resolves and logs "Ошибка сохранения:" when %s', async (_, options, value, logged) => {
    installHostFiles({}, options);
    await expect(saveJson('animes.json', value)).resolves.toBeUndefined();
    expect(console.error).toHaveBeenCalledWith('Ошибка сохранения:', logged);
    expect(console.log).not.toHaveBeenCalledWith('Данные сохранены!');
  });

  it('loadJson returns the parsed document', async () => {
    installHostFiles({ 'home_1.json': '[\n  {\n    "id": 5\n  }\n]' });
    await expect(loadJson('home_1.json')).resolves.toEqual([{ id: 5 }]);
  });

  it.each([
    ['a missing file', {}, 'Файл не найден'],
    ['text that is no JSON', { 'users.json': '[{"id": ' }, expect.any(SyntaxError)],
  ])('loadJson of %s logs "Ошибка загрузки:" and rejects with the message "null"', async (_, files, logged) => {
    installHostFiles(files);
    const failure = loadJson('users.json');
    await expect(failure).rejects.toThrow(Error);
    await expect(failure).rejects.toHaveProperty('message', 'null');
    expect(console.error).toHaveBeenCalledWith('Ошибка загрузки:', logged);
  });
});
