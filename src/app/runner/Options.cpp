#include "app/runner/Options.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace mz {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Number syntax only; a classic-locale stream does the conversion (libc++ 13 has no floating
// from_chars).
bool looksDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t before = 0, after = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++before;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++after;
    }
    if (before + after == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == t.size();
}
}  // namespace

std::optional<long long> parseInteger(std::string_view text, long long min, long long max) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;  // from_chars takes no plus sign
        if (first == last || *first == '-') return std::nullopt;
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    if (!looksDecimal(text)) return std::nullopt;
    // A stream on the classic locale reads "0.5" the same whatever the player's locale (the
    // window program adopts the system's decimal separator for the statistics).
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<LocalTime> parseClock(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2) return std::nullopt;
    const std::string_view h = text.substr(0, colon), m = text.substr(colon + 1);
    if (m.size() != 2) return std::nullopt;
    for (char c : h)
        if (!isDigit(c)) return std::nullopt;
    for (char c : m)
        if (!isDigit(c)) return std::nullopt;
    const auto hour = parseInteger(h, 0, 23);
    const auto minute = parseInteger(m, 0, 59);
    if (!hour || !minute) return std::nullopt;
    return LocalTime{static_cast<int>(*hour), static_cast<int>(*minute)};
}

std::string headlessUsage() {
    return "usage: mazzetti-headless [--store PATH|:memory:] [--seed N] [--clock HH:MM] "
           "[--offline] "
           "[SCRIPT]\n"
           "       mazzetti-headless --bot GAMES [--giri 2|4|6] [--seed N] [--dt SECONDS]\n"
           "       mazzetti-headless --monkey EVENTS [--seed N]\n";
}

ParsedOptions parseHeadlessOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    HeadlessOptions& o = result.options;
    bool sawStore = false, sawClock = false, sawOffline = false, sawGiri = false, sawDt = false;
    bool sawScript = false;
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            result.help = true;
            return result;
        } else if (a == "--store") {
            if (!value(v) || v.empty()) return fail("--store needs a path");
            o.store = v;
            sawStore = true;
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            const auto n = parseInteger(v, 0, 4294967295LL);
            if (!n) return fail("--seed: not a number from 0 to 4294967295: \"" + v + "\"");
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (a == "--clock") {
            if (!value(v)) return fail("--clock needs a time HH:MM");
            o.clock = parseClock(v);
            if (!o.clock) return fail("--clock: not a time from 00:00 to 23:59: \"" + v + "\"");
            sawClock = true;
        } else if (a == "--offline") {
            o.offline = true;
            sawOffline = true;
        } else if (a == "--bot") {
            if (!value(v)) return fail("--bot needs a number of games");
            const auto n = parseInteger(v, 1, 1000000);
            if (!n) return fail("--bot: not a number of games from 1 to 1000000: \"" + v + "\"");
            o.bot = true;
            o.botOptions.games = static_cast<int>(*n);
        } else if (a == "--monkey") {
            if (!value(v)) return fail("--monkey needs a number of events");
            const auto n = parseInteger(v, 1, 1000000000000LL);
            if (!n) return fail("--monkey: not a number of events from 1 to 10^12: \"" + v + "\"");
            o.monkey = true;
            o.monkeyOptions.events = *n;
        } else if (a == "--giri") {
            if (!value(v)) return fail("--giri needs 2, 4 or 6");
            const auto n = parseInteger(v, 2, 6);
            if (!n || *n % 2 != 0) return fail("--giri: not 2, 4 or 6: \"" + v + "\"");
            o.botOptions.giri = static_cast<int>(*n);
            sawGiri = true;
        } else if (a == "--dt") {
            if (!value(v)) return fail("--dt needs a number of seconds");
            const auto d = parseNumber(v);
            if (!d || *d <= 0 || *d > 10)
                return fail("--dt: not a number of seconds in (0, 10]: \"" + v + "\"");
            o.botOptions.dt = static_cast<float>(*d);
            sawDt = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option \"" + a + "\"");
        } else {
            if (sawScript) return fail("only one script, please: \"" + a + "\"");
            o.script = a;
            sawScript = true;
        }
    }
    if (o.bot && o.monkey) return fail("--bot and --monkey do not go together");
    if (o.monkey) {
        if (sawStore || sawClock || sawOffline || sawScript || sawGiri || sawDt)
            return fail("--monkey takes only --seed");
        o.monkeyOptions.seed = o.seed;
    } else if (o.bot) {
        if (sawStore || sawClock || sawOffline || sawScript)
            return fail("--bot takes only --giri, --seed and --dt");
        o.botOptions.seed = o.seed;
    } else if (sawGiri || sawDt) {
        return fail("--giri and --dt go with --bot");
    }
    return result;
}

}  // namespace mz
