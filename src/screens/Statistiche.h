#pragma once
#include "platform/Engine.h"

namespace mz {

// The statistics panel of the menu: per difficulty, games started, won and lost and the share of
// wins. It rests off-screen and slides to wherever `posizione` says.
class Statistiche final : public BehaviourOf<Statistiche> {
  public:
    static constexpr const char* kTypeName = "Statistiche";

    GameObject* scurisci = nullptr;  // the menu's backdrop

    UiText* testopartitef = nullptr;
    UiText* testopartitem = nullptr;
    UiText* testopartited = nullptr;
    UiText* testovintef = nullptr;
    UiText* testovintem = nullptr;
    UiText* testovinted = nullptr;
    UiText* testopersef = nullptr;
    UiText* testopersem = nullptr;
    UiText* testopersed = nullptr;
    UiText* testopercentualef = nullptr;
    UiText* testopercentualem = nullptr;
    UiText* testopercentualed = nullptr;

    Vec3 posizione{0, 0, 0};          // where the panel slides to
    Vec3 posizioneiniziale{0, 0, 0};  // its resting place off-screen

    void onCreate() override;
    void onUpdate() override;
    bool still() const override;
    void chiudi();
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
