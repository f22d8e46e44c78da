// What lies under a press. Texel i of the 4 x 1 target evaluates window pixel (floor(W x) + i,
// floor(H y)) of the press point (pickInput, y from the bottom). Texel 0: on the head, the petting
// anchor (the point in head units, z = 1); elsewhere x = 1 on the body and hind legs, y = 1 on a
// forepaw. Texel 2: the body pose (head centre, head angle, head scale). Texel 3: the face pose
// (pupil direction, lids).

out vec4 fragColor;

void main() {
  int texel = int(gl_FragCoord.x);
  vec2 px = vec2(floor(resolution.x * pickInput.x) + float(texel) + 0.5,
                 resolution.y - (floor(resolution.y * pickInput.y) + 0.5));
  vec2 q = StageFromPixel(px);
  float p = StagePixelSize();
  int steps = CurveSteps();
  Head head = HeadPose();
  if (texel == 2) { fragColor = vec4(head.centre, head.angle, head.scale); return; }
  if (texel == 3) { fragColor = vec4(head.gaze, head.lid, 0.0); return; }
  vec2 h = HeadLocal(q, head);
  if (HeadCoverage(h, head, p / head.scale) > 0.5) { fragColor = vec4(h, 1.0, 0.0); return; }
  float bodyDistance = BodyDistance(q, p, steps);
  float paws = 0.0;
  for (int i = 0; i < 2; ++i) {
    vec4 acc = vec4(0.0);
    PaintPaw(acc, ScenePaw(i), q, bodyDistance, p, steps, vec3(1.0));
    paws = max(paws, acc.a);
  }
  vec4 body = vec4(0.0);
  PaintBody(body, q, bodyDistance, p, steps, vec3(1.0));
  PaintHindLegs(body, q, p, steps, vec3(1.0));
  // the ruff lies over the tops of the forelegs
  vec4 ruff = vec4(0.0);
  PaintRuff(ruff, q, p, vec3(1.0));
  if (ruff.a > 0.5) paws = 0.0;
  body.a = max(body.a, ruff.a);
  fragColor = vec4(paws > 0.5 ? 0.0 : step(0.5, body.a), step(0.5, paws), 0.0, 0.0);
}
