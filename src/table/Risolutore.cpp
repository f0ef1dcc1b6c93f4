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

std::uint64_t mescola(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t log2(std::uint64_t x) {
    std::uint64_t n = 0;
    while (x > 1) x >>= 1, ++n;
    return n;
}

// The positions known to be lost, in buckets of four; a new one takes the place of the one that
// took least work to refute (its work is kept as a logarithm in the spare bits of its key). Only
// losses are kept: a win ends the search. Every entry is a proved fact, so losing one costs only
// the work of proving it again.
class Tabella {
  public:
    explicit Tabella(std::size_t voci) {
        std::size_t n = 1024;
        while (n <= voci / 2) n *= 2;
        voci_.assign(n, Chiave{{0, 0, 0}});
        secchi_ = n / kSecchio - 1;
    }
    std::size_t voci() const { return voci_.size(); }
    void svuota() { std::fill(voci_.begin(), voci_.end(), Chiave{{0, 0, 0}}); }

    bool cerca(const Chiave& k) const {
        const Chiave* s = secchio(k);
        for (int i = 0; i < kSecchio; ++i)
            if (s[i].w[0] == k.w[0] && s[i].w[1] == k.w[1] && (s[i].w[2] & kSoloChiave) == k.w[2])
                return true;
        return false;
    }
    void metti(const Chiave& k, std::uint64_t lavoro) {
        Chiave* s = secchio(k);
        int via = 0;
        std::uint64_t minimo = ~std::uint64_t{0};
        for (int i = 0; i < kSecchio; ++i) {
            if (!(s[i].w[2] & kOccupata)) {
                via = i;
                break;
            }
            const std::uint64_t l = s[i].w[2] >> kBitLavoro & 0x3f;
            if (l < minimo) minimo = l, via = i;
        }
        s[via] = k;
        s[via].w[2] |= std::min<std::uint64_t>(log2(lavoro + 1), 0x3f) << kBitLavoro;
    }

  private:
    static constexpr int kSecchio = 4;
    std::size_t indice(const Chiave& k) const {
        return (mescola(k.w[0] ^ mescola(k.w[1] ^ mescola(k.w[2]))) & secchi_) * kSecchio;
    }
    const Chiave* secchio(const Chiave& k) const { return &voci_[indice(k)]; }
    Chiave* secchio(const Chiave& k) { return &voci_[indice(k)]; }

    std::vector<Chiave> voci_;
    std::size_t secchi_ = 0;
};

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
    int inGioco = 0;  // cards on the piles and in the deck
    // The piles as each gather found them, to take it back.
    std::array<std::array<Valori, kPile>, kLivelli> foto{}, fotoCorsa{};
    std::array<std::array<int, kPile>, kLivelli> fotoAltezza{};
    // In the last pass: the home of each value and the last index of its cards in the deck.
    std::array<std::uint8_t, kValori + 1> casa{};
    std::array<int, kValori + 1> ultimo{};

    void metti(int p, std::uint8_t v) {
        const int h = altezza[p];
        carte[p][h] = v;
        corsa[p][h] =
            static_cast<std::uint8_t>(h > 0 && carte[p][h - 1] == v ? corsa[p][h - 1] + 1 : 1);
        altezza[p] = h + 1;
    }
    // Lays v on pile p; true if that made a four, which is then gone.
    bool posa(int p, std::uint8_t v) {
        metti(p, v);
        if (corsa[p][altezza[p] - 1] < regole::kQuattro) return false;
        altezza[p] -= regole::kQuattro;
        inGioco -= regole::kQuattro;
        return true;
    }
    // Takes back a posa of v on p.
    void togli(int p, std::uint8_t v, bool quattro) {
        if (!quattro) {
            --altezza[p];
            return;
        }
        // The four was three v on top and the v laid. A run of four never stays on a pile, so
        // the card under the three has another value, and their runs are 1, 2 and 3 again.
        for (int i = 0; i < regole::kQuattro - 1; ++i) metti(p, v);
        inGioco += regole::kQuattro;
    }
    std::uint8_t cima(int p) const { return carte[p][altezza[p] - 1]; }

    void esegui(Passo& s) {
        s.tolti = 0;
        if (s.mossa < kDistribuisci) {
            const int da = s.mossa / kPile, a = s.mossa % kPile;
            s.valore = cima(da);
            --altezza[da];
            if (posa(a, s.valore)) s.tolti = 1;
            return;
        }
        if (s.mossa == kRidistribuisci) {
            // The gather: pile 0 from the bottom up, then piles 1, 2 and 3.
            foto[livello] = carte;
            fotoCorsa[livello] = corsa;
            fotoAltezza[livello] = altezza;
            ++livello;
            int n = 0;
            for (int p = 0; p < kPile; ++p) {
                for (int i = 0; i < altezza[p]; ++i) mazzo[livello][n++] = carte[p][i];
                altezza[p] = 0;
            }
            lunghezza[livello] = n;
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
            prossima = lunghezza[livello];
            ++giri;
        }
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
    // With no redeal left, a card leaves the table only in a four, and moves only leftwards
    // onto a card of its value. So a value reaches a pile only if it lies there now or the deal
    // will bring it there: the leftmost such pile is its home, its four can form nowhere else,
    // and its cards that lie at home (natives there) leave that pile only in the four. It
    // follows, for each pile:
    // - Two native runs of one value with a native run of another value between them can never
    //   go: the middle run cannot close while covered, nor the upper one without the lower.
    // - When the deal brings a native card of a value whose run lies under other native runs,
    //   those must have closed before (or the case above arises), so every card of theirs must
    //   have been dealt by then.
    // A position that breaks either is lost. The homes do not change during the pass (a drop
    // lays a card on one of its value, which is at home or right of it; a four takes its whole
    // value away), nor does the last deck index of a value, so both are worked out when the pass
    // begins.
    void preparaUltimoGiro() {
        casa.fill(kPile);
        ultimo.fill(-1);
        for (int p = kPile - 1; p >= 0; --p)
            for (int i = 0; i < altezza[p]; ++i) casa[carte[p][i]] = static_cast<std::uint8_t>(p);
        const Valori& d = mazzo[livello];
        for (int i = prossima; i < lunghezza[livello]; ++i) {
            ultimo[d[i]] = i;
            casa[d[i]] = std::min(casa[d[i]], static_cast<std::uint8_t>(i % kPile));
        }
    }

    // The test above. A drop never makes it fail where it held: the card dropped is no native
    // of the pile it leaves, joins the top run where it lands, and a four it makes takes a
    // closed run off the top of a home pile's natives, which the test would have let go anyway.
    // So it is run after deals only.
    bool ultimoGiroPerso() const {
        if (giri > 0) return false;
        const Valori& d = mazzo[livello];
        const int fine = lunghezza[livello];
        for (int h = 0; h < kPile; ++h) {
            std::array<std::uint8_t, kValori + 1> runs{};  // the native runs, bottom to top
            int n = 0;
            std::array<std::uint8_t, kValori + 1> stato{};  // 0 not seen, 1 on the pile, 2 closed
            for (int i = 0; i < altezza[h]; ++i) {
                const std::uint8_t v = carte[h][i];
                if (casa[v] != h || (n > 0 && runs[n - 1] == v)) continue;
                if (stato[v]) return true;
                stato[v] = 1;
                runs[n++] = v;
            }
            int i = prossima + (h - prossima % kPile + kPile) % kPile;
            for (; i < fine; i += kPile) {
                const std::uint8_t v = d[i];
                if (casa[v] != h || (n > 0 && runs[n - 1] == v)) continue;
                if (stato[v] == 2) return true;
                if (stato[v] == 0) {
                    stato[v] = 1;
                    runs[n++] = v;
                    continue;
                }
                while (runs[n - 1] != v) {
                    const std::uint8_t w = runs[--n];
                    if (ultimo[w] > i) return true;
                    stato[w] = 2;
                }
            }
        }
        return false;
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

    // The search runs in rounds over the same tree. Round r follows the moves in their order
    // and allows departures from it, the k-th move of a position costing k, up to r along any
    // line; the last round has no limit and so decides. A winnable deal nearly always has a
    // winning line a few departures from the order, which the early rounds find in a few
    // hundred steps where a plain depth-first search could first spend minutes on the later
    // passes of a hopeless start. A position goes into the table only when every move from it
    // was searched to its end, in whatever round.
    static constexpr std::uint8_t kSenzaLimite = 255;
    static constexpr std::uint8_t kSondaggi = 6;

    void carica(const Posizione& p) {
        livello = 0;
        prossima = 0;
        giri = p.giri;
        inGioco = 0;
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
        } else if (!genera(radice) || ultimoGiroPerso() || tabella.cerca(chiave())) {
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
            const int k = s.prossima++;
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
                (distribuito && (ultimoGiroPerso() || tabella.cerca(chiave())))) {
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
        if (s.completo && s.mossa >= kDistribuisci) tabella.metti(chiave(), passi - s.inizio);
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
