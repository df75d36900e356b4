// Asks a window on the X display whether it is still there, as a window manager does: a
// _NET_WM_PING client message, which the window's thread answers by sending the message back to
// the root window, where clients watching the root's structure events see it. No installed tool
// sends one, so the install test uses this.
//   torvek-wm-ping WINDOW-ID [--count N] [--every MS] [--within MS]
// Sends N pings (default 1), one every MS milliseconds (default 500), each to be answered within
// MS milliseconds (default 2000), and prints how long each answer took. Exit status 0 when every
// ping was answered in time, 1 when one was not or the window does not take pings, 2 for a bad
// command line or no display.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;
using Taken = std::chrono::duration<double, std::milli>;

struct Options {
    xcb_window_t window = XCB_WINDOW_NONE;
    int count = 1;
    Milliseconds every{500};
    Milliseconds within{2000};
};

std::optional<long> number(const char* text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);  // 0x… as xdotool and xwininfo print ids
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    if (argc < 2) return std::nullopt;
    const auto window = number(argv[1], 1, 0xFFFFFFFFL);
    if (!window) return std::nullopt;
    options.window = static_cast<xcb_window_t>(*window);
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 == argc) return std::nullopt;
        const std::string_view name = argv[i];
        const auto value = number(argv[i + 1], 1, 600000);
        if (!value) return std::nullopt;
        if (name == "--count") {
            options.count = static_cast<int>(*value);
        } else if (name == "--every") {
            options.every = Milliseconds(*value);
        } else if (name == "--within") {
            options.within = Milliseconds(*value);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the window names the ping among the protocols it takes part in; nullopt when there
// is no such window.
std::optional<bool> takesPings(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t protocols, xcb_atom_t ping) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply) return std::nullopt;
    if (reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, ping) != atoms + count;
}

struct Display {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t protocols;
    xcb_atom_t ping;
};

// Whether the event is the window's answer to the ping stamped with this time.
bool isAnswer(const xcb_generic_event_t& event, const Display& display, xcb_window_t window,
              std::uint32_t stamp) {
    if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    xcb_client_message_event_t message;
    std::memcpy(&message, &event, sizeof message);
    return message.window == display.root && message.format == 32 &&
           message.data.data32[0] == display.ping && message.data.data32[1] == stamp &&
           message.data.data32[2] == window;
}

void sendPing(const Display& display, xcb_window_t window, std::uint32_t stamp) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = display.protocols;
    message.data.data32[0] = display.ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    char bytes[32];
    static_assert(sizeof message == sizeof bytes);
    std::memcpy(bytes, &message, sizeof bytes);
    xcb_send_event(display.connection, 0, window, XCB_EVENT_MASK_NO_EVENT, bytes);
    xcb_flush(display.connection);
}

// Waits until the answer comes or the time is up; earlier pings' late answers pass by. Nullopt
// when no answer came, or the display went away.
std::optional<Taken> awaitAnswer(const Display& display, xcb_window_t window, std::uint32_t stamp,
                                 Clock::time_point sent, Milliseconds within) {
    const Clock::time_point deadline = sent + within;
    pollfd wait{xcb_get_file_descriptor(display.connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(display.connection)) {
            const Reply<xcb_generic_event_t> event(raw);
            if (isAnswer(*event, display, window, stamp)) return Taken(Clock::now() - sent);
        }
        if (xcb_connection_has_error(display.connection)) return std::nullopt;
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        ::poll(&wait, 1, static_cast<int>(left.count()) + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: torvek-wm-ping WINDOW-ID [--count N] [--every MS] [--within MS]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "torvek-wm-ping: no X display\n");
        xcb_disconnect(connection);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const Display display{connection, screens.data->root, internAtom(connection, "WM_PROTOCOLS"),
                          internAtom(connection, "_NET_WM_PING")};
    const xcb_window_t window = options->window;

    int status = 0;
    const std::optional<bool> pingable =
        takesPings(connection, window, display.protocols, display.ping);
    if (!pingable) {
        std::fprintf(stderr, "torvek-wm-ping: no window 0x%x\n", window);
        status = 2;
    } else if (!*pingable) {
        std::fprintf(stderr, "torvek-wm-ping: window 0x%x does not list _NET_WM_PING\n", window);
        status = 1;
    }
    if (status != 0) {
        xcb_disconnect(connection);
        return status;
    }

    // The answer is sent to the root window for its substructure watchers.
    const std::uint32_t rootEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, display.root, XCB_CW_EVENT_MASK, &rootEvents);

    // The time stamp only tells the answers apart: the window sends back whatever it got.
    const auto firstStamp = static_cast<std::uint32_t>(
        std::chrono::duration_cast<Milliseconds>(Clock::now().time_since_epoch()).count() | 1);
    int answered = 0;
    Taken longest{0};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < options->count; ++i) {
        std::this_thread::sleep_until(start + i * options->every);
        const std::uint32_t stamp = firstStamp + static_cast<std::uint32_t>(i);
        const Clock::time_point sent = Clock::now();
        sendPing(display, window, stamp);
        const std::optional<Taken> took =
            awaitAnswer(display, window, stamp, sent, options->within);
        if (took) {
            ++answered;
            longest = std::max(longest, *took);
            std::printf("ping %d answered in %.1f ms\n", i + 1, took->count());
        } else {
            std::printf("ping %d not answered within %lld ms\n", i + 1,
                        static_cast<long long>(options->within.count()));
        }
        std::fflush(stdout);
    }
    std::printf("%d of %d pings answered, the slowest in %.1f ms\n", answered, options->count,
                longest.count());
    xcb_disconnect(connection);
    return answered == options->count ? 0 : 1;
}
