// Picture-in-picture: the engine's own window where it offers one; elsewhere (WebKitGTK) a
// stand-in, the host's mini player, takes its place.

/** Whether the document allows a picture-in-picture window. */
export const pictureInPictureOffered = () => document.pictureInPictureEnabled === true;

/**
 * Closes the open picture-in-picture window, or opens one for the video; where the engine
 * offers none, runs `standIn` (turning the mini player on or off). A failure is logged.
 */
export async function togglePictureInPicture(video, standIn) {
  try {
    if (document.pictureInPictureElement) {
      await document.exitPictureInPicture();
    } else if (pictureInPictureOffered() && typeof video?.requestPictureInPicture === 'function') {
      await video.requestPictureInPicture();
    } else if (standIn) {
      await standIn();
    }
  } catch (error) {
    console.error('Picture-in-picture failed:', error);
  }
}
