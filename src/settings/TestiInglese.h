/*
 * Supplies the English side of the text lookup in Testi.cpp. There posizioni pairs each Italian
 * line with the line here that has the same key, while the program is compiled, and testo then
 * goes from a Chiave's Italian index through that table to the English text. Only the spelling of
 * the keys ties the two catalogues together, so lines may stand in a different order here. A key
 * missing or misspelt here still compiles, and the player sees the Italian text in its place. The
 * whole table is also handed out by catalogo, in the order written here.
 */
#pragma once
// Every text the game shows, in English, under the keys of the Italian catalogue
// (TestiItaliano.h, where the comments say where each text goes). The tests check that both have
// the same keys and that every text fits its box.
#include "Voce.h"

namespace mz::testi {

// For example, "menu.gioca" has index 5 in the Italian table and also stands at 5 here, so testo
// returns "Play"; with one more line above it here, the stored position would become 6 and the
// result would be the same. If a key appears twice, the later line wins, because the search runs
// on to the end. An empty text would be shown empty, since only a missing key falls back to
// Italian. The redeal numbers 6, 4 and 2 are plain words in both the difficulty labels and
// "regole.giri", so a change must reach both.
inline constexpr Voce kInglese[] = {
    {"splash.senzaRete", "No Internet connection.\nConnect to the network to play."},

    {"gdpr.titolo", "Your privacy"},
    {"gdpr.informativa",
     "Mazzetti keeps nothing on your phone but your settings and your game statistics.\n\n"
     "To go on we ask for your consent. You can read the full privacy policy by tapping "
     "\"Details\"."},
    {"gdpr.dettagli", "Details"},
    {"gdpr.accetto", "I agree"},

    {"menu.gioca", "Play"},
    {"menu.opzioni", "Options"},
    {"menu.regole", "Rules"},
    {"menu.statistiche", "Statistics"},
    {"menu.esci", "Quit"},

    {"statistiche.titolo", "Statistics"},
    {"statistiche.partite", "Games"},
    {"statistiche.vinte", "Won"},
    {"statistiche.perse", "Lost"},
    {"statistiche.vittorie", "Wins"},
    {"statistiche.facile", "Easy"},
    {"statistiche.normale", "Normal"},
    {"statistiche.difficile", "Hard"},
    {"statistiche.chiudi", "Close"},

    {"vota.titolo", "Like Mazzetti?"},
    {"vota.domanda", "Rate it in the store: you help other players find the game."},
    {"vota.piuTardi", "Later"},
    {"vota.votaOra", "Rate now"},

    {"difficolta.titolo", "Choose the difficulty"},
    {"difficolta.facile", "Easy: 6 redeals"},
    {"difficolta.normale", "Normal: 4 redeals"},
    {"difficolta.difficile", "Hard: 2 redeals"},

    {"comune.indietro", "Back"},

    {"opzioni.titolo", "Options"},
    {"opzioni.carte", "Cards"},
    {"opzioni.napoletane", "Neapolitan"},
    {"opzioni.lombarde", "Lombard"},
    {"opzioni.siciliane", "Sicilian"},
    {"opzioni.suoni", "Sounds"},
    {"opzioni.musica", "Music"},
    {"opzioni.effetti", "Effects"},

    {"altreOpzioni.titolo", "More options"},
    {"altreOpzioni.partita", "Game"},
    {"altreOpzioni.suggerimento", "Hint"},
    {"altreOpzioni.soloVincibili", "Winnable deals only"},
    {"altreOpzioni.annulla", "Undo"},
    {"altreOpzioni.tocca", "Tap to move"},
    {"altreOpzioni.lingua", "Language"},
    {"lingua.italiano", "Italiano"},
    {"lingua.inglese", "English"},

    {"regole.titolo", "Rules"},
    {"regole.distribuisci",
     "The game is played with the 40 cards of the Italian deck. Tap the deck: it deals one card "
     "onto each of the four piles, from left to right."},
    {"regole.sposta",
     "Drag the top card of a pile onto a pile further left, if its top card has the same value."},
    {"regole.quattro", "When four cards of the same value lie on top of a pile, they vanish."},
    {"regole.giri",
     "Once the deck is spent you may gather the piles and deal again: 6 times on easy, 4 on "
     "normal, 2 on hard."},
    {"regole.fine",
     "You win when the four piles are empty. You lose when the deck is spent, no two top cards "
     "are equal and no redeal is left."},

    {"tavolo.haiVinto", "You won!"},
    {"tavolo.haiPerso", "You lost"},
    {"tavolo.vuoti", "All four piles are empty."},
    {"tavolo.bloccato", "No move left and no redeal left."},
    {"tavolo.complimenti", "Well done!"},
    {"tavolo.partita", "Deal"},

    {"avviso.salvataggio", "Cannot save: settings and statistics will not be kept"},
    {"avviso.audio", "No sound device: the game plays without sound"},

    {"pagina.descrizione", "Mazzetti, a patience game with Italian playing cards"},
    {"pagina.chiuso", "The game is closed."},
    {"pagina.ancora", "Play again"},
    {"pagina.caricamento", "Loading…"},
    {"pagina.gira", "Turn your phone"},
    {"pagina.giraPerche", "Mazzetti is played with the phone upright."},
    {"pagina.aggiorna", "New version: tap here"},
    {"pagina.condividi", "Share this deal"},
    {"pagina.invito", "Play Mazzetti, deal"},
    {"pagina.copiato", "Link copied"},
};

}  // namespace mz::testi
