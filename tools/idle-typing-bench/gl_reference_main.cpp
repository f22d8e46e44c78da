// The smallest Qt OpenGL window, as a yardstick for what a GL window costs on this machine: it
// clears itself once, or with --animate redraws at 60 frames per second.
// purrkey-gl-reference [--animate] [WIDTHxHEIGHT]
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

class ReferenceWindow : public QOpenGLWindow {
 protected:
  void paintGL() override {
    QOpenGLFunctions* gl = context()->functions();
    const float shade = static_cast<float>(++frames_ % 60) / 60.0f;
    gl->glClearColor(shade, 0.3f, 0.5f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }

 private:
  long frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  bool animate = false;
  int width = 300, height = 280;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--animate") == 0) {
      animate = true;
    } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
      std::fprintf(stderr, "usage: purrkey-gl-reference [--animate] [WIDTHxHEIGHT]\n");
      return 2;
    }
  }
  ReferenceWindow window;
  window.resize(width, height);
  window.show();
  QTimer timer;
  if (animate) {
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.update(); });
    timer.start(1000 / 60);
  }
  return app.exec();
}
