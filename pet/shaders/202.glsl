// Layer quad: a triangle strip over the pixel rectangle that can become non-transparent this
// frame, plus per-frame values that stay constant across it, so the scene shaders need not
// recompute them per pixel. The scene shaders declare the ones they use with the same names:
//   flat in vec4 vMouse;      // integer pixel offset x, y of the drawn mouse; baked mouse usable (0/1); layered (0/1)
//   flat in vec4 vMouseShift; // mouse displacement d in pixels (x, y); its sub-pixel phase (x, y)
//   flat in vec4 vHand[8];    // handData
//   flat in vec4 vKeyFocus;   // keyFocus
//   flat in vec4 vButtons;    // feedback[13]: mouse button presses
//   flat in vec4 vReaction;   // feedback[14]
//   flat in vec4 vEye;        // eyeCursor
//   flat in vec4 vHeadPet;    // headPet
//   flat in vec4 vBodyPose;   // petBodyPose
//   flat in vec4 vFacePose;   // petFacePose
//   flat in vec4 vAnchor;     // petAnchor
flat out vec4 vMouse;
flat out vec4 vMouseShift;
flat out vec4 vHand[8];
flat out vec4 vKeyFocus;
flat out vec4 vButtons;
flat out vec4 vReaction;
flat out vec4 vEye;
flat out vec4 vHeadPet;
flat out vec4 vBodyPose;
flat out vec4 vFacePose;
flat out vec4 vAnchor;

// Boxes are (min x, min y, max x, max y) in window pixels.
vec4 Union(vec4 a, vec4 b) { return vec4(min(a.xy, b.xy), max(a.zw, b.zw)); }

vec4 RectBox(ivec4 rect) { return vec4(rect.xy, rect.xy + rect.zw); }

vec4 StageBox(vec2 lo, vec2 hi) { return vec4(PixelFromStage(lo), PixelFromStage(hi)); }

vec2 CameraToPixel(vec2 camera) { return (camera - nativeCamera.yz) * nativeCamera.x + 0.5 * resolution.xy; }

vec4 CameraBox(vec2 centre, float radius) {
  return vec4(CameraToPixel(centre - radius), CameraToPixel(centre + radius));
}

// The head in any pose, petting included, with the shape's size and height.
vec4 HeadBox() {
  vec4 s0 = nativeShape[0];
  float c = 225.0 * s0.x * 1.034;
  float hw = (1.33 * sin(0.23) + 1.82) * c + 105.0;
  float hh = (1.82 * sin(0.23) + 1.64) * c + 95.0;
  float t = clamp((1.0 - s0.y) / 0.22, 0.0, 1.0);
  float h = (s0.w - 1.0) * 300.0;
  float f = ((0.085 * t + 0.445) * 225.0 * 0.794 * t - 162.0) * s0.x + 375.4 - h;
  return StageBox(vec2(835.0 - hw, f - hh), vec2(835.0 + hw, f + hh));
}

// Body, belly and shoulders with room for the fullness and paw-size parameters.
vec4 BodyBox() {
  float a = 80.0 * abs(nativeShape[3].z - 1.0) + 150.0 * abs(nativeShape[0].z - 1.0) + 40.0;
  return StageBox(vec2(709.0 - a, 300.0 - a), vec2(961.0 + a, 745.0 + a));
}

// A paw and the arm that reaches it from its shoulder.
vec4 PawBox(vec4 paw, vec2 shoulderStage) {
  float radius = 70.0 * max(nativeShape[3].z, 1.0) + 30.0;
  vec2 shoulder = (shoulderStage - vec2(835.0, 728.0)) * 1.2 + vec2(792.0, 798.0);
  vec4 box = CameraBox(shoulder, radius);
  if (paw.x != 0.0 || paw.y != 0.0) box = Union(box, CameraBox(paw.xy, radius));
  return box;
}

vec4 TailBox() {
  vec4 b = nativeTailBounds;
  float m = 26.0 * nativeShape[4].x + 6.0;
  return StageBox(b.xy - m, b.zw + m);
}

void main() {
  vec2 d = nativeCamera.x * feedback[1].xy;  // drawn mouse offset, camera units to pixels
  vec2 offset = floor(d);
  vec2 phase = d - offset;
  bool layered = nativeStage.z != 0;
  bool matches = false;
  if (layered) {
    vec2 baked = texelFetch(mouseLayer, ivec2(0, 0), 0).xy;
    matches = all(lessThanEqual(abs(phase - baked), vec2(0.0005)));
  }

  vec4 box = vec4(0.0, 0.0, resolution.xy);
  if (layered && nativeStage.y == 0 && nativeStage.w == 0) {
    box = Union(Union(RectBox(layerRects[0]), RectBox(layerRects[1])), RectBox(layerRects[2]));
    box = Union(box, RectBox(layerRects[3]) + vec4(d, d));
    if (nativeTailMeta.x >= 0.0 && nativeTailBounds.z >= nativeTailBounds.x) box = Union(box, TailBox());
    box = Union(box, BodyBox());
    // The cat faces the viewer: its left paw is on the screen's right.
    box = Union(box, PawBox(handData[0], vec2(910.0, 430.0)));
    box = Union(box, PawBox(handData[4], vec2(760.0, 430.0)));
    box = Union(box, CameraBox(vec2(371.1565, 817.0) + feedback[1].xy, 130.0));  // paw on the mouse
    box = Union(box, HeadBox());
    box = vec4(floor(box.xy) - 12.0, ceil(box.zw) + 12.0);
    box = clamp(box, vec4(0.0), resolution.xyxy);
  }

  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 pixel = mix(box.xy, box.zw, corner);
  gl_Position = vec4(2.0 * pixel.x / resolution.x - 1.0, 1.0 - 2.0 * pixel.y / resolution.y, 0.0, 1.0);

  vMouse = vec4(offset, matches ? 1.0 : 0.0, layered ? 1.0 : 0.0);
  vMouseShift = vec4(d, phase);
  for (int i = 0; i < 8; ++i) vHand[i] = handData[i];
  vKeyFocus = keyFocus;
  vButtons = feedback[13];
  vReaction = feedback[14];
  vEye = eyeCursor;
  vHeadPet = headPet;
  vBodyPose = petBodyPose;
  vFacePose = petFacePose;
  vAnchor = petAnchor;
}
