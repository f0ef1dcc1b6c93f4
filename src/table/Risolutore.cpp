#include "Risolutore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <string>

namespace mz {

// The search plays on values alone. The rules never look at a suit (a drop, a run, a four and
// the end compare values; the deal and the gather move cards without reading them), so two
// positions with the same values in the same places have the same future, and a line that wins
// one wins the other.

namespace {

constexpr int kPile = Posizione::kPile;
constexpr int kCarte = CartaDaGioco::kCarte;
constexpr int kValori = CartaDaGioco::kValori;
constexpr int kLivelli = Posizione::kMaxConcessi + 1;  // one deck per pass

// A move of the search: a drop is da * 4 + a; then the deal and the redeal.
using Mossa = std::uint8_t;
constexpr Mossa kDistribuisci = 16;
constexpr Mossa kRidistribuisci = 17;
constexpr Mossa mossaSposta(int da, int a) {
    return static_cast<Mossa>(da * kPile + a);
}

// A position as values, one nibble each: the piles bottom to top, each closed by a 0, then the
// deck in dealing order; the redeals left in bits 48-51 of the last word. Values are 1 to 10,
// so the 0s and the end of the deck (where the nibbles stay 0) read back one way only: equal
// keys are equal positions. 40 cards and 4 ends take 176 bits, under the 192 of three words.
struct Chiave {
    std::uint64_t w[3];
};
constexpr std::uint64_t kOccupata = std::uint64_t{1} << 63;
constexpr int kBitGiri = 48;
constexpr int kBitLavoro = 52;
constexpr std::uint64_t kSoloChiave = ~(std::uint64_t{0x7ff} << kBitLavoro);

constexpr std::uint64_t mescola(std::uint64_t x) {  // splitmix64's finaliser
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t grandezza(std::uint64_t x) {  // the binary logarithm, rounded down
    std::uint64_t n = 0;
    while (x > 1) x >>= 1, ++n;
    return n;
}

// The positions known to be lost, in buckets of four, each under a 64-bit print of its position
// (below) that chooses the bucket and spares working out the whole key but for a likely match;
// the key then decides. A new entry takes the place of the one that took least work to refute
// (kept as a logarithm in the spare bits of its key). Only losses are kept: a win ends the
// search. Every entry is a proved fact, so losing one costs only the work of proving it again.
class Tabella {
  public:
    explicit Tabella(std::size_t voci) {
        std::size_t n = 1024;
        while (n <= voci / 2) n *= 2;
        voci_.assign(n, Voce{});
        secchi_ = n / kSecchio - 1;
    }
    std::size_t voci() const { return voci_.size(); }
    void svuota() { std::fill(voci_.begin(), voci_.end(), Voce{}); }

    // `chiave` makes the position's key, when needed.
    template <typename F>
    bool cerca(std::uint64_t impronta, const F& chiave) const {
        const Voce* s = secchio(impronta);
        for (int i = 0; i < kSecchio; ++i) {
            if (s[i].impronta != impronta || !(s[i].chiave.w[2] & kOccupata)) continue;
            const Chiave k = chiave();
            for (; i < kSecchio; ++i)
                if (s[i].impronta == impronta && s[i].chiave.w[0] == k.w[0] &&
                    s[i].chiave.w[1] == k.w[1] && (s[i].chiave.w[2] & kSoloChiave) == k.w[2])
                    return true;
            return false;
        }
        return false;
    }
    void metti(std::uint64_t impronta, const Chiave& k, std::uint64_t lavoro) {
        Voce* s = secchio(impronta);
        int via = 0;
        std::uint64_t minimo = ~std::uint64_t{0};
        for (int i = 0; i < kSecchio; ++i) {
            if (!(s[i].chiave.w[2] & kOccupata)) {
                via = i;
                break;
            }
            const std::uint64_t l = s[i].chiave.w[2] >> kBitLavoro & 0x3f;
            if (l < minimo) minimo = l, via = i;
        }
        s[via].impronta = impronta;
        s[via].chiave = k;
        s[via].chiave.w[2] |= std::min<std::uint64_t>(grandezza(lavoro + 1), 0x3f) << kBitLavoro;
    }

  private:
    struct Voce {
        std::uint64_t impronta = 0;
        Chiave chiave{{0, 0, 0}};
    };
    static constexpr int kSecchio = 4;
    const Voce* secchio(std::uint64_t impronta) const {
        return &voci_[(impronta & secchi_) * kSecchio];
    }
    Voce* secchio(std::uint64_t impronta) { return &voci_[(impronta & secchi_) * kSecchio]; }

    std::vector<Voce> voci_;
    std::size_t secchi_ = 0;
};

// A random word for each value at each height of each pile; a position's print is the
// exclusive or of those of its cards, with a print of the rest of the deck and of the redeals.
// Made by the compiler: nothing to share at run time.
constexpr auto kCaso = [] {
    std::array<std::array<std::array<std::uint64_t, kValori + 1>, kCarte>, kPile> z{};
    std::uint64_t x = 0x2545f4914f6cdd1dULL;
    for (auto& pila : z)
        for (auto& altezza : pila)
            for (std::uint64_t& v : altezza) v = mescola(x += 0x9e3779b97f4a7c15ULL);
    return z;
}();

using Valori = std::array<std::uint8_t, kCarte>;

}  // namespace

struct Risolutore::Ricerca {
    explicit Ricerca(std::size_t voci) : tabella(voci) { pila.reserve(1024); }

    // One position on the search's stack: the move that reached it, what taking it back needs,
    // and the moves left to try from it.
    struct Passo {
        Mossa mossa = 0;
        std::uint8_t date = 0;    // a deal: how many cards it dealt
        std::uint8_t tolti = 0;   // the piles a four left by that move, one bit each
        std::uint8_t valore = 0;  // a drop: the card's value
        std::uint8_t n = 0;       // moves from here
        std::uint8_t prossima = 0;
        std::uint8_t margine = 0;  // departures from the order still allowed below (see prosegui)
        bool completo = true;      // every move tried so far was searched to its end
        std::array<Mossa, 8> mosse{};
        std::uint64_t inizio = 0;  // steps taken when it was reached
    };

    Tabella tabella;

    // -- the position, values only

    std::array<Valori, kPile> carte{};
    std::array<Valori, kPile> corsa{};  // the run of equal values up to each card
    std::array<int, kPile> altezza{};
    std::array<Valori, kLivelli> mazzo{};  // the deck of each pass, in dealing order
    std::array<int, kLivelli> lunghezza{};
    int livello = 0;   // passes begun since the start of the search
    int prossima = 0;  // the next card of this pass's deck; card i goes to pile i % 4
    int giri = 0;
    int inGioco = 0;             // cards on the piles and in the deck
    std::uint64_t impronta = 0;  // the piles' print (kCaso)
    // coda[l][i]: a print of pass l's deck from its card i on.
    std::array<std::array<std::uint64_t, kCarte + 1>, kLivelli> coda{};
    // The piles as each gather found them, to take it back.
    std::array<std::array<Valori, kPile>, kLivelli> foto{}, fotoCorsa{};
    std::array<std::array<int, kPile>, kLivelli> fotoAltezza{};
    std::array<std::uint64_t, kLivelli> fotoImpronta{};
    // In the last pass: the home of each value and the last index of its cards in the deck.
    std::array<std::uint8_t, kValori + 1> casa{};
    std::array<int, kValori + 1> ultimo{};
    // verrà[i]: the values the deck deals to pile i % 4 from its card i on.
    std::array<std::uint16_t, kCarte + kPile> verrà{};

    void metti(int p, std::uint8_t v) {
        const int h = altezza[p];
        impronta ^= kCaso[static_cast<std::size_t>(p)][static_cast<std::size_t>(h)][v];
        carte[p][h] = v;
        corsa[p][h] =
            static_cast<std::uint8_t>(h > 0 && carte[p][h - 1] == v ? corsa[p][h - 1] + 1 : 1);
        altezza[p] = h + 1;
    }
    // Lays v on pile p; true if that made a four, which is then gone.
    bool posa(int p, std::uint8_t v) {
        metti(p, v);
        if (corsa[p][altezza[p] - 1] < regole::kQuattro) return false;
        for (int i = 0; i < regole::kQuattro; ++i) leva(p);
        inGioco -= regole::kQuattro;
        return true;
    }
    // Takes back a posa of v on p.
    void togli(int p, std::uint8_t v, bool quattro) {
        if (!quattro) {
            leva(p);
            return;
        }
        // The four was three v on top and the v laid. A run of four never stays on a pile, so
        // the card under the three has another value, and their runs are 1, 2 and 3 again.
        for (int i = 0; i < regole::kQuattro - 1; ++i) metti(p, v);
        inGioco += regole::kQuattro;
    }
    // Takes the top card off pile p.
    void leva(int p) {
        const int h = --altezza[p];
        impronta ^= kCaso[static_cast<std::size_t>(p)][static_cast<std::size_t>(h)][carte[p][h]];
    }
    std::uint8_t cima(int p) const { return carte[p][altezza[p] - 1]; }
    std::uint64_t stampa() const {
        return impronta ^ mescola(coda[livello][prossima] + static_cast<std::uint64_t>(giri));
    }
    void stampaMazzo(int l) {
        coda[l][lunghezza[l]] = 0;
        for (int i = lunghezza[l] - 1; i >= 0; --i)
            coda[l][i] =
                (coda[l][i + 1] + mazzo[l][i]) * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL;
    }

    void esegui(Passo& s) {
        s.tolti = 0;
        if (s.mossa < kDistribuisci) {
            const int da = s.mossa / kPile, a = s.mossa % kPile;
            s.valore = cima(da);
            leva(da);
            if (posa(a, s.valore)) s.tolti = 1;
            return;
        }
        if (s.mossa == kRidistribuisci) {
            // The gather: pile 0 from the bottom up, then piles 1, 2 and 3.
            foto[livello] = carte;
            fotoCorsa[livello] = corsa;
            fotoAltezza[livello] = altezza;
            fotoImpronta[livello] = impronta;
            ++livello;
            int n = 0;
            for (int p = 0; p < kPile; ++p) {
                for (int i = 0; i < altezza[p]; ++i) mazzo[livello][n++] = carte[p][i];
                altezza[p] = 0;
            }
            lunghezza[livello] = n;
            impronta = 0;
            stampaMazzo(livello);
            prossima = 0;
            --giri;
            if (giri == 0) preparaUltimoGiro();
        }
        const int n = std::min(kPile, lunghezza[livello] - prossima);
        for (int p = 0; p < n; ++p)
            if (posa(p, mazzo[livello][prossima + p])) s.tolti |= static_cast<std::uint8_t>(1 << p);
        prossima += n;
        s.date = static_cast<std::uint8_t>(n);
    }

    void annulla(const Passo& s) {
        if (s.mossa < kDistribuisci) {
            const int da = s.mossa / kPile, a = s.mossa % kPile;
            togli(a, s.valore, s.tolti != 0);
            metti(da, s.valore);
            return;
        }
        prossima -= s.date;
        for (int p = s.date - 1; p >= 0; --p)
            togli(p, mazzo[livello][prossima + p], s.tolti >> p & 1);
        if (s.mossa == kRidistribuisci) {
            --livello;
            carte = foto[livello];
            corsa = fotoCorsa[livello];
            altezza = fotoAltezza[livello];
            impronta = fotoImpronta[livello];
            prossima = lunghezza[livello];
            ++giri;
        }
    }

    bool cerca() const {
        return tabella.cerca(stampa(), [this] { return chiave(); });
    }

    Chiave chiave() const {
        Chiave k{{0, 0, 0}};
        int bit = 0;
        auto scrivi = [&](std::uint64_t v) {
            k.w[bit >> 6] |= v << (bit & 63);
            bit += 4;
        };
        for (int p = 0; p < kPile; ++p) {
            for (int i = 0; i < altezza[p]; ++i) scrivi(carte[p][i]);
            bit += 4;
        }
        for (int i = prossima; i < lunghezza[livello]; ++i) scrivi(mazzo[livello][i]);
        k.w[2] |= static_cast<std::uint64_t>(giri) << kBitGiri | kOccupata;
        return k;
    }

    // -- the last pass
    //
    // With no redeal left a card leaves the table only in a four, and moves only leftwards onto
    // a card of its value. So a value can come onto a pile only if it lies there now or the deal
    // will bring it there: the leftmost such pile is the value's home, its four can form nowhere
    // else, and its cards at home (natives there) leave that pile only in that four. Homes hold
    // for the whole pass (a drop lays a card on one of its value, so at its home or right of it;
    // a four takes its whole value away), and so do the last deck indices of the values.
    //
    // A position is lost when the fours it still needs cannot all go, in any order. Writing
    // u < w for "u's four must go before w's can":
    // - A native card of value u covers every card under it until u's four goes: u < w for the
    //   value w of each of them (w's four needs that card). Over a card of its own value, with
    //   another card between, it can never go: u < u.
    // - A card of value u away from its home g, where no pile between g and its own pile holds
    //   or will be dealt a u, can leave only onto u's run at home, so only once every native run
    //   over that run has gone: z < w for each such z and the value w of every card under it.
    // - A native card of value v dealt onto native runs whose values have cards still to come
    //   goes before them: v < each. One dealt where its value's run lies under other native runs
    //   needs those gone before that deal: every card of theirs dealt earlier, and the deal is
    //   their deadline.
    // So no value may have to go before itself, and none can go before its own last card, or
    // the last card of a value that must go first, has been dealt: not after its deadline.
    void preparaUltimoGiro() {
        casa.fill(kPile);
        ultimo.fill(-1);
        for (int p = kPile - 1; p >= 0; --p)
            for (int i = 0; i < altezza[p]; ++i) casa[carte[p][i]] = static_cast<std::uint8_t>(p);
        const Valori& d = mazzo[livello];
        const int fine = lunghezza[livello];
        for (int i = prossima; i < fine; ++i) {
            ultimo[d[i]] = i;
            casa[d[i]] = std::min(casa[d[i]], static_cast<std::uint8_t>(i % kPile));
        }
        for (int i = fine; i < fine + kPile; ++i) verrà[static_cast<std::size_t>(i)] = 0;
        for (int i = fine - 1; i >= prossima; --i)
            verrà[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(verrà[static_cast<std::size_t>(i + kPile)] | 1u << d[i]);
    }

    static constexpr std::uint16_t bit(int v) { return static_cast<std::uint16_t>(1u << v); }

    // The test above. It runs after deals: after drops as well, it refutes nothing more on the
    // benchmark's deals, and costs a quarter more time.
    bool ultimoGiroPerso() const {
        if (giri > 0) return false;
        const Valori& d = mazzo[livello];
        const int fine = lunghezza[livello];
        auto primoPer = [&](int h) { return prossima + (h - prossima % kPile + kPile) % kPile; };
        std::array<std::uint16_t, kValori + 1> prima{};  // prima[w]: the values that go first
        std::array<int, kValori + 1> scadenza{};
        scadenza.fill(fine + 1);
        // The values each pile holds or will be dealt, and the native runs over each native run.
        std::array<std::uint16_t, kPile> presenti{}, conRun{};
        std::array<std::array<std::uint16_t, kValori + 1>, kPile> sopra{};
        for (int h = 0; h < kPile; ++h) {
            const int i0 = primoPer(h);
            presenti[h] = i0 < fine ? verrà[static_cast<std::size_t>(i0)] : 0;
            std::uint16_t nativi = 0;
            for (int i = altezza[h] - 1; i >= 0; --i) {
                const std::uint8_t v = carte[h][i];
                presenti[h] |= bit(v);
                if (casa[v] != h) continue;
                if (!(conRun[h] & bit(v))) sopra[h][v] = nativi;
                conRun[h] |= bit(v);
                nativi |= bit(v);
            }
        }
        for (int h = 0; h < kPile; ++h) {
            const Valori& c = carte[h];
            // Down the pile a run at a time: what the cards over it wait for.
            std::uint16_t attesa = 0;
            for (int i = altezza[h] - 1; i >= 0;) {
                const std::uint8_t v = c[i];
                while (i >= 0 && c[i] == v) --i;
                prima[v] |= attesa;
                if (casa[v] == h) {
                    attesa |= bit(v);
                } else {
                    const int g = casa[v];
                    std::uint16_t tra = 0;
                    for (int k = g + 1; k < h; ++k) tra |= presenti[k];
                    if (!(tra & bit(v)) && (conRun[g] & bit(v))) attesa |= sopra[g][v];
                }
            }
            // The native cards the deal will bring.
            std::array<std::uint8_t, kValori + 1> runs{};  // native runs, bottom to top
            int n = 0;
            for (int i = 0; i < altezza[h]; ++i)
                if (casa[c[i]] == h && (n == 0 || runs[n - 1] != c[i])) runs[n++] = c[i];
            std::uint16_t chiusi = 0;
            for (int i = primoPer(h); i < fine; i += kPile) {
                const std::uint8_t v = d[i];
                if (casa[v] != h || (n > 0 && runs[n - 1] == v)) continue;
                if (chiusi & bit(v)) return true;
                int sotto = n;
                while (sotto > 0 && runs[sotto - 1] != v) --sotto;
                if (sotto == 0) {
                    for (int k = 0; k < n; ++k)
                        if (ultimo[runs[k]] > i) prima[runs[k]] |= bit(v);
                    runs[n++] = v;
                    continue;
                }
                while (n > sotto) {
                    const std::uint8_t w = runs[--n];
                    if (ultimo[w] > i) return true;
                    scadenza[w] = std::min(scadenza[w], i);
                    chiusi |= bit(w);
                }
            }
        }
        for (int k = 1; k <= kValori; ++k)
            for (int w = 1; w <= kValori; ++w)
                if (prima[w] & bit(k)) prima[w] |= prima[k];
        for (int w = 1; w <= kValori; ++w) {
            if (prima[w] & bit(w)) return true;
            int presto = ultimo[w];
            for (int u = 1; u <= kValori; ++u)
                if (prima[w] & bit(u)) presto = std::max(presto, ultimo[u]);
            if (presto >= scadenza[w]) return true;
        }
        return false;
    }

    // With nothing left to deal and no redeal, only drops remain, and they are confluent: every
    // way of dropping while a drop is possible ends at the same position. (Two different drops
    // from one position either touch four different piles, and then either can follow the
    // other to the same place, or share a pile, and then every pile they touch has the same
    // value on top: after either, the equal cards on top of those piles can all be carried to
    // the leftmost of them, to the same place; a value has four cards, so a four forms only
    // with the last of them. Drops end, since each moves a card left, so by Newman's lemma
    // every maximal sequence of them ends in one position.) The position is won if the drops
    // made as they come clear the table, and lost otherwise.
    bool finalePerso() const {
        return giri == 0 && prossima == lunghezza[livello] && !finaleVinto();
    }
    bool finaleVinto() const {
        std::array<Valori, kPile> c = carte, r = corsa;
        std::array<int, kPile> h = altezza;
        for (bool mosso = true; mosso;) {
            mosso = false;
            for (int da = 1; da < kPile; ++da)
                for (int a = 0; a < da && h[da] > 0; ++a) {
                    if (h[a] == 0 || c[a][h[a] - 1] != c[da][h[da] - 1]) continue;
                    const std::uint8_t v = c[da][--h[da]];
                    c[a][h[a]] = v;
                    r[a][h[a]] = static_cast<std::uint8_t>(r[a][h[a] - 1] + 1);
                    if (++h[a] >= regole::kQuattro && r[a][h[a] - 1] >= regole::kQuattro)
                        h[a] -= regole::kQuattro;
                    mosso = true;
                }
        }
        return h[0] + h[1] + h[2] + h[3] == 0;
    }

    // The moves from the position in the order they are tried: the drops, each source pile from
    // the left and each onto the nearest target first, then the deal or the redeal. False if
    // there are none.
    bool genera(Passo& s) const {
        s.n = 0;
        s.prossima = 0;
        for (int da = 1; da < kPile; ++da) {
            if (altezza[da] == 0) continue;
            for (int a = da - 1; a >= 0; --a)
                if (altezza[a] > 0 && cima(a) == cima(da)) s.mosse[s.n++] = mossaSposta(da, a);
        }
        if (prossima < lunghezza[livello])
            s.mosse[s.n++] = kDistribuisci;
        else if (giri > 0)
            s.mosse[s.n++] = kRidistribuisci;
        return s.n > 0;
    }

    // -- the search

    std::vector<Passo> pila;
    std::uint64_t passi = 0;
    Verdetto verdetto = Verdetto::Ignoto;
    std::vector<regole::Azione> linea;

    // The search runs in rounds over the same tree. Round r (r < kSondaggi) follows the moves
    // in their order and allows departures from it, the k-th move of a position costing k, up
    // to r along any line; the last round has no limit and so decides. A winnable deal nearly
    // always has a winning line a few departures from the order, which the early rounds find in a
    // few hundred steps where a plain depth-first search could first spend minutes on the later
    // passes of a hopeless start. A position goes into the table only when every move from it
    // was searched to its end, in whatever round.
    static constexpr std::uint8_t kSenzaLimite = 255;
    static constexpr std::uint8_t kSondaggi = 6;

    // The move a position tries i-th. In a round with margin to spare, the other moves the
    // margin allows come before the first: departures are spent high in the tree first, which
    // finds the winning lines of the deals that need two of them several times sooner.
    static int scelta(const Passo& s, int i) {
        if (s.margine == kSenzaLimite || s.margine == 0) return i;
        const int altre = std::min<int>(s.n - 1, s.margine);
        return i < altre ? i + 1 : i == altre ? 0 : i;
    }

    void carica(const Posizione& p) {
        livello = 0;
        prossima = 0;
        giri = p.giri;
        inGioco = 0;
        impronta = 0;
        for (int i = 0; i < kPile; ++i) {
            altezza[i] = 0;
            for (const CartaDaGioco& c : p.mazzetti[static_cast<std::size_t>(i)])
                metti(i, static_cast<std::uint8_t>(c.valore()));
            inGioco += altezza[i];
        }
        lunghezza[0] = 0;
        for (const CartaDaGioco& c : p.mazzo)
            mazzo[0][static_cast<std::size_t>(lunghezza[0]++)] =
                static_cast<std::uint8_t>(c.valore());
        inGioco += lunghezza[0];
        stampaMazzo(0);
        if (giri == 0) preparaUltimoGiro();
    }

    void inizia(const Posizione& p) {
        std::string perche;
        if (!p.valida(&perche)) throw std::invalid_argument("not a position of a game: " + perche);
        carica(p);
        pila.clear();
        linea.clear();
        passi = 0;
        verdetto = Verdetto::Ignoto;
        Passo radice;
        if (inGioco == 0) {
            verdetto = Verdetto::Vinta;
        } else if (!genera(radice) || ultimoGiroPerso() || finalePerso() || cerca()) {
            verdetto = Verdetto::Persa;
        } else {
            radice.margine = 0;
            pila.push_back(radice);
        }
    }

    Verdetto prosegui(std::uint64_t quanti) {
        for (; verdetto == Verdetto::Ignoto && quanti > 0; --quanti) {
            ++passi;
            Passo& s = pila.back();
            if (s.prossima == s.n || (s.margine != kSenzaLimite && s.prossima > s.margine)) {
                if (s.prossima < s.n) s.completo = false;
                finePasso();
                continue;
            }
            const int k = scelta(s, s.prossima++);
            Passo figlio;
            figlio.mossa = s.mosse[static_cast<std::size_t>(k)];
            figlio.margine =
                s.margine == kSenzaLimite ? kSenzaLimite : static_cast<std::uint8_t>(s.margine - k);
            esegui(figlio);
            if (inGioco == 0) {
                pila.push_back(figlio);
                vinta();
                break;
            }
            // The table holds positions just after a deal: a drop leads within its own pass to
            // a deal soon, and so to a position that it holds.
            const bool distribuito = figlio.mossa >= kDistribuisci;
            if (!genera(figlio) ||
                (distribuito && (ultimoGiroPerso() || finalePerso() || cerca()))) {
                annulla(figlio);
                continue;
            }
            figlio.inizio = passi;
            pila.push_back(figlio);
        }
        return verdetto;
    }

    // Every move of the top position was tried: it is lost if all were searched in full.
    void finePasso() {
        Passo& s = pila.back();
        if (s.completo && s.mossa >= kDistribuisci)
            tabella.metti(stampa(), chiave(), passi - s.inizio);
        if (pila.size() > 1) {
            const Passo fatto = s;
            pila.pop_back();
            annulla(fatto);
            if (!fatto.completo) pila.back().completo = false;
            return;
        }
        if (s.completo) {
            verdetto = Verdetto::Persa;
            pila.clear();
            return;
        }
        // The next round, from the start.
        s.margine =
            s.margine + 1 >= kSondaggi ? kSenzaLimite : static_cast<std::uint8_t>(s.margine + 1);
        s.prossima = 0;
        s.completo = true;
    }

    void vinta() {
        verdetto = Verdetto::Vinta;
        linea.clear();
        for (std::size_t i = 1; i < pila.size(); ++i) {
            const Mossa m = pila[i].mossa;
            linea.push_back(m == kDistribuisci ? regole::Azione::distribuzione()
                            : m == kRidistribuisci
                                ? regole::Azione::ridistribuzione()
                                : regole::Azione::spostamento(m / kPile, m % kPile));
        }
        pila.clear();
    }
};

Risolutore::Risolutore(std::size_t voci) : r_(std::make_unique<Ricerca>(voci)) {}
Risolutore::~Risolutore() = default;

void Risolutore::inizia(const Posizione& p) {
    r_->inizia(p);
}

Risolutore::Verdetto Risolutore::prosegui(std::uint64_t passi) {
    return r_->prosegui(passi);
}

Risolutore::Verdetto Risolutore::verdetto() const {
    return r_->verdetto;
}

const std::vector<regole::Azione>& Risolutore::linea() const {
    return r_->linea;
}

std::optional<regole::Azione> Risolutore::primaAzione() const {
    if (r_->verdetto != Verdetto::Vinta || r_->linea.empty()) return std::nullopt;
    return r_->linea.front();
}

std::uint64_t Risolutore::passi() const {
    return r_->passi;
}

void Risolutore::dimentica() {
    r_->tabella.svuota();
}

std::size_t Risolutore::voci() const {
    return r_->tabella.voci();
}

Risolutore::Risposta Risolutore::risolvi(const Posizione& p, const Limiti& limiti) {
    using Orologio = std::chrono::steady_clock;
    const auto t0 = Orologio::now();
    inizia(p);
    // Slices short enough that the clock and the stop flag are read often (well under a
    // millisecond each).
    constexpr std::uint64_t kFetta = 2048;
    while (r_->verdetto == Verdetto::Ignoto && r_->passi < limiti.passi) {
        if (limiti.ferma && limiti.ferma->load(std::memory_order_relaxed)) break;
        if (std::chrono::duration<double>(Orologio::now() - t0).count() >= limiti.secondi) break;
        prosegui(std::min(kFetta, limiti.passi - r_->passi));
    }
    Risposta out;
    out.verdetto = r_->verdetto;
    out.linea = r_->linea;
    out.passi = r_->passi;
    out.secondi = std::chrono::duration<double>(Orologio::now() - t0).count();
    return out;
}

}  // namespace mz
