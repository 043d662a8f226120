#pragma once
// The saver's one meeting point with the engine: the surface, the worker
// that evolves it and the renderer that paints it. The saver reads and
// paints the surface only while the worker rests, and never writes a file.
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "picture/display_settings.h"
#include "saver/surface_fit.h"
#include "store/surface_file.h"

namespace qv {
struct World;
class Worker;
}  // namespace qv

namespace qv::saver {

// The surface named by the configuration file at configPath as the last
// one the desktop program had, made absolute against the file's folder;
// empty when the file is missing, invalid or names none. Reads only.
std::string LastSurfaceNamedBy(const std::string& configPath);

class SaverEngine {
public:
    SaverEngine();
    ~SaverEngine();
    SaverEngine(const SaverEngine&) = delete;
    SaverEngine& operator=(const SaverEngine&) = delete;

    // Loads the surface file as the desktop program's Load Entire does,
    // reading it only. A refused file leaves no surface.
    StoreResult Load(const std::string& path);
    // A new population on a surface of the given size, seeded from seed.
    // False when the memory is not there.
    bool CreateFresh(const FreshSurfaceSize& size, uint32_t seed);
    bool HasSurface() const;

    int32_t Columns() const;
    int32_t Rows() const;
    int32_t Clock() const;

    // Picks the display, with the colour mode and mask as a fresh display
    // window has them.
    void ChooseDisplay(int mode);

    // Runs the surface this many time steps on the calling thread, the
    // worker's random source seeded from seed, as quilvane-cli render
    // --steps does. Only before Start.
    void RunStepsNow(uint64_t steps, uint32_t seed);

    // Sets the worker evolving the surface: its random source seeded from
    // seed when given, else from the clock. The tiled engine on every
    // hardware thread but one (as many as the budget needs), or the exact
    // engine on one.
    void Start(std::optional<uint32_t> seed, bool exact = false);
    // The processor budget in percent of a core (sim/cpu_budget.h); before
    // Start it also sets how many threads the run takes.
    void SetBudget(int percent);
    // While resting the worker makes no pick and Redraw is not wanted;
    // the run goes on from the pick where it stood.
    void SetResting(bool on);
    bool Resting() const { return resting_; }
    // Ends the worker for good; it is resting once this returns. The
    // surface stays readable.
    void Stop();

    // Repaints the changed cells at cellPixels a cell (all of them when
    // that changed) and returns the picture, Columns*cellPixels by
    // Rows*cellPixels. Holds the worker for the time it reads the surface.
    const QImage& Redraw(int32_t cellPixels);

private:
    std::unique_ptr<World> w_;
    std::unique_ptr<Worker> worker_;
    DisplaySettings s_;
    QImage picture_;
    QImage key_;
    bool hasSurface_ = false;
    int budget_ = 0;  // UnlimitedBudget
    bool resting_ = false;
};

}  // namespace qv::saver
