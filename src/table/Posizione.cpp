/*
 * Turns cards and table positions into text and back, and judges whether a position could arise in
 * a game. Reading cuts the line into views with parti and parole, then hands the pieces to cifre
 * and CartaDaGioco::leggi, which accept a single spelling for each value. Malformed text yields
 * nullopt, while the card constructor throws. Reading checks form alone, so a caller that needs a
 * reachable position must also ask valida.
 */
#include "Posizione.h"

#include <stdexcept>

namespace mz {

namespace {
bool spazio(char c) {
    return c == ' ' || c == '\t';
}

// The words of `t`, split by spaces.
std::vector<std::string_view> parole(std::string_view t) {
    // The words are views into `t`, not copies, so the text behind it must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && spazio(t[i])) ++i;
        const std::size_t inizio = i;
        while (i < t.size() && !spazio(t[i])) ++i;
        // Trailing spaces end the first inner loop at the end of the text with no word begun; this
        // test keeps an empty word out.
        if (i > inizio) out.push_back(t.substr(inizio, i - inizio));
    }
    return out;
}

// `t` cut at every `sep`.
std::vector<std::string_view> parti(std::string_view t, char sep) {
    std::vector<std::string_view> out;
    std::size_t inizio = 0;
    // The index runs one past the end so that the last part is closed too. Empty parts are kept,
    // which is how an empty pile between two bars still counts as a pile; empty text gives one
    // empty part.
    for (std::size_t i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == sep) {
            out.push_back(t.substr(inizio, i - inizio));
            inizio = i + 1;
        }
    return out;
}

std::optional<int> cifre(std::string_view t) {
    // Two digits at most, so the sum below stays within 99 and cannot overflow.
    if (t.empty() || t.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // One spelling per number: "0" passes, "07" does not.
    if (t.size() > 1 && t[0] == '0') return std::nullopt;
    return n;
}
}  // namespace

CartaDaGioco::CartaDaGioco(int valore, int seme) {
    if (valore < 1 || valore > kValori || seme < 0 || seme >= kSemi)
        throw std::invalid_argument("no such card: value " + std::to_string(valore) + ", suit " +
                                    std::to_string(seme));
    // 7D is value 7, suit 2: (7 - 1) * 4 + 2 = 26, and 26 / 4 + 1 and 26 % 4 give 7 and 2 back.
    // The check above must come before this narrowing to a byte.
    codice_ = static_cast<std::uint8_t>((valore - 1) * kSemi + seme);
}

std::optional<CartaDaGioco> CartaDaGioco::daCodice(int codice) {
    // Tested first so that a bad code gives nullopt instead of reaching the throwing constructor.
    if (codice < 0 || codice >= kCarte) return std::nullopt;
    return CartaDaGioco(codice / kSemi + 1, codice % kSemi);
}

std::optional<CartaDaGioco> CartaDaGioco::leggi(std::string_view nome) {
    // Also keeps the size minus one below from wrapping on an empty name.
    if (nome.size() < 2) return std::nullopt;
    const auto valore = cifre(nome.substr(0, nome.size() - 1));
    if (!valore || *valore < 1 || *valore > kValori) return std::nullopt;
    for (int s = 0; s < kSemi; ++s)
        if (nome.back() == kLettere[static_cast<std::size_t>(s)]) return CartaDaGioco(*valore, s);
    return std::nullopt;
}

std::string CartaDaGioco::nome() const {
    return std::to_string(valore()) + lettera();
}

// Text without words gives an empty list, not nullopt, so empty piles and an empty deck can be
// read. `sbagliata` is written on failure alone.
std::optional<std::vector<CartaDaGioco>> leggiCarte(std::string_view testo,
                                                    std::string* sbagliata) {
    std::vector<CartaDaGioco> carte;
    for (std::string_view w : parole(testo)) {
        const auto c = CartaDaGioco::leggi(w);
        if (!c) {
            if (sbagliata) *sbagliata = std::string(w);
            return std::nullopt;
        }
        carte.push_back(*c);
    }
    return carte;
}

std::string scriviCarte(const std::vector<CartaDaGioco>& carte) {
    std::string out;
    for (const CartaDaGioco& c : carte) {
        if (!out.empty()) out += ' ';
        out += c.nome();
    }
    return out;
}

int Posizione::carte() const {
    std::size_t n = mazzo.size();
    for (const auto& m : mazzetti) n += m.size();
    return static_cast<int>(n);
}

// Stops at the first fault found, and leaves `perche` untouched when the position is valid.
bool Posizione::valida(std::string* perche) const {
    auto no = [perche](std::string motivo) {
        if (perche) *perche = std::move(motivo);
        return false;
    };
    if (concessi < 0 || concessi > kMaxConcessi)
        return no("an allowance of " + std::to_string(concessi) + " redeals");
    if (giri < 0 || giri > concessi)
        return no(std::to_string(giri) + " redeals left of " + std::to_string(concessi));
    // One table of seen codes serves the four piles and the deck, so a card repeated between two
    // places is caught as well.
    std::array<bool, CartaDaGioco::kCarte> vista{};
    auto conta = [&](const std::vector<CartaDaGioco>& carte) {
        for (const CartaDaGioco& c : carte) {
            if (vista[static_cast<std::size_t>(c.codice())]) return false;
            vista[static_cast<std::size_t>(c.codice())] = true;
        }
        return true;
    };
    for (int p = 0; p < kPile; ++p) {
        const auto& m = mazzetti[static_cast<std::size_t>(p)];
        if (!conta(m)) return no("a card twice");
        // The size test keeps size() - 4 from wrapping below zero. Equal cards deeper in the pile
        // are not looked at.
        if (m.size() >= 4) {
            bool quattro = true;
            for (std::size_t k = m.size() - 4; k < m.size(); ++k)
                quattro = quattro && m[k].valore() == m.back().valore();
            if (quattro) return no("four equal cards on top of pile " + std::to_string(p + 1));
        }
    }
    if (!conta(mazzo)) return no("a card twice");
    return true;
}

std::string Posizione::testo() const {
    std::string out;
    for (int p = 0; p < kPile; ++p) {
        if (p > 0) out += " | ";
        out += scriviCarte(mazzetti[static_cast<std::size_t>(p)]);
    }
    out +=
        " ; " + scriviCarte(mazzo) + " ; " + std::to_string(giri) + "/" + std::to_string(concessi);
    return out;
}

std::optional<Posizione> Posizione::leggi(std::string_view testo) {
    const auto sezioni = parti(testo, ';');
    if (sezioni.size() != 3) return std::nullopt;
    const auto pile = parti(sezioni[0], '|');
    if (pile.size() != kPile) return std::nullopt;
    Posizione p;
    for (int i = 0; i < kPile; ++i) {
        auto carte = leggiCarte(pile[static_cast<std::size_t>(i)]);
        if (!carte) return std::nullopt;
        p.mazzetti[static_cast<std::size_t>(i)] = std::move(*carte);
    }
    auto mazzo = leggiCarte(sezioni[1]);
    if (!mazzo) return std::nullopt;
    p.mazzo = std::move(*mazzo);
    // Splitting into words trims the spaces around the counts; "2 / 4" makes three words and is
    // refused.
    const auto giri = parole(sezioni[2]);
    if (giri.size() != 1) return std::nullopt;
    const auto numeri = parti(giri[0], '/');
    if (numeri.size() != 2) return std::nullopt;
    const auto rimasti = cifre(numeri[0]), concessi = cifre(numeri[1]);
    if (!rimasti || !concessi) return std::nullopt;
    // The counts are stored as read: "5/2" gives a position here, which valida then rejects.
    p.giri = *rimasti;
    p.concessi = *concessi;
    return p;
}

}  // namespace mz
