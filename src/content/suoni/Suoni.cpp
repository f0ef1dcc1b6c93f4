#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SuoniBrani.h"
#include "content/Contenuto.h"
#include "platform/Async.h"

namespace mz {

namespace {
AudioClip fai(const suoni::Ricetta& r) {
    AudioClip c = r.fai();
    if (c.name != r.nome)
        throw std::logic_error(std::string("the recipe of ") + r.nome + " makes " + c.name);
    return c;
}
}  // namespace

// Every clip is synthesised here: the game ships no recorded sound. The effects are short and
// made whole, each on its own thread, and this returns at once: the library waits for one only if
// it is played before it is ready. The music is long: each piece is written down as a score and
// made as it plays, into a small buffer; only its loudness and a loop's tail are worked out ahead,
// on a thread of its own when it is first played, and it plays silence until they are ready.
// Without threads, every job waits for the program to run it between frames
// (AudioLibrary::prepareSome), the music's in slices. Each job is pure, so the clips are the same
// whichever finishes first.
void registraSuoni(AudioLibrary& sounds) {
    constexpr suoni::Preparazione modo =
        kThreadsAvailable ? suoni::Preparazione::SuUnFilo : suoni::Preparazione::AFette;
    std::vector<std::pair<std::string, std::function<AudioClip()>>> lavori;
    for (const suoni::Spartito& s : suoni::brani()) {
        // Even writing the scores takes a few milliseconds: on their threads too.
        lavori.emplace_back(s.nome, [s] {
            return suoni::clipInFlusso(s.nome, std::make_shared<const suoni::Partitura>(s.scrivi()),
                                       modo);
        });
    }
    for (const suoni::Ricetta& r : suoni::effetti())
        lavori.emplace_back(r.nome, [r] { return fai(r); });
    if (!kThreadsAvailable) {
        for (auto& [nome, lavoro] : lavori) sounds.add(nome, inBackground(lavoro).share());
        return;
    }
    // Starting a thread for each job takes the caller a few milliseconds on a busy machine, all
    // of them before the window can open: one thread starts the others, and waits for them.
    auto promesse = std::make_shared<std::vector<std::promise<AudioClip>>>(lavori.size());
    for (std::size_t i = 0; i < lavori.size(); ++i)
        sounds.add(lavori[i].first, (*promesse)[i].get_future().share());
    auto avvio = inBackground([lavori = std::move(lavori), promesse] {
        std::vector<std::future<void>> avviati;
        for (std::size_t i = 0; i < lavori.size(); ++i) {
            // The jobs use this thread's copies: it waits for them before it ends.
            avviati.push_back(inBackground([&lavoro = lavori[i].second, &p = (*promesse)[i]] {
                try {
                    p.set_value(lavoro());
                } catch (...) {
                    p.set_exception(std::current_exception());
                }
            }));
        }
        for (auto& f : avviati) f.wait();  // a job left without a thread is made here
    });
    // No thread to be had for it: everything is made here and now.
    if (avvio.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) avvio.wait();
    sounds.keep(avvio.share());
}

}  // namespace mz
