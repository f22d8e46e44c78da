/*
 * Converts between raw RGBA pixels and PNG files, with the whole encoded picture held in memory in
 * both directions. Writing encodes first and opens the file afterwards; reading loads the file
 * under a size limit, checks and decodes it, then packs the rows. The caller's outputs are set
 * only after decoding has succeeded.
 */
#include "platform/gl_png.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"
#include "platform/regular_file.h"

namespace {

// A picture that could not be written whole is removed rather than left behind truncated.
HRESULT WriteWholeFile(const std::string& path, const QByteArray& bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return HResultFromErrno();
  HRESULT hr = WriteAll(fd.get(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // Close can still report a write error, so its result also decides whether the file is kept.
  if (Succeeded(hr)) hr = fd.Close();
  if (Failed(hr)) ::unlink(path.c_str());
  return hr;
}

}  // namespace

HRESULT WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* pixels) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return E_INVALIDARG;
  // Wraps the caller's pixels without copying; they must stay valid until the encoding below is
  // done.
  const QImage image(pixels, width, height, width * 4, QImage::Format_RGBA8888);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return E_FAIL;
  return WriteWholeFile(path, encoded);
}

HRESULT ReadPngRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& pixels) {
  std::string content;
  HRESULT hr = ReadRegularFile(path, kMaxPngFileBytes, content);
  if (Failed(hr)) return hr;
  // Shares the string's memory, so content must outlive the decoding.
  QByteArray bytes = QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size()));
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || std::memcmp(bytes.constData(), kSignature, 8) != 0) return E_INVALIDARG;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // Keeps rows and columns as stored, ignoring any orientation in the metadata.
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) return E_INVALIDARG;
  image.setColorSpace(QColorSpace());  // keep the stored values: no colour-space conversion
  image = image.convertToFormat(QImage::Format_RGBA8888);
  width = image.width();
  height = image.height();
  // Widened before multiplying: 1024 x 6144 pixels need 25165824 bytes.
  pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width * 4, image.constScanLine(y),
                static_cast<size_t>(width) * 4);
  return S_OK;
}
