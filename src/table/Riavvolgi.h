#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Engine.h"

namespace mz {

// The redeal button: counts the redeals left, pulses while it is offered, and when pressed
// freezes the table and hands over to the gather. When the last redeal is used, or the game is
// won, it swells, shrinks and fades away.
class Riavvolgi final : public BehaviourOf<Riavvolgi> {
  public:
    static constexpr const char* kTypeName = "Riavvolgi";

    bool fineprimogiro = false;  // a redeal has happened: deals take the deck's last card
    bool anima = false;          // the pulse runs
    Sprite* uguali1 = nullptr;
    Sprite* uguali2 = nullptr;
    Sprite* uguali3 = nullptr;
    Sprite* uguali4 = nullptr;
    std::int32_t giri = 3;          // redeals left; replaced at creation by the carrier's allowance
    Sprite* Giri = nullptr;         // the counter picture
    std::vector<Picture> immagini;  // counter pictures, item k for k redeals left
    AudioSource* riavvolgi = nullptr;
    std::array<GameObject*, 4> mazzetti{};
    GameObject* mazzo = nullptr;
    GameObject* gestoregioco = nullptr;
    bool elimina = false;  // the vanishing animation runs
    bool grande = false;   // the vanishing animation is shrinking and fading
    bool grande1 = false;  // the pulse is in its shrinking half

    void onCreate() override;
    void onUpdate() override;
    bool still() const override;
    void onPress() override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
