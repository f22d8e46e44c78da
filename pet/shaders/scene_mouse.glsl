// The computer mouse, from paths 11 to 19 of the contour table, in its own frame: one unit per camera
// unit, origin at its home position; the buttons point towards the viewer.

const vec2 kMouseHome = vec2(371.1565, 817.0);

vec3 MouseShellColour(vec2 m) {
  vec3 shell = SkinOr(skinMouseShell, vec3(0.9907, 0.9261, 0.8285));
  return shell + 0.008 * (clamp(0.51 - 0.0026 * m.x + 0.0018 * m.y, 0.0, 1.0) - 0.5);
}

vec3 MouseTrimColour() {
  return (SkinLoaded() && skinMouseShell.a > 0.5) ? vec3(0.71, 0.67, 0.66) * skinMouseShell.rgb
                                                  : vec3(0.7001, 0.53436, 0.37611);
}

// The mouse at point m of its frame (camera units); pm is a pixel in those units; buttons = the
// left and right button presses 0..1.
vec4 ComputerMouse(vec2 m, float pm, int steps, vec2 buttons) {
  vec4 acc = vec4(0.0);
  float margin = 3.0 * pm + 4.0;
  if (m.x < -62.0 - margin || m.x > 109.0 + margin || m.y < -45.0 - margin || m.y > 101.0 + margin) return acc;
  vec3 shell = MouseShellColour(m);
  vec3 button = shell + 0.46 * (SkinOr(skinMouseButton, vec3(1.0, 0.64, 0.425)) - shell);
  vec3 shaded = shell * vec3(0.937, 0.913, 0.896);
  vec3 trim = MouseTrimColour();
  float line = 2.6;
  // cable, behind everything
  float cable = PathDistance(17, m, pm, steps);
  Paint(acc, kOutline, Cover(cable - line, pm));
  Paint(acc, trim, Cover(cable + line, pm));
  // rim on the desk, then the shell with its outline
  float rim = PathDistance(19, m, pm, steps);
  float body = PathDistance(11, m, pm, steps);
  float outer = min(rim, body);
  Paint(acc, kOutline, Cover(outer - line, pm));
  Paint(acc, trim, Cover(rim + line, pm));
  float shellLight = 1.0 + 0.03 * clamp((-m.x - m.y + 20.0) / 90.0, -1.0, 1.0);
  Paint(acc, shell * shellLight, Cover(body + line, pm));
  Paint(acc, shaded, Cover(PathDistance(12, m, pm, steps), pm));
  // buttons: the cat's left button is on the screen's right
  for (int side = 0; side < 2; ++side) {
    float press = side == 0 ? buttons.x : buttons.y;
    vec2 mb = m - vec2(0.0, 1.6 * press);
    float d = PathDistance(13 + side, mb, pm, steps);
    vec3 colour = button * (1.0 - 0.09 * press) * (1.0 + 0.025 * clamp((60.0 - mb.y) / 24.0, -1.0, 1.0));
    Paint(acc, colour, Cover(d, pm));
    Paint(acc, kOutline, Band(d, 0.5 * line * 0.75, pm) * Smooth01((mb.y - 42.0) / 6.0));
  }
  float slot = PathDistance(15, m, pm, steps);
  Paint(acc, trim, Cover(slot, pm));
  Paint(acc, kOutline, Band(slot, 1.0, pm));
  float wheel = PathDistance(16, m, pm, steps);
  Paint(acc, shaded * (1.0 + 0.05 * clamp((55.0 - m.y) / 12.0, -1.0, 1.0)), Cover(wheel, pm));
  Paint(acc, vec3(1.0), 0.45 * Cover(PathDistance(18, m, pm, steps), pm));
  return acc;
}

// Offset of the drawn mouse from its home, in camera units.
vec2 MouseOffset() { return feedback[1].xy; }
vec2 MouseButtons() { return clamp(feedback[13].xy, 0.0, 1.0); }
