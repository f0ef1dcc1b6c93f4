#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "table/Posizione.h"

namespace mz {

class GestoreGioco;

// The table at rest as plain values: everything its behaviours keep from one action to the next
// (which card lies where and how it is shown, the deck and its draws to come, the redeals and the
// equal-run indicators), and nothing of what lives only within an action (a card in flight, a
// count under way). What an undo goes back to.
struct Istantanea {
    struct CartaFerma {
        CartaDaGioco carta;
        Vec3 posizione{0, 0, 0};  // where it rests (Carta::posizione)
        std::int32_t ordine = 0;  // its face's sorting order
        bool riposiziona = false;
        bool faccia = false;     // its face is drawn
        bool ombra = false;      // its shadow is drawn
        bool premibile = false;  // it takes presses
        bool operator==(const CartaFerma&) const = default;
    };
    // Piles 0 to 3, bottom card first.
    std::array<std::vector<CartaFerma>, 4> pile;

    // The deck: its templates (the first n are in the deck), the first pass's draws made so far,
    // and the cards to come in dealing order.
    std::vector<const GameObject*> carte;
    std::int32_t n = 0;
    std::size_t estrazioni = 0;
    std::vector<CartaDaGioco> prossime;
    // Which of the deck's backs and shadows are drawn, its own sprite first, then its children's
    // depth first.
    std::vector<bool> dorsi;
    bool palla = false;  // the remaining-cards ball shows
    std::string contatore;

    std::array<std::string, 4> indicatori;  // the pictures of the equal-run indicators

    // The redeal control.
    std::int32_t giri = 0;
    std::int32_t concessi = 0;  // the game's allowance
    std::string figuraGiri;
    bool fineprimogiro = false;
    bool offerto = false;  // its collider takes presses
    bool anima = false, elimina = false, grande = false, grande1 = false;
    Vec3 scala{1, 1, 1};
    float alfa = 1;

    bool persa = false;  // the defeat panel shows

    bool operator==(const Istantanea&) const = default;

    // The table of the manager's scene as it is now.
    static Istantanea leggi(const GestoreGioco& g);
    // The model of it (Posizione.h): the piles, the deck in dealing order and the redeals.
    Posizione posizione() const;
};

}  // namespace mz
