// The text of --help.
#include <string>

#include "simulator/Options.h"
#include "simulator/control/ControlChannel.h"

namespace torvek::sim {

namespace {

// The first part of the help text. The command line it describes is the one parseOptions reads,
// which also takes -h for --help and --name=VALUE for any option that has a value, and refuses any
// other option next to --tell. Its examples write control lines with the escapes of Escapes.h,
// such as a reply ending in \r\n and an "extra" one-shot followed by the command it shapes. The
// modes and one-shots it names must stay in step with the tables of Fault.cpp and OneShot.cpp.
constexpr std::string_view kUsage =
    R"(torvek-boardsim - a simulated AVR-NET-IO board for the torvek client

Usage:
  torvek-boardsim [--host ADDR] [--port N] [--control-port N] [--demo] [--fault MODE]
                  [--once ONE-SHOT]... [--verbose] [--allow-non-loopback]
  torvek-boardsim --tell PORT "CONTROL LINE"
  torvek-boardsim --help | --version

It answers the board's commands over TCP, one client at a time (a second client waits until
the first has gone): GETSTATUS, SETPORT X.Y, GETPORT X, GETADC X, GETIP, GETMASK, GETGW,
SETIP, SETMASK, SETGW, VERSION, HELP, RESET, INITLCD, WRITELCD X.Y, CLEARLCD [X], in any
letter case. A command ends with the five characters " \r\n" (blank, backslash, r, backslash,
n) as the client sends it, or with a real CR or LF as a terminal sends it (nc 127.0.0.1 50290).
A command beginning with "writelcd" is a 100-byte block (text, a zero byte, blanks), or ends
at a real CR or LF. Every reply ends in CR LF; an unknown command gets "ERR unknown command",
a bad argument "ERR bad argument". RESET answers "ACK" and drops the connection as a restart.

Options:
  --host ADDR             address to listen on (default 127.0.0.1). Only loopback addresses
                          (127.x.x.x, localhost) are accepted unless --allow-non-loopback.
  --port N                board port (default 50290; 0 lets the system pick one)
  --control-port N        also listen for control lines on 127.0.0.1:N (0 picks a port)
  --demo                  digital and analog inputs 1 and 2 change by themselves every
                          20 to 30 seconds, so the client shows notifications
  --fault MODE            start with a fault: any text that may follow "fault" in a control
                          line, e.g. --fault silent or --fault "close-after 9"
  --once ONE-SHOT         start with a one-shot: any text that may follow "once" in a control
                          line, e.g. --once "late 2600 GETPORT 2"; may be given more than once
  --verbose               print one line per received command on stderr
  --allow-non-loopback    allow --host to name a non-loopback address (exposes the simulator
                          to the network; never needed for the client on this machine)
  --tell PORT LINE        send one control line to a running simulator's control port and
                          print the answer; exit status 0 for "ok", 1 otherwise
  --help                  this text
  -v, --version           print the program's name and version

On start it prints the addresses it listens on. SIGINT and SIGTERM stop it (exit status 0).
Exit status 2 for a bad command line, 1 when a port cannot be opened.

Changing inputs and making it fail while it runs: start it with --control-port, then send
control lines with --tell (or any line-based TCP client, e.g. nc 127.0.0.1 PORT):
  torvek-boardsim --port 50290 --control-port 50291 &
  torvek-boardsim --tell 50291 "input 1 open"
  torvek-boardsim --tell 50291 "fault close-after 3"
  torvek-boardsim --tell 50291 "fault reply 1e400\r\n"
  torvek-boardsim --tell 50291 "once extra zz\r\n GETADC 1"

)";

}  // namespace

// The control lines' own help follows this text directly, so kUsage ends in a blank line to part
// the two; the whole text is built anew on each call.
std::string helpText() {
    return std::string(kUsage) + controlHelpText();
}

}  // namespace torvek::sim
