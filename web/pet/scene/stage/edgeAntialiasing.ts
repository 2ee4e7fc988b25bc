/**
 * Anti-aliasing by one screen pass instead of multisampling, for desktop mode: a software renderer pays
 * multisampling on every fragment and again to resolve it. The scene is drawn to the canvas as usual, without
 * multisampling (so every material keeps its own tone mapping and colour output), the picture is copied to a
 * texture, and one pass draws it back, finding each pixel's edge direction from four diagonal neighbours and
 * blending along it (the short, branch-free form of FXAA: nine texture reads a pixel, no loops, cheap on a
 * software renderer).
 *
 * The pet window is transparent and the canvas holds colours premultiplied by coverage: blending across the
 * character's outline also blends its alpha, so the outline gets the partial coverage multisampling gave it.
 * Edges are found on a brightness that counts coverage too, so a dark part against the transparent background
 * is smoothed as well.
 *
 * The copied picture is kept: a frame that changes only a part of it (`renderPart`) draws that part and copies
 * it in, and the pass draws the whole picture from the copy (the canvas does not keep its pixels once shown).
 * Given the area the character covers, the copy and the pass keep to it: around it the window is empty.
 */
import { FramebufferTexture, LinearFilter, NoBlending, ShaderMaterial, Vector2, type Camera, type Scene, type WebGLRenderer } from 'three';
import { grown, type PixelRect } from '../utils/pixelRect';
import { FullScreenQuad } from 'three/examples/jsm/postprocessing/Pass.js';

const vertexShader = /* glsl */ `
  varying vec2 vUv;
  void main() {
    vUv = uv;
    gl_Position = projectionMatrix * modelViewMatrix * vec4( position, 1.0 );
  }`;

const fragmentShader = /* glsl */ `
  uniform sampler2D tDiffuse;
  uniform vec2 texel;
  varying vec2 vUv;

  const float REDUCE_MIN = 1.0 / 128.0;
  const float REDUCE_MUL = 1.0 / 8.0;
  const float SPAN_MAX = 8.0;

  // Brightness for finding edges: luma of the encoded colours and coverage.
  float edgeLuma( vec4 c ) {
    return 0.5 * c.a + 0.5 * dot( c.rgb, vec3( 0.299, 0.587, 0.114 ) );
  }

  void main() {
    vec4 centre = texture2D( tDiffuse, vUv );
    float nw = edgeLuma( texture2D( tDiffuse, vUv + vec2( -0.5, -0.5 ) * texel ) );
    float ne = edgeLuma( texture2D( tDiffuse, vUv + vec2( 0.5, -0.5 ) * texel ) );
    float sw = edgeLuma( texture2D( tDiffuse, vUv + vec2( -0.5, 0.5 ) * texel ) );
    float se = edgeLuma( texture2D( tDiffuse, vUv + vec2( 0.5, 0.5 ) * texel ) );
    float m = edgeLuma( centre );
    float lumaMin = min( m, min( min( nw, ne ), min( sw, se ) ) );
    float lumaMax = max( m, max( max( nw, ne ), max( sw, se ) ) );

    // Perpendicular to the gradient: the direction the edge runs in.
    vec2 direction = vec2( ( sw + se ) - ( nw + ne ), ( nw + sw ) - ( ne + se ) );
    float reduce = max( ( nw + ne + sw + se ) * 0.25 * REDUCE_MUL, REDUCE_MIN );
    float scale = 1.0 / ( min( abs( direction.x ), abs( direction.y ) ) + reduce );
    direction = clamp( direction * scale, -SPAN_MAX, SPAN_MAX ) * texel;

    vec4 near = 0.5 * (
      texture2D( tDiffuse, vUv + direction * ( 1.0 / 3.0 - 0.5 ) ) +
      texture2D( tDiffuse, vUv + direction * ( 2.0 / 3.0 - 0.5 ) ) );
    vec4 wide = near * 0.5 + 0.25 * (
      texture2D( tDiffuse, vUv - direction * 0.5 ) +
      texture2D( tDiffuse, vUv + direction * 0.5 ) );
    float wideLuma = edgeLuma( wide );
    // The wide blend reached across another edge: keep the near one. A flat area keeps its own pixel.
    vec4 blended = ( wideLuma < lumaMin || wideLuma > lumaMax ) ? near : wide;
    if ( lumaMax - lumaMin < REDUCE_MIN ) blended = centre;
    gl_FragColor = blended;
  }`;

/**
 * How far the edge pass reads around a pixel it writes: half its longest step (8 texels) and the filter's texel.
 * The pass runs 2 pixels around the character's area (where its outline's neighbours lie); the picture is kept
 * 8 pixels around it, so every pixel the pass reads was kept.
 */
const PASS_MARGIN = 2;
const KEPT_MARGIN = 8;

export class EdgeAntialiasing {
  private picture: FramebufferTexture | null = null;
  private readonly material: ShaderMaterial;
  private readonly quad: FullScreenQuad;
  private readonly size = new Vector2();
  /** Whether `picture` holds the last frame drawn at the canvas's present size. */
  private pictureKept = false;

  constructor(private readonly renderer: WebGLRenderer) {
    this.material = new ShaderMaterial({
      name: 'EdgeAntialiasing',
      uniforms: { tDiffuse: { value: null }, texel: { value: new Vector2() } },
      vertexShader,
      fragmentShader,
      // The copied picture is already tone mapped and encoded: it goes back to the canvas as it is, replacing it.
      toneMapped: false,
      blending: NoBlending,
      depthTest: false,
      depthWrite: false,
    });
    this.quad = new FullScreenQuad(this.material);
  }

  /**
   * Draws the scene to the canvas, anti-aliased. `area`: a rectangle (device pixels from the bottom left) that
   * holds everything the scene draws, or null; the screen passes keep to it.
   */
  render(scene: Scene, camera: Camera, area: PixelRect | null = null): void {
    const kept = this.preparePicture();
    this.renderer.setRenderTarget(null);
    this.renderer.render(scene, camera);
    this.keep(kept && area ? grown(area, KEPT_MARGIN, this.size.x, this.size.y) : null);
    this.smooth(area);
  }

  /**
   * Draws the scene anew inside `rect` only, the last frame's picture around it (which holds everything else of
   * the scene as it stands), anti-aliased as a whole. The first frame at a size is drawn whole.
   */
  renderPart(scene: Scene, camera: Camera, rect: PixelRect, area: PixelRect | null = null): void {
    const { renderer } = this;
    if (!this.preparePicture()) {
      this.render(scene, camera, area);
      return;
    }
    renderer.setRenderTarget(null);
    // The canvas starts empty: the edge pass below writes the character's area from the kept picture, and
    // nothing may show around it.
    renderer.clear();
    this.scissored(rect, () => renderer.render(scene, camera));
    this.keep(rect);
    this.smooth(area);
  }

  /** The graphics context was lost and came back: the kept picture is gone with it. */
  forgetPicture(): void {
    this.pictureKept = false;
  }

  /** Sizes the copy of the picture to the canvas; true when it still holds the last frame drawn. */
  private preparePicture(): boolean {
    const { size } = this;
    this.renderer.getDrawingBufferSize(size);
    if (!this.picture || this.picture.image.width !== size.x || this.picture.image.height !== size.y) {
      this.picture?.dispose();
      this.picture = new FramebufferTexture(size.x, size.y);
      // The pass reads between pixels.
      this.picture.minFilter = LinearFilter;
      this.picture.magFilter = LinearFilter;
      this.material.uniforms.tDiffuse.value = this.picture;
      this.pictureKept = false;
    }
    return this.pictureKept;
  }

  /** Copies the canvas into the kept picture: all of it, or only `rect` (once the picture exists). */
  private keep(rect: PixelRect | null): void {
    const { renderer } = this;
    const picture = this.picture!;
    const texture = (renderer.properties.get(picture) as { __webglTexture?: WebGLTexture }).__webglTexture;
    if (!rect || !texture) {
      renderer.copyFramebufferToTexture(picture);
    } else if (rect.width > 0 && rect.height > 0) {
      // three.js copies whole textures only; the same copy for a part of one.
      const gl = renderer.getContext();
      renderer.state.bindTexture(gl.TEXTURE_2D, texture);
      gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, rect.x, rect.y, rect.x, rect.y, rect.width, rect.height);
    }
    this.pictureKept = true;
  }

  /** Draws the kept picture back to the canvas through the edge pass, around `area` only when one is given. */
  private smooth(area: PixelRect | null): void {
    const { renderer, size } = this;
    (this.material.uniforms.texel.value as Vector2).set(1 / size.x, 1 / size.y);
    if (area) this.scissored(grown(area, PASS_MARGIN, size.x, size.y), () => this.quad.render(renderer));
    else this.quad.render(renderer);
  }

  /** Runs `draw` with every draw and clear kept to `rect`. */
  private scissored(rect: PixelRect, draw: () => void): void {
    const { renderer } = this;
    const ratio = renderer.getPixelRatio();
    renderer.setScissor(rect.x / ratio, rect.y / ratio, rect.width / ratio, rect.height / ratio);
    renderer.setScissorTest(true);
    try {
      draw();
    } finally {
      renderer.setScissorTest(false);
    }
  }

  dispose(): void {
    this.picture?.dispose();
    this.material.dispose();
    this.quad.dispose();
  }
}
