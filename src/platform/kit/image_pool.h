#pragma once
// Images of the sizes animations are decoded and kept at, kept by each thread for its next use: a buffer
// taken from the system afresh costs a page fault for each of its pages, which is more than decoding into
// it costs. Each thread keeps a couple of them, of a kept frame's size at most.
#include <QImage>
#include <QSize>

namespace kit {

// A 32-bit image of the size and format, its pixels undefined: one the thread kept, or a new one. Null
// when it cannot be had.
QImage TakeImage(QSize size, QImage::Format format);
// Keeps the image for the thread's next TakeImage when nobody else shares it and it is small enough.
void GiveImage(QImage&& image);

}  // namespace kit
