#pragma once
// How the shape editor frames its live cat: which camera a body part needs and how many pixels a
// request asks for.
#include <QString>

constexpr int kWholeCatCamera = 1;
constexpr int kFaceCamera = 2;

// The face close-up for the parts of the face (眼睛, 耳朵, 鼻口), the whole cat otherwise.
int CameraForPart(const QString& part);

// The smaller side of the preview area in device pixels (logical size × scale), rounded up to a
// multiple of 32 and kept within 640 and the catalogue's largest side.
int PreviewPixelSide(double width, double height, double scale, int largestSide);
