#pragma once
#include "platform/Engine.h"

namespace mz {

// The picture left where a card of a four vanished: it fades out and removes itself after a
// second. It changes nothing but the alpha of its own sprite.
class Sparisci final : public BehaviourOf<Sparisci> {
  public:
    static constexpr const char* kTypeName = "Sparisci";
    static const SequenceTable<Sparisci>& sequences();

    void onStart() override;

    Sequence Distruggi();
    Sequence opacita();
};

}  // namespace mz
