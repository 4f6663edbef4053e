import { uploadProfileImage } from '../../api/users.js';

export const AVATAR_SIZE = 250;

/**
 * How an image file is decoded and drawn: the web view's image element and canvas. Tests
 * hand `resizeImage` their own, since a test DOM decodes and draws no pixels.
 */
export const canvasDrawing = {
  loadImage(file) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(file);
      const image = new Image();
      image.onload = () => {
        URL.revokeObjectURL(url);
        resolve(image);
      };
      image.onerror = (event) => {
        URL.revokeObjectURL(url);
        reject(new Error('Failed to load the image.', { cause: event }));
      };
      image.src = url;
    });
  },
  createCanvas: () => document.createElement('canvas'),
};

/** The file drawn stretched onto a width × height canvas, as a PNG Blob. */
export async function resizeImage(file, width, height, drawing = canvasDrawing) {
  const image = await drawing.loadImage(file);
  const canvas = drawing.createCanvas();
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Failed to create blob.');
  context.drawImage(image, 0, 0, width, height);
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Failed to create blob.'))), 'image/png');
  });
}

/** The Blob's content as a data URL. */
export function readAsDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

const UPLOADED = { avatar: 'Аватар', banner: 'Баннер' };

/**
 * Uploads the first file chosen in a file input as the user's avatar or banner. A GIF and
 * any banner go as they are; any other avatar first becomes a 250 × 250 PNG. Afterwards
 * `onPreview` gets the uploaded image as a data URL and `onMessage` a text for the user.
 */
export async function uploadImage(event, kind, onPreview, onMessage, { resize = resizeImage, readDataUrl = readAsDataUrl } = {}) {
  const file = event?.target?.files?.[0];
  if (!file) return;

  let image;
  try {
    image = file.type === 'image/gif' || kind === 'banner' ? file : await resize(file, AVATAR_SIZE, AVATAR_SIZE);
    await uploadProfileImage(kind, image);
  } catch (error) {
    console.error('Upload failed:', error);
    onMessage('Произошла ошибка');
    return;
  }

  try {
    onPreview(await readDataUrl(image));
  } catch (error) {
    console.error('The uploaded image cannot be previewed:', error);
  }
  onMessage(`${UPLOADED[kind]} будет обновлен в скором времени`);
}
