#pragma once
// What FFmpeg's own demuxer (the library ffprobe reads files with) finds in
// a video file: the video stream's size, rate, codec and its number of
// packets (one per frame for the encoders the program uses).
#include <string>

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

}  // namespace qv::test
