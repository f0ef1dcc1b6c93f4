/*
 * Turns script text into timed work on the engine. plan() splits a line into words, checks what
 * can be checked at once and queues steps; advance() takes them from the front, running a step's
 * action once and then its frames through the hooks. turn() reads the next line only when the
 * queue is empty, so a line's checks see the game as the lines before it left it. Faults of the
 * script travel as ScriptError up to turn(), which reports them and ends the script. begin() has
 * to come before the first turn().
 */
#include "app/runner/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>

#include "app/runner/Options.h"
#include "app/runner/StateDump.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Difficolta.h"
#include "table/NomiOggetti.h"
#include "table/NumeroPartita.h"
#include "table/PartitaScelta.h"

namespace mz {

void HeadlessHooks::step(float dt) {
    engine_.step(dt);
}
void HeadlessHooks::setOnline(bool online) {
    host_.online = online;
}
void HeadlessHooks::resize(int width, int height) {
    engine_.setScreenSize(width, height);
}

namespace {

// '\r' counts as a space, so a script with CRLF line ends reads the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts at the first '#' even inside a word, and there is no quoting, so no name or path can hold a
// '#' or a space: "load A#1" gives "load" and "A". The words are views into `line` and last only
// as long as its text.
std::vector<std::string_view> fields(std::string_view line) {
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

[[noreturn]] void fault(const std::string& message) {
    throw ScriptError(message);
}

void arity(const std::vector<std::string_view>& f, size_t minArgs, size_t maxArgs,
           const char* usage) {
    // `f` must hold at least the command word, or the unsigned subtraction would wrap round;
    // plan() returns early on a line without words.
    const size_t n = f.size() - 1;
    if (n < minArgs || n > maxArgs) fault(std::string(f[0]) + ": expected " + usage);
}

long long count(std::string_view command, std::string_view text, long long min, long long max) {
    const auto n = parseInteger(text, min, max);
    if (!n)
        fault(std::string(command) + ": not a whole number from " + std::to_string(min) + " to " +
              std::to_string(max) + ": " + shown(text));
    return *n;
}

double number(std::string_view command, std::string_view text, double limit) {
    const auto v = parseNumber(text);
    if (!v) fault(std::string(command) + ": not a number: " + shown(text));
    if (std::abs(*v) > limit) fault(std::string(command) + ": out of range: " + shown(text));
    return *v;
}

float frameLength(std::string_view command, std::string_view text, bool zeroAllowed) {
    // number() bounds both signs, so -20 is told as out of range, while -1 gets the message below.
    const double dt = number(command, text, ScriptRunner::kMaxDt);
    if (dt < 0 || (!zeroAllowed && dt == 0))
        fault(std::string(command) + ": DT must be " + (zeroAllowed ? "from 0" : "above 0") +
              " to 10 seconds: " + shown(text));
    return static_cast<float>(dt);
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, ScriptHooks& hooks, std::ostream& out)
    : engine_(engine), hooks_(hooks), out_(out) {}

int ScriptRunner::run(std::istream& script, std::ostream& errors) {
    begin(script, errors);
    while (turn()) {
    }
    return status_;
}

void ScriptRunner::begin(std::istream& script, std::ostream& errors) {
    script_ = &script;
    errors_ = &errors;
    lineNumber_ = 0;
    status_ = kOk;
    steps_.clear();
}

bool ScriptRunner::turn() {
    if (!script_) return false;
    // ScriptError is a std::exception too, so its handler has to stand first, or a script's fault
    // would end with the game's status.
    try {
        for (;;) {
            if (advance()) return true;
            std::string line;
            if (!std::getline(*script_, line)) break;
            // Counted before plan(), so that a fault in this line, or later in its steps, names
            // it. A failed read was never counted, hence the + 1 in its message.
            ++lineNumber_;
            plan(line);
        }
    } catch (const ScriptError& e) {
        *errors_ << "line " << lineNumber_ << ": " << e.what() << '\n';
        status_ = kScriptFault;
    } catch (const std::exception& e) {
        *errors_ << "line " << lineNumber_ << ": " << e.what() << '\n';
        status_ = kGameFault;
    }
    // A read that failed (a folder on standard input, a disk error) is not the script's end.
    if (status_ == kOk && script_->bad()) {
        *errors_ << "line " << lineNumber_ + 1 << ": cannot read the script\n";
        status_ = kScriptFault;
    }
    // From here turn() returns false until the next begin(), while status_ keeps the result.
    // Whatever a failed line still had queued is dropped.
    script_ = nullptr;
    steps_.clear();
    return false;
}

void ScriptRunner::execute(std::string_view line) {
    plan(line);
    while (advance()) {
    }
}

// Steps at most one frame a call. "frames 3" returns true three times and is popped with its third
// frame; tap takes two calls, press and frame, then release and frame. A step without frames is
// popped and the loop goes on.
bool ScriptRunner::advance() {
    while (!steps_.empty()) {
        Step& s = steps_.front();
        if (!s.acted) {
            // Marked first, so that a step of several frames acts only before the first of them.
            s.acted = true;
            if (s.act) s.act();
        }
        // Asked after the action, so an action that quits the game gets no frame; the frames left
        // are dropped with their step.
        if (s.frames > 0 && !engine_.quitRequested()) {
            --s.frames;
            // Copied because pop_front() destroys the step that `s` refers to.
            const float dt = s.dt;
            if (s.frames == 0) steps_.pop_front();
            hooks_.step(dt);
            ++stepped_;
            return true;
        }
        steps_.pop_front();
    }
    return false;
}

void ScriptRunner::then(std::function<void()> act, long long frames, float dt) {
    steps_.push_back({std::move(act), frames, dt});
}

std::string ScriptRunner::openScript(const std::string& path, std::ifstream& file) {
    std::error_code ignored;
    // On some systems a folder opens like a file and fails only at the first read, so it is caught
    // here. With the error_code a missing path does not throw: it falls through to the failed open
    // below.
    if (std::filesystem::is_directory(path, ignored))
        return "cannot read the script " + shown(path) + ": it is a folder";
    file.open(path);
    if (!file) return "cannot read the script " + shown(path);
    return {};
}

Vec2 ScriptRunner::screenOf(Vec3 world) const {
    const Vec3 s = engine_.camera().worldToScreen(world);
    return {s.x, s.y};
}

GameObject& ScriptRunner::liveObject(std::string_view name) const {
    GameObject* o = engine_.find(std::string(name));
    if (!o) fault("no live object named " + shown(name));
    return *o;
}

void ScriptRunner::pointerAt(const std::vector<std::string_view>& f, void (Engine::*event)(Vec2)) {
    arity(f, 2, 2, "X Y");
    constexpr double kFar = 1e6;  // no table point is anywhere near this
    const double x = number(f[0], f[1], kFar);
    const double y = number(f[0], f[2], kFar);
    const Vec3 at{static_cast<float>(x), static_cast<float>(y), 0};
    // The point is projected when the step runs, so the camera of that moment counts.
    thenFrame([this, event, at] {
        if (!engine_.quitRequested()) (engine_.*event)(screenOf(at));
    });
}

void ScriptRunner::dump() {
    out_ << dumpLine(stateDump(engine_)) << '\n' << std::flush;
    // Cleared after writing, so a dump holds only events recorded since the one before it.
    engine_.clearEvents();
}

void ScriptRunner::plan(std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    if (f.empty()) return;
    const std::string_view cmd = f[0];
    // Commands that would step the game do nothing at all once it has quit.
    auto unlessQuit = [this](std::function<void()> act) {
        // Tested when the action runs, not when the line is read: a quit during tap's first frame
        // also skips its release. Actions queued without this wrapper, such as those of dump and
        // size, still run after a quit.
        return [this, act = std::move(act)] {
            if (!engine_.quitRequested()) act();
        };
    };

    if (cmd == "load") {
        arity(f, 1, 1, "a scene name");
        // Copied, like the other words an action needs, because turn() has destroyed the line by
        // the time the step runs.
        const std::string name(f[1]);
        if (!engine_.hasScene(name)) fault("no scene named " + shown(name));
        thenFrame(unlessQuit([this, name] { engine_.loadSceneNow(name); }));
    } else if (cmd == "carrier") {
        arity(f, 1, 1, "GIRI");
        const auto giri = static_cast<std::int32_t>(count(cmd, f[1], 0, 1000));
        then([this, giri] {
            // A second carrier would shadow the first: set the one there is.
            GameObject* carrier = engine_.find(oggetti::Difficolta);
            Difficoltà* d = carrier ? carrier->get<Difficoltà>() : nullptr;
            if (!d) {
                carrier = engine_.create(oggetti::Difficolta);
                d = carrier->add<Difficoltà>();
            }
            d->giri = giri;
            engine_.keepAcrossLoads(carrier);
        });
    } else if (cmd == "deal") {
        arity(f, 1, 1, "a deal number");
        const auto numero =
            static_cast<std::int32_t>(count(cmd, f[1], partita::kPrimo, partita::kUltimo));
        then([this, numero] { PartitaScelta::chiedi(engine_, numero); });
    } else if (cmd == "frames") {
        arity(f, 1, 2, "N [DT]");
        const long long n = count(cmd, f[1], 0, kMaxFrames);
        // Without DT the length goes back to 1/60, not to the last one given. N may be 0, which
        // only sets the length of lone frames: after "frames 0 0.5", load steps one frame of 0.5
        // s.
        dt_ = f.size() > 2 ? frameLength(cmd, f[2], true) : 1.0f / 60;
        then(nullptr, n, dt_);
    } else if (cmd == "run") {
        arity(f, 1, 2, "SECONDS [DT]");
        const double seconds = number(cmd, f[1], 1e9);
        if (seconds < 0) fault("run: SECONDS must not be negative: " + shown(f[1]));
        // DT divides below, so 0 is refused here. "run 1 0.3" gives ceil(3.33) = 4 frames, 1.2 s
        // in all.
        const float dt = f.size() > 2 ? frameLength(cmd, f[2], false) : 1.0f / 60;
        // A hair under, so that 1.0 s of 1/60 s frames is 60 frames and not 61.
        const double n = std::ceil(seconds / dt - 1e-9);
        // Compared as a double, before the cast to long long, which is undefined for a value that
        // does not fit.
        if (n > static_cast<double>(kMaxFrames))
            fault("run: more than " + std::to_string(kMaxFrames) + " frames");
        dt_ = dt;
        then(nullptr, n > 0 ? static_cast<long long>(n) : 0, dt_);
    } else if (cmd == "press") {
        pointerAt(f, &Engine::pointerPressed);
    } else if (cmd == "drag") {
        pointerAt(f, &Engine::pointerMoved);
    } else if (cmd == "release") {
        pointerAt(f, &Engine::pointerReleased);
    } else if (cmd == "tap") {
        arity(f, 1, 1, "an object name");
        const std::string name(f[1]);
        // Released where it was pressed, wherever the object has gone since.
        auto at = std::make_shared<Vec2>();
        thenFrame(unlessQuit([this, name, at] {
            *at = screenOf(liveObject(name).position());
            engine_.pointerPressed(*at);
        }));
        // A step of its own, so that a frame passes between press and release. The shared pointer
        // carries the pressed position from one action to the other.
        thenFrame(unlessQuit([this, at] { engine_.pointerReleased(*at); }));
    } else if (cmd == "click") {
        arity(f, 1, 1, "an object name");
        const std::string name(f[1]);
        thenFrame(unlessQuit([this, name] {
            GameObject& o = liveObject(name);
            if (!o.get<UiButton>()) fault("object " + shown(name) + " has no button");
            const Vec3 p = o.position();  // user-interface positions are screen pixels
            // Press and release both come before the step's single frame, unlike tap's.
            engine_.pointerPressed({p.x, p.y});
            engine_.pointerReleased({p.x, p.y});
        }));
    } else if (cmd == "key") {
        arity(f, 1, 1, "a key name");
        const auto key = keyNamed(f[1]);
        if (!key) fault("unknown key " + shown(f[1]) + " (" + keyNames() + ")");
        thenFrame(unlessQuit([this, k = *key] { engine_.keyPressed(k); }));
    } else if (cmd == "offline" || cmd == "online") {
        arity(f, 0, 0, "nothing more");
        then([this, online = cmd == "online"] { hooks_.setOnline(online); });
    } else if (cmd == "dump") {
        arity(f, 0, 0, "nothing more");
        then([this] { dump(); });
    } else if (cmd == "size") {
        arity(f, 2, 2, "W H");
        const int w = static_cast<int>(count(cmd, f[1], 1, std::numeric_limits<int>::max()));
        const int h = static_cast<int>(count(cmd, f[2], 1, std::numeric_limits<int>::max()));
        // The longer and shorter sides have separate limits: 4320 x 7680 passes, but 5000 x 5000
        // does not, its shorter side being over 4320.
        if (std::max(w, h) > kMaxScreenLong || std::min(w, h) > kMaxScreenShort)
            fault("size: " + std::to_string(w) + " x " + std::to_string(h) +
                  " is larger than any screen (at most " + std::to_string(kMaxScreenLong) + " x " +
                  std::to_string(kMaxScreenShort) + ", either way up)");
        then([this, w, h] { hooks_.resize(w, h); });
    } else if (cmd == "screenshot") {
        arity(f, 1, 1, "a file path");
        then([this, path = std::string(f[1])] { hooks_.screenshot(path); });
    } else {
        fault("unknown command " + shown(cmd));
    }
}

}  // namespace mz
