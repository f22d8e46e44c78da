// Put in front of every pet shader by the loader, followed by PURRKEY_VERTEX_SHADER or
// PURRKEY_PIXEL_SHADER. Declares the three constant blocks and the texture units.

layout(std140) uniform Frame {
  vec4 resolution;        // client width px, client height px, 1, 0
  vec4 mouseInput;
  vec4 desktopGaze;
  vec4 clockInput;        // now, step, blink, 1
  vec4 nativeCamera;      // scale (px per camera unit), camera x-centre, camera y-centre, mode
  vec4 pickInput;
  vec4 feedback[16];
  vec4 handData[8];
  vec4 keyFocus;
  vec4 eyeCursor;
  vec4 nativeTailKnots[9];
  vec4 nativeTailBounds;
  vec4 nativeTailMeta;
  vec4 nativeTailDirty;
  vec4 nativeTailHulls[8];
  vec4 headPet;
  vec4 petBodyPose;
  vec4 petFacePose;
  vec4 petAnchor;
  vec4 nativeShape[6];
};

layout(std140) uniform Layers {
  ivec4 nativeStage;      // pass index, scratch, layered, partial
  ivec4 layerRects[4];    // ground shadow, hind legs, keyboard, resting mouse: x, y, w, h (top-left)
};

layout(std140) uniform Skin {
  vec4 skinFur;
  vec4 skinCheek;
  vec4 skinEar;
  vec4 skinIrisL;
  vec4 skinIrisR;
  vec4 skinNose;
  vec4 skinBelly;
  vec4 skinPaw;
  vec4 skinPads;
  vec4 skinTongue;
  vec4 skinTail;
  vec4 skinRing;
  vec4 skinPrimary;
  vec4 skinSecondary;
  vec4 skinInfo;
  vec4 skinKeyboardCase;
  vec4 skinKeycap;
  vec4 skinKeyModifier;
  vec4 skinKeyAccent;
  vec4 skinMouseShell;
  vec4 skinMouseButton;
  vec4 skinOuterEar;
  vec4 skinHindFootBase;
  vec4 skinHindFootTip;
  vec4 skinHindShin;
  vec4 skinCoatOptions;
  vec4 skinHindFootRange;
};

// Texture units. Layer textures store row v of layer n as window row layerRects[n].y + v
// (top-left origin; the mouse layer's row 0 is its data row). An empty slot holds a 1 x 1
// transparent texture, so read layers with LoadTexel, which gives (0, 0, 0, 0) outside.
uniform sampler2D backLayer;          // unit 2: ground shadow
uniform sampler2D legLayer;           // unit 3: hind legs (also filtered)
uniform sampler2D boardLayerTex;      // unit 4: keyboard
uniform sampler2D mouseLayer;         // unit 5: resting mouse, one data row on top
uniform sampler2D coatMap;            // unit 6
uniform sampler2DArray coatPanels;    // unit 7
uniform sampler2DArray limbPanels;    // unit 8
uniform sampler2DArray hindPanels;    // unit 9
uniform sampler2D foregroundLayer;    // unit 10: window-sized, same rows as the frame
uniform sampler2D bodyLayer;          // unit 11: window-sized, same rows: body fill colour, distance

vec4 LoadTexel(sampler2D layer, ivec2 texel) {
  ivec2 size = textureSize(layer, 0);
  if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, size))) return vec4(0.0);
  return texelFetch(layer, texel, 0);
}

// Stage point of a window pixel (top-left origin), the inverse of StageToPixel.
vec2 StageFromPixel(vec2 pixel) {
  float k = nativeCamera.x;
  return vec2(((pixel.x - 0.5 * resolution.x) / k + nativeCamera.y - 792.0) / 1.2 + 835.0,
              ((pixel.y - 0.5 * resolution.y) / k + nativeCamera.z - 798.0) / 1.2 + 728.0);
}

// Window pixel (top-left origin) of a stage point.
vec2 PixelFromStage(vec2 stage) {
  vec2 camera = (stage - vec2(835.0, 728.0)) * 1.2 + vec2(792.0, 798.0);
  return (camera - nativeCamera.yz) * nativeCamera.x + 0.5 * resolution.xy;
}

// One pixel in stage units, for anti-aliasing.
float StagePixelSize() { return 0.7 / (1.2 * nativeCamera.x); }

// Curve searches refine 2 times up to 504 pixels wide, 4 times above.
int CurveSteps() { return resolution.x <= 504.0 ? 2 : 4; }

#ifdef PURRKEY_PIXEL_SHADER
// Pixel centre with the origin at the top-left of the window (frame and foreground targets).
// Bake passes use gl_FragCoord.xy directly as the layer texel.
vec2 PixelTopLeft() { return vec2(gl_FragCoord.x, resolution.y - gl_FragCoord.y); }

// A software rasteriser translates a pixel shader that never discards twice, the second time for
// the tiles a draw covers whole; one that may discard it translates once, for every tile, in about
// half the time and memory (a first start with an empty shader cache waits for these
// translations). Called first in main. The pass index is never negative: nothing is discarded, and
// every pixel is computed and stored as without it.
void TranslateOnce() {
  if (nativeStage.x < 0) discard;
}

// 1, which the shader compiler cannot know, so a painter called in
// `for (int i = 0; i < LoopOnce(); ++i)` keeps its loop. The software rasteriser runs both sides
// of every branch: without a loop a painter and the painters before and after it become one
// straight stretch of code, and its code generator takes superlinear time on a long one (the
// scene's head-only build for a pet of its own shape took 16 s at the first blink). The loop
// cuts the stretch there; every value is computed as without it. It costs some time per pixel.
int LoopOnce() { return nativeStage.x < 0 ? 0 : 1; }
#endif
