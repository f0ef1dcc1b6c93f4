#pragma once
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "settings/Testi.h"

namespace mz {

// The second options screen, opened from the first: the game's own options, each a switch of its
// own (Interruttore), and the language, two buttons with a tick beside the one in use. A new
// language shows at once on this screen and on every screen built after it.
class AltreOpzioni final : public BehaviourOf<AltreOpzioni> {
  public:
    static constexpr const char* kTypeName = "AltreOpzioni";
    static const SequenceTable<AltreOpzioni>& sequences();

    UiImage* spuntaItaliano = nullptr;
    UiImage* spuntaInglese = nullptr;
    GameObject* TransizioneAppari = nullptr;
    // The screen's own texts and their keys, written again in a new language.
    std::vector<std::pair<UiText*, Chiave>> testi;

    // Ticks the language in use.
    void onCreate() override;

    void Italiano();
    void Inglese();
    // Back to the first options screen, by the way every screen is left.
    void Indietro();

    Sequence AspettaIndietro();

  private:
    void spunta(Lingua lingua);
    void scegli(Lingua lingua);
};

}  // namespace mz
