#include <system_error>
#include <thread>

#include "Contenuto.h"
#include "SuoniBrani.h"

namespace mz {

// Every clip is synthesised here at start-up: the game ships no recorded sound. This runs before
// the first frame, so the pieces of music render on their own threads while this one makes the
// effects; each job is pure, so the clips are the same whichever finishes first.
void registraSuoni(AudioLibrary& sounds) {
    const auto brani = suoni::brani();
    std::vector<AudioClip> musica(brani.size());
    std::vector<std::thread> fili;
    fili.reserve(brani.size());
    for (std::size_t i = 0; i < brani.size(); ++i) {
        try {
            fili.emplace_back([&musica, &brani, i] { musica[i] = brani[i](); });
        } catch (const std::system_error&) {
            musica[i] = brani[i]();  // no thread to be had: render it here instead
        }
    }
    for (AudioClip& c : suoni::effetti()) sounds.add(std::move(c));
    for (std::thread& f : fili) f.join();
    for (AudioClip& c : musica) sounds.add(std::move(c));
}

}  // namespace mz
