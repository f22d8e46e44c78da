/*
 * Narrows the tail loop for one rectangle; glUseProgram comes first because glUniform2i writes to
 * the current program.
 */
#include "pet/render/tail_segments_uniform.h"

#include "pet/render/logic/tail_segments.h"

void UseTailProgramFor(GLuint program, const Frame& frame, const Int4& rect) {
  const TailSegments segments = TailSegmentsReaching(frame, rect);
  glUseProgram(program);
  glUniform2i(glGetUniformLocation(program, "tailSegments"), segments.first, segments.last);
}
