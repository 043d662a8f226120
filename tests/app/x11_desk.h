#pragma once
// What the desktop-mode tests on a private X server ask of it: the window
// manager's view of the windows (types, states, stacking, geometry), the
// waiting, and the program's working folder.
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "saver_process.h"
#include "sim/parameters.h"
#include "sim/world.h"
#include "store/config_file.h"

namespace qv::test {

inline std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
    return {};
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

class X11Desk {
public:
    explicit X11Desk(xcb_connection_t* connection) : c_(connection) {}

    xcb_atom_t Atom(const char* name) {
        Owned<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    std::string AtomName(xcb_atom_t atom) {
        Owned<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr),
                                               &std::free);
        if (!reply) return {};
        return std::string(xcb_get_atom_name_name(reply.get()), size_t(xcb_get_atom_name_name_length(reply.get())));
    }
    // A property of 32-bit values (atoms, windows), as xprop lists it.
    std::vector<uint32_t> Values(xcb_window_t window, const char* property) {
        Owned<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, Atom(property), XCB_ATOM_ANY, 0, 1024), nullptr),
            &std::free);
        if (!reply || reply->format != 32) return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return {data, data + xcb_get_property_value_length(reply.get()) / 4};
    }
    std::set<std::string> AtomNames(xcb_window_t window, const char* property) {
        std::set<std::string> names;
        for (uint32_t atom : Values(window, property)) names.insert(AtomName(atom));
        return names;
    }
    std::string Text(xcb_window_t window, const char* property) {
        Owned<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, Atom(property), XCB_ATOM_ANY, 0, 1024), nullptr),
            &std::free);
        if (!reply || reply->format != 8) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           size_t(xcb_get_property_value_length(reply.get())));
    }
    std::vector<uint32_t> Stacking(xcb_window_t root) { return Values(root, "_NET_CLIENT_LIST_STACKING"); }
    // The managed window of the desktop type, or 0.
    xcb_window_t DesktopWindow(xcb_window_t root) {
        for (uint32_t window : Stacking(root))
            if (AtomNames(window, "_NET_WM_WINDOW_TYPE").count("_NET_WM_WINDOW_TYPE_DESKTOP")) return window;
        return 0;
    }
    // Asks the window manager to activate (raise and focus) the window, as
    // a pager does.
    void Activate(xcb_window_t root, xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;
        xcb_send_event(c_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }
    xcb_get_geometry_reply_t Geometry(xcb_window_t window) {
        Owned<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr),
                                              &std::free);
        return reply ? *reply : xcb_get_geometry_reply_t{};
    }

private:
    xcb_connection_t* c_;
};

inline int IndexIn(const std::vector<uint32_t>& list, uint32_t window) {
    const auto at = std::find(list.begin(), list.end(), window);
    return at == list.end() ? -1 : int(at - list.begin());
}

// A later start that continues the last surface, as a desktop background
// set up once is started at every login.
inline bool WriteContinuingConfiguration(const std::filesystem::path& folder) {
    std::filesystem::copy_file(std::filesystem::path(QV_VECTORS_DIR) / "run-m0-s1-then-s2-100steps.qvf",
                               folder / "last.qvf");
    World w;
    SurfaceView v;
    SetDefaultParameters(w);
    ApplyDefaultView(v, w.P);
    v.Settings.LastSurfacePath = "last.qvf";
    v.Settings.ContinueLast = 1;
    return !WriteConfigFile(w, v, folder.string(), 600, 800).Failed;
}

// The program's working folder is its current one: the test's own
// scratch folder while the program starts.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

}  // namespace qv::test
