// The keyboard, drawn in keyboard-cell space: column c from the keyboard's left edge as the cat sees
// it (the right side on screen), row position r from the function-key row (nearest the viewer).

const vec2 kKeyboardOffset = vec2(22.156494, 7.0);

float CellDepth(float r) { return r * 0.0297 + 1.0 - 0.0075924; }

// Camera point of a cell (column, row position).
vec2 CameraFromCell(vec2 cell) {
  float d = CellDepth(cell.y);
  return vec2((8.670046 - cell.x) * 46.93 / d * 0.9 + 745.8435,
              ((cell.y * -27.576374 - 15.021999) / d + 163.0) * 0.9 + 811.0) + kKeyboardOffset;
}

// Cell of a camera point: the projection above, inverted.
vec2 CellFromCamera(vec2 camera) {
  vec2 k = camera - kKeyboardOffset;
  float y = (k.y - 811.0) / 0.9 - 163.0;
  float r = (-15.021999 - 0.9924076 * y) / (0.0297 * y + 27.576374);
  float c = 8.670046 - (k.x - 745.8435) / 0.9 * CellDepth(r) / 46.93;
  return vec2(c, r);
}

// Stage units per column and per row at row position r, to measure cell-space distances in stage units.
vec2 CellScale(float r) {
  float d = CellDepth(r);
  float dy = 0.9 * (-27.576374 * d - (r * -27.576374 - 15.021999) * 0.0297) / (d * d);
  return vec2(42.237 / d, abs(dy)) / 1.2;
}

vec3 KeycapColour() { return SkinOr(skinKeycap, vec3(1.0, 0.912, 0.77)); }
vec3 ModifierColour() { return SkinOr(skinKeyModifier, vec3(0.63, 0.66045, 0.75705)); }
vec3 AccentColour() { return SkinOr(skinKeyAccent, vec3(1.0, 0.746, 0.015)); }
vec3 CaseColour() { return SkinOr(skinKeyboardCase, vec3(0.6, 0.629, 0.721)); }

// The key of row `row` containing column c: (first column, width, class 0 keycap / 1 modifier / 2 accent).
vec3 KeyAt(int row, float c) {
  if (row == 0) {
    float s = clamp(floor(c), 0.0, 14.0);
    float cls = s == 0.0 ? 2.0 : ((s >= 5.0 && s <= 8.0) || s >= 13.0) ? 1.0 : 0.0;
    return vec3(s, 1.0, cls);
  }
  if (row == 1) {
    if (c >= 13.0) return vec3(13.0, 2.0, 1.0);
    float s = clamp(floor(c), 0.0, 12.0);
    return vec3(s, 1.0, s == 0.0 ? 1.0 : 0.0);
  }
  if (row == 2) {
    if (c < 1.5) return vec3(0.0, 1.5, 1.0);
    if (c >= 13.5) return vec3(13.5, 1.5, 1.0);
    return vec3(clamp(floor(c - 1.5), 0.0, 11.0) + 1.5, 1.0, 0.0);
  }
  if (row == 3) {
    if (c < 1.75) return vec3(0.0, 1.75, 1.0);
    if (c >= 12.75) return vec3(12.75, 2.25, 1.0);
    return vec3(clamp(floor(c - 1.75), 0.0, 10.0) + 1.75, 1.0, 0.0);
  }
  if (row == 4) {
    if (c < 2.25) return vec3(0.0, 2.25, 1.0);
    if (c >= 14.0) return vec3(14.0, 1.0, 1.0);
    if (c >= 12.25) return vec3(12.25, 1.75, 1.0);
    return vec3(clamp(floor(c - 2.25), 0.0, 9.0) + 2.25, 1.0, 0.0);
  }
  if (c < 3.75) return vec3(clamp(floor(c / 1.25), 0.0, 2.0) * 1.25, 1.25, 1.0);
  if (c < 10.0) return vec3(3.75, 6.25, 0.0);
  return vec3(clamp(floor(c), 10.0, 14.0), 1.0, 1.0);
}

vec3 KeyClassColour(float cls) {
  return cls > 1.5 ? AccentColour() : cls > 0.5 ? ModifierColour() : KeycapColour();
}

// How far the key containing `cell` is pressed down: from the paws' key dips.
float KeyDip(vec2 keyCentre) {
  float dip = 0.0;
  for (int paw = 0; paw < 2; ++paw) {
    vec4 press = handData[paw * 4 + 1];
    if (press.z > 0.0 && abs(press.x - keyCentre.x) < 0.51 && abs(press.y - keyCentre.y) < 0.51)
      dip = max(dip, press.z / 0.21);
  }
  return clamp(dip, 0.0, 1.0);
}

// One key at `cell`, given its row and key record; dip 0..1 pushes the cap down into the case.
void PaintKey(inout vec4 acc, vec2 cell, int row, vec3 key, float dip, vec2 scale, float p, vec2 q) {
  float rowBase = float(row);
  vec2 centre = vec2(key.x + 0.5 * key.y, rowBase + 0.5);
  // a pressed cap sinks towards the viewer's side of its cell (no further than the gap to the next row)
  vec2 local = (cell - centre + vec2(0.0, 0.06 * dip)) * scale;  // stage-like units, x towards the keyboard's left edge
  vec2 halfSize = vec2(0.5 * key.y - 0.07, 0.43) * scale;
  // the cap's front wall shows below its face; a pressed cap sinks and hides it
  float lift = mix(0.19, 0.02, dip) * scale.y;
  float body = BoxDistance(local - vec2(0.0, 0.5 * (0.0)), halfSize, 4.2);
  vec2 faceHalfSize = halfSize - vec2(1.6, 0.5 * lift + 1.0);
  float face = BoxDistance(local - vec2(0.0, 0.5 * lift + 0.6), faceHalfSize, 3.6);
  if (body > 3.0) return;
  vec3 colour = KeyClassColour(key.z);
  vec3 wall = colour * vec3(0.80, 0.79, 0.82);
  Paint(acc, kOutline, Cover(body - 1.55, p));
  Paint(acc, wall, Cover(body + 1.55, p));
  // face: lighter towards the far edge, a soft highlight near its top
  float towardsBack = clamp(local.y / max(faceHalfSize.y, 1.0), -1.0, 1.0);
  // a pressed cap sits lower than its neighbours: in their shade, darkest under the paw at its back
  float pressedShade = dip * (0.14 + 0.12 * Smooth01(0.5 + 0.5 * towardsBack));
  vec3 faceColour = colour * (1.0 + 0.035 * towardsBack) * (1.0 - pressedShade);
  Paint(acc, faceColour, Cover(face, p));
  Paint(acc, kOutline, mix(0.35, 0.75, dip) * Band(face, mix(0.45, 0.8, dip), p));
  // home keys F and J carry a small ridge
  if (row == 3 && key.y == 1.0 && (key.x == 4.75 || key.x == 7.75)) {
    float ridge = BoxDistance(local - vec2(0.0, 0.5 * lift - 0.25 * faceHalfSize.y), vec2(4.5, 0.9), 0.9);
    Paint(acc, colour * 0.78, Cover(ridge, p));
  }
}

// The whole keyboard at stage point q; liveDips draws the keys the paws press down.
vec4 Keyboard(vec2 q, float p, bool liveDips) {
  vec2 camera = CameraFromStage(q);
  vec2 cell = CellFromCamera(camera);
  vec4 acc = vec4(0.0);
  if (cell.x < -0.9 || cell.x > 15.9 || cell.y < -1.4 || cell.y > 6.8) return acc;
  vec2 scale = CellScale(cell.y);
  vec3 caseColour = CaseColour();
  // case: top plate with rounded corners, its front wall below
  vec2 caseCentre = vec2(7.5, 3.0);
  vec2 caseHalfSize = vec2(7.95, 3.4);
  float top = BoxDistance((cell - caseCentre - vec2(0.0, 0.0)) * scale, caseHalfSize * scale, 12.0);
  float front = BoxDistance((cell - vec2(7.5, -0.2)) * scale, vec2(7.95, 0.72) * scale, 10.0);
  float wall = max(front, -(cell.y + 0.46) * scale.y);  // only below the plate's front edge
  float outer = min(top, front);
  if (outer > 8.0) return acc;
  Paint(acc, kOutline, Cover(outer - 4.2, p));
  Paint(acc, caseColour * 0.8, Cover(wall + 4.2, p));
  vec3 plate = caseColour * (1.0 + 0.025 * clamp((cell.y - 3.0) / 3.4, -1.0, 1.0));
  Paint(acc, Grain(plate, q), Cover(top + 4.2, p));
  // a slight recess around the keys
  float well = BoxDistance((cell - vec2(7.5, 3.0)) * scale, vec2(7.62, 3.1) * scale, 6.0);
  Paint(acc, caseColour * 0.9, Cover(well, p) * 0.9);
  if (cell.x < -0.15 || cell.x > 15.15 || cell.y < -0.12 || cell.y > 6.12) return acc;
  int row = int(clamp(floor(cell.y), 0.0, 5.0));
  vec3 key = KeyAt(row, cell.x);
  vec2 keyCentre = vec2(key.x + 0.5 * key.y, float(row) + 0.5);
  float dip = liveDips ? KeyDip(keyCentre) : 0.0;
  PaintKey(acc, cell, row, key, dip, scale, p, q);
  return acc;
}

// Whether the keyboard at q must be drawn live because a paw presses a key there.
bool KeyboardNeedsLive(vec2 q) {
  vec2 cell = CellFromCamera(CameraFromStage(q));
  for (int paw = 0; paw < 2; ++paw) {
    vec4 press = handData[paw * 4 + 1];
    if (press.z > 0.0 && abs(cell.y - press.y) < 0.75 && abs(cell.x - press.x) < 3.4) return true;
  }
  return false;
}
