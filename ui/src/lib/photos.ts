import { imageDataUrl, UNREADABLE_IMAGE } from './images';

/**
 * Photos of stock pieces: a chosen file or a camera frame drawn to fit a square bound and encoded
 * (WebP for the item's stored photo, JPEG for quick previews).
 */

export type PhotoType = 'image/webp' | 'image/jpeg';

/** The size that fits within `maxSide` × `maxSide` keeping the proportions; never enlarged. */
export function fitWithin(width: number, height: number, maxSide: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (!(longer > 0)) return { width: 0, height: 0 };
  const factor = Math.min(1, maxSide / longer);
  return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
}

/**
 * The canvas as a data URL of `type`. An engine that cannot write WebP hands back PNG instead;
 * such a picture is written as JPEG, which every engine writes and which stays small.
 */
export function canvasPicture(canvas: HTMLCanvasElement, type: PhotoType, quality: number): string {
  const url = canvas.toDataURL(type, quality);
  return url.startsWith(`data:${type};`) ? url : canvas.toDataURL('image/jpeg', Math.max(quality, 0.8));
}

function draw(source: CanvasImageSource, width: number, height: number, maxSide: number, type: PhotoType, quality: number): string {
  const size = fitWithin(width, height, maxSide);
  if (size.width === 0) throw new Error(UNREADABLE_IMAGE);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(UNREADABLE_IMAGE);
  context.drawImage(source, 0, 0, size.width, size.height);
  return canvasPicture(canvas, type, quality);
}

/** A chosen picture file, checked by its bytes, drawn to fit and encoded; rejects with the text to show. */
export async function pictureFromFile(file: Blob, maxSide: number, type: PhotoType, quality: number): Promise<string> {
  const read = await imageDataUrl(file);
  if ('error' in read) throw new Error(read.error);
  return pictureFromDataUrl(read.dataUrl, maxSide, type, quality);
}

/** A picture already in the page (a data URL) drawn to fit and encoded again. */
export async function pictureFromDataUrl(dataUrl: string, maxSide: number, type: PhotoType, quality: number): Promise<string> {
  const img = await new Promise<HTMLImageElement>((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error(UNREADABLE_IMAGE));
    picture.src = dataUrl;
  });
  return draw(img, img.naturalWidth, img.naturalHeight, maxSide, type, quality);
}

/** The camera's current frame, drawn to fit and encoded. */
export function captureFrame(video: HTMLVideoElement, maxSide: number, type: PhotoType, quality: number): string {
  return draw(video, video.videoWidth, video.videoHeight, maxSide, type, quality);
}

/** What to tell the user when the camera cannot be opened, in the words of the system it runs on. */
export function cameraErrorText(error: unknown, userAgent: string = typeof navigator === 'undefined' ? '' : navigator.userAgent): string {
  const reason = error instanceof Error ? error.message || error.name : String(error);
  const hint = /Windows/i.test(userAgent)
    ? 'Please check your Windows Privacy settings and ensure a camera is connected.'
    : 'Please check that a camera is connected and that no other program is using it.';
  return `Could not access camera: ${reason}\n${hint}`;
}

/** The rear camera when there is one, else any camera. */
export async function openCamera(media: Pick<MediaDevices, 'getUserMedia'> = navigator.mediaDevices): Promise<MediaStream> {
  if (!media?.getUserMedia) throw new Error('This window has no camera access.');
  try {
    return await media.getUserMedia({ video: { facingMode: { exact: 'environment' } }, audio: false });
  } catch (error) {
    // No rear camera (or it is refused): any camera, and its own error when that fails too.
    if (error instanceof Error && (error.name === 'NotAllowedError' || error.name === 'SecurityError')) throw error;
    return media.getUserMedia({ video: true, audio: false });
  }
}

export const stopCamera = (stream: MediaStream | null | undefined): void => {
  for (const track of stream?.getTracks() ?? []) track.stop();
};
