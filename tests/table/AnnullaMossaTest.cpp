// Undo, with its option on: every action taken back leaves the table exactly as it was before it,
// down to the table as it opened, and a deal undone and made again deals the same cards.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "app/runner/Invarianti.h"
#include "table/AnnullaMossa.h"
#include "table/Istantanea.h"
#include "table/LampeggiaScala.h"

namespace mz::test {
namespace {

class AnnullaMossaTest : public TavoloFixture {
  protected:
    std::vector<std::string> guasti;
    // Whether the table is a game's own, whose cards are all accounted for (not one laid out by
    // hand), so that its invariants hold on every frame.
    bool controlla = false;

    void SetUp() override { store.write("Annulla", 1); }

    // Kept from the table's opening: the control goes once a game is won.
    AnnullaMossa* controllo = nullptr;
    AnnullaMossa* annulla() {
        if (GameObject* o = trova("AnnullaMossa")) controllo = o->get<AnnullaMossa>();
        return controllo;
    }

    // One frame, with the table's invariants checked after it (also while cards glide back).
    void passoControllato() {
        passo();
        Tavolo t(*e);
        if (controlla && t.completo()) controllaTavolo(t, *e, guasti);
    }
    bool quieto() {
        Tavolo t(*e);
        return t.completo() && inQuiete(t, *e) && !(annulla() && annulla()->inCorso());
    }
    void aspettaQuiete() {
        for (int f = 0; f < 2000 && !quieto(); ++f) passoControllato();
        ASSERT_TRUE(quieto());
    }
    void premi(GameObject* ui) {
        const Vec3 p = ui->position();
        e->pointerPressed({p.x, p.y});
        passoControllato();
        e->pointerReleased({p.x, p.y});
        passoControllato();
    }
    void indietro() { premi(trova("AnnullaMossa")); }

    // Everything the table keeps between two actions, read straight off the scene: each pile's
    // cards with how they are drawn, pressed and placed, the cards taken away, the deck and its
    // backs, the ball, the indicators, the redeal control and the panels.
    std::string fotografa() const {
        std::ostringstream o;
        auto sprite = [](const GameObject* x) {
            const Sprite* s = x ? x->get<Sprite>() : nullptr;
            if (!s) return std::string("-");
            std::ostringstream t;
            t << (s->enabled ? "on" : "off") << "/" << s->layer << "/" << s->order << "/"
              << s->color.a;
            return t.str();
        };
        for (int p = 0; p < 4; ++p) {
            o << "pile " << p << ":";
            for (int i = 0; i < pila(p)->childCount(); ++i) {
                const GameObject* c = pila(p)->child(i);
                const Carta* k = c->get<Carta>();
                const Vec3 q = c->position(), r = k->posizione, s = c->localScale();
                o << " [" << c->name() << " " << sprite(c) << " " << sprite(c->child(0)) << " "
                  << c->get<BoxCollider>()->enabled << " v" << k->valore << " m" << k->mazzetto
                  << " r" << k->riposiziona << " i" << k->inizio << " e" << k->enabled << " at "
                  << q.x << "," << q.y << "," << q.z << " rest " << r.x << "," << r.y << "," << r.z
                  << " scale " << s.x << "," << s.y << " rot " << c->rotation().w << "]";
            }
            o << "\n";
        }
        std::vector<std::string> tolte;
        GameObject* cestino = gestore().cestino;
        for (int i = 0; i < cestino->childCount(); ++i)
            tolte.push_back(cestino->child(i)->name() +
                            (cestino->child(i)->activeSelf() ? "+" : "-"));
        std::sort(tolte.begin(), tolte.end());
        o << "taken away:";
        for (const auto& t : tolte) o << " " << t;
        const Mazzo& m = mazzo();
        o << "\ndeck n " << m.n << " ended " << m.finedistribuzione << " press "
          << m.object().get<BoxCollider>()->enabled << ":";
        for (int i = 0; i < m.n; ++i) o << " " << m.carte[static_cast<size_t>(i)]->name();
        const std::function<void(const GameObject&)> dorsi = [&](const GameObject& x) {
            o << " " << sprite(&x);
            for (int i = 0; i < x.childCount(); ++i) dorsi(*x.child(i));
        };
        o << "\nbacks:";
        dorsi(m.object());
        GameObject* palla = trova("Palla");
        o << "\nball " << (palla != nullptr);
        if (palla) o << " " << palla->child(0)->get<UiText>()->text;
        o << "\nindicators";
        for (int p = 0; p < 4; ++p) o << " " << indicatore(p);
        const Riavvolgi& r = riavvolgi();
        o << "\nredeal " << r.giri << " " << r.Giri->picture.name << " first " << r.fineprimogiro
          << " press " << r.object().get<BoxCollider>()->enabled << " pulse " << r.anima
          << " vanish " << r.elimina << "\nlost " << gestore().perso->activeSelf() << " won "
          << gestore().vittoria->activeSelf() << " input " << gestore().comandi << "\n";
        return o.str();
    }
    // The scene as the model sees it, the deck in the order it will deal.
    std::string modello() const { return Istantanea::leggi(gestore()).posizione().testo(); }

    // The actions a player at rest could take now: drags onto equal tops, the deck, the redeal.
    struct Azione {
        int tipo;  // 0 drag, 1 deck, 2 redeal
        int da, a;
    };
    std::vector<Azione> azioni() const {
        std::vector<Azione> v;
        for (int da = 1; da < 4; ++da)
            for (int a = 0; a < da; ++a) {
                GameObject *x = pila(da)->lastChild(), *y = pila(a)->lastChild();
                if (x && y && x->get<Carta>()->valore == y->get<Carta>()->valore)
                    v.push_back({0, da, a});
            }
        if (mazzo().n > 0 && mazzo().object().get<BoxCollider>()->enabled) v.push_back({1, 0, 0});
        if (riavvolgi().object().get<BoxCollider>()->enabled) v.push_back({2, 0, 0});
        return v;
    }
    void fai(const Azione& a) {
        if (a.tipo == 0) {
            trascina(pila(a.da)->lastChild(), Carta::ancore()[static_cast<size_t>(a.a)]);
        } else {
            tocca((a.tipo == 1 ? trova("Mazzo") : trova("Riavvolgi"))->position());
        }
        passoControllato();
    }
};

TEST_F(AnnullaMossaTest, RandomGamesGoBackStepByStepToTheirOpeningAndPlayTheSameAgain) {
    int deals = 0, redeals = 0, fours = 0;
    for (std::uint32_t seme = 1; seme <= 12; ++seme) {
        const std::int32_t giri = std::array<std::int32_t, 3>{2, 4, 6}[seme % 3];
        apri(giri, seme);
        controlla = true;
        dt = 1.0f / 30;
        aspettaQuiete();
        std::mt19937 caso(seme);
        std::vector<std::string> prima, modelli;
        std::vector<Azione> fatte;
        for (int n = 0; n < 60 && !gestore().vittoria->activeSelf(); ++n) {
            const auto possibili = azioni();
            if (possibili.empty()) break;
            prima.push_back(fotografa());
            modelli.push_back(modello());
            // Mostly a move when there is one, as a player would, so that fours are made too.
            const bool mossa = possibili.front().tipo == 0 && caso() % 4 != 0;
            const std::size_t quante = mossa ? 1 : possibili.size();
            const Azione a = possibili[caso() % quante];
            deals += a.tipo == 1;
            redeals += a.tipo == 2;
            fai(a);
            fatte.push_back(a);
            aspettaQuiete();
        }
        if (gestore().vittoria->activeSelf()) {
            // A won game is not taken back: its control is gone.
            EXPECT_EQ(trova("AnnullaMossa"), nullptr);
            continue;
        }
        fours += gestore().cestino->childCount() / 4;
        const std::string fine = fotografa();
        ASSERT_EQ(annulla()->annullabili(), static_cast<int>(fatte.size())) << "seed " << seme;
        for (int k = static_cast<int>(prima.size()) - 1; k >= 0; --k) {
            indietro();
            aspettaQuiete();
            ASSERT_EQ(fotografa(), prima[static_cast<size_t>(k)]) << "seed " << seme << ", back "
                                                                  << "before action " << k;
            ASSERT_EQ(modello(), modelli[static_cast<size_t>(k)]) << "seed " << seme;
        }
        EXPECT_EQ(annulla()->annullabili(), 0);
        EXPECT_FALSE(trova("AnnullaMossa")->get<UiButton>()->enabled);
        // The same actions again bring the same cards out of the deck, down to the same end.
        for (const Azione& a : fatte) {
            fai(a);
            aspettaQuiete();
        }
        EXPECT_EQ(fotografa(), fine) << "seed " << seme;
    }
    EXPECT_TRUE(guasti.empty()) << guasti.front();
    // The games went through what undo has to take back.
    EXPECT_GT(deals, 50);
    EXPECT_GT(redeals, 5);
    EXPECT_GT(fours, 3);
}

TEST_F(AnnullaMossaTest, AFourTakenAwayFadesBackIn) {
    apriVuoto();
    mettiPila(0, {"3B", "7B", "7C", "7D"});
    mettiPila(1, {"2S", "7S"});
    passo();
    gestore().startSequence("aggiornauguali");
    aspettaQuiete();
    const std::string prima = fotografa();
    trascina(pila(1)->lastChild(), Carta::ancore()[0]);
    aspettaQuiete();
    ASSERT_EQ(carteDi(0), (std::vector<std::string>{"3B"}));
    ASSERT_EQ(gestore().cestino->childCount(), 4);

    indietro();
    // Halfway through, the four are back on their pile, not yet quite there.
    passa(AnnullaMossa::kDurata / 2);
    ASSERT_EQ(carteDi(0), (std::vector<std::string>{"3B", "7B", "7C", "7D"}));
    const float a = pila(0)->lastChild()->get<Sprite>()->color.a;
    EXPECT_GT(a, 0.1f);
    EXPECT_LT(a, 0.9f);
    EXPECT_FALSE(gestore().comandi);
    aspettaQuiete();
    EXPECT_EQ(fotografa(), prima);
    EXPECT_TRUE(guasti.empty()) << guasti.front();
}

TEST_F(AnnullaMossaTest, ADefeatIsTakenBackAndAWinIsNot) {
    apriVuoto(2);
    riavvolgi().giri = 0;
    mettiPila(0, {"3B"});
    mettiPila(1, {"4B"});
    riempiMazzo({"5B", "6B", "7B", "8B"});
    passo();
    aspettaQuiete();
    const std::string prima = fotografa();
    tocca(trova("Mazzo")->position());
    aspettaQuiete();
    ASSERT_TRUE(gestore().perso->activeSelf());
    ASSERT_EQ(suonati("musicaperso"), 1);
    ASSERT_FALSE(trova("MusicaGioco(Clone)")->get<AudioSource>()->isPlaying());

    indietro();
    aspettaQuiete();
    EXPECT_EQ(fotografa(), prima);
    EXPECT_FALSE(gestore().decisa());
    EXPECT_FALSE(trova("musicaperso")->get<AudioSource>()->isPlaying());
    EXPECT_TRUE(trova("MusicaGioco(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_FALSE(gestore().riprova->get<Lampeggia>()->enabled);
    EXPECT_EQ(gestore().riprova->localScale(), (Vec3{1, 1, 1}));
    // Played again, the same deal loses again.
    tocca(trova("Mazzo")->position());
    aspettaQuiete();
    EXPECT_TRUE(gestore().perso->activeSelf());

    // A win has been counted: nothing takes it back.
    apriVuoto(2);
    mettiPila(0, {"9B", "9C", "9D"});
    mettiPila(1, {"9S"});
    mazzo().n = 0;
    passo();
    aspettaQuiete();
    trascina(pila(1)->lastChild(), Carta::ancore()[0]);
    aspettaQuiete();
    ASSERT_TRUE(gestore().vittoria->activeSelf());
    AnnullaMossa* a = annulla();
    passo();
    EXPECT_EQ(trova("AnnullaMossa"), nullptr);
    const std::string vinta = fotografa();
    a->Annulla();
    passa(1);
    EXPECT_EQ(fotografa(), vinta);
}

TEST_F(AnnullaMossaTest, NothingIsTakenBackWhileTheTableMoves) {
    apri();
    aspettaQuiete();
    tocca(trova("Mazzo")->position());
    // The deal is under way: a press does nothing now, and nothing later.
    indietro();
    EXPECT_FALSE(annulla()->inCorso());
    aspettaQuiete();
    EXPECT_EQ(pila(0)->childCount(), 2);
    EXPECT_EQ(annulla()->annullabili(), 1);
    // At rest it is taken back.
    indietro();
    aspettaQuiete();
    EXPECT_EQ(pila(0)->childCount(), 1);
}

TEST_F(AnnullaMossaTest, TheKeysReachTheControl) {
    apri();
    aspettaQuiete();
    tocca(trova("Mazzo")->position());
    aspettaQuiete();
    e->keyPressed(Key::U);
    passo();
    aspettaQuiete();
    EXPECT_EQ(pila(0)->childCount(), 1);
    EXPECT_EQ(mazzo().n, 36);
}

TEST_F(AnnullaMossaTest, WithTheOptionOffThereIsNoControl) {
    for (int valore : {0, 2}) {
        store.write("Annulla", valore);
        apri();
        EXPECT_EQ(trova("AnnullaMossa"), nullptr) << valore;
    }
}

}  // namespace
}  // namespace mz::test
