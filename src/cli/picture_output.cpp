/*
 * Encodes a picture wholly in memory and then writes the finished bytes, so that a failed encoding
 * comes up before the target is touched.
 */
#include "cli/picture_output.h"

#include <QBuffer>
#include <cstdint>
#include <span>

#include "cli/cli_common.h"
#include "cli/standard_streams.h"
#include "store/file_io.h"

namespace qv::cli {

QByteArray EncodedPicture(const QImage& image, const char* format, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoder that reports success but gives no bytes counts as failed too.
    if (!image.save(&buffer, format) || bytes.isEmpty()) throw Failure(path + ": the picture cannot be encoded");
    return bytes;
}

void WritePictureBytes(const QByteArray& bytes, const std::string& path) {
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (IsStandardStream(path)) return WriteStandardOutput(data);
    // The write reports failure as a result, turned into an exception here.
    const StoreResult written = WriteFileReplacing(path, data);
    if (written.Failed) throw Failure(path + ": cannot be written: " + written.Message);
}

}  // namespace qv::cli
