import { Camera, CameraOff } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { cameraErrorText, captureFrame, openCamera, stopCamera, type PhotoType } from '../lib/photos';
import { Button } from './Button';

export interface CameraViewProps {
  maxSide: number;
  type: PhotoType;
  quality: number;
  onCapture: (dataUrl: string) => void;
  onClose: () => void;
  /** The camera could not be opened or read; the text is ready to show. */
  onError: (text: string) => void;
}

/**
 * A live camera picture with "Capture" (also Enter) and a stop button. The camera is stopped when
 * a picture is taken, when stopped and when the view goes away.
 */
export function CameraView({ maxSide, type, quality, onCapture, onClose, onError }: CameraViewProps) {
  const video = useRef<HTMLVideoElement>(null);
  const stream = useRef<MediaStream | null>(null);
  const capture = useRef<HTMLButtonElement>(null);
  const [ready, setReady] = useState(false);
  const handlers = useRef({ onError, onClose });
  handlers.current = { onError, onClose };

  useEffect(() => {
    let gone = false;
    openCamera().then(
      (s) => {
        if (gone) return stopCamera(s);
        stream.current = s;
        if (video.current) {
          video.current.srcObject = s;
          void video.current.play().catch(() => undefined);
        }
        setReady(true);
        capture.current?.focus();
      },
      (error: unknown) => {
        if (gone) return;
        handlers.current.onError(cameraErrorText(error));
        handlers.current.onClose();
      },
    );
    return () => {
      gone = true;
      stopCamera(stream.current);
      stream.current = null;
    };
  }, []);

  const take = () => {
    const v = video.current;
    if (!v || !ready || v.videoWidth === 0) return;
    try {
      const picture = captureFrame(v, maxSide, type, quality);
      stopCamera(stream.current);
      stream.current = null;
      onCapture(picture);
    } catch (error) {
      onError(cameraErrorText(error));
    }
  };

  return (
    <div
      className="space-y-2"
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          e.stopPropagation();
          take();
        }
      }}
    >
      <div className="relative overflow-hidden rounded-lg bg-slate-900">
        <video ref={video} className="block max-h-64 w-full object-contain" muted playsInline aria-label="Camera" />
        {ready ? null : <p className="absolute inset-0 grid place-items-center text-sm text-slate-200">Starting the camera…</p>}
      </div>
      <div className="flex gap-2">
        <Button ref={capture} variant="primary" onClick={take} disabled={!ready}>
          <Camera size={16} aria-hidden /> Capture
        </Button>
        <Button variant="ghost" onClick={onClose} aria-label="Stop camera" title="Stop camera">
          <CameraOff size={16} aria-hidden /> Stop
        </Button>
      </div>
    </div>
  );
}
