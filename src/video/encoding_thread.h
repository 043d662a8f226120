#pragma once
// A video encoder on a thread of its own, fed through a bounded queue of
// pictures, so whoever makes the pictures never waits for the encoder
// unless it asks to. The thread runs at the lowest priority: on a busy
// machine the encoder falls behind (and the queue drops) before it takes
// the processor from the simulation.
//
// The queue holds at most Capacity pictures (QImages share their pixels,
// so a picture waiting costs one picture's pixels: 1.2 MiB for the default
// surface's 708 x 452, under 10 MiB for the whole queue). A picture offered to a full queue is either dropped
// and counted (Offer: the window's refreshes, which must never hold up
// the program) or waited for (OfferWaiting: pictures that must all be in
// the video).
#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qv::video {

class VideoEncoder;

// What a finished video holds, or why it failed.
struct EncodingResult {
    int64_t Frames = 0;   // pictures in the file
    int64_t Dropped = 0;  // pictures offered to a full queue and left out
    std::string Error;    // empty when the file was finished; else names the file
    bool Failed() const { return !Error.empty(); }
};

class EncodingThread {
public:
    static constexpr size_t Capacity = 8;

    // Takes over an encoder that has been opened, best with threads 1 so
    // that the encoding stays on this thread and at its priority.
    explicit EncodingThread(std::unique_ptr<VideoEncoder> encoder);
    // Finishes the file if Finish was not called.
    ~EncodingThread();
    EncodingThread(const EncodingThread&) = delete;
    EncodingThread& operator=(const EncodingThread&) = delete;

    // Queues the picture; false when it was dropped (the queue was full,
    // or the encoder has failed).
    bool Offer(const QImage& picture);
    // Queues the picture, waiting while the queue is full; false once the
    // encoder has failed or finished.
    bool OfferWaiting(const QImage& picture);
    // True once a picture could not be encoded or written; Finish says why.
    bool Failed() const;
    // Frames offered so far that went into the queue.
    int64_t Queued() const;

    // Encodes what is queued, writes the file's index and ends the thread.
    // Called once; later calls give the same result.
    EncodingResult Finish();

private:
    void Encode();

    std::unique_ptr<VideoEncoder> encoder_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> queue_;
    bool finishing_ = false;
    bool finished_ = false;
    int64_t queued_ = 0;
    EncodingResult result_;
    std::thread thread_;
};

}  // namespace qv::video
