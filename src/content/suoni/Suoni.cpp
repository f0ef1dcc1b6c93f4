#include <memory>
#include <stdexcept>
#include <string>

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
    for (const suoni::Spartito& s : suoni::brani()) {
        // Even writing the scores takes a few milliseconds: on their threads too.
        auto scrivi = [s] {
            return suoni::clipInFlusso(s.nome, std::make_shared<const suoni::Partitura>(s.scrivi()),
                                       modo);
        };
        sounds.add(s.nome, inBackground(scrivi).share());
    }
    for (const suoni::Ricetta& r : suoni::effetti())
        sounds.add(r.nome, inBackground([r] { return fai(r); }).share());
}

}  // namespace mz
