#include "app/x11_coverage.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRegion>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/x11_desktop_window.h"

namespace qv::app {

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Take(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// A window's rectangle with its border, in its parent's coordinates.
QRect Outline(const xcb_get_geometry_reply_t& g) {
    return QRect(g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width);
}

// The child of the root that holds window (its frame, under a window
// manager that reparents), and the root; 0 for both when it is gone.
std::pair<xcb_window_t, xcb_window_t> TopLevel(xcb_connection_t* c, xcb_window_t window) {
    for (xcb_window_t w = window;;) {
        auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree) return {0, 0};
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return {w, tree->root};
        w = tree->parent;
    }
}

// The window's area on the screen, in the root's coordinates (a part off
// the screen shows nobody anything); empty when it is not viewable.
QRegion AreaOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    const auto attributes = xcb_get_window_attributes(c, window);
    const auto geometry = xcb_get_geometry(c, window);
    const auto screen = xcb_get_geometry(c, root);
    const auto origin = xcb_translate_coordinates(c, window, root, 0, 0);
    auto a = Take(xcb_get_window_attributes_reply(c, attributes, nullptr));
    auto g = Take(xcb_get_geometry_reply(c, geometry, nullptr));
    auto r = Take(xcb_get_geometry_reply(c, screen, nullptr));
    auto o = Take(xcb_translate_coordinates_reply(c, origin, nullptr));
    if (!a || !g || !r || !o || a->map_state != XCB_MAP_STATE_VIEWABLE) return {};
    return QRegion(o->dst_x, o->dst_y, g->width, g->height) & QRegion(0, 0, r->width, r->height);
}

}  // namespace

std::optional<bool> CoveredOnX11(WId id) {
    if (!OnX11()) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const xcb_window_t window = xcb_window_t(id);
    const auto [top, root] = TopLevel(c, window);
    if (!top) return std::nullopt;
    QRegion visible = AreaOf(c, window, root);
    if (visible.isEmpty()) return true;

    auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int above = 0;  // the children are listed from the bottom up
    while (above < count && children[above] != top) ++above;
    // Every question first, then every answer: one round trip in all.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> asked;
    for (int k = above + 1; k < count; ++k)
        asked.emplace_back(xcb_get_window_attributes(c, children[k]), xcb_get_geometry(c, children[k]));
    for (const auto& [attributes, geometry] : asked) {
        auto a = Take(xcb_get_window_attributes_reply(c, attributes, nullptr));
        auto g = Take(xcb_get_geometry_reply(c, geometry, nullptr));
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            visible -= Outline(*g);
    }
    return visible.isEmpty();
}

}  // namespace qv::app
