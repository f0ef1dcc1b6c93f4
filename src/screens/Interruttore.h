#pragma once
#include <cstdint>
#include <string>

#include "platform/Engine.h"

namespace mz {

// A switch of one of the game's own options (settings/Opzioni.h), on the second options screen:
// its knob slides between an off place and an on place, as the sound switches' knobs do, and its
// track shows on or off by its painting.
class Interruttore final : public BehaviourOf<Interruttore> {
  public:
    static constexpr const char* kTypeName = "Interruttore";

    std::string chiave;              // the option's key
    GameObject* manopola = nullptr;  // the sliding knob
    UiImage* binario = nullptr;      // the track
    Vec3 acceso{0, 0, 0};            // the knob's place when the option is on
    Vec3 spento{0, 0, 0};            // and when it is off
    std::int32_t valore = 0;         // the key's value, as last read or written

    // Reads the key and puts the knob at once where it belongs.
    void onCreate() override;
    // A tenth of the remaining way per frame, whatever the frame's duration.
    void onUpdate() override;
    // The click, then the option turned the other way.
    void Cambia();
    void describe(FieldWriter& w) const override;

    // Paints a switch's track as on or off (the sound switches' too).
    static void mostraStato(UiImage* binario, bool acceso);

  private:
    bool attivo() const { return valore == 1; }
};

}  // namespace mz
