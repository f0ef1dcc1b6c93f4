#pragma once
#include <array>
#include <string>
#include <vector>

#include "NomiModelli.h"
#include "settings/Testi.h"

namespace mz::figure {

// The names of the game's pictures: what the art registers (registraArte) and what the scenes'
// sprites and images show.

// A card's face and back in each of the deck's three styles, by the value of the key "Mazzo".
inline constexpr std::array<const char*, 3> kStili = {"napoletane", "lombarde", "siciliane"};
// The face of a card template's card ("1B" .. "10S").
inline std::string carta(const std::string& stile, const std::string& modello) {
    return "carta_" + stile + "_" + modello;
}
inline std::string dorso(const std::string& stile) {
    return "dorso_" + stile;
}
inline constexpr const char* ombraCarta = "ombra_carta";

// The equal-run indicator: how many cards of one value lie on top of a pile, 0 to 4.
inline std::string uguali(int carte) {
    return std::to_string(carte);
}
inline constexpr int kMaxUguali = 4;
// The redeal counter: how many redeals are left, 0 to 6.
inline std::string giri(int rimasti) {
    return "giri" + std::to_string(rimasti);
}
inline constexpr int kMaxGiri = 6;

// The table's furniture.
inline constexpr const char* tappeto = "tappeto";
inline constexpr const char* bottoneRiavvolgi = "bottone_riavvolgi";
inline constexpr const char* palla = "palla";  // the remaining-cards ball
inline constexpr const char* stella = "stella";
inline constexpr const char* sparisci = "sparisci";
// The end-of-game panels, with their heading painted on (see inLingua).
inline constexpr const char* pannelloPerso = "pannello_perso";
inline constexpr const char* pannelloVittoria = "pannello_vittoria";
inline constexpr const char* bannerVittoria = "banner_vittoria";
inline constexpr const char* bottoneMenu = "bottone_menu";
inline constexpr const char* bottoneRiprova = "bottone_riprova";
// Shared by every screen.
inline constexpr const char* copertura = "copertura";  // the fading covers
inline constexpr const char* scurisci = "scurisci";    // the darkening backdrop
inline constexpr const char* sfondo = "sfondo";
inline constexpr const char* bottone = "bottone";
inline constexpr const char* pannello = "pannello";
inline constexpr const char* fuoco = "fuoco";  // the ring round what the keys would press
// The screens around the table.
inline constexpr const char* splash = "splash";
inline constexpr const char* logo = "logo";
inline constexpr const char* spunta = "spunta";
// A switch's track, off and on, and its knob.
inline constexpr const char* interruttore = "interruttore";
inline constexpr const char* interruttoreAcceso = "interruttore_acceso";
inline constexpr const char* manopola = "manopola";
// The options screen's round button to the other options.
inline constexpr const char* bottoneAltreOpzioni = "bottone_altre_opzioni";
// The program's icon (the window's and the desktop's).
inline constexpr const char* icona = "icona";

// A picture with words painted on it, in a language: the Italian one keeps the plain name.
inline std::string inLingua(const std::string& nome, Lingua lingua) {
    return lingua == Lingua::Italiano ? nome : nome + "_" + codiceLingua(lingua);
}

// Every picture above.
inline std::vector<std::string> tutte() {
    std::vector<std::string> nomi;
    for (const char* s : kStili) {
        for (const std::string& c : modelli::carte()) nomi.push_back(carta(s, c));
        nomi.push_back(dorso(s));
    }
    nomi.push_back(ombraCarta);
    for (int n = 0; n <= kMaxUguali; ++n) nomi.push_back(uguali(n));
    for (int k = 0; k <= kMaxGiri; ++k) nomi.push_back(giri(k));
    for (const char* n :
         {tappeto,          bottoneRiavvolgi, palla,       stella,         sparisci,  pannelloPerso,
          pannelloVittoria, bannerVittoria,   bottoneMenu, bottoneRiprova, copertura, scurisci,
          sfondo,           bottone,          pannello,    splash,         logo,      spunta,
          interruttore,     manopola,         icona})
        nomi.push_back(n);
    nomi.push_back(interruttoreAcceso);
    nomi.push_back(bottoneAltreOpzioni);
    for (const Lingua l : kLingue)
        if (l != Lingua::Italiano)
            for (const char* n : {pannelloPerso, pannelloVittoria}) nomi.push_back(inLingua(n, l));
    return nomi;
}

}  // namespace mz::figure
