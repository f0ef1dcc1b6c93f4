/*
 * Fills a new set of flags with one store read per aid; options changed afterwards show only in
 * another call to leggi.
 */
#include "AiutiAttivi.h"

#include "settings/Chiavi.h"
#include "settings/Opzioni.h"

namespace mz {

AiutiAttivi AiutiAttivi::leggi(KeyValueStore& store) {
    AiutiAttivi a;
    a.suggerimento = opzioneAttiva(store, chiavi::Suggerimento);
    a.soloVincibili = opzioneAttiva(store, chiavi::SoloVincibili);
    a.annulla = opzioneAttiva(store, chiavi::Annulla);
    a.toccaPerSpostare = opzioneAttiva(store, chiavi::ToccaPerSpostare);
    return a;
}

}  // namespace mz
