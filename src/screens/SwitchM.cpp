#include "SwitchM.h"

#include "Interruttore.h"
#include "settings/Chiavi.h"
#include "table/Clic.h"
#include "table/NomiOggetti.h"

namespace mz {

void SwitchM::onCreate() {
    if (!ombraM) return;
    const Vec3 p = ombraM->position();
    ombraMsi = p;
    ombraMno = {p.x - 0.25f * p.x, p.y, p.z};
    switchM = ctx().store().read(chiavi::SwitchM);
    Interruttore::mostraStato(binarioM, switchM == 0);
    // Off from the start: the knob is there at once, without sliding.
    if (switchM == 1) ombraM->setPosition(ombraMno);
}

void SwitchM::onUpdate() {
    // Its state in the track's painting, beside the knob's place.
    Interruttore::mostraStato(binarioM, switchM == 0);
    if (!ombraM) return;
    // A tenth of the remaining way per frame, whatever the frame's duration.
    ombraM->setPosition(lerp(ombraM->position(), switchM != 0 ? ombraMno : ombraMsi, 0.1f));
}

void SwitchM::CambiaM() {
    Engine& e = ctx();
    if (!suonaClic(e)) return;
    KeyValueStore& store = e.store();
    AudioSource* musica = sorgente(e, oggetti::MusicaMenu);
    if (!musica) return;
    std::int32_t nuovo;
    // The one place where music starts or stops at once: the switch itself.
    if (store.read(chiavi::SwitchM) == 1) {
        musica->play();
        nuovo = 0;
    } else {
        musica->stop();
        nuovo = 1;
    }
    switchM = nuovo;
    store.write(chiavi::SwitchM, nuovo);
}

void SwitchM::describe(FieldWriter& w) const {
    w.field("switchM", switchM);
    w.field("ombraMsi", ombraMsi);
    w.field("ombraMno", ombraMno);
}

}  // namespace mz
