#pragma once
#include <array>
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The table played from the keyboard. 1 to 4 pick up the top card of that pile and a second
// number drops it on that pile (its own number, or Back, puts it down where it was); D deals and R
// redeals; U and H click the undo and hint controls where the options have put them. Each is the
// pointer's own press, drag and release on the card, the pile or the deck, so the cards, the deck
// and the redeal button judge it as they judge a finger: no move the pointer could not make, none
// refused that it could make.
class TastieraTavolo final : public BehaviourOf<TastieraTavolo> {
  public:
    static constexpr const char* kTypeName = "TastieraTavolo";

    std::array<GameObject*, 4> mazzetti{};  // the piles, left to right
    GameObject* mazzo = nullptr;            // the deck
    GameObject* riavvolgi = nullptr;        // the redeal button
    GameObject* annulla = nullptr;          // the undo control's button, if there is one
    GameObject* suggerimento = nullptr;     // the hint control's button, if there is one
    std::int32_t presa = -1;                // the pile whose top card the keys hold; -1: none
    std::int32_t meta = -1;                 // the pile it is being taken to; -1: not yet

    void onUpdate() override;
    bool still() const override { return presa < 0; }
    bool onKey(Key key) override;
    void onDestroy() override;
    void describe(FieldWriter& w) const override;

  private:
    long long fotogrammaPresa = -1;  // the frame of the press that picked it up
    Vec2 puntoMeta{0, 0};            // where on the screen it is dropped

    Vec2 schermo(const GameObject& o) const;
    // A press and a release on the object's middle, unless the pointer is held already.
    void tocca(GameObject* o);
    void prendi(int pila);
    void porta(int pila);
    void lascia();
};

}  // namespace mz
