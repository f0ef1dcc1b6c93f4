/*
 * Carries a requested deal number to the next table on a named object kept across loads: chiedi()
 * creates or updates it, prendi() reads it once and destroys it.
 */
#include "PartitaScelta.h"

#include "NomiOggetti.h"

namespace mz {

void PartitaScelta::describe(FieldWriter& w) const {
    w.field("numero", numero);
}

void PartitaScelta::chiedi(Engine& e, std::int32_t numero) {
    GameObject* o = e.find(oggetti::PartitaScelta);
    if (!o) {
        o = e.create(oggetti::PartitaScelta);
        e.keepAcrossLoads(o);
    }
    auto* p = o->get<PartitaScelta>();
    if (!p) p = o->add<PartitaScelta>();
    p->numero = numero;
}

std::int32_t PartitaScelta::prendi(Engine& e) {
    GameObject* o = e.find(oggetti::PartitaScelta);
    const auto* p = o ? o->get<PartitaScelta>() : nullptr;
    // 0 is no valid deal number, so Mazzo draws a new one.
    if (!p) return 0;
    const std::int32_t numero = p->numero;
    e.destroy(o);
    return numero;
}

}  // namespace mz
