import { describe, expect, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { stubApi } from '../test/fakeApi.js';
import { apiClient } from './apiClient.js';
import { fetchEmbedLink } from './externalPlayer.js';

const url = 'videos/kodiklink/5';

describe('embed link', () => {
  it.each([
    ['an http link', 'http://127.0.0.1:47380/outside-player/embed/5', 'http://127.0.0.1:47380/outside-player/embed/5'],
    ['an https link with a line break after it', 'https://player.example/serial/5?hash=x\n', 'https://player.example/serial/5?hash=x'],
  ])('of a title: %s', async (_, answer, result) => {
    await checkRequest({ call: (o) => fetchEmbedLink(5, o), sent: [{ method: 'GET', url }], answers: { [url]: answer }, result });
  });

  it.each([
    ['a script link', 'javascript:parent.alert(1)'],
    ['a data page', 'data:text/html,<script>parent.alert(1)</script>'],
    ['a relative path', '/outside-player/embed/5'],
    ['no text', { link: 'http://x' }],
    ['an empty text', ''],
  ])('refuses %s as an ApiError', async (_, answer) => {
    stubApi(apiClient, () => ({ status: 200, data: answer }));
    await expect(fetchEmbedLink(5)).rejects.toMatchObject({ name: 'ApiError', url });
  });
});
