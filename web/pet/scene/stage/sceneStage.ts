import {
  ACESFilmicToneMapping,
  BufferGeometry,
  DirectionalLight,
  DoubleSide,
  Float32BufferAttribute,
  Group,
  HemisphereLight,
  Line,
  LineDashedMaterial,
  Mesh,
  MeshBasicMaterial,
  OrthographicCamera,
  PCFSoftShadowMap,
  PlaneGeometry,
  RingGeometry,
  Scene,
  ShadowMaterial,
  SRGBColorSpace,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { SceneModeSettings } from './viewport';

/** Renderer, camera, lights, ground and the root group the character hangs in. */
export interface SceneStage {
  renderer: WebGLRenderer;
  scene: Scene;
  camera: OrthographicCamera;
  controls: OrbitControls | null;
  /** The light that casts the shadow. */
  keyLight: DirectionalLight;
  ground: Mesh;
  ring: Mesh;
  root: Group;
  guideLine: Line;
}

export function createSceneStage(options: {
  desktop: boolean;
  settings: SceneModeSettings;
  pixelRatio: number;
  stage: HTMLElement;
}): SceneStage {
  const { desktop, settings } = options;
  // Desktop mode smooths edges with a screen pass instead (stageDrawing).
  const renderer = new WebGLRenderer({ antialias: !desktop, alpha: true });
  renderer.setPixelRatio(options.pixelRatio);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = PCFSoftShadowMap;
  renderer.outputColorSpace = SRGBColorSpace;
  renderer.toneMapping = ACESFilmicToneMapping;
  renderer.toneMappingExposure = 1.05;
  // First child, so the page's overlays in the stage lie above the canvas.
  options.stage.insertBefore(renderer.domElement, options.stage.firstChild);

  const scene = new Scene();
  const half = settings.frustumHeight / 2;
  const camera = new OrthographicCamera(-4, 4, half, -half, 0.01, 100);
  camera.position.set(0, settings.cameraHeight, 9);
  camera.lookAt(0, settings.cameraHeight, 0);

  let controls: OrbitControls | null = null;
  if (!desktop) {
    controls = new OrbitControls(camera, renderer.domElement);
    controls.target.set(0, 1.8, 0);
    controls.enableDamping = true;
    controls.minZoom = 0.55;
    controls.maxZoom = 3;
    controls.maxPolarAngle = 0.8 * Math.PI;
    controls.enablePan = false;
    controls.update();
  }

  scene.add(new HemisphereLight(0xffffff, 0xb4a291, 2));
  const key = new DirectionalLight(0xfff5e6, 4);
  key.position.set(3, 5, 4);
  key.castShadow = true;
  key.shadow.mapSize.set(2048, 2048);
  Object.assign(key.shadow.camera, { left: -4, right: 4, top: 5, bottom: -3 });
  key.shadow.camera.updateProjectionMatrix();
  key.shadow.normalBias = 0.025;
  scene.add(key);
  const fill = new DirectionalLight(0xddeaff, 2.4);
  fill.position.set(-3, 3, -3);
  scene.add(fill);

  const ground = new Mesh(new PlaneGeometry(200, 200), new ShadowMaterial({ opacity: 0.14 }));
  ground.rotation.x = -Math.PI / 2;
  ground.position.y = -0.015;
  ground.receiveShadow = true;
  const ring = new Mesh(
    new RingGeometry(1.48, 1.487, 128),
    new MeshBasicMaterial({ color: 0xdcd9cd, transparent: true, opacity: 0.7, side: DoubleSide }),
  );
  ring.rotation.x = -Math.PI / 2;
  ring.position.y = -0.009;
  ground.visible = ring.visible = !desktop;
  scene.add(ground, ring);

  const root = new Group();
  scene.add(root);

  const lineGeometry = new BufferGeometry();
  lineGeometry.setAttribute('position', new Float32BufferAttribute(new Float32Array(6), 3));
  const guideLine = new Line(lineGeometry, new LineDashedMaterial({ color: 0xab8c56, dashSize: 0.055, gapSize: 0.035 }));
  guideLine.visible = false;
  scene.add(guideLine);

  return { renderer, scene, camera, controls, keyLight: key, ground, ring, root, guideLine };
}

/** Drawing-buffer (device) pixels per scene unit, as the camera shows the stage now. */
export function devicePixelsPerUnit({ renderer, camera }: Pick<SceneStage, 'renderer' | 'camera'>): number {
  return (renderer.domElement.height * camera.zoom) / (camera.top - camera.bottom);
}
