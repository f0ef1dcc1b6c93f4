#include "SwitchS.h"

#include "Interruttore.h"
#include "settings/Chiavi.h"
#include "table/Clic.h"

namespace mz {

void SwitchS::onCreate() {
    if (!ombraS) return;
    const Vec3 p = ombraS->position();
    ombraSsi = p;
    ombraSno = {p.x - 0.25f * p.x, p.y, p.z};
    switchS = ctx().store().read(chiavi::SwitchS);
    Interruttore::mostraStato(binarioS, switchS == 0);
    if (switchS == 1) ombraS->setPosition(ombraSno);
}

void SwitchS::onUpdate() {
    // Its state in the track's painting, beside the knob's place.
    Interruttore::mostraStato(binarioS, switchS == 0);
    if (!ombraS) return;
    ombraS->setPosition(lerp(ombraS->position(), switchS != 0 ? ombraSno : ombraSsi, 0.1f));
}

void SwitchS::CambiaS() {
    // The click comes before the change: switching effects off clicks, switching them on is silent.
    if (!suonaClic(ctx())) return;
    KeyValueStore& store = ctx().store();
    const std::int32_t nuovo = store.read(chiavi::SwitchS) == 1 ? 0 : 1;
    switchS = nuovo;
    store.write(chiavi::SwitchS, nuovo);
}

void SwitchS::describe(FieldWriter& w) const {
    w.field("switchS", switchS);
    w.field("ombraSsi", ombraSsi);
    w.field("ombraSno", ombraSno);
}

}  // namespace mz
