#pragma once
// Every text the game shows, in Italian: the game's own language and the default. One line a
// text, its key first; the key is what the code names it by (settings/Testi.h), and every other
// language's catalogue has the same keys (TestiInglese.h). To add a text: a line here, the same
// key in every other catalogue, then its use, testo(lingua, "the.key").
//
// A text must fit the box its screen gives it, at 360 x 640 too: the tests measure each one.
// "\n" breaks a line, "\n\n" leaves an empty one.
#include "Voce.h"

namespace mz::testi {

inline constexpr Voce kItaliano[] = {
    // The splash, while there is no network.
    {"splash.senzaRete", "Nessuna connessione a Internet.\nCollegati alla rete per giocare."},

    // Consent.
    {"gdpr.titolo", "La tua privacy"},
    {"gdpr.informativa",
     "Mazzetti salva sul telefono soltanto le tue impostazioni e le tue statistiche di gioco.\n\n"
     "Per continuare ti chiediamo il consenso. Puoi leggere l'informativa completa sulla privacy "
     "toccando \"Dettagli\"."},
    {"gdpr.dettagli", "Dettagli"},  // the button that opens the privacy page
    {"gdpr.accetto", "Accetto"},    // the button that gives consent

    // The menu's buttons.
    {"menu.gioca", "Gioca"},
    {"menu.opzioni", "Opzioni"},
    {"menu.regole", "Regole"},
    {"menu.statistiche", "Statistiche"},
    {"menu.esci", "Esci"},

    // The statistics panel: its column headings (games, won, lost, share of wins), its rows.
    {"statistiche.titolo", "Statistiche"},
    {"statistiche.partite", "Partite"},
    {"statistiche.vinte", "Vinte"},
    {"statistiche.perse", "Perse"},
    {"statistiche.vittorie", "Vittorie"},
    {"statistiche.facile", "Facile"},
    {"statistiche.normale", "Normale"},
    {"statistiche.difficile", "Difficile"},
    {"statistiche.chiudi", "Chiudi"},

    // The rating prompt.
    {"vota.titolo", "Ti piace Mazzetti?"},
    {"vota.domanda", "Lascia un voto nello store: ci aiuti a far conoscere il gioco."},
    {"vota.piuTardi", "Più tardi"},
    {"vota.votaOra", "Vota ora"},

    // The difficulty screen: a difficulty and its number of redeals.
    {"difficolta.titolo", "Scegli la difficoltà"},
    {"difficolta.facile", "Facile: 6 giri"},
    {"difficolta.normale", "Normale: 4 giri"},
    {"difficolta.difficile", "Difficile: 2 giri"},

    // The way back of every screen that has one.
    {"comune.indietro", "Indietro"},

    // The options.
    {"opzioni.titolo", "Opzioni"},
    {"opzioni.carte", "Carte"},  // heading of the deck styles
    {"opzioni.napoletane", "Napoletane"},
    {"opzioni.lombarde", "Lombarde"},
    {"opzioni.siciliane", "Siciliane"},
    {"opzioni.suoni", "Suoni"},
    {"opzioni.musica", "Musica"},
    {"opzioni.effetti", "Effetti"},

    // The second options screen, opened from the first.
    {"altreOpzioni.titolo", "Altre opzioni"},
    {"altreOpzioni.partita", "Partita"},  // heading of the play options
    {"altreOpzioni.suggerimento", "Suggerimento"},
    {"altreOpzioni.soloVincibili", "Solo partite vincibili"},
    {"altreOpzioni.annulla", "Annulla"},
    {"altreOpzioni.tocca", "Tocca per spostare"},
    {"altreOpzioni.lingua", "Lingua"},  // heading of the languages
    // Each language by its own name, the same in every catalogue.
    {"lingua.italiano", "Italiano"},
    {"lingua.inglese", "English"},

    // The rules, a paragraph each.
    {"regole.titolo", "Regole"},
    {"regole.distribuisci",
     "Si gioca con le 40 carte del mazzo italiano. Tocca il mazzo: dà una carta a ciascuno dei "
     "quattro mazzetti, da sinistra a destra."},
    {"regole.sposta",
     "Trascina la carta in cima a un mazzetto su un mazzetto più a sinistra, se in cima ha una "
     "carta dello stesso valore."},
    {"regole.quattro",
     "Quando in cima a un mazzetto ci sono quattro carte dello stesso valore, spariscono."},
    {"regole.giri",
     "Finito il mazzo puoi raccogliere i mazzetti e distribuire di nuovo: 6 volte a livello "
     "facile, 4 a normale, 2 a difficile."},
    {"regole.fine",
     "Vinci quando i quattro mazzetti sono vuoti. Perdi quando il mazzo è finito, in cima non ci "
     "sono due carte uguali e non ti restano altri giri."},

    // The table's end-of-game panels: the headings painted on them, then why the game is over;
    // and the victory banner.
    {"tavolo.haiVinto", "Hai vinto!"},
    {"tavolo.haiPerso", "Hai perso"},
    {"tavolo.vuoti", "Tutti i mazzetti sono vuoti."},
    {"tavolo.bloccato", "Nessuna mossa possibile e nessun giro rimasto."},
    {"tavolo.complimenti", "Complimenti!"},
    {"tavolo.partita", "Partita"},  // before the deal's number, at the foot of the table

    // Notices over any screen, once a run.
    {"avviso.salvataggio",
     "Impossibile salvare: impostazioni e statistiche non saranno conservate"},
    {"avviso.audio", "Nessun dispositivo audio: il gioco resta senza suoni"},

    // The browser page's own texts (web/index.html, web/pagina.js).
    {"pagina.descrizione", "Mazzetti, un solitario con le carte da gioco italiane"},
    {"pagina.chiuso", "Il gioco è chiuso."},  // after Esci: a page cannot close its tab
    {"pagina.ancora", "Gioca ancora"},        // its button, which opens the game again
    {"pagina.caricamento", "Caricamento…"},   // under the download's progress bar
    {"pagina.gira", "Gira il telefono"},      // a phone on its side: the game waits upright
    {"pagina.giraPerche", "Mazzetti si gioca con il telefono in verticale."},
    {"pagina.aggiorna", "Nuova versione: tocca qui"},  // on the menu, when one is waiting
    {"pagina.condividi", "Condividi questa partita"},  // the share control's name
    {"pagina.invito", "Gioca a Mazzetti la partita"},  // the shared link's words, then the number
    {"pagina.copiato", "Link copiato"},                // the link went to the clipboard
};

}  // namespace mz::testi
