/*
 * Classifies a hit record by thresholds, head first; ties give 2.
 */
#include "pet/render/hit_test_answer.h"

int HitKindFromRecord(const Float4& record) {
  if (record.z > 0.5f) return 0;
  if (record.x > 0.5f || record.y > 0.5f) return record.x > record.y ? 1 : 2;
  return 0;
}
