#pragma once
// Encodes pictures into a video file with FFmpeg's libraries, frame by
// frame as they come, so a long time-lapse never waits in memory.
//
// The container follows the extension (.mp4, .webm, .mkv). The encoder is
// the first of these that the installed libraries have:
//   .mp4  libx264, libopenh264, mpeg4
//   .webm libvpx-vp9, libvpx
//   .mkv  libx264, libopenh264, libvpx-vp9, mpeg4
// The pictures go in as 4:2:0, which wants an even width and height: an odd
// picture is padded with one black column or row, never scaled, so each
// cell keeps its sharp square.
//
// The video is written to a temporary file beside the target and renamed
// over it by Finish, as the saves are: until then an older file of that
// name is untouched, and a video that fails or is never finished leaves
// nothing behind. A read-only target, a FIFO or a device is refused.
#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {
class ReplacingFile;
}

namespace qv::video {

// Why a video cannot be made or finished; the text names the file.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The encoders tried for the file's extension, in order; empty when the
// extension is none of the three.
std::vector<std::string> EncoderChoices(const std::string& path);

// The even size a width x height picture is padded to.
int32_t PaddedToEven(int32_t size);

class VideoEncoder {
public:
    // Opens path for pictures of width x height at fps frames a second;
    // throws VideoError when no encoder is at hand or the file cannot be made.
    // threads 0 lets the encoder use as many threads as it likes; 1 keeps
    // all its work on the thread that adds the frames.
    VideoEncoder(const std::string& path, int32_t width, int32_t height, int32_t fps, int threads = 0);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Adds one picture of the size given at the start; throws VideoError
    // when it cannot be encoded or written (a full disk).
    void AddFrame(const QImage& picture);
    // Drains the encoder, writes the file's index and puts the file in place;
    // throws VideoError when the file cannot be finished.
    void Finish();
    const std::string& EncoderName() const { return encoderName_; }
    int64_t FramesWritten() const { return frames_; }

private:
    struct Codec;
    void Send();
    std::unique_ptr<ReplacingFile> file_;  // the temporary file until Finish renames it
    std::unique_ptr<Codec> c_;
    std::string path_;
    std::string encoderName_;
    int64_t frames_ = 0;
    bool finished_ = false;
};

}  // namespace qv::video
