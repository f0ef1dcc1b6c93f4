#pragma once
#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "table/Istantanea.h"

namespace mz {

// The undo control. Before every action that changes the table (a drop that landed, a deal the
// player asked for, a redeal with the deal that follows it) it keeps the table as it was
// (Istantanea.h); a press takes the table back to the last one kept, one action at a time down to
// the table as it opened. The cards glide back to where they were, those that went into the deck
// or came out of it fly from or to the deck, and a four taken away fades back in. The deck's draws
// to come are given back with a deal, so a deal undone and made again brings the same cards.
//
// Presses are honoured only while the table is still (no deal, count, gather or undo under way);
// a won game is not taken back, since its win has been counted, while a lost one is. The button
// is dimmed and takes no press while there is nothing to take back.
class AnnullaMossa final : public BehaviourOf<AnnullaMossa> {
  public:
    static constexpr const char* kTypeName = "AnnullaMossa";
    // How long the cards take to glide back, in seconds.
    static constexpr float kDurata = 0.3f;

    GameObject* gestoregioco = nullptr;
    UiImage* immagine = nullptr;  // the button's picture
    UiButton* bottone = nullptr;

    void onUpdate() override;
    bool still() const override;
    void describe(FieldWriter& w) const override;

    // The button's handler.
    void Annulla();
    // Called by the table manager before an action changes the table
    // (GestoreGioco::azioneInArrivo).
    void registra();
    // How many actions a press could take back now (the table being still).
    int annullabili() const { return static_cast<int>(storia.size()); }
    // Whether the cards are gliding back.
    bool inCorso() const { return animazione; }

  private:
    struct Volo {
        GameObject* carta;
        Vec3 da, a;
        bool appare;  // fades in: it comes back from a four taken away
        bool via;     // goes back into the deck, and is gone once there
    };
    std::vector<Istantanea> storia;
    std::vector<Volo> voli;
    std::vector<Istantanea::CartaFerma> arrivi;  // in voli's order, for those that stay
    bool animazione = false;
    float tempo = 0;

    GestoreGioco* gestore() const;
    bool possibile() const;
    void ripristina(const Istantanea& s);
    void concludi();
};

}  // namespace mz
