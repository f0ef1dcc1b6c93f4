// Every control is large enough for a finger on every phone: a press anywhere in a square of
// 44 x 44 CSS pixels centred on it reaches it, at each phone's screen in device pixels (the page
// draws at the device's pixel ratio). The square may reach past what the control draws.
#include <string>
#include <vector>

#include "AppIntera.h"

namespace mz::test::app {
namespace {

struct Telefono {
    int w, h;     // CSS pixels
    float ratio;  // device pixels per CSS pixel
};

class AppInteraToccoTest : public AppIntera, public ::testing::WithParamInterface<Telefono> {
  protected:
    static constexpr float kLatoCss = 44;

    // The phone's screen in device pixels, as the page's canvas has it.
    void avviaAlTelefono() {
        avvia();
        const Telefono t = GetParam();
        e->setScreenSize(static_cast<int>(t.w * t.ratio), static_cast<int>(t.h * t.ratio));
        e->loadSceneNow("Splash");
    }

    // Whether a press anywhere in the square reaches the control `nome`: a button, or a thing of
    // the table with a collider (under no element of the interface).
    ::testing::AssertionResult toccabile(const std::string& nome) {
        GameObject* o = e->find(nome);
        if (!o) return ::testing::AssertionFailure() << "no " << nome << " in " << scena();
        const bool bottone = o->get<UiButton>() != nullptr;
        Vec2 c;
        if (bottone) {
            c = {o->position().x, o->position().y};
        } else {
            const BoxCollider* b = o->get<BoxCollider>();
            if (!b) return ::testing::AssertionFailure() << nome << " takes no press";
            const Vec3 s = e->camera().worldToScreen(
                Vec3(o->worldMatrix() * Vec4(b->offset.x, b->offset.y, 0, 1)));
            c = {s.x, s.y};
        }
        // Just inside the square's edges and corners, and its centre.
        const float r = kLatoCss * GetParam().ratio / 2 - 0.5f;
        for (float dx : {-r, 0.0f, r})
            for (float dy : {-r, 0.0f, r}) {
                const Vec2 p{c.x + dx, c.y + dy};
                GameObject* preso = e->uiAt(p);
                if (!bottone && !preso) preso = e->colliderAt(p);
                if (preso != o)
                    return ::testing::AssertionFailure()
                           << "in " << scena() << ", a press " << dx / GetParam().ratio << ", "
                           << dy / GetParam().ratio << " CSS px from the centre of " << nome
                           << " reaches " << (preso ? preso->name() : "nothing");
            }
        return ::testing::AssertionSuccess();
    }
    void tuttiToccabili(const std::vector<std::string>& nomi) {
        for (const std::string& n : nomi) EXPECT_TRUE(toccabile(n));
    }
};

TEST_P(AppInteraToccoTest, EveryControlTakesAFingerOnEveryScreen) {
    avviaAlTelefono();
    passa(5.2);
    ASSERT_EQ(scena(), "GDPR");
    passa(1);
    tuttiToccabili({"Ok", "Dettagli"});
    ASSERT_TRUE(lascia("Ok", "Menu"));
    passa(1.5);
    tuttiToccabili({"Gioca", "Opzioni", "Regole", "Partite", "Esci"});
    ASSERT_TRUE(premi("Partite"));
    passa(2.5);
    tuttiToccabili({"chiudi"});
    ASSERT_TRUE(premi("chiudi"));
    passa(1.5);

    ASSERT_TRUE(lascia("Opzioni", "Opzioni"));
    passa(1);
    tuttiToccabili({"napoletane", "lombarde", "siciliane", "CambiaM", "CambiaS", "Indietro"});
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    passa(1);
    ASSERT_TRUE(lascia("Regole", "Regole"));
    passa(1);
    tuttiToccabili({"Indietro"});
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    passa(1);

    ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
    passa(1);
    tuttiToccabili({"Gioca1", "Gioca2", "Gioca3", "Indietro"});
    ASSERT_TRUE(lascia("Gioca1", "Gioco"));
    // The opening deal, then the deck waits for a tap.
    passa(3);
    tuttiToccabili({"Menu", "Riprova", "Mazzo"});
    // A game begun and left: the rating prompt comes down over the menu.
    ASSERT_TRUE(lascia("Menu", "Menu"));
    passa(2.5);
    tuttiToccabili({"No", "Voto"});
}

INSTANTIATE_TEST_SUITE_P(Telefoni, AppInteraToccoTest,
                         ::testing::Values(Telefono{360, 640, 3}, Telefono{360, 740, 3},
                                           Telefono{360, 800, 2}, Telefono{390, 844, 3},
                                           Telefono{412, 915, 2.625f}, Telefono{768, 1024, 2}),
                         [](const ::testing::TestParamInfo<Telefono>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
}  // namespace mz::test::app
