#pragma once
#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace mz {

class HeadlessHost;

// What a script needs from the program that runs it, beyond the engine: the headless runner
// steps the engine directly; a window program also draws, handles its window and takes
// screenshots.
class ScriptHooks {
  public:
    virtual ~ScriptHooks() = default;
    // One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Network reachability from now on.
    virtual void setOnline(bool online) = 0;
    virtual void screenshot(const std::string& path) = 0;
    virtual void resize(int width, int height) = 0;
};

// The hooks of the headless runner: no window, so screenshots are skipped.
class HeadlessHooks final : public ScriptHooks {
  public:
    HeadlessHooks(Engine& engine, HeadlessHost& host) : engine_(engine), host_(host) {}
    void step(float dt) override;
    void setOnline(bool online) override;
    void screenshot(const std::string&) override {}
    void resize(int width, int height) override;

  private:
    Engine& engine_;
    HeadlessHost& host_;
};

// A line the runner cannot carry out because of the script itself (exit status 2).
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Drives an engine from a script, one command a line ('#' starts a comment):
//   load NAME             load the scene now, then one frame
//   carrier GIRI          make the difficulty carrier "Difficoltà" (kept across loads)
//   deal N                the next table deals game N (a deal number, as --deal)
//   frames N [DT]         N frames of DT seconds (1/60)
//   run SECONDS [DT]      frames of DT until SECONDS of game time have passed
//   press X Y | drag X Y | release X Y
//                         the pointer at the table point (X, Y, 0), then one frame
//   tap NAME              press on the live object NAME, a frame, release there, a frame
//   click NAME            a click on the centre of NAME's button, then one frame
//   key NAME              a key pressed (back, tab, shift-tab, up, down, left, right, enter,
//                         space, 1 to 4, d, r), then one frame
//   offline | online      network reachability from now on
//   dump                  the state as one JSON line on `out`; clears the recorded events
//   size W H              the screen size in pixels (at most an 8K screen)
//   screenshot PATH       a picture of the screen (window programs only)
// A lone frame (after load, pointer commands, click) lasts as long as the last frame asked for
// by frames or run (1/60 s until then). Once the game has quit, commands that step frames do
// nothing.
class ScriptRunner {
  public:
    static constexpr int kOk = 0;
    static constexpr int kScriptFault = 2;  // unknown command, malformed line, missing object...
    static constexpr int kGameFault = 3;    // the game threw

    static constexpr long long kMaxFrames = 10'000'000;
    static constexpr double kMaxDt = 10;
    // `size` takes no more than the largest screens made, 8K (7680 x 4320) either way up: every
    // frame is drawn at the size asked for, and 16384 x 16384 took gigabytes and seconds a frame.
    static constexpr int kMaxScreenLong = 7680;
    static constexpr int kMaxScreenShort = 4320;

    ScriptRunner(Engine& engine, ScriptHooks& hooks, std::ostream& out);

    // Runs the script to its end, or to its first fault, which is reported as "line N: message"
    // on `errors` (a script that cannot be read any further is a fault too). Returns kOk,
    // kScriptFault or kGameFault.
    int run(std::istream& script, std::ostream& errors);
    // The same a turn at a time, for a program whose loop must give the system back its thread
    // after each frame (the browser's): begin() takes the script (both streams must outlive the
    // turns), and each turn() carries it out up to and including its next frame. A line is read
    // when the one before is done, so that a script plays and fails as it does with run().
    void begin(std::istream& script, std::ostream& errors);
    // False once the script has ended, or failed: status() then says how.
    bool turn();
    int status() const { return status_; }
    // Opens the script file `path` for run(). Returns what is wrong, for the user (a missing or
    // unreadable file, a folder), or nothing.
    static std::string openScript(const std::string& path, std::ifstream& file);
    // One line of script (a blank or comment line does nothing), carried out to its end. Throws
    // ScriptError for a fault of the script; the game's own exceptions pass through.
    void execute(std::string_view line);

    // How many frames the runner has stepped.
    long long framesStepped() const { return stepped_; }
    // The line being carried out (1 for the first), for a measurement that tells what a slow
    // frame was doing.
    long long lineNumber() const { return lineNumber_; }

  private:
    // What a line comes to: an action, then so many frames of dt. An action looks at the game
    // when its turn comes, not when its line is read.
    struct Step {
        std::function<void()> act;
        long long frames = 0;
        float dt = 0;
        bool acted = false;
    };
    // The steps of one line, after those still to do.
    void plan(std::string_view line);
    // Carries out the next step's action and, while the game has not quit, one of its frames;
    // false when no step is left.
    bool advance();
    void then(std::function<void()> act, long long frames = 0, float dt = 0);
    void thenFrame(std::function<void()> act) { then(std::move(act), 1, dt_); }
    void pointerAt(const std::vector<std::string_view>& args, void (Engine::*event)(Vec2));
    Vec2 screenOf(Vec3 world) const;
    GameObject& liveObject(std::string_view name) const;
    void dump();

    Engine& engine_;
    ScriptHooks& hooks_;
    std::ostream& out_;
    float dt_ = 1.0f / 60;
    long long stepped_ = 0;
    std::deque<Step> steps_;
    std::istream* script_ = nullptr;
    std::ostream* errors_ = nullptr;
    long long lineNumber_ = 0;
    int status_ = kOk;
};

}  // namespace mz
