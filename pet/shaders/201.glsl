// Full-window triangle from the vertex index: (-1, 1), (3, 1), (-1, -3).
void main() {
  float a = float(2 * (gl_VertexID & 1));
  float b = float(gl_VertexID & 2);
  gl_Position = vec4(2.0 * a - 1.0, 1.0 - 2.0 * b, 0.0, 1.0);
}
