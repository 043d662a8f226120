/*
 * Connects to a Wayland compositor, keeps a LayerOutput for each output in use and copies the
 * picture onto them. Connect binds the globals in a first round trip and collects names, places
 * and sizes in a second; later events arrive through Dispatch. New, changed or lost outputs raise
 * changed_, which AfterEvents reports once the batch is handled. Present stores the layout it
 * drew, and PicturePoint uses it to turn a press back into a picture pixel. Areas, lastPlan_ and
 * SurfacePress share the index of an output in outputs_.
 */
#include "wayland/layer_background.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "picture/cell_copy.h"
#include "wayland/globals.h"
#include "wayland/layer_output.h"
#include "wayland/seat_input.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace qv::wayland {

namespace {

// The versions the listeners here are written for: newer compositors
// speak these as well.
constexpr uint32_t CompositorVersion = 4;
// Version 4 is also where layer_output.cpp starts asking for focus on demand: a lower cap here
// would leave the surfaces without keyboard focus.
constexpr uint32_t LayerShellVersionWanted = 4;
constexpr uint32_t OutputVersion = 4;
constexpr uint32_t XdgOutputVersion = 3;
constexpr uint32_t SeatVersion = 4;

LayerBackground& Of(void* data) { return *static_cast<LayerBackground*>(data); }

// The data pointer is the LayerBackground given in Connect; it lives on the heap, so its address
// holds for as long as the registry does.
const wl_registry_listener RegistryListener = [] {
    wl_registry_listener l{};
    l.global = [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
        Of(data).OnGlobal(name, interface, version);
    };
    l.global_remove = [](void* data, wl_registry*, uint32_t name) { Of(data).OnGlobalRemoved(name); };
    return l;
}();

// The output's own events are not needed beyond its name: its place comes
// from xdg-output and its size from the layer surface's configure.
const wl_output_listener OutputListener = [] {
    wl_output_listener l{};
    // Events of no interest still get empty handlers, because libwayland aborts on an event whose
    // handler is null.
    l.geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {};
    l.mode = [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {};
    l.done = [](void* data, wl_output*) { static_cast<LayerBackground*>(data)->NoteOutputsChanged(); };
    l.scale = [](void*, wl_output*, int32_t) {};
    l.name = [](void*, wl_output*, const char*) {};
    l.description = [](void*, wl_output*, const char*) {};
    return l;
}();

// Binds the lower of the two versions, since asking for more than the compositor offers is a
// protocol error: offered 6 and wanted 4 gives 4, offered 3 gives 3. bound, when given, receives
// the result.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted,
            uint32_t* bound = nullptr) {
    const uint32_t version = std::min(offered, wanted);
    if (bound) *bound = version;
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, version));
}

}  // namespace


LayerBackground::LayerBackground() : globals_(std::make_unique<Globals>()) {}

// Also runs on a half-made object when Connect gives up, hence the null tests. The outputs go
// first because their destructors still send requests through the connection, which is closed
// last.
LayerBackground::~LayerBackground() {
    outputs_.clear();
    for (const auto& [name, output] : pending_) wl_output_destroy(output);
    seat_.reset();
    if (globals_->OutputManager) zxdg_output_manager_v1_destroy(globals_->OutputManager);
    if (globals_->LayerShell) zwlr_layer_shell_v1_destroy(globals_->LayerShell);
    if (globals_->Shm) wl_shm_destroy(globals_->Shm);
    if (globals_->Compositor) wl_compositor_destroy(globals_->Compositor);
    if (registry_) wl_registry_destroy(registry_);
    if (globals_->Display) wl_display_disconnect(globals_->Display);
}

std::unique_ptr<LayerBackground> LayerBackground::Connect(const std::string& display, std::string& reason) {
    std::unique_ptr<LayerBackground> background(new LayerBackground());
    Globals& g = *background->globals_;
    g.Display = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (!g.Display) {
        reason = "no Wayland compositor answers" + (display.empty() ? std::string() : " on " + display) + ": " +
                 std::strerror(errno);
        return nullptr;
    }
    background->registry_ = wl_display_get_registry(g.Display);
    wl_registry_add_listener(background->registry_, &RegistryListener, background.get());
    // The first round trip lists the globals; the second brings the
    // outputs' names and places and the layer surfaces' first sizes.
    if (!background->Roundtrip()) {
        reason = background->Problem();
        return nullptr;
    }
    if (!g.Compositor || !g.Shm || !g.LayerShell) {
        reason = std::string("the Wayland compositor does not offer ") +
                 (!g.LayerShell ? "the layer shell (zwlr_layer_shell_v1)" : !g.Compositor ? "wl_compositor" : "wl_shm");
        return nullptr;
    }
    // Outputs announced before the layer shell get their surfaces now.
    for (const auto& [name, output] : background->pending_)
        background->outputs_.push_back(std::make_unique<LayerOutput>(g, name, output));
    // Each wl_output now belongs to a LayerOutput; left in pending_, it would be destroyed a
    // second time by the destructor.
    background->pending_.clear();
    if (!background->Roundtrip()) {
        reason = background->Problem();
        return nullptr;
    }
    return background;
}

void LayerBackground::OnGlobal(uint32_t name, const char* interface, uint32_t version) {
    Globals& g = *globals_;
    const std::string_view which(interface);
    if (which == wl_compositor_interface.name) {
        g.Compositor = Bind<wl_compositor>(registry_, name, &wl_compositor_interface, version, CompositorVersion);
    } else if (which == wl_shm_interface.name) {
        g.Shm = Bind<wl_shm>(registry_, name, &wl_shm_interface, version, 1);
    } else if (which == zwlr_layer_shell_v1_interface.name) {
        g.LayerShell = Bind<zwlr_layer_shell_v1>(registry_, name, &zwlr_layer_shell_v1_interface, version,
                                                 LayerShellVersionWanted, &g.LayerShellVersion);
    } else if (which == zxdg_output_manager_v1_interface.name) {
        g.OutputManager = Bind<zxdg_output_manager_v1>(registry_, name, &zxdg_output_manager_v1_interface, version,
                                                       XdgOutputVersion);
    } else if (which == wl_seat_interface.name && !seat_) {
        // The test on seat_ keeps the first seat and leaves later ones unbound.
        seat_ = std::make_unique<Seat>(*this, Bind<wl_seat>(registry_, name, &wl_seat_interface, version, SeatVersion));
    } else if (which == wl_output_interface.name) {
        auto* output = Bind<wl_output>(registry_, name, &wl_output_interface, version, OutputVersion);
        wl_output_add_listener(output, &OutputListener, this);
        // Before the layer shell is known (the registry's order is the
        // compositor's) the output waits.
        if (g.LayerShell && g.Compositor && g.Shm)
            outputs_.push_back(std::make_unique<LayerOutput>(g, name, output));
        else
            pending_.emplace_back(name, output);
        NoteOutputsChanged();
    }
}

// name is the registry's number for the global, the one the LayerOutput was made with. Erasing
// destroys the surface and moves later outputs down: with three outputs, losing index 1 turns
// index 2 into 1.
void LayerBackground::OnGlobalRemoved(uint32_t name) {
    const auto gone = std::remove_if(outputs_.begin(), outputs_.end(),
                                     [name](const std::unique_ptr<LayerOutput>& o) { return o->GlobalName() == name; });
    if (gone == outputs_.end()) return;
    outputs_.erase(gone, outputs_.end());
    NoteOutputsChanged();
}

void LayerBackground::NoteOutputsChanged() { changed_ = true; }

int LayerBackground::OutputOf(const void* surface) const {
    for (size_t i = 0; i < outputs_.size(); ++i)
        if (outputs_[i]->Surface() == surface) return int(i);
    return -1;
}

int LayerBackground::Fd() const { return wl_display_get_fd(globals_->Display); }
// LayerOutput writes this text too when its buffers cannot be made, so it can be set although
// Dispatch returned true.
const std::string& LayerBackground::Problem() const { return globals_->LastProblem; }
uint32_t LayerBackground::LayerShellVersion() const { return globals_->LayerShellVersion; }

// After the events: outputs the compositor closed go, and whoever shows
// the picture hears of a change once.
void LayerBackground::AfterEvents() {
    // Closed outputs are erased here rather than in the closed event, where that would destroy the
    // LayerOutput whose handler is still running.
    const auto closed = std::remove_if(outputs_.begin(), outputs_.end(),
                                       [](const std::unique_ptr<LayerOutput>& o) { return o->Closed(); });
    if (closed != outputs_.end()) {
        outputs_.erase(closed, outputs_.end());
        changed_ = true;
    }
    // While no callback is set the flag stays up, so changes seen during Connect are reported by
    // the first Dispatch or Roundtrip after OutputsChanged is assigned. Clearing it before the
    // call keeps a change noted inside the callback for the next time.
    if (changed_ && OutputsChanged) {
        changed_ = false;
        OutputsChanged();
    }
}

// wl_display_dispatch blocks when nothing is queued, which is why the caller waits for Fd() to be
// readable.
bool LayerBackground::Dispatch() { return Handled(wl_display_dispatch(globals_->Display)); }

void LayerBackground::Flush() { wl_display_flush(globals_->Display); }

bool LayerBackground::Roundtrip() { return Handled(wl_display_roundtrip(globals_->Display)); }

// libwayland's answer to a dispatch or a round trip: below 0 the
// connection is gone.
bool LayerBackground::Handled(int dispatched) {
    if (dispatched < 0) {
        globals_->LastProblem = std::string("the Wayland compositor closed the connection: ") + std::strerror(errno);
        return false;
    }
    AfterEvents();
    return true;
}

// Without xdg-output the outputs are taken as standing side by side in
// the order the compositor listed them.
std::vector<ScreenArea> LayerBackground::Areas() const {
    std::vector<ScreenArea> areas;
    int32_t nextX = 0;
    for (const auto& output : outputs_) {
        ScreenArea area = output->Area();
        // Two unplaced outputs 1920 and 1280 wide land at X 0 and 1920, and a third would start at
        // 3200. An output not yet configured has width 0 and takes no room.
        if (!output->Positioned()) area.X = nextX, area.Y = 0;
        nextX = area.X + area.Width;
        areas.push_back(area);
    }
    return areas;
}

// Keeps entry i for output i, which Present and PicturePoint depend on. For Primary the layout is
// expected to hold one entry, so the loop adds the rest from index 1, each with cells of 1 pixel
// and an origin at the output's own width and height: the picture then starts beyond its last
// pixel.
std::vector<ScreenPicture> LayerBackground::Plan(int32_t columns, int32_t rows, ScreenUse use) const {
    const std::vector<ScreenArea> areas = Areas();
    std::vector<ScreenPicture> plan = LayPictureOverScreens(areas, 0, use, columns, rows);
    // Primary shows on the first output; the others stay black, as a
    // monitor without the picture does on X11.
    if (use == ScreenUse::Primary)
        for (size_t i = 1; i < areas.size(); ++i) plan.push_back({areas[i], 1, areas[i].Width, areas[i].Height});
    return plan;
}

void LayerBackground::Present(const PixelBuffer& picture, int32_t biotSize, ScreenUse use) {
    if (biotSize <= 0) return;
    lastBiotSize_ = biotSize;
    // A picture of 708 x 452 pixels with biots of 4 gives 177 columns and 113 rows. The size test
    // above keeps these divisions from dividing by zero.
    lastPlan_ = Plan(picture.Width / biotSize, picture.Height / biotSize, use);
    for (size_t i = 0; i < outputs_.size() && i < lastPlan_.size(); ++i) {
        ShmBuffer* buffer = outputs_[i]->FreeBuffer();
        if (!buffer) continue;
        const ScreenPicture& shown = lastPlan_[i];
        CopyCells(picture, biotSize, buffer->Pixels(), shown.CellPixels, shown.OriginX, shown.OriginY);
        outputs_[i]->Commit(*buffer);
    }
    Flush();
}

std::vector<OutputInfo> LayerBackground::Outputs() const {
    std::vector<OutputInfo> list;
    const std::vector<ScreenArea> areas = Areas();
    for (size_t i = 0; i < outputs_.size(); ++i) list.push_back({outputs_[i]->Name(), areas[i], outputs_[i]->Ready()});
    return list;
}

// Undoes the layout of the last Present: the distance from the origin is divided into cells, then
// scaled to biots. With origin 9, 12, cells of 6 and biots of 4, a press at 40, 30 falls in column
// 5, row 3 and gives 20, 12. Before the first Present the plan is empty and the answer is nothing.
std::optional<std::pair<int32_t, int32_t>> LayerBackground::PicturePoint(const SurfacePress& press) const {
    if (press.Output < 0 || size_t(press.Output) >= lastPlan_.size()) return std::nullopt;
    const ScreenPicture& shown = lastPlan_[size_t(press.Output)];
    const int32_t column = int32_t(std::floor((press.X - shown.OriginX) / shown.CellPixels));
    const int32_t row = int32_t(std::floor((press.Y - shown.OriginY) / shown.CellPixels));
    if (press.X < shown.OriginX || press.Y < shown.OriginY || column < 0 || row < 0) return std::nullopt;
    return std::make_pair(column * lastBiotSize_, row * lastBiotSize_);
}

}  // namespace qv::wayland
