#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Bot.h"
#include "app/runner/Monkey.h"
#include "app/runner/Soluzione.h"
#include "platform/Host.h"

namespace mz {

// Strict number reading for the command line and for scripts: the whole text must be the
// number, with no spaces, junk, hex, NaN or infinity.
std::optional<long long> parseInteger(std::string_view text, long long min, long long max);
// A finite decimal number: [+-]digits[.digits][e[+-]digits] (digits on at least one side).
std::optional<double> parseNumber(std::string_view text);
// "HH:MM" (or "H:MM"), 00:00 to 23:59.
std::optional<LocalTime> parseClock(std::string_view text);

// Text from a command line or a script, made fit for an error message on a terminal: in double
// quotes, with control characters (escape sequences among them) and bytes that are not UTF-8
// written as \xNN, and cut after its first kShownBytes bytes (then "... (N bytes)"), so that a
// hostile or binary line can neither drive the terminal nor flood it. The cut leaves room for a
// long path or script line.
constexpr std::size_t kShownBytes = 200;
std::string shown(std::string_view text);

// The game's version, as the build gives it.
const char* version();

// The options both programs take, read by one parser:
//   --store PATH|:memory:  --seed N  --deal N  --clock HH:MM  --offline  --help (-h)  --version
struct SharedOptions {
    // Where the settings live: empty for the default file, ":memory:" for a store that is
    // forgotten at exit.
    std::string store;
    std::optional<std::uint32_t> seed;
    // The deal the first table plays (a deal number, NumeroPartita.h); later games are new ones.
    std::optional<std::int32_t> deal;
    std::optional<LocalTime> clock;
    bool offline = false;
    bool help = false;
    bool version = false;
};

// Reads the option at args[i] if it is a shared one, with its value, and leaves i on its last
// word. False if it is none; a missing or wrong value is told in `error`.
bool readSharedOption(const std::vector<std::string>& args, std::size_t& i, SharedOptions& o,
                      std::string& error);

// A deck for --solve: exactly the 40 cards, each once, as names split by spaces, in dealing
// order. What is wrong with it goes to `error`.
std::optional<std::vector<CartaDaGioco>> parseDeck(std::string_view text, std::string& error);

// The headless runner's command line.
//   mazzetti-headless [--store PATH] [--seed N] [--deal N] [--clock HH:MM] [--offline] [SCRIPT]
//   mazzetti-headless --bot GAMES [--giri 2|4|6] [--seed N] [--dt SECONDS]
//   mazzetti-headless --monkey EVENTS [--seed N]
//   mazzetti-headless --solve --giri 2|4|6 --deck "C1 ... C40" [--limit SECONDS]
//   mazzetti-headless --help | --version
struct HeadlessOptions {
    // Where the settings live: empty for the default file, ":memory:" for a store that is
    // forgotten at exit.
    std::string store;
    std::uint32_t seed = 1;
    std::optional<std::int32_t> deal;
    std::optional<LocalTime> clock;
    bool offline = false;
    std::string script;  // empty: standard input

    bool bot = false;
    BotOptions botOptions;  // filled when `bot`; its seed is `seed`

    bool monkey = false;
    MonkeyOptions monkeyOptions;  // filled when `monkey`; its seed is `seed`

    bool solve = false;
    SolveOptions solveOptions;  // filled when `solve`
};

struct ParsedOptions {
    HeadlessOptions options;
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: the command line is wrong (exit status 2)
};

// `args` without the program name.
ParsedOptions parseHeadlessOptions(const std::vector<std::string>& args);
std::string headlessUsage();

// The window program's command line.
//   mazzetti [--store PATH] [--seed N] [--deal N] [--scene NAME] [--frames N] [--screenshot PATH]
//   mazzetti --script FILE [--store PATH] [--seed N] [--deal N] [--clock HH:MM] [--offline]
//            [--scene NAME] [--screenshot PATH]
//   mazzetti --help | --version
// The clock and the network can be fixed only for a script, which also sets its own length.
struct WindowOptions {
    SharedOptions shared;    // no seed: a new game every time, or 1 for a script
    std::string scene;       // empty: the entry scene, or none for a script
    long long frames = -1;   // how many frames to draw; -1 until the game quits
    std::string screenshot;  // a picture of the last frame, at the end
    std::string script;
};

struct ParsedWindowOptions {
    WindowOptions options;
    std::string error;  // non-empty: the command line is wrong (exit status 2)
};

// `args` without the program name.
ParsedWindowOptions parseWindowOptions(const std::vector<std::string>& args);
std::string windowUsage();

}  // namespace mz
