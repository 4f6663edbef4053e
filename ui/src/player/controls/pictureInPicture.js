// Picture-in-picture, where the web engine offers it (WebKitGTK does not): elsewhere the
// button is not shown and nothing here is called with effect.

/** Whether the document allows a picture-in-picture window. */
export const pictureInPictureOffered = () => document.pictureInPictureEnabled === true;

/** Closes the open picture-in-picture window, or opens one for the video. A failure is logged. */
export async function togglePictureInPicture(video) {
  try {
    if (document.pictureInPictureElement) {
      await document.exitPictureInPicture();
    } else if (pictureInPictureOffered() && typeof video?.requestPictureInPicture === 'function') {
      await video.requestPictureInPicture();
    }
  } catch (error) {
    console.error('Picture-in-picture failed:', error);
  }
}
