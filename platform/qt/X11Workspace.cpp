/*
 * Reads, on Qt's own X connection, the EWMH workspace the operator is looking at and the one a
 * given window is on. The helpers split each xcb request into asking (a cookie) and answering (a
 * reply), so that workspacesOf can send every request before waiting on any. Each reply is
 * released through FreeReply. A missing connection, reply or atom, or a property of the wrong
 * shape, leaves the matching optional empty.
 */
#include "platform/qt/X11Workspace.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace torvek::qt {

namespace {

// xcb hands back replies allocated with malloc, so they are released with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Null outside X11 or before a QGuiApplication exists; workspacesOf then returns no workspaces.
xcb_connection_t* x11Connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, std::string_view name) {
    // only_if_exists is 1, so an atom nobody has named answers XCB_ATOM_NONE instead of being
    // created.
    return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data());
}

xcb_atom_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    if (!reply) return XCB_ATOM_NONE;
    return reply->atom;
}

xcb_get_property_cookie_t askCardinal(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property) {
    // Asks for a single 32-bit item from offset 0, without deleting the property.
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
}

std::optional<std::uint32_t> cardinalOf(xcb_connection_t* connection,
                                        xcb_get_property_cookie_t cookie) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // Anything but exactly one 32-bit CARDINAL, including an unset property, counts as unknown.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

Workspaces workspacesOf(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return {};
    const auto native = static_cast<xcb_window_t>(window.winId());
    // The root is the window's own, on a display with more than one screen too. Atoms that
    // no one has named yet mean that no window manager keeps workspaces.
    const auto tree = xcb_query_tree(connection, native);
    const auto currentName = askAtom(connection, "_NET_CURRENT_DESKTOP");
    const auto windowName = askAtom(connection, "_NET_WM_DESKTOP");
    const Reply<xcb_query_tree_reply_t> place(xcb_query_tree_reply(connection, tree, nullptr));
    // Waited for only after all three requests above have gone out.
    const xcb_atom_t current = atomOf(connection, currentName);
    const xcb_atom_t onWorkspace = atomOf(connection, windowName);
    if (!place || current == XCB_ATOM_NONE || onWorkspace == XCB_ATOM_NONE) return {};
    // Both property requests are sent before either reply is read.
    const auto currentValue = askCardinal(connection, place->root, current);
    const auto windowValue = askCardinal(connection, native, onWorkspace);
    return {cardinalOf(connection, currentValue), cardinalOf(connection, windowValue)};
}

}  // namespace torvek::qt
