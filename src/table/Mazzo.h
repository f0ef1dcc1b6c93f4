#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Engine.h"

namespace mz {

// The deck: the templates of the cards not yet dealt. It deals one card to each pile, left to
// right, when the table opens, at every press and after every redeal.
class Mazzo final : public BehaviourOf<Mazzo> {
  public:
    static constexpr const char* kTypeName = "Mazzo";
    static const SequenceTable<Mazzo>& sequences();

    std::array<Vec3, 4> posizioni{};  // dealing position of each pile

  private:
    std::array<float, 4> rotazioni{};  // turn angle of each pile's back before the reveal

  public:
    bool finedistribuzione = false;        // no deal is running; cards take presses only then
    std::vector<Picture> immagini;         // the deck's back in the Lombard and Sicilian styles
    std::vector<const GameObject*> carte;  // card templates; the first n are in the deck
    std::array<GameObject*, 4> mazzetti{};
    GameObject* palla = nullptr;
    GameObject* riavvolgi = nullptr;
    GameObject* gestoregioco = nullptr;
    std::int32_t n = 32;
    AudioSource* suonocarta = nullptr;
    AudioSource* suonomazzo = nullptr;
    UiText* carterimanenti = nullptr;
    // The game's deal number (NumeroPartita.h), fixed when the deck is created: the deal asked
    // for from outside, or a new one from the run's stream. Its figures show small on the table.
    std::int32_t numero = 0;
    UiText* testonumero = nullptr;

    void onCreate() override;
    void onPress() override;
    void describe(FieldWriter& w) const override;

    Sequence Distribuisci();
    // Starts Distribuisci as the deal that follows a gather (the hand-over's last step).
    void distribuisciDopoRaccolta();
    // The templates left in the deck in the order it will deal them: in the first pass, by the
    // draws this game's generator has still to make; after a redeal, from the last entry back.
    std::vector<const GameObject*> prossime() const;

  private:
    // The first pass's draws, from this game's own generator.
    Random caso;
    // Runs of Distribuisci under way, and how many of them follow a gather; the next run to
    // start follows one.
    std::int32_t distribuzioniincorso = 0;
    std::int32_t distribuzioniraccolta = 0;
    bool prossimadopoRaccolta = false;

    void daiCarta(int i);
};

}  // namespace mz
