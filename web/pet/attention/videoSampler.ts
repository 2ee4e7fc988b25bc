import type { CameraVideo, VideoSampler } from './cameraTracker';

/**
 * Samples the video through a small 2D canvas made for frequent reading: the frame is scaled to fill it
 * completely (the aspect ratio is not kept) and its RGBA bytes are read back.
 */
export function canvasSampler(doc: Document, width: number, height: number): VideoSampler {
  const canvas = doc.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  return {
    read(video: CameraVideo) {
      if (!context) throw new Error('2D canvas unavailable');
      context.drawImage(video as HTMLVideoElement, 0, 0, width, height);
      return context.getImageData(0, 0, width, height).data;
    },
  };
}
