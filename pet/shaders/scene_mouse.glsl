// The computer mouse, from paths 11 to 19 of the contour table, in its own frame: one unit per camera
// unit, origin at its home position; seen at the keyboard's slant, the buttons towards the viewer.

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
  // the outline straddles the shell's edge, a little finer than the cat's
  float line = 3.6;
  // contact shadow on the desk, then the shell; its outline goes on last, over the front wall
  float contact = PathDistance(19, m, pm, steps);
  Paint(acc, kOutline, 0.22 * Cover(contact + 1.0, pm * 3.0));
  float body = PathDistance(11, m, pm, steps);
  if (body > line + 2.0 * pm) return acc;
  // the back rounds away from the light: lighter on the upper left, a touch darker at the far edge
  vec2 u = (m - vec2(0.0, 26.0)) / vec2(52.0, 50.0);
  float dome = 1.0 + 0.035 * clamp(-0.6 * u.x - 0.5 * u.y, -1.0, 1.0) - 0.025 * Smooth01(dot(u, u) - 0.4);
  Paint(acc, shell * dome, Cover(body, pm));
  float front = PathDistance(12, m, pm, steps);
  Paint(acc, shaded * (0.97 + 0.03 * clamp((m.y - 74.0) / 9.0, -1.0, 1.0)), Cover(front, pm));
  Paint(acc, kOutline, 0.55 * Band(front, 0.7, pm) * Cover(-body - line - 1.0, pm));
  // buttons: the cat's left button is on the screen's right; a pressed one sinks a little
  for (int side = 0; side < 2; ++side) {
    float press = side == 0 ? buttons.x : buttons.y;
    vec2 mb = m - vec2(0.0, 3.0 * press);
    float d = PathDistance(13 + side, mb, pm, steps);
    vec3 colour = button * (1.0 - 0.16 * press) * (1.0 + 0.02 * clamp((44.0 - mb.y) / 22.0, -1.0, 1.0));
    // the gap the sunk button leaves at its far edge shows as a shadowed groove
    float groove = PathDistance(13 + side, m, pm, steps);
    Paint(acc, trim * 0.75, press * Cover(groove + 0.6, pm) * (1.0 - Cover(d + 0.6, pm)));
    Paint(acc, colour, Cover(d + 0.6, pm));
    Paint(acc, kOutline, (0.7 + 0.3 * press) * Band(d, 0.75 + 0.35 * press, pm));
  }
  Paint(acc, trim, 0.65 * Cover(PathDistance(17, m, pm, steps), pm));
  float slot = PathDistance(15, m, pm, steps);
  Paint(acc, trim * 0.7, Cover(slot, pm));
  float wheel = PathDistance(16, m, pm, steps);
  Paint(acc, shaded * (1.0 + 0.06 * clamp((30.0 - m.y) / 7.0, -1.0, 1.0)), Cover(wheel, pm));
  Paint(acc, vec3(1.0), 0.4 * Cover(PathDistance(18, m, pm, steps) + 2.0, pm * 6.0));
  Paint(acc, kOutline, Band(body, line, pm));
  return acc;
}

// Offset of the drawn mouse from its home, in camera units.
vec2 MouseOffset() { return feedback[1].xy; }
vec2 MouseButtons() { return clamp(feedback[13].xy, 0.0, 1.0); }
