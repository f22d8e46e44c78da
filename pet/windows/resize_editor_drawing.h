#pragma once
// The resize editor's picture: a dashed outline between the four round corner handles of the
// frame and the cancel and confirm buttons in the strip below it, on a transparent ground.
#include <QImage>
#include <cstdint>

// w × (h + button strip) pixels, premultiplied alpha. The frame's inside is black at alpha 1/255
// so that all of it takes the pointer. A null image when it could not be drawn.
QImage DrawResizeEditor(std::int32_t w, std::int32_t h, std::int32_t dpi);
