#pragma once
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

namespace mz {

class AudioLibrary;
class Engine;

struct MonkeyOptions {
    long long events = 1000;  // pointer presses, moves and releases to send
    std::uint32_t seed = 1;
};

// The window steps frames of the time they took, up to a third of a second.
constexpr float kFotogrammaMassimoFinestra = 1.0f / 3;

struct MonkeyResult {
    long long events = 0;
    long long frames = 0;
    long long windowFrames = 0;  // frames of 1/60 s up to the window's cap, both included
    long long cappedFrames = 0;  // frames of exactly the window's cap
    long long scenes = 0;        // scene loads seen
    long long launches = 0;      // starts of the game, the first included
    long long violations = 0;
    long long decidedGames = 0;        // tables seen won or lost
    std::set<std::string> sceneNames;  // every scene that was reached
};

// A random finger on the whole game, from the splash on, over many launches that share one store:
// presses, drags and releases anywhere, many of them on what takes the pointer, between frames of
// random length: mostly those a window steps (1/60 s up to its cap, many at the cap itself), some
// of no time at all and some longer than the window ever steps, up to half a second. After every
// frame it checks that the table keeps its invariants, that the input gate and every fade and leave
// come back or complete, that the statistics and one-time flags only grow, and from time to time
// that the scene can be left. Prints each fault (the first few) and a summary line.
MonkeyResult runMonkey(const MonkeyOptions& options, std::ostream& out);

// registraContenuto with clips made beforehand (by registraSuoni).
void registraContenutoConSuoni(Engine& engine, const AudioLibrary& suoni);

}  // namespace mz
