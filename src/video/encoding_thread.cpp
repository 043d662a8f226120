#include "video/encoding_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "video/video_encoder.h"

namespace qv::video {

namespace {

// The nice value of this thread alone (Linux keeps one per thread).
void LowestThreadPriority() {
    const pid_t tid = pid_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, id_t(tid), 19);
}

}  // namespace

EncodingThread::EncodingThread(std::unique_ptr<VideoEncoder> encoder) : encoder_(std::move(encoder)) {
    thread_ = std::thread([this] { Encode(); });
}

EncodingThread::~EncodingThread() { Finish(); }

// The queue holds pictures of its own, copied here: the caller redraws its
// picture in place soon after, which would copy a shared one then anyway,
// and a picture shared across the two threads would be let go by whichever
// thread drops it last.
bool EncodingThread::Offer(const QImage& picture) {
    QImage own = picture.copy();
    std::lock_guard lock(mutex_);
    if (finishing_ || result_.Failed() || queue_.size() >= Capacity) {
        ++result_.Dropped;
        return false;
    }
    queue_.push_back(std::move(own));
    ++queued_;
    changed_.notify_all();
    return true;
}

bool EncodingThread::OfferWaiting(const QImage& picture) {
    QImage own = picture.copy();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finishing_ || result_.Failed() || queue_.size() < Capacity; });
    if (finishing_ || result_.Failed()) return false;
    queue_.push_back(std::move(own));
    ++queued_;
    changed_.notify_all();
    return true;
}

bool EncodingThread::Failed() const {
    std::lock_guard lock(mutex_);
    return result_.Failed();
}

int64_t EncodingThread::Queued() const {
    std::lock_guard lock(mutex_);
    return queued_;
}

// The encoder is touched only here, and by Finish once this thread has ended.
void EncodingThread::Encode() {
    LowestThreadPriority();
    for (;;) {
        QImage picture;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
            if (queue_.empty()) return;  // finishing, and everything is encoded
            picture = queue_.front();
        }
        std::string error;
        try {
            encoder_->AddFrame(picture);
        } catch (const VideoError& e) {
            error = e.what();
        }
        std::lock_guard lock(mutex_);
        queue_.pop_front();
        if (!error.empty()) {
            // The rest of the pictures can go nowhere: they are let go, and
            // those waiting to offer more are woken to hear it.
            result_.Error = error;
            queue_.clear();
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

EncodingResult EncodingThread::Finish() {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return result_;
        finished_ = finishing_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    std::string error;
    if (!Failed()) {
        try {
            encoder_->Finish();
        } catch (const VideoError& e) {
            error = e.what();
        }
    }
    std::lock_guard lock(mutex_);
    if (!error.empty()) result_.Error = error;
    result_.Frames = encoder_->FramesWritten();
    return result_;
}

}  // namespace qv::video
