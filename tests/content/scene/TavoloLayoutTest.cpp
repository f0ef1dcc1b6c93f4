#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "table/TavoloFixture.h"

namespace mz::test {
namespace {

// A rectangle on screen, in pixels (origin bottom left).
struct Riquadro {
    std::string nome;
    Vec2 lo, hi;
};

bool sovrapposti(const Riquadro& a, const Riquadro& b) {
    // Touching edges are fine; only a real overlap counts.
    return a.lo.x < b.hi.x - 0.5f && b.lo.x < a.hi.x - 0.5f && a.lo.y < b.hi.y - 0.5f &&
           b.lo.y < a.hi.y - 0.5f;
}
bool dentro(const Riquadro& in, const Riquadro& out) {
    return in.lo.x >= out.lo.x - 0.5f && in.lo.y >= out.lo.y - 0.5f && in.hi.x <= out.hi.x + 0.5f &&
           in.hi.y <= out.hi.y + 0.5f;
}
std::ostream& operator<<(std::ostream& os, const Riquadro& r) {
    return os << r.nome << " [" << r.lo.x << "," << r.lo.y << " - " << r.hi.x << "," << r.hi.y
              << "]";
}

struct Dimensione {
    int w, h;
};

// The table scene "Gioco" as it opens, at one screen size: its furniture measured on screen.
class TavoloLayoutTest : public TavoloFixture, public ::testing::WithParamInterface<Dimensione> {
  protected:
    // The redeal button swells to 1.2 times its size while it is offered, the retry button by
    // about 0.16 while it blinks: both are measured at their largest.
    static constexpr float kPulsaRiavvolgi = 1.2f;
    static constexpr float kPulsaRiprova = 1.17f;

    void SetUp() override {
        nuovoMotore();
        e->setScreenSize(GetParam().w, GetParam().h);
        registraPerProva(*e);
        GameObject* d = e->create("Difficoltà");
        d->add<Difficoltà>()->giri = 4;
        e->keepAcrossLoads(d);
        e->loadSceneNow("Gioco");
    }

    // Found as the game finds it, or among the scene's roots when it waits inactive.
    GameObject* cerca(const std::string& nome) {
        GameObject* o = e->find(nome);
        for (const auto& r : e->roots())
            if (!o && r->name() == nome) o = r.get();
        EXPECT_NE(o, nullptr) << nome;
        return o;
    }

    Riquadro schermo() const {
        return {"schermo", {0, 0}, {float(e->screenWidth()), float(e->screenHeight())}};
    }

    // A world rectangle of the table plane, centred at `c` with half-extents `m`, on screen.
    Riquadro proietta(const std::string& nome, Vec3 c, Vec2 m) const {
        const Vec3 a = e->camera().worldToScreen(c - Vec3(m, 0));
        const Vec3 b = e->camera().worldToScreen(c + Vec3(m, 0));
        return {nome, {a.x, a.y}, {b.x, b.y}};
    }
    // A world sprite (unturned), grown by `k` about `centro`, as a pulse grows it with its parent.
    Riquadro sprite(const GameObject& o, float k = 1, Vec3 centro = {}) const {
        const Sprite* s = o.get<Sprite>();
        EXPECT_NE(s, nullptr) << o.name();
        const Vec3 scala = glm::abs(o.lossyScale());
        const Vec3 p = centro + (o.position() - centro) * k;
        return proietta(o.name(), p, Vec2{s->size.x * scala.x, s->size.y * scala.y} * (k / 2));
    }
    // Every sprite of an object and its children, as one rectangle.
    Riquadro albero(const GameObject& o) const {
        Riquadro r = sprite(o);
        for (int i = 0; i < o.childCount(); ++i) {
            const Riquadro c = albero(*o.child(i));
            r.lo = glm::min(r.lo, c.lo);
            r.hi = glm::max(r.hi, c.hi);
        }
        return r;
    }
    // A user-interface element: its button, image or text box, scale included.
    static Riquadro ui(const GameObject& o, float k = 1) {
        Vec2 misura{0, 0};
        if (const auto* b = o.get<UiButton>())
            misura = b->size;
        else if (const auto* i = o.get<UiImage>())
            misura = i->size;
        else if (const auto* t = o.get<UiText>())
            misura = t->size;
        const Vec3 s = glm::abs(o.lossyScale());
        const Vec2 m = Vec2{misura.x * s.x, misura.y * s.y} * (k / 2);
        const Vec2 c{o.position().x, o.position().y};
        return {o.name(), c - m, c + m};
    }
    // A pile as the card lying at its anchor.
    Riquadro pila(int i) const {
        const Vec2 carta{2.2f * 0.53f, 3.5f * 0.52f};
        return proietta("Mazzetto" + std::to_string(i + 1), Carta::ancore()[i], carta / 2.0f);
    }

    Riquadro riavvolgi() { return sprite(*cerca("Riavvolgi"), kPulsaRiavvolgi, centroRiav()); }
    Riquadro giri() { return sprite(*cerca("Giri"), kPulsaRiavvolgi, centroRiav()); }
    Vec3 centroRiav() { return cerca("Riavvolgi")->position(); }
    std::vector<Riquadro> uguali() {
        std::vector<Riquadro> out;
        for (int i = 1; i <= 4; ++i) out.push_back(sprite(*cerca("Uguali" + std::to_string(i))));
        return out;
    }

    // Everything that shows while a game is played.
    std::vector<Riquadro> arredo() {
        std::vector<Riquadro> r = {ui(*cerca("Menu")),
                                   ui(*cerca("Riprova"), kPulsaRiprova),
                                   ui(*cerca("Orario")),
                                   ui(*cerca("Palla")),
                                   albero(*cerca("Mazzo")),
                                   riavvolgi(),
                                   giri()};
        for (const Riquadro& u : uguali()) r.push_back(u);
        for (int i = 0; i < 4; ++i) r.push_back(pila(i));
        return r;
    }
};

TEST_P(TavoloLayoutTest, EverythingIsOnScreenAndNothingOverlaps) {
    const std::vector<Riquadro> r = arredo();
    for (const Riquadro& a : r) EXPECT_TRUE(dentro(a, schermo())) << a << " is not all on screen";
    for (size_t i = 0; i < r.size(); ++i)
        for (size_t j = i + 1; j < r.size(); ++j)
            EXPECT_FALSE(sovrapposti(r[i], r[j])) << r[i] << " overlaps " << r[j];
    // The clock's text and the ball's count stay within their boxes.
    EXPECT_TRUE(dentro(ui(*cerca("Numero")), ui(*cerca("Palla"))));
}

TEST_P(TavoloLayoutTest, TheBallAndTheRedealButtonKeepOutOfTheDealtCardsWay) {
    // A dealt back flies in a straight line from the deck to its pile's anchor.
    const Vec3 da = cerca("Mazzo")->position();
    const Vec2 mezzaCarta = Vec2{2.2f * 0.53f, 3.5f * 0.52f} / 2.0f;
    const Riquadro palla = ui(*cerca("Palla")), riav = riavvolgi();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k <= 40; ++k) {
            const float t = k / 40.0f;
            const Riquadro volo = proietta("carta in volo verso Mazzetto" + std::to_string(i + 1),
                                           da + (Carta::ancore()[i] - da) * t, mezzaCarta);
            EXPECT_FALSE(sovrapposti(palla, volo)) << volo << " at " << t << " meets " << palla;
            EXPECT_FALSE(sovrapposti(riav, volo)) << volo << " at " << t << " meets " << riav;
        }
}

TEST_P(TavoloLayoutTest, TheEndPanelsCoverOrAvoidWhatStillShowsAndLeaveTheButtonsFree) {
    const Riquadro menu = ui(*cerca("Menu")), riprova = ui(*cerca("Riprova"), kPulsaRiprova);
    // After the last deal these still show on the table: the indicators and the redeal button
    // with its counter. Each must lie wholly under a panel or clear of it.
    std::vector<Riquadro> restano = uguali();
    restano.push_back(riavvolgi());
    restano.push_back(giri());
    auto coprioevita = [&](const Riquadro& sopra, const std::vector<Riquadro>& cosa) {
        std::ostringstream f;
        for (const Riquadro& c : cosa)
            if (sovrapposti(sopra, c) && !dentro(c, sopra)) f << c << " peeks out of " << sopra;
        return f.str();
    };

    GameObject* perso = cerca("Perso");
    perso->setActive(true);
    const Riquadro pannelloPerso = ui(*perso);
    EXPECT_TRUE(dentro(pannelloPerso, schermo())) << pannelloPerso;
    EXPECT_EQ(coprioevita(pannelloPerso, restano), "");
    // Cards can still be moved after a defeat.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(sovrapposti(pannelloPerso, pila(i))) << pila(i);
    EXPECT_FALSE(sovrapposti(pannelloPerso, menu));
    EXPECT_FALSE(sovrapposti(pannelloPerso, riprova));
    EXPECT_TRUE(dentro(ui(*cerca("Motivo")), pannelloPerso));
    perso->setActive(false);

    GameObject* vittoria = cerca("Vittoria");
    vittoria->setActive(true);
    GameObject* banner = cerca("BannerVittoria");
    EXPECT_GT(banner->position().y, e->screenHeight() / 2.0f) << "the banner starts above";
    EXPECT_TRUE(dentro(ui(*banner), schermo())) << ui(*banner) << " where it starts";
    // Where it comes to rest.
    banner->setPosition({e->screenWidth() / 2.0f, e->screenHeight() / 2.0f, 0});
    const Riquadro pannello = ui(*vittoria), fascia = ui(*banner);
    for (const Riquadro& r : {pannello, fascia}) {
        EXPECT_TRUE(dentro(r, schermo())) << r;
        EXPECT_FALSE(sovrapposti(r, menu)) << r;
        EXPECT_FALSE(sovrapposti(r, riprova)) << r;
    }
    EXPECT_FALSE(sovrapposti(pannello, fascia)) << pannello << " under " << fascia;
    // The banner's picture is see-through round its band and tails: only the solid middle of
    // the band hides what lies under it.
    const Vec2 c = (fascia.lo + fascia.hi) / 2.0f, m = fascia.hi - fascia.lo;
    const Riquadro pieno{"fascia piena",
                         {c.x - 0.38f * m.x, c.y - 0.14f * m.y},
                         {c.x + 0.38f * m.x, c.y + 0.38f * m.y}};
    for (const Riquadro& r : restano)
        EXPECT_TRUE(!sovrapposti(fascia, r) || dentro(r, pieno)) << r << " peeks out of " << fascia;
    EXPECT_EQ(coprioevita(pannello, restano), "");
    EXPECT_TRUE(dentro(ui(*cerca("Complimenti")), pannello));
    GameObject* didascalia = banner->child(0);
    ASSERT_NE(didascalia, nullptr);
    ASSERT_NE(didascalia->get<UiText>(), nullptr);
    EXPECT_FALSE(didascalia->get<UiText>()->text.empty());
    EXPECT_TRUE(dentro(ui(*didascalia), fascia));
}

TEST_P(TavoloLayoutTest, TheFurnitureKeepsItsSizeBesideTheCards) {
    // However the screen is shaped, a button is as big next to a card as on the reference phone.
    const float carta = pila(0).hi.x - pila(0).lo.x;
    const Riquadro menu = ui(*cerca("Menu")), palla = ui(*cerca("Palla"));
    EXPECT_NEAR((menu.hi.x - menu.lo.x) / carta, 1.11f, 0.03f);
    EXPECT_NEAR((palla.hi.x - palla.lo.x) / carta, 0.6f, 0.03f);
    EXPECT_NEAR(cerca("Orario")->get<UiText>()->fontSize / carta, 0.326f, 0.01f);
    // And the cloth covers everything the camera shows.
    const Riquadro panno = sprite(*cerca("Tappeto"));
    EXPECT_TRUE(dentro(schermo(), panno)) << panno;
}

TEST_P(TavoloLayoutTest, TheDealNumberCoversNothingAndNothingMovesOverIt) {
    const Riquadro parola = ui(*cerca("EtichettaPartita")), cifre = ui(*cerca("NumeroPartita"));
    EXPECT_FALSE(sovrapposti(parola, cifre)) << parola << " meets " << cifre;
    std::vector<Riquadro> altro = arredo();
    // The redeal button swells to twice its size as it goes, its counter with it.
    altro.push_back(sprite(*cerca("Riavvolgi"), 2, centroRiav()));
    altro.push_back(sprite(*cerca("Giri"), 2, centroRiav()));
    GameObject* vittoria = cerca("Vittoria");
    vittoria->setActive(true);
    altro.push_back(ui(*cerca("Perso")));
    altro.push_back(ui(*vittoria));
    GameObject* banner = cerca("BannerVittoria");
    altro.push_back(ui(*banner));
    banner->setPosition({e->screenWidth() / 2.0f, e->screenHeight() / 2.0f, 0});
    altro.push_back(ui(*banner));
    const Vec3 da = cerca("Mazzo")->position();
    const Vec2 mezzaCarta = Vec2{2.2f * 0.53f, 3.5f * 0.52f} / 2.0f;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k <= 10; ++k)
            altro.push_back(proietta("carta in volo verso Mazzetto" + std::to_string(i + 1),
                                     da + (Carta::ancore()[i] - da) * (k / 10.0f), mezzaCarta));
    for (const Riquadro& numero : {parola, cifre}) {
        EXPECT_TRUE(dentro(numero, schermo())) << numero;
        for (const Riquadro& a : altro)
            EXPECT_FALSE(sovrapposti(numero, a)) << numero << " meets " << a;
        // Small beside the clock, and see-through.
        const auto* testo = cerca(numero.nome)->get<UiText>();
        EXPECT_LT(testo->fontSize, cerca("Orario")->get<UiText>()->fontSize * 0.75f);
        EXPECT_LT(testo->color.a, 0.8f);
    }
}

INSTANTIATE_TEST_SUITE_P(Schermi, TavoloLayoutTest,
                         ::testing::Values(Dimensione{360, 640}, Dimensione{540, 960},
                                           Dimensione{1080, 1920}, Dimensione{1080, 2520},
                                           Dimensione{768, 1024}),
                         [](const ::testing::TestParamInfo<Dimensione>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
}  // namespace mz::test
