#pragma once
#include <cstdint>
#include <string>

#include "platform/Engine.h"

namespace mz {

// A card of the try-out scene that follows the pointer: pressed, it is lifted above everything
// else; dragged, it keeps the grip where it was pressed; released, it lies back down there.
class Trascinabile final : public BehaviourOf<Trascinabile> {
  public:
    static constexpr const char* kTypeName = "Trascinabile";

    bool sollevata = false;  // held by the pointer
    Vec3 presa{0, 0, 0};     // from the pointer to the card's centre, kept while held
    std::int32_t prese = 0;  // presses so far

    void onPress() override;
    void onDrag() override;
    void onRelease() override;
    void describe(FieldWriter& w) const override;

  private:
    void segui();
};

// The try-out scene's button: each click counts and rewrites the caption.
class CambiaScritta final : public BehaviourOf<CambiaScritta> {
  public:
    static constexpr const char* kTypeName = "CambiaScritta";

    UiText* scritta = nullptr;  // wired: the caption
    std::int32_t clic = 0;

    void Premi();
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
