#pragma once
// What FFmpeg's own demuxer (the library ffprobe reads files with) finds in
// a video file: the video stream's size, rate, codec and its number of
// packets (one per frame for the encoders the program uses).
#include <QImage>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qv::test {

struct VideoFacts {
    bool Opened = false;  // the file was read as a video with its index
    int Frames = 0;
    int Width = 0;
    int Height = 0;
    AVRational Rate{0, 1};
    std::string Codec;
};

inline VideoFacts Probe(const std::string& path) {
    VideoFacts facts;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return facts;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0) {
            facts.Opened = true;
            const AVStream* s = format->streams[stream];
            facts.Width = s->codecpar->width;
            facts.Height = s->codecpar->height;
            facts.Rate = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
            facts.Codec = avcodec_get_name(s->codecpar->codec_id);
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream) ++facts.Frames;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&format);
    return facts;
}

// The luma planes of the video's first `count` frames in order, each
// width * height bytes; fewer when the file holds fewer or cannot be read.
inline std::vector<std::vector<uint8_t>> FrameLumas(const std::string& path, size_t count, int& width, int& height) {
    std::vector<std::vector<uint8_t>> lumas;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return lumas;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto receive = [&] {
            while (lumas.size() < count && avcodec_receive_frame(decoder, frame) == 0) {
                width = frame->width;
                height = frame->height;
                std::vector<uint8_t> luma;
                for (int y = 0; y < height; ++y)
                    luma.insert(luma.end(), frame->data[0] + y * frame->linesize[0],
                                frame->data[0] + y * frame->linesize[0] + width);
                lumas.push_back(std::move(luma));
            }
        };
        while (lumas.size() < count && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        if (lumas.size() < count && avcodec_send_packet(decoder, nullptr) >= 0) receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return lumas;
}

// BT.601 luma of a picture's pixel, in the 16..235 range the encoders use.
inline double Luma(QRgb p) {
    return 16.0 + (65.481 * qRed(p) + 128.553 * qGreen(p) + 24.966 * qBlue(p)) / 255.0;
}

// The mean difference between a decoded luma plane (of the given width)
// and the picture it should show at its top left.
inline double MeanLumaError(const std::vector<uint8_t>& luma, int width, const QImage& picture) {
    double error = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) error += std::abs(luma[size_t(y * width + x)] - Luma(picture.pixel(x, y)));
    return error / (double(picture.width()) * picture.height());
}

}  // namespace qv::test
