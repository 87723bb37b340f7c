/**
 * Reading tags with the phone's camera: the rear camera into a <video>, a few frames a second
 * drawn onto a canvas and handed to ZXing (QR and Code 128). The reader's WebAssembly file is
 * bundled with the page and served by the desktop; nothing is fetched from elsewhere.
 */

import { prepareZXingModule, readBarcodes } from 'zxing-wasm/reader';
import wasmUrl from 'zxing-wasm/reader/zxing_reader.wasm?url';

const READS_PER_SECOND = 4;
/** Frames are scaled down to this width before reading: faster, and tags fill much of the view anyway. */
const READ_WIDTH = 720;

let prepared = false;
function prepareReader(): void {
  if (prepared) return;
  prepareZXingModule({
    overrides: {
      locateFile: (path: string, prefix: string) => (path.endsWith('.wasm') ? new URL(wasmUrl, window.location.href).href : prefix + path),
    },
  });
  prepared = true;
}

export interface CameraRun {
  stop(): void;
}

export function cameraProblem(error: unknown): string {
  const name = error instanceof DOMException || error instanceof Error ? error.name : '';
  switch (name) {
    case 'NotAllowedError':
    case 'SecurityError':
      return "The camera was not allowed. Allow the camera for this page in the browser's settings, then try again.";
    case 'NotFoundError':
    case 'OverconstrainedError':
      return 'No camera was found on this phone.';
    case 'NotReadableError':
    case 'AbortError':
      return 'The camera is busy in another app. Close it there, then try again.';
    default:
      return 'The camera could not start. Type the tag instead.';
  }
}

/**
 * Starts the rear camera into `video` and reports every code read (repeats included; the caller
 * filters them). Rejects with a readable text when the camera cannot start.
 */
export async function startCamera(
  video: HTMLVideoElement,
  onCode: (text: string) => void,
  onReaderFailed: (message: string) => void,
): Promise<CameraRun> {
  prepareReader();
  let stream: MediaStream;
  try {
    stream = await navigator.mediaDevices.getUserMedia({
      audio: false,
      video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 720 } },
    });
  } catch (error) {
    throw new Error(cameraProblem(error));
  }
  let stopped = false;
  let timer: number | undefined;
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d', { willReadFrequently: true });

  video.srcObject = stream;
  video.muted = true;
  video.setAttribute('playsinline', '');
  try {
    await video.play();
  } catch {
    // Autoplay of a muted inline video is allowed; a failure here shows as a still frame only.
  }

  const readFrame = async (): Promise<void> => {
    if (stopped) return;
    if (context && video.readyState >= video.HAVE_CURRENT_DATA && video.videoWidth > 0) {
      const scale = Math.min(1, READ_WIDTH / video.videoWidth);
      canvas.width = Math.round(video.videoWidth * scale);
      canvas.height = Math.round(video.videoHeight * scale);
      context.drawImage(video, 0, 0, canvas.width, canvas.height);
      try {
        const results = await readBarcodes(context.getImageData(0, 0, canvas.width, canvas.height), {
          formats: ['QRCode', 'Code128'],
          tryHarder: true,
          maxNumberOfSymbols: 1,
        });
        for (const r of results) if (r.isValid && r.text.trim() !== '' && !stopped) onCode(r.text);
      } catch {
        stopped = true;
        onReaderFailed('The barcode reader could not load. Reload the page, or type the tag.');
        return;
      }
    }
    if (!stopped) timer = window.setTimeout(() => void readFrame(), 1000 / READS_PER_SECOND);
  };
  void readFrame();

  return {
    stop() {
      stopped = true;
      window.clearTimeout(timer);
      for (const track of stream.getTracks()) track.stop();
      video.srcObject = null;
    },
  };
}
