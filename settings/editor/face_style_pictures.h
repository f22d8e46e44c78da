#pragma once
// The pictures of the face-style choices: renders of the cat at each choice, shipped with the
// program ("<prefix>-<choice>.png" in the face resources).
#include <QIcon>

// Empty when the style has no picture (text-only choices).
QIcon FaceStylePicture(const QString& prefix, int choice);
