#include "video/video_encoder.h"

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "store/file_io.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace qv::video {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Quality settings that keep one-pixel cell edges readable: the cells are
// flat squares of colour, which every one of these encoders holds well at a
// low constant quantiser.
void TuneEncoder(AVCodecContext* context, const std::string& name, int32_t width, int32_t height, int32_t fps) {
    if (name == "libx264") {
        av_opt_set(context->priv_data, "preset", "veryfast", 0);
        av_opt_set(context->priv_data, "crf", "18", 0);
    } else if (name == "libvpx-vp9" || name == "libvpx") {
        av_opt_set(context->priv_data, "crf", "20", 0);
        av_opt_set(context->priv_data, "deadline", "realtime", 0);
        av_opt_set(context->priv_data, "cpu-used", "8", 0);
        context->bit_rate = 0;
    } else {
        // mpeg4 and openh264 go by bit rate: some two bits per pixel
        context->bit_rate = int64_t(width) * height * fps * 2;
    }
}

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> EncoderChoices(const std::string& path) {
    const std::string folded = Folded(path);
    if (folded.ends_with(".mp4")) return {"libx264", "libopenh264", "mpeg4"};
    if (folded.ends_with(".webm")) return {"libvpx-vp9", "libvpx"};
    if (folded.ends_with(".mkv")) return {"libx264", "libopenh264", "libvpx-vp9", "mpeg4"};
    return {};
}

int32_t PaddedToEven(int32_t size) {
    return size + (size & 1);
}

struct VideoEncoder::Codec {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Context = nullptr;
    AVStream* Stream = nullptr;
    SwsContext* Scale = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    bool FileOpen = false;
    int32_t Width = 0, Height = 0;  // of the pictures, before padding

    ~Codec() {
        if (FileOpen) avio_closep(&Format->pb);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        sws_freeContext(Scale);
        avcodec_free_context(&Context);
        avformat_free_context(Format);
    }
};

VideoEncoder::VideoEncoder(const std::string& path, int32_t width, int32_t height, int32_t fps, int threads)
    : file_(std::make_unique<ReplacingFile>(path)), c_(std::make_unique<Codec>()), path_(path) {
    if (!file_->Failure().empty()) throw VideoError(path + ": cannot be written: " + file_->Failure());
    c_->Width = width;
    c_->Height = height;
    // The encoders' own chatter would bury the run's report; failures are
    // still reported, by this class.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = nullptr;
    for (const std::string& name : EncoderChoices(path)) {
        codec = avcodec_find_encoder_by_name(name.c_str());
        if (codec) {
            encoderName_ = name;
            break;
        }
    }
    if (!codec) throw VideoError(path + ": no video encoder for this kind of file is installed");
    if (avformat_alloc_output_context2(&c_->Format, nullptr, nullptr, path.c_str()) < 0 || !c_->Format)
        throw VideoError(path + ": the video container is unknown");
    c_->Context = avcodec_alloc_context3(codec);
    c_->Context->width = PaddedToEven(width);
    c_->Context->height = PaddedToEven(height);
    c_->Context->time_base = AVRational{1, fps};
    c_->Context->framerate = AVRational{fps, 1};
    c_->Context->pix_fmt = AV_PIX_FMT_YUV420P;
    c_->Context->gop_size = 2 * fps;
    if (c_->Format->oformat->flags & AVFMT_GLOBALHEADER) c_->Context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    TuneEncoder(c_->Context, encoderName_, width, height, fps);
    if (threads > 0) c_->Context->thread_count = threads;
    if (const int e = avcodec_open2(c_->Context, codec, nullptr); e < 0)
        throw VideoError(path + ": the " + encoderName_ + " encoder cannot start: " + AvError(e));
    c_->Stream = avformat_new_stream(c_->Format, nullptr);
    c_->Stream->time_base = c_->Context->time_base;
    c_->Stream->avg_frame_rate = c_->Context->framerate;
    avcodec_parameters_from_context(c_->Stream->codecpar, c_->Context);
    // "file:" so that no other protocol is read into a name with a colon.
    const std::string temporary = "file:" + file_->TemporaryName();
    if (const int e = avio_open(&c_->Format->pb, temporary.c_str(), AVIO_FLAG_WRITE); e < 0)
        throw VideoError(path + ": cannot be written: " + AvError(e));
    c_->FileOpen = true;
    if (const int e = avformat_write_header(c_->Format, nullptr); e < 0)
        throw VideoError(path + ": the video header cannot be written: " + AvError(e));

    c_->Frame = av_frame_alloc();
    c_->Frame->format = AV_PIX_FMT_YUV420P;
    c_->Frame->width = c_->Context->width;
    c_->Frame->height = c_->Context->height;
    av_frame_get_buffer(c_->Frame, 0);
    c_->Packet = av_packet_alloc();
    // The same size in and out: the scaler only converts the colours.
    c_->Scale = sws_getContext(c_->Context->width, c_->Context->height, AV_PIX_FMT_BGRA, c_->Context->width,
                               c_->Context->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::AddFrame(const QImage& picture) {
    // Black padding at the right and the bottom, the picture at the top left,
    // copied row by row: QPainter and QImage's own conversions would share
    // the work of a large picture out to Qt's pool of threads, which run at
    // normal priority and would take cores from the worker.
    QImage padded(c_->Context->width, c_->Context->height, QImage::Format_RGB32);
    padded.fill(Qt::black);
    const bool fourBytes = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage picture32 = fourBytes ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int rows = std::min(picture32.height(), padded.height());
    const size_t rowBytes = size_t(std::min(picture32.width(), padded.width())) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(padded.scanLine(y), picture32.constScanLine(y), rowBytes);
    av_frame_make_writable(c_->Frame);
    const uint8_t* source[1] = {padded.constBits()};
    const int stride[1] = {int(padded.bytesPerLine())};
    sws_scale(c_->Scale, source, stride, 0, padded.height(), c_->Frame->data, c_->Frame->linesize);
    c_->Frame->pts = frames_++;
    if (const int e = avcodec_send_frame(c_->Context, c_->Frame); e < 0)
        throw VideoError(path_ + ": a frame cannot be encoded: " + AvError(e));
    Send();
}

// Writes every packet the encoder has ready.
void VideoEncoder::Send() {
    for (;;) {
        const int e = avcodec_receive_packet(c_->Context, c_->Packet);
        if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return;
        if (e < 0) throw VideoError(path_ + ": encoding failed: " + AvError(e));
        av_packet_rescale_ts(c_->Packet, c_->Context->time_base, c_->Stream->time_base);
        c_->Packet->stream_index = c_->Stream->index;
        if (const int w = av_interleaved_write_frame(c_->Format, c_->Packet); w < 0)
            throw VideoError(path_ + ": cannot be written: " + AvError(w));
    }
}

void VideoEncoder::Finish() {
    if (finished_) return;
    finished_ = true;
    avcodec_send_frame(c_->Context, nullptr);
    Send();
    if (const int e = av_write_trailer(c_->Format); e < 0) throw VideoError(path_ + ": cannot be finished: " + AvError(e));
    // A write the buffer took but the disk did not is kept in the context's
    // error; the close reports it too, and the rename comes only after both.
    const int buffered = c_->Format->pb->error;
    const int closed = avio_closep(&c_->Format->pb);
    c_->FileOpen = false;
    if (const int e = buffered < 0 ? buffered : closed; e < 0) throw VideoError(path_ + ": cannot be written: " + AvError(e));
    if (const StoreResult put = file_->Commit(); put.Failed) throw VideoError(path_ + ": cannot be written: " + put.Message);
}

}  // namespace qv::video
