// The paws as the scene draws them: typing and mouse poses, and, in the petting variants, the
// reaction to presses on the body: one paw scratches where it was pressed or shakes itself.

Paw ScenePaw(int index) {
  Paw paw = TypingPaw(index);
#ifdef PURRKEY_PETTING
  float reaction = feedback[14].x;
  if (reaction > 0.0) {
    bool mine = (feedback[14].z > 0.0) == (index == 0);
    if (mine) {
      float u = reaction / 0.9823809;
      float envelope = Smooth01(u / 0.16) * Smooth01((1.0 - u) / 0.22);
      vec2 target;
      if (feedback[14].y < 1.5) {
        // pressed on the body: a quick scratch on the belly
        target = vec2(835.0 + paw.side * 34.0, 560.0 + 16.0 * sin(u * 37.7));
      } else {
        // pressed on a paw: it flicks up and shakes
        target = paw.shoulder + vec2(paw.side * (70.0 + 14.0 * sin(u * 44.0)), 60.0);
      }
      paw.paw = mix(paw.paw, target, envelope);
      paw.shadow = mix(paw.shadow, target, envelope);
      paw.lift = max(paw.lift, envelope);
    }
  }
#endif
  return paw;
}
