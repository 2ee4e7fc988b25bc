import { CanvasTexture, DataTexture, DoubleSide, LinearFilter, MeshStandardMaterial, RGBAFormat, SRGBColorSpace } from 'three';
import type { GarmentThree } from './garmentProjector';

/** The three.js classes the page's garment projector builds with. */
export const garmentThree: GarmentThree = { CanvasTexture, DataTexture, DoubleSide, LinearFilter, MeshStandardMaterial, RGBAFormat, SRGBColorSpace };
