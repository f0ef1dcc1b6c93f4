/*
 * Turns the command lines of the headless and window programs into option structs, and refuses bad
 * input with a message fit for a terminal. Both parsers walk the arguments once and offer each one
 * first to a shared reader, which may move the index on over a value; what it does not know they
 * match against their own options. Numbers, times and decks go through small strict parsers that
 * return nothing on failure, so the caller words the error. Rejected text is quoted in a
 * printable, shortened form. Once the walk is done, the parsers check which options may stand
 * together, since that cannot depend on the order they were typed in.
 */
#include "app/runner/Options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "table/NumeroPartita.h"

namespace mz {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Number syntax only; a classic-locale stream does the conversion (libc++ 13 has no floating
// from_chars).
bool looksDecimal(std::string_view t) {
    // One index walks sign, digits, point, digits and exponent in turn; the text passes only if
    // the walk ends exactly at its end. This keeps out what a stream or another reader might let
    // through, such as leading blanks, "inf", "nan" or "0x10".
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t before = 0, after = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++before;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++after;
    }
    // At least one digit is needed on either side of the point, so "5." and ".5" pass while "."
    // and "+" do not.
    if (before + after == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exp;
        // An exponent mark needs digits of its own: "1e3" and "1e-3" pass, "1e" and "1e+" do not.
        if (exp == 0) return false;
    }
    return i == t.size();
}
}  // namespace

// Accepts a whole decimal integer within [min, max], both ends included. Blanks, trailing
// characters and values too large for long long all give nullopt, so callers may narrow the result
// once their range fits the target type.
std::optional<long long> parseInteger(std::string_view text, long long min, long long max) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;  // from_chars takes no plus sign
        // Without this check "+-5" would be read as -5, because from_chars does accept a minus
        // sign. A lone "+" stops here as well.
        if (first == last || *first == '-') return std::nullopt;
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // An overflow shows up in ec, leftover text such as the "x" of "12x" in end.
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
    // Text of the right form can still be out of range: "1e999" does not fit a double and is
    // refused here. Callers can therefore compare the result with their limits without thinking of
    // NaN or infinity.
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes one or two digits for the hour and exactly two for the minute: "7:05" and "07:05" give the
// same time, while "7:5", ":30" and "12:30:15" are refused.
std::optional<LocalTime> parseClock(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2) return std::nullopt;
    const std::string_view h = text.substr(0, colon), m = text.substr(colon + 1);
    if (m.size() != 2) return std::nullopt;
    // parseInteger allows a sign, so the digits are checked first; otherwise "+7:05" and "12:+5"
    // would count as times.
    for (char c : h)
        if (!isDigit(c)) return std::nullopt;
    for (char c : m)
        if (!isDigit(c)) return std::nullopt;
    const auto hour = parseInteger(h, 0, 23);
    const auto minute = parseInteger(m, 0, 59);
    if (!hour || !minute) return std::nullopt;
    return LocalTime{static_cast<int>(*hour), static_cast<int>(*minute)};
}

namespace {
// The length of the well-formed UTF-8 character that `t` starts with, if a terminal only prints
// it; 0 for anything else (ASCII is dealt with by the caller, C1 controls are not printed).
std::size_t printableUtf8(std::string_view t) {
    // Bytes are read as unsigned, since a plain char may be negative and would spoil the
    // comparisons and shifts below. The text must not be empty, as byte 0 is read at once.
    const auto byte = [t](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    char32_t cp = 0, least = 0;
    // The lead byte gives the length and the top bits of the code point; least is the smallest
    // code point that needs that length. Leads 0xc0 and 0xc1 could only start overlong forms, and
    // those above 0xf4 only values past 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2, cp = lead & 0x1fu, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3, cp = lead & 0x0fu, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is not well formed, and the loop below would read
    // past the view.
    if (t.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xc0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: for C3 A8 the lead leaves 3, and 3 << 6 with 0x28
        // added is 0xe8, a printable character of length 2.
        cp = (cp << 6) | (byte(i) & 0x3fu);
    }
    const bool overlong = cp < least, surrogate = cp >= 0xd800 && cp <= 0xdfff;
    // The bound 0xa0 drops the C1 controls: C2 85 decodes to 0x85 and gives 0, so the caller
    // escapes its bytes.
    if (overlong || surrogate || cp > 0x10ffff || cp < 0xa0) return 0;
    return n;
}
}  // namespace

// Quotes text for an error message so that no control character reaches the terminal. At most
// kShownBytes bytes of the input are shown; escapes can make the output longer than that.
std::string shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // An input byte becomes at most four characters, as in \x1b; the 32 is room for the quotes and
    // the tail.
    out.reserve(std::min(text.size(), kShownBytes) * 4 + 32);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t utf8 = c >= 0x80 ? printableUtf8(text.substr(i)) : 0;
        // A byte that starts no printable character is escaped alone, and decoding is tried afresh
        // at the next one, so one bad byte does not swallow the good text after it.
        const std::size_t n = utf8 > 0 ? utf8 : 1;
        if (i + n > kShownBytes) break;  // a character is shown whole or not at all
        if (utf8 > 0) {
            out.append(text.substr(i, n));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t' || c == '\r' || c == '\n') {
            out += '\\';
            out += c == '\t' ? 't' : c == '\r' ? 'r' : 'n';
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xfu];
        }
        i += n;
    }
    out += '"';
    // The tail gives the full length, and appears only when something was left out; text of
    // exactly kShownBytes ASCII bytes gets none.
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

const char* version() {
    return MZ_VERSION;
}

// Returns whether args[i] is one of the shared options, not whether its value was good: a bad
// value still returns true, with the reason in error. The caller must therefore pass an empty
// error and test it after a true result. On false neither i nor o has changed.
bool readSharedOption(const std::vector<std::string>& args, std::size_t& i, SharedOptions& o,
                      std::string& error) {
    const std::string& a = args[i];
    // Leaves i on the value, so the caller's loop increment steps past it. The next argument is
    // taken whatever it looks like, which lets "--seed -1" be reported as a number out of range.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
        o.help = true;
    } else if (a == "--version") {
        o.version = true;
    } else if (a == "--store") {
        if (!value(v) || v.empty())
            error = "--store needs a path";
        else
            o.store = v;
    } else if (a == "--seed") {
        if (!value(v)) {
            // The upper limit is the largest 32-bit unsigned value, so the cast loses nothing.
            error = "--seed needs a number";
        } else if (const auto n = parseInteger(v, 0, 4294967295LL)) {
            o.seed = static_cast<std::uint32_t>(*n);
        } else {
            error = "--seed: not a number from 0 to 4294967295: " + shown(v);
        }
    } else if (a == "--deal") {
        if (!value(v)) {
            error = "--deal needs a deal number";
        } else if (const auto n = parseInteger(v, partita::kPrimo, partita::kUltimo)) {
            o.deal = static_cast<std::int32_t>(*n);
        } else {
            error = "--deal: not a deal number from " + std::to_string(partita::kPrimo) + " to " +
                    std::to_string(partita::kUltimo) + ": " + shown(v);
        }
    } else if (a == "--clock") {
        if (!value(v)) {
            error = "--clock needs a time HH:MM";
        } else {
            o.clock = parseClock(v);
            if (!o.clock) error = "--clock: not a time from 00:00 to 23:59: " + shown(v);
        }
    } else if (a == "--offline") {
        o.offline = true;
    } else {
        return false;
    }
    return true;
}

// Succeeds only for a full deck with each card once, kept in the order given. On failure error
// holds the reason without the option's name, which the caller puts in front.
std::optional<std::vector<CartaDaGioco>> parseDeck(std::string_view text, std::string& error) {
    std::string wrong;
    auto deck = leggiCarte(text, &wrong);
    if (!deck) {
        error =
            "not a card: " + shown(wrong) + " (a value 1 to 10 and a suit B, C, D or S: 7D, 10S)";
        return std::nullopt;
    }
    // Indexed by codice(), which must lie from 0 to kCarte - 1.
    std::array<bool, CartaDaGioco::kCarte> seen{};
    for (const CartaDaGioco& c : *deck) {
        if (seen[static_cast<std::size_t>(c.codice())]) {
            error = c.nome() + " twice";
            return std::nullopt;
        }
        seen[static_cast<std::size_t>(c.codice())] = true;
    }
    // Repeats have been refused by now, so a wrong count here means that cards are missing.
    if (deck->size() != static_cast<std::size_t>(CartaDaGioco::kCarte)) {
        error =
            std::to_string(deck->size()) + " cards, not " + std::to_string(CartaDaGioco::kCarte);
        return std::nullopt;
    }
    return deck;
}

std::string headlessUsage() {
    return "usage: mazzetti-headless [--store PATH|:memory:] [--seed N] [--deal N] "
           "[--clock HH:MM] [--offline] [SCRIPT]\n"
           "       mazzetti-headless --bot GAMES [--giri 2|4|6] [--seed N] [--dt SECONDS]\n"
           "       mazzetti-headless --monkey EVENTS [--seed N]\n"
           "       mazzetti-headless --solve --giri 2|4|6 --deck \"C1 ... C40\" [--limit SECONDS]\n"
           "       mazzetti-headless --help | --version\n";
}

// Works in two passes: the loop stores values and notes what was given, then the checks below
// accept or refuse the combination for the chosen mode. The first fault ends the parse with
// result.error set; the options filled in so far are then not to be used.
ParsedOptions parseHeadlessOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    HeadlessOptions& o = result.options;
    SharedOptions shared;
    // These flags record that an option was typed, which the stored values cannot tell once they
    // are equal to a default.
    bool sawGiri = false, sawDt = false, sawScript = false, sawDeck = false, sawLimit = false;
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
        std::string wrong;
        if (readSharedOption(args, i, shared, wrong)) {
            if (!wrong.empty()) return fail(wrong);
            result.help = shared.help;
            result.version = shared.version;
            // Help and version end the parse at once, so later arguments are not read and no
            // combination is checked. A fault before them is still reported first.
            if (shared.help || shared.version) return result;
        } else if (a == "--bot") {
            if (!value(v)) return fail("--bot needs a number of games");
            const auto n = parseInteger(v, 1, 1000000);
            if (!n) return fail("--bot: not a number of games from 1 to 1000000: " + shown(v));
            o.bot = true;
            o.botOptions.games = static_cast<int>(*n);
        } else if (a == "--monkey") {
            if (!value(v)) return fail("--monkey needs a number of events");
            const auto n = parseInteger(v, 1, 1000000000000LL);
            if (!n) return fail("--monkey: not a number of events from 1 to 10^12: " + shown(v));
            o.monkey = true;
            o.monkeyOptions.events = *n;
        } else if (a == "--solve") {
            o.solve = true;
        } else if (a == "--deck") {
            if (!value(v)) return fail("--deck needs the 40 cards in dealing order");
            std::string why;
            auto deck = parseDeck(v, why);
            if (!deck) return fail("--deck: " + why);
            o.solveOptions.deck = std::move(*deck);
            sawDeck = true;
        } else if (a == "--limit") {
            if (!value(v)) return fail("--limit needs a number of seconds");
            const auto d = parseNumber(v);
            if (!d || *d <= 0 || *d > 1e6)
                return fail("--limit: not a number of seconds in (0, 1000000]: " + shown(v));
            o.solveOptions.limit = *d;
            sawLimit = true;
        } else if (a == "--giri") {
            if (!value(v)) return fail("--giri needs 2, 4 or 6");
            const auto n = parseInteger(v, 2, 6);
            // The range and the even test together leave 2, 4 and 6; 3 and 5 pass the range but
            // fail here.
            if (!n || *n % 2 != 0) return fail("--giri: not 2, 4 or 6: " + shown(v));
            // Kept in the bot's options for both modes that use it; the --solve branch below
            // copies it over.
            o.botOptions.giri = static_cast<int>(*n);
            sawGiri = true;
        } else if (a == "--dt") {
            if (!value(v)) return fail("--dt needs a number of seconds");
            const auto d = parseNumber(v);
            if (!d || *d <= 0 || *d > 10)
                return fail("--dt: not a number of seconds in (0, 10]: " + shown(v));
            o.botOptions.dt = static_cast<float>(*d);
            sawDt = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and is taken as the script's name.
            return fail("unknown option " + shown(a));
        } else {
            if (sawScript) return fail("only one script, please: " + shown(a));
            o.script = a;
            sawScript = true;
        }
    }
    o.store = shared.store;
    // The default seed is filled in only here; shared.seed stays empty if none was given, which
    // the --solve check relies on.
    o.seed = shared.seed.value_or(1);
    o.deal = shared.deal;
    o.clock = shared.clock;
    o.offline = shared.offline;
    // An empty store means that none was given, because the shared reader refuses an empty path.
    const bool sawStore = !shared.store.empty(), sawClock = shared.clock.has_value();
    const bool sawOffline = shared.offline, sawDeal = shared.deal.has_value();
    if (o.bot && o.monkey) return fail("--bot and --monkey do not go together");
    if (o.solve && (o.bot || o.monkey)) return fail("--solve goes with neither --bot nor --monkey");
    if (o.solve) {
        if (!sawGiri || !sawDeck) return fail("--solve needs --giri and --deck");
        if (sawStore || sawClock || sawOffline || sawScript || sawDt || shared.seed || sawDeal)
            return fail("--solve takes only --giri, --deck and --limit");
        o.solveOptions.giri = o.botOptions.giri;
        return result;
    }
    if (sawDeck || sawLimit) return fail("--deck and --limit go with --solve");
    if (o.monkey) {
        if (sawStore || sawClock || sawOffline || sawScript || sawGiri || sawDt || sawDeal)
            return fail("--monkey takes only --seed");
        o.monkeyOptions.seed = o.seed;
    } else if (o.bot) {
        if (sawStore || sawClock || sawOffline || sawScript || sawDeal)
            return fail("--bot takes only --giri, --seed and --dt");
        o.botOptions.seed = o.seed;
    } else if (sawGiri || sawDt) {
        // Only a run with neither --bot nor --monkey gets here, as --solve has already returned
        // and --monkey refuses both options itself.
        return fail("--giri goes with --bot or --solve, --dt with --bot");
    }
    return result;
}

std::string windowUsage() {
    return "usage: mazzetti [--store PATH] [--seed N] [--deal N] [--scene NAME] [--frames N] "
           "[--screenshot PATH]\n"
           "       mazzetti --script FILE [--store PATH] [--seed N] [--deal N] [--clock HH:MM]\n"
           "                [--offline] [--scene NAME] [--screenshot PATH]\n"
           "       mazzetti --help | --version\n"
           "  --store :memory: keeps the settings only until the program ends\n";
}

// Shared options are written straight into the result. As in the headless parser, help or version
// returns before the checks on combinations.
ParsedWindowOptions parseWindowOptions(const std::vector<std::string>& args) {
    ParsedWindowOptions result;
    WindowOptions& o = result.options;
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string wrong;
        if (readSharedOption(args, i, o.shared, wrong)) {
            if (!wrong.empty()) return fail(wrong);
            if (o.shared.help || o.shared.version) return result;
            continue;
        }
        // Every option of the window's own takes a value, never an empty one.
        std::string* text = a == "--scene"        ? &o.scene
                            : a == "--screenshot" ? &o.screenshot
                            : a == "--script"     ? &o.script
                                                  : nullptr;
        // A null text is let through only for --frames, the one option here that is stored as a
        // number rather than a string.
        if (!text && a != "--frames") return fail("unknown option " + shown(a));
        if (i + 1 >= args.size() || args[i + 1].empty()) return fail(a + " needs a value");
        // The name a still refers to the option itself after i moves on, since it is bound to the
        // element and not to the index.
        const std::string& v = args[++i];
        if (text) {
            *text = v;
        } else if (const auto n = parseInteger(v, 1, 1000000000000LL)) {
            o.frames = *n;
        } else {
            return fail("--frames: not a number of frames from 1 to 10^12: " + shown(v));
        }
    }
    // Empty values were refused above, so a script name that is not empty means that --script was
    // given.
    const bool scripted = !o.script.empty();
    if (!scripted && (o.shared.clock || o.shared.offline))
        return fail("--clock and --offline go with --script");
    // A frame count that was typed is at least 1, so the test relies on the default being negative
    // to mean "not given".
    if (scripted && o.frames >= 0) return fail("a script sets its own length: no --frames");
    return result;
}

}  // namespace mz
