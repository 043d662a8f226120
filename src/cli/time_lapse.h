#pragma once
// run --frames DIR / --video FILE: pictures of one display taken every K
// time steps of a run (and one of the surface as loaded), written as
// numbered PNG files (frame-000000.png, frame-000001.png, ...) and/or
// encoded into a video as they are taken. The pictures are those of
// quilvane-cli render at the same clock.
#include <cstdint>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/display_picture.h"
#include "store/surface_view.h"

namespace qv {
struct World;
}

namespace qv::video {
class VideoEncoder;
}

namespace qv::cli {

struct TimeLapseOptions {
    std::string Frames;  // folder of the numbered pictures, or empty
    std::string Video;   // .mp4, .webm or .mkv, or empty
    uint64_t Every = 1;
    std::string Mode = "Species";
    int32_t BiotSize = 0;  // 0: as the surface says
    int32_t Fps = 25;
    bool Wanted() const { return !Frames.empty() || !Video.empty(); }
};

// Adds --frames, --video, --frame-every, --mode, --biot-size and --fps to
// the run command; their mistakes stop the program as usage errors do.
void AddTimeLapseOptions(CLI::App* command, TimeLapseOptions& o);

// Refuses, as a usage error, picture options given without --frames or
// --video.
void CheckTimeLapseOptions(const CLI::App* command, const TimeLapseOptions& o);

// Checks before the run that the frames folder exists (or can be made) and
// is writable and that the video can be written; throws Failure otherwise.
void CheckTimeLapseTargets(const TimeLapseOptions& o);

// The name of frame number index inside the frames folder.
std::string FrameName(uint64_t index);

class TimeLapse {
public:
    TimeLapse(const TimeLapseOptions& o, World& w, const SurfaceView& view);
    ~TimeLapse();
    // Takes a picture when stepsDone is a multiple of K. A picture that
    // cannot be written ends the pictures, not the run: the surface is
    // still saved, and Finish says what failed.
    void AfterStep(World& w, uint64_t stepsDone);
    // Finishes the video; the first failure of the pictures, or empty.
    std::string Finish();
    // "frames 12 to DIR, video FILE (libx264)" for the run's report.
    std::string Summary() const;

private:
    void Take(World& w);
    TimeLapseOptions o_;
    SurfaceView view_;
    DisplayChoice choice_;
    std::unique_ptr<video::VideoEncoder> video_;
    uint64_t taken_ = 0;
    std::string failure_;
};

}  // namespace qv::cli
