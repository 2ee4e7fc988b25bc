/**
 * Anti-aliasing by one screen pass instead of multisampling, for desktop mode: a software renderer pays
 * multisampling on every fragment and again to resolve it. The scene is drawn without multisampling into an
 * off-screen target; one pass finds each pixel's edge direction from four diagonal neighbours and blends along
 * it (the short, branch-free form of FXAA: nine texture reads a pixel, no loops, cheap on a software
 * renderer), then applies the renderer's tone mapping and output colour space as drawing to the screen would.
 *
 * The pet window is transparent: the target is cleared to transparent black, so blending across the
 * character's outline also blends its alpha, and the outline gets the partial coverage multisampling gave it.
 * Edges are found on a brightness that counts coverage too, so a dark part against the transparent background
 * is smoothed as well.
 */
import {
  LinearFilter,
  ShaderMaterial,
  SRGBColorSpace,
  UnsignedByteType,
  Vector2,
  WebGLRenderTarget,
  type Camera,
  type Scene,
  type WebGLRenderer,
} from 'three';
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

  // Brightness for finding edges: perceptual luma (the target holds linear colours) and coverage.
  float edgeLuma( vec4 c ) {
    return 0.5 * c.a + 0.5 * sqrt( max( dot( c.rgb, vec3( 0.299, 0.587, 0.114 ) ), 0.0 ) );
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

    // Blending premultiplied the colour by coverage: tone map and encode the colour itself, then premultiply
    // again, as the page's canvas expects.
    if ( blended.a <= 0.0 ) { gl_FragColor = vec4( 0.0 ); return; }
    vec3 colour = blended.rgb / blended.a;
    #ifdef TONE_MAPPING
    colour = toneMapping( colour );
    #endif
    vec4 encoded = linearToOutputTexel( vec4( colour, 1.0 ) );
    gl_FragColor = vec4( encoded.rgb * blended.a, blended.a );
  }`;

export class EdgeAntialiasing {
  private readonly target: WebGLRenderTarget;
  private readonly material: ShaderMaterial;
  private readonly quad: FullScreenQuad;
  private readonly size = new Vector2();

  constructor(private readonly renderer: WebGLRenderer) {
    // Eight bits a channel stored as sRGB (read back as linear): no banding in the dark end, a quarter of the
    // memory traffic of floats.
    this.target = new WebGLRenderTarget(1, 1, {
      type: UnsignedByteType,
      colorSpace: SRGBColorSpace,
      minFilter: LinearFilter,
      magFilter: LinearFilter,
      depthBuffer: true,
    });
    this.material = new ShaderMaterial({
      name: 'EdgeAntialiasing',
      uniforms: { tDiffuse: { value: this.target.texture }, texel: { value: new Vector2() } },
      vertexShader,
      fragmentShader,
      // three.js then defines the renderer's tone mapping and output encoding for the shader, as for any
      // tone-mapped material drawn to the screen.
      toneMapped: true,
      depthTest: false,
      depthWrite: false,
    });
    this.quad = new FullScreenQuad(this.material);
  }

  /** Draws the scene to the screen, anti-aliased. */
  render(scene: Scene, camera: Camera): void {
    const { renderer, target, size } = this;
    renderer.getDrawingBufferSize(size);
    if (target.width !== size.x || target.height !== size.y) target.setSize(size.x, size.y);
    renderer.setRenderTarget(target);
    renderer.render(scene, camera);
    renderer.setRenderTarget(null);
    (this.material.uniforms.texel.value as Vector2).set(1 / size.x, 1 / size.y);
    this.quad.render(renderer);
  }

  dispose(): void {
    this.target.dispose();
    this.material.dispose();
    this.quad.dispose();
  }
}
