#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace mz {

// A card on the table. Revealed by its dealt back, it turns face-up and settles on its pile;
// the top card of a pile can then be dragged onto a pile further left whose top card has the
// same value, and otherwise slides back to where it rests.
class Carta final : public BehaviourOf<Carta> {
  public:
    static constexpr const char* kTypeName = "Carta";

    // The value a card takes from the name of its copy: "10B(Clone)" .. "10S(Clone)" are 10,
    // anything else the digit it begins with.
    static std::int32_t valoreDaNome(const std::string& nome);
    // Where the piles rest, left to right.
    static std::array<Vec3, 4> ancore();

    void onStart() override;
    void onUpdate() override;
    void onPress() override;
    void onDrag() override;
    void onRelease() override;
    void describe(FieldWriter& w) const override;

  private:
    bool cambiadirezione = false;  // sway direction while held: true turns by positive angles
    float rotazioneiniziale = 0;   // z of the orientation quaternion at start: middle of the sway
    std::array<Vec3, 4> mazzetti{};

  public:
    Vec3 posizione{0, 0, 0};        // the rest position the card returns to
    std::int32_t valore = 0;        // 1 to 10 once revealed
    std::int32_t mazzetto = 0;      // index of the card's pile, 0 to 3
    bool inizio = false;            // turning face-up and settling
    bool riposiziona = false;       // the return motion is active
    std::vector<Picture> immagini;  // the face in the Lombard and Sicilian styles

  private:
    bool sposta = true;       // the return motion may move the card (not while dragged)
    Vec3 offset{0, 0, 0};     // card position minus the pointer's world point at the press
    bool animazione = false;  // held: the sway runs
    // The press on this card passed its test: only then do drag steps carry it. A finger that
    // went down while input was shut, or before the card was at rest, carries nothing when input
    // comes back.
    bool presa = false;

    bool inputConsentito() const;
    Vec3 puntatore() const;
    // Whether this card, dropped within reach of pile i, may be laid there: the rules' drop,
    // asked of the two piles as they lie.
    bool siPosaSu(const GameObject* pila, int i) const;
    void spostaSuPila(int i);
};

}  // namespace mz
