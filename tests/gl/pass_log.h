#pragma once
// Records the debug groups the renderer opens, in order: the names of the passes it ran.
#include <epoxy/gl.h>

#include <string>
#include <vector>

class PassLog {
 public:
  // The renderer's context must be current.
  PassLog() {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&PassLog::Receive, this);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PUSH_GROUP, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  }
  ~PassLog() { glDebugMessageCallback(nullptr, nullptr); }
  PassLog(const PassLog&) = delete;
  PassLog& operator=(const PassLog&) = delete;

  // The passes since the last call.
  std::vector<std::string> Take() { return std::exchange(passes_, {}); }

 private:
  static void GLAPIENTRY Receive(GLenum source, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                                 const void* self) {
    if (source == GL_DEBUG_SOURCE_APPLICATION && type == GL_DEBUG_TYPE_PUSH_GROUP)
      static_cast<PassLog*>(const_cast<void*>(self))->passes_.emplace_back(message, static_cast<size_t>(length));
  }
  std::vector<std::string> passes_;
};
