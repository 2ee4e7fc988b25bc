import type { Object3D } from 'three';
import type { CharacterBody } from './actionDirector';

/** The character's lift height, and its horizontal place carried by the root group's x position. */
export class RootBody implements CharacterBody {
  lift = 0;
  private readonly root: Object3D;

  constructor(root: Object3D) {
    this.root = root;
  }

  get x(): number {
    return this.root.position.x;
  }

  set x(value: number) {
    this.root.position.x = value;
  }
}
