#pragma once
// Pictures that render, graph and run --frames write: to standard output,
// or through a temporary file renamed over the target, as the saves are, so
// that a full disk or a killed program leaves no picture and no part of
// one, and a read-only picture, a FIFO or a device is refused.
#include <QByteArray>
#include <QImage>
#include <string>

namespace qv::cli {

// The image in format ("PNG" or "BMP"); throws Failure naming path when it
// cannot be encoded.
QByteArray EncodedPicture(const QImage& image, const char* format, const std::string& path);

// Writes the bytes to path, "-" for standard output; throws Failure naming
// the file and the reason. Nothing is reported as written that was not
// written whole, flushed and closed.
void WritePictureBytes(const QByteArray& bytes, const std::string& path);

}  // namespace qv::cli
