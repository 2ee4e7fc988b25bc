import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { GarmentProjector } from '../../../web/pet/garments/garmentProjector';
import { garmentThree } from '../../../web/pet/garments/garmentThree';
import { SHEETS, type SheetCell, type View } from '../sheetPlan';
import { EyeProjector } from '../../../web/pet/face/eyeProjector';
import { applyOverlay } from './sceneOverlays';

declare global {
  interface Window {
    sheetDone?: boolean;
    sheetError?: string;
  }
}

const DEBUG_COLOURS: Record<string, number> = {
  内搭短袖: 0x2f2f2f,
  右靴: 0x6b4a3a,
  头: 0xe8b79c,
  头发: 0x4a3c6e,
  立方体001: 0xf2c230,
  身体: 0xd98c6a,
  长外套: 0xd6c3a9,
  长裤: 0x5f7f9a,
};

const VIEW_DIRECTIONS: Record<View, THREE.Vector3> = {
  front: new THREE.Vector3(0, 0, 1),
  threeQuarter: new THREE.Vector3(Math.sin(0.62), 0, Math.cos(0.62)),
  side: new THREE.Vector3(1, 0, 0),
  rightSide: new THREE.Vector3(-1, 0, 0),
  back: new THREE.Vector3(0, 0, -1),
  backThreeQuarter: new THREE.Vector3(Math.sin(0.62), 0, -Math.cos(0.62)),
  top: new THREE.Vector3(0, 1, 0.35).normalize(),
  low: new THREE.Vector3(0.35, -0.3, 1).normalize(),
};

function lights(scene: THREE.Scene): void {
  scene.add(new THREE.HemisphereLight(0xffffff, 0xb4a291, 2));
  const key = new THREE.DirectionalLight(0xfff5e6, 4);
  key.position.set(3, 5, 4);
  key.castShadow = true;
  key.shadow.mapSize.set(2048, 2048);
  Object.assign(key.shadow.camera, { left: -4, right: 4, top: 5, bottom: -3 });
  key.shadow.normalBias = 0.025;
  scene.add(key);
  const fill = new THREE.DirectionalLight(0xddeaff, 2.4);
  fill.position.set(-3, 3, -3);
  scene.add(fill);
  const ground = new THREE.Mesh(new THREE.PlaneGeometry(200, 200), new THREE.ShadowMaterial({ opacity: 0.14 }));
  ground.rotation.x = -Math.PI / 2;
  ground.position.y = -0.015;
  ground.receiveShadow = true;
  scene.add(ground);
}

async function run(): Promise<void> {
  const name = new URLSearchParams(location.search).get('sheet');
  const sheet = SHEETS.find((s) => s.name === name);
  if (!sheet) throw new Error(`no sheet ${name}`);
  document.getElementById('title')!.textContent = `${sheet.name} — ${sheet.title}`;
  const rows = Math.ceil(sheet.cells.length / sheet.columns);
  const width = sheet.columns * sheet.cellWidth;
  const height = rows * sheet.cellHeight;
  const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = THREE.PCFSoftShadowMap;
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  renderer.toneMapping = THREE.ACESFilmicToneMapping;
  renderer.toneMappingExposure = 1.05;
  renderer.setScissorTest(true);
  const cells = document.getElementById('cells')!;
  cells.style.width = `${width}px`;
  cells.style.height = `${height}px`;
  cells.appendChild(renderer.domElement);

  const bytes = await (await fetch('/model.glb')).arrayBuffer();
  const gltf = await new GLTFLoader().parseAsync(bytes, '');
  const model = gltf.scene;
  const scene = new THREE.Scene();
  lights(scene);
  const group = new THREE.Group();
  group.add(model);
  scene.add(group);
  let head: THREE.SkinnedMesh | null = null;
  const meshes: THREE.Mesh[] = [];
  model.traverse((object) => {
    const mesh = object as THREE.SkinnedMesh;
    if (!mesh.isMesh) return;
    mesh.material = new THREE.MeshStandardMaterial({
      color: sheet.debugColours ? DEBUG_COLOURS[mesh.name] ?? 0xff00ff : 0xe6e3da,
      roughness: 0.7,
      metalness: 0.025,
    });
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    mesh.frustumCulled = false;
    if (mesh.name === '头') head = mesh;
    meshes.push(mesh);
  });
  model.updateMatrixWorld(true);
  if (sheet.garments) {
    // As the scene does: created in the pose at load, before the model is raised onto the ground.
    const catalogue = await (await fetch('/clothes.json')).json();
    new GarmentProjector(garmentThree, model, meshes, '').apply(catalogue);
  }
  // The pet's own face, projected as the scene does with the page's default configuration.
  if (sheet.face && head) new EyeProjector({ model, headMesh: head });
  const box = new THREE.Box3().setFromObject(model);
  model.position.y = -box.min.y;

  const rest = new Map<THREE.Object3D, [THREE.Quaternion, THREE.Vector3]>();
  model.traverse((o) => rest.set(o, [o.quaternion.clone(), o.position.clone()]));
  const mixer = new THREE.AnimationMixer(model);

  const pose = (cell: SheetCell) => {
    mixer.stopAllAction();
    for (const [o, [q, p]] of rest) {
      o.quaternion.copy(q);
      o.position.copy(p);
    }
    if (cell.clip) {
      const clip = gltf.animations.find((c) => c.name === cell.clip);
      if (!clip) throw new Error(`no clip ${cell.clip}`);
      const action = mixer.clipAction(clip);
      action.reset().play();
      mixer.setTime(cell.time ?? 0);
    }
    model.updateMatrixWorld(true);
    if (cell.overlay) {
      applyOverlay(model, cell.overlay);
      model.updateMatrixWorld(true);
    }
  };

  renderer.setClearColor(new THREE.Color(sheet.background ?? '#c9ced0'), 1);
  sheet.cells.forEach((cell, i) => {
    pose(cell);
    const column = i % sheet.columns;
    const row = Math.floor(i / sheet.columns);
    const frame = cell.frame ?? { height: 3.7, centerY: 1.55 };
    const aspect = sheet.cellWidth / sheet.cellHeight;
    const camera = new THREE.OrthographicCamera((-frame.height * aspect) / 2, (frame.height * aspect) / 2, frame.height / 2, -frame.height / 2, 0.01, 100);
    const target = new THREE.Vector3(frame.centerX ?? 0, frame.centerY, 0);
    camera.position.copy(target).addScaledVector(VIEW_DIRECTIONS[cell.view], 9);
    camera.lookAt(target);
    const x = column * sheet.cellWidth;
    const y = height - (row + 1) * sheet.cellHeight;
    renderer.setViewport(x, y, sheet.cellWidth, sheet.cellHeight);
    renderer.setScissor(x, y, sheet.cellWidth, sheet.cellHeight);
    renderer.render(scene, camera);
    const label = document.createElement('div');
    label.className = 'label';
    label.textContent = cell.label;
    label.style.left = `${x}px`;
    label.style.top = `${row * sheet.cellHeight}px`;
    cells.appendChild(label);
  });
  window.sheetDone = true;
}

run().catch((error: unknown) => {
  window.sheetError = String(error instanceof Error ? error.stack : error);
});
