#include "GDPR.h"

#include "Indirizzi.h"
#include "settings/Chiavi.h"
#include "table/NomiScene.h"

namespace mz {

const SequenceTable<GDPR>& GDPR::sequences() {
    static const SequenceTable<GDPR> t{{"AspettaOk", &GDPR::AspettaOk}};
    return t;
}

void GDPR::onCreate() {
    if (ctx().store().read(chiavi::GDPR) == 1) ctx().loadScene(scene::Menu);
}

void GDPR::Ok() {
    // No click here: the click object is made by the menu, which comes next.
    if (ctx().store().read(chiavi::GDPR) == 0) ctx().store().write(chiavi::GDPR, 1);
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaOk");
}

void GDPR::Dettagli() {
    ctx().openAddress(indirizzoPrivacy());
}

Sequence GDPR::AspettaOk() {
    co_await wait(1);
    ctx().loadScene(scene::Menu);
}

}  // namespace mz
