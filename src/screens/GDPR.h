#pragma once
#include "platform/Engine.h"

namespace mz {

// The one-time consent screen. Once consent is given the scene hands over to the menu as soon
// as it is created, with no cover and no wait.
class GDPR final : public BehaviourOf<GDPR> {
  public:
    static constexpr const char* kTypeName = "GDPR";
    static const SequenceTable<GDPR>& sequences();

    GameObject* TransizioneAppari = nullptr;

    void onCreate() override;
    void Ok();
    void Dettagli();
    Sequence AspettaOk();
};

}  // namespace mz
