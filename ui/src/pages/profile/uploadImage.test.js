import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/apiClient.js';
import { stubApi } from '../../test/fakeApi.js';
import { resizeImage, uploadImage } from './uploadImage.js';

// The image element and canvas of the web view, as far as resizing uses them: the decoded
// image knows its natural size, the canvas records how it was drawn and gives a PNG.
function fakeDrawing({ blob = (type) => new Blob(['drawn png'], { type }), loadError } = {}) {
  const canvases = [];
  return {
    canvases,
    loadImage: vi.fn(async (file) => {
      if (loadError) throw loadError;
      const [width, height] = file.name.match(/(\d+)x(\d+)/).slice(1).map(Number);
      return { decodedFrom: file, naturalWidth: width, naturalHeight: height };
    }),
    createCanvas: () => {
      const canvas = {
        width: 300,
        height: 150,
        drawn: [],
        getContext: () => ({ drawImage: (...args) => canvas.drawn.push(args) }),
        toBlob: (callback, type) => {
          canvas.type = type;
          callback(blob(type));
        },
      };
      canvases.push(canvas);
      return canvas;
    },
  };
}

const chosen = (...files) => ({ target: { files } });
const file = (name, type) => new File([`bytes of ${name}`], name, { type });

function upload(event, kind, drawing, api) {
  const reports = { previews: [], messages: [] };
  const done = uploadImage(
    event,
    kind,
    (preview) => reports.previews.push(preview),
    (message) => reports.messages.push(message),
    { resize: (f, w, h) => resizeImage(f, w, h, drawing) },
  );
  return done.then(() => ({ ...reports, sent: api.requests }));
}

const dataUrl = async (blob) => `data:${blob.type};base64,${btoa(await blob.text())}`; // the fixtures' bytes are ASCII

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('uploadImage', () => {
  it('a 1000 × 500 JPEG avatar is drawn stretched onto 250 × 250 and sent as that PNG', async () => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    const drawing = fakeDrawing();
    const jpeg = file('photo-1000x500.jpg', 'image/jpeg');

    const { previews, messages, sent } = await upload(chosen(jpeg, file('second-10x10.png', 'image/png')), 'avatar', drawing, api);

    expect(drawing.loadImage).toHaveBeenCalledWith(jpeg);
    const [canvas] = drawing.canvases;
    expect([canvas.width, canvas.height, canvas.type]).toEqual([250, 250, 'image/png']);
    expect(canvas.drawn).toEqual([[{ decodedFrom: jpeg, naturalWidth: 1000, naturalHeight: 500 }, 0, 0, 250, 250]]);

    expect(sent.map((r) => [r.method, r.url])).toEqual([['POST', 'media/a/upload/avatar']]);
    const uploaded = sent[0].body.get('upload');
    expect(uploaded.type).toBe('image/png');
    expect(await uploaded.text()).toBe('drawn png');
    expect(previews).toEqual([await dataUrl(new Blob(['drawn png'], { type: 'image/png' }))]);
    expect(messages).toEqual(['Аватар будет обновлен в скором времени']);
  });

  it.each([
    ['an animated GIF avatar', file('loop-320x240.gif', 'image/gif'), 'avatar', 'Аватар будет обновлен в скором времени'],
    ['a JPEG banner', file('wide-1000x500.jpg', 'image/jpeg'), 'banner', 'Баннер будет обновлен в скором времени'],
    ['a PNG banner', file('wide-2000x500.png', 'image/png'), 'banner', 'Баннер будет обновлен в скором времени'],
    ['a GIF banner', file('wide-800x200.gif', 'image/gif'), 'banner', 'Баннер будет обновлен в скором времени'],
  ])('%s is sent unchanged', async (_, image, kind, message) => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    const drawing = fakeDrawing();

    const { previews, messages, sent } = await upload(chosen(image), kind, drawing, api);

    expect(drawing.loadImage).not.toHaveBeenCalled();
    expect(sent.map((r) => r.url)).toEqual([`media/a/upload/${kind}`]);
    const uploaded = sent[0].body.get('upload');
    expect([uploaded.name, uploaded.type, await uploaded.text()]).toEqual([image.name, image.type, `bytes of ${image.name}`]);
    expect(previews).toEqual([await dataUrl(image)]);
    expect(messages).toEqual([message]);
  });

  it('no file chosen: nothing is sent and nothing reported', async () => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    expect(await upload(chosen(), 'avatar', fakeDrawing(), api)).toEqual({ previews: [], messages: [], sent: [] });
  });

  it.each([
    ['the service refuses', () => ({ status: 500, data: {} }), fakeDrawing(), 1],
    ['the network fails', () => Promise.reject(new Error('offline')), fakeDrawing(), 1],
    ['the canvas gives no image', () => ({ status: 201, data: {} }), fakeDrawing({ blob: () => null }), 0],
    ['the image cannot be decoded', () => ({ status: 201, data: {} }), fakeDrawing({ loadError: new Error('decode') }), 0],
  ])('%s: the error is logged and the message says so, with no preview', async (_, answer, drawing, requests) => {
    const api = stubApi(apiClient, answer);
    const { previews, messages, sent } = await upload(chosen(file('photo-1000x500.jpg', 'image/jpeg')), 'avatar', drawing, api);
    expect(sent).toHaveLength(requests);
    expect(previews).toEqual([]);
    expect(messages).toEqual(['Произошла ошибка']);
    expect(console.error).toHaveBeenCalledTimes(1);
  });
});

describe('resizeImage', () => {
  it('fails with "Failed to create blob." when the canvas gives no data, else with the load error', async () => {
    const jpeg = file('photo-1000x500.jpg', 'image/jpeg');
    await expect(resizeImage(jpeg, 250, 250, fakeDrawing({ blob: () => null }))).rejects.toThrow('Failed to create blob.');
    const decode = new Error('The image cannot be decoded');
    await expect(resizeImage(jpeg, 250, 250, fakeDrawing({ loadError: decode }))).rejects.toBe(decode);
  });

  it('draws onto exactly the size asked, whatever the picture\'s own proportions', async () => {
    const drawing = fakeDrawing();
    const blob = await resizeImage(file('tall-100x900.png', 'image/png'), 64, 32, drawing);
    expect(blob.type).toBe('image/png');
    expect(drawing.canvases.map((c) => [c.width, c.height, c.drawn[0].slice(1)])).toEqual([[64, 32, [0, 0, 64, 32]]]);
  });
});
