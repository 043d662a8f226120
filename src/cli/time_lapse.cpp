/*
 * Draws the surface at regular steps and sends each picture to a folder of numbered files, a
 * video, or both. The options are declared first, then checked against each other after parsing,
 * and the targets are tested before the run. The constructor takes the first picture, AfterStep
 * the later ones, and Finish closes the video and returns the first failure. A failure during the
 * run stops the pictures but not the run.
 */
#include "cli/time_lapse.h"

#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <filesystem>

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/output_check.h"
#include "cli/picture_output.h"
#include "cli/standard_streams.h"
#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "render/gui_application.h"
#include "sim/world.h"
#include "video/video_encoder.h"

namespace qv::cli {

namespace fs = std::filesystem;

namespace {

CLI::Validator FramesFolder() {
    // The validator throws its own usage error; the empty text it returns means that the value is
    // accepted.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) throw UsageError("--frames must name a folder");
            if (IsStandardStream(text)) throw UsageError("--frames: pictures cannot go to standard output");
            return {};
        },
        "DIR");
}

CLI::Validator VideoFile() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (IsStandardStream(text)) throw UsageError("--video: a video cannot go to standard output");
            if (video::EncoderChoices(text).empty()) throw UsageError("--video must end in .mp4, .webm or .mkv");
            return {};
        },
        "FILE");
}

}  // namespace

// The options are bound to the fields of o, which must therefore outlive the parsing.
void AddTimeLapseOptions(CLI::App* command, TimeLapseOptions& o) {
    auto* frames = command->add_option("--frames", o.Frames, "Write a numbered PNG picture of a display every K time steps to this folder")
                       ->check(FramesFolder());
    auto* video = command->add_option("--video", o.Video, "Encode the same pictures into a video (.mp4, .webm or .mkv)")
                      ->check(VideoFile());
    command->add_option("--frame-every", o.Every, "K for --frames and --video (default 1)")
        ->check(Between("--frame-every", 1, INT32_MAX));
    command->add_option("--mode", o.Mode, "Display of the pictures: " + NameList(DisplayModeCount, DisplayModeName))
        ->check(OneOfNames("--mode", DisplayModeCount, DisplayModeName));
    command->add_option("--biot-size", o.BiotSize, "Pixels per cell edge in the pictures (default: the file's)")
        ->check(Between("--biot-size", 1, 20));
    command->add_option("--fps", o.Fps, "Frames a second of the video (default 25)")
        ->check(Between("--fps", 1, 240));
    // The rate matters to the video alone. The other picture options serve either output, which
    // CheckTimeLapseOptions tests after parsing.
    command->get_option("--fps")->needs(video);
    (void)frames;
}

void CheckTimeLapseOptions(const CLI::App* command, const TimeLapseOptions& o) {
    // The picture options mean nothing without somewhere to put the pictures.
    if (o.Wanted()) return;
    // Counts what was typed, so an option given with its default value is refused too.
    for (const char* name : {"--frame-every", "--mode", "--biot-size"})
        if (command->count(name) > 0) throw UsageError(std::string(name) + " needs --frames or --video");
}

void CheckTimeLapseTargets(const TimeLapseOptions& o) {
    if (!o.Frames.empty()) {
        std::error_code error;
        const fs::path folder(o.Frames);
        if (fs::exists(folder, error) && !fs::is_directory(folder, error))
            throw Failure("--frames " + o.Frames + ": is not a folder");
        // Makes only the last level: for "a/b", the folder "a" must exist already.
        if (!fs::exists(folder, error) && !fs::create_directory(folder, error))
            throw Failure("--frames " + o.Frames + ": cannot be made (" + error.message() + ")");
        // Creating a file in a folder takes both write and search permission.
        if (::access(o.Frames.c_str(), W_OK | X_OK) != 0) throw Failure("--frames " + o.Frames + ": is not writable");
        // The first picture's name is tried on behalf of the whole series.
        CheckCanWrite("--frames", (folder / FrameName(0)).string());
    }
    if (!o.Video.empty()) CheckCanWrite("--video", o.Video);
}

std::string FrameName(uint64_t index) {
    char name[32];
    // Padded to six digits, so that names sort in order of time: 7 gives frame-000007.png. Beyond
    // 999999 the number just grows, and even the largest 64-bit index fits the buffer.
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(index));
    return name;
}

TimeLapse::TimeLapse(const TimeLapseOptions& o, World& w, const SurfaceView& view) : o_(o), view_(view) {
    EnsureGuiApplication();
    choice_.Mode = o.Mode;
    choice_.BiotSize = o.BiotSize;
    // The encoder needs its frame size up front, so a size of 0 is resolved to the file's here:
    // 200 columns at 4 pixels make a width of 800.
    const int32_t biotSize = o.BiotSize ? o.BiotSize : w.BiotSize;
    if (!o.Video.empty()) {
        try {
            video_ = std::make_unique<video::VideoEncoder>(o.Video, w.Columns * biotSize, w.Rows * biotSize, o.Fps);
        } catch (const video::VideoError& e) {
            throw Failure(e.what());
        }
    }
    // Not caught here, so a target that fails on the first picture ends the command before any
    // step is run.
    Take(w);  // the surface as loaded
}

// Defined here, where the encoder's type is complete, as deleting it requires.
TimeLapse::~TimeLapse() = default;

void TimeLapse::AfterStep(World& w, uint64_t stepsDone) {
    // After one failure no more pictures are tried, so the numbered files have no gap and the
    // first reason is kept.
    if (!failure_.empty() || stepsDone % o_.Every != 0) return;
    try {
        Take(w);
    } catch (const CLI::RuntimeError& e) {
        // Kept for Finish, so that a lost picture does not cost the run.
        failure_ = e.what();
    }
}

void TimeLapse::Take(World& w) {
    // Drawn once, so the file and the video frame show the same picture.
    const QImage picture = DrawDisplay(w, view_, choice_).Surface;
    if (!o_.Frames.empty()) {
        // Numbered by pictures taken, not by steps: with a picture every 10 steps, frame 0 is the
        // loaded surface and frame 1 is step 10.
        const std::string path = (fs::path(o_.Frames) / FrameName(taken_)).string();
        WritePictureBytes(EncodedPicture(picture, "PNG", path), path);
    }
    if (video_) {
        try {
            video_->AddFrame(picture);
        } catch (const video::VideoError& e) {
            throw Failure(e.what());
        }
    }
    // Reached only when each wanted output took the picture.
    ++taken_;
}

std::string TimeLapse::Finish() {
    try {
        // The video is closed even after an earlier failure, whose reason then takes precedence
        // over a new one.
        if (video_) video_->Finish();
    } catch (const video::VideoError& e) {
        if (failure_.empty()) failure_ = e.what();
    }
    return failure_;
}

std::string TimeLapse::Summary() const {
    // The count includes the loaded surface: 100 steps with a picture every 10 make 11.
    std::string text = std::to_string(taken_) + " pictures";
    if (!o_.Frames.empty()) text += " in " + o_.Frames;
    if (video_) text += ", video " + o_.Video + " (" + video_->EncoderName() + ")";
    return text;
}

}  // namespace qv::cli
