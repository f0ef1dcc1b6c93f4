#include <future>
#include <stdexcept>
#include <string>
#include <system_error>

#include "SuoniBrani.h"
#include "content/Contenuto.h"

namespace mz {

namespace {
AudioClip fai(const suoni::Ricetta& r) {
    AudioClip c = r.fai();
    if (c.name != r.nome)
        throw std::logic_error(std::string("the recipe of ") + r.nome + " makes " + c.name);
    return c;
}
}  // namespace

// Every clip is synthesised here: the game ships no recorded sound. Making them all takes longer
// than opening the window, so each is made on its own thread and this returns at once: the
// library waits for a clip only if it is played before it is ready, and the first screen plays
// none. Each job is pure, so the clips are the same whichever finishes first.
void registraSuoni(AudioLibrary& sounds) {
    auto tutte = suoni::brani();  // the music first: the longest to make
    for (const suoni::Ricetta& r : suoni::effetti()) tutte.push_back(r);
    for (const suoni::Ricetta& r : tutte) {
        try {
            sounds.add(r.nome, std::async(std::launch::async, fai, r).share());
        } catch (const std::system_error&) {
            sounds.add(fai(r));  // no thread to be had: make it here instead
        }
    }
}

}  // namespace mz
