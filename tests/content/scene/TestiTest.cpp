// Every text of every screen, in every language: there in that language's words, and fitting the
// box its screen gives it on the smallest phone the game is laid out for, measured by the
// window's own text layout. The notices over every screen are made to show, so that theirs are
// measured too.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlRenderer.h"
#include "screens/AvvisoAudio.h"
#include "screens/AvvisoSalvataggio.h"
#include "screens/Guasti.h"
#include "settings/Chiavi.h"
#include "settings/Testi.h"
#include "table/NomiScene.h"

namespace mz {
namespace {

// Whether a text on screen is that language's: a line of its catalogue, paragraphs of it parted
// by empty lines (the rules), or a figure the game writes itself (counts, shares, the clock).
bool diLingua(const std::string& testo, const std::set<std::string>& catalogo) {
    if (catalogo.count(testo)) return true;
    if (testo.find_first_not_of("0123456789.,:% -") == std::string::npos) return true;
    size_t da = 0;
    for (;;) {
        const size_t a = testo.find("\n\n", da);
        if (!catalogo.count(testo.substr(da, a == std::string::npos ? a : a - da))) return false;
        if (a == std::string::npos) return true;
        da = a + 2;
    }
}

class TestiTest : public ::testing::Test {
  protected:
    static constexpr int W = 360, H = 640;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<SdlRenderer>(sdl, surface);
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }

    // What is wrong with the texts of `scena` in `lingua`, one fault a line.
    std::string difetti(Lingua lingua, const char* scena) {
        // A sound device that could not be opened and a store that cannot save: both notices
        // are due.
        HeadlessHost host;
        test::AudioMuto audio;
        test::StoreGuasto store;
        store.valori.write(chiavi::Lingua, static_cast<std::int32_t>(lingua));
        Engine e(host, audio, store);
        e.setScreenSize(W, H);
        registraContenuto(e, test::suoniMuti());
        e.loadSceneNow(scena);
        e.step(1.0f / 60);  // the notices come in the first frame
        std::set<std::string> catalogo;
        for (const Voce& v : mz::catalogo(lingua)) catalogo.insert(v.testo);
        std::ostringstream out;
        int testi = 0;
        e.forEachObject([&](GameObject& o) {
            const UiText* t = o.get<UiText>();
            if (!t) return;
            ++testi;
            if (!diLingua(t->text, catalogo))
                out << o.name() << " is not in the language: \"" << t->text << "\"\n";
            const Vec2 misura = renderer->textExtent(o, *t);
            const Vec3 s = glm::abs(o.lossyScale());
            const Vec2 scatola{std::fabs(t->size.x) * s.x, std::fabs(t->size.y) * s.y};
            if (misura.x <= 0 || misura.y <= 0)
                out << o.name() << " cannot be laid out: \"" << t->text << "\"\n";
            else if (misura.x > scatola.x + 1 || misura.y > scatola.y + 1)
                out << o.name() << " takes " << misura.x << " x " << misura.y << " in a box of "
                    << scatola.x << " x " << scatola.y << ": \"" << t->text << "\"\n";
        });
        if (testi == 0) out << "no text at all\n";
        for (const char* avviso : {AvvisoSalvataggio::kDidascalia, AvvisoAudio::kDidascalia})
            if (!e.find(avviso)) out << "the notice " << avviso << " did not show\n";
        // Every picture it shows is painted, those with words on them in this language too.
        e.forEachObject([&](GameObject& o) {
            if (const auto* i = o.get<UiImage>(); i && !e.pictures().contains(i->picture.name))
                out << o.name() << " shows the unknown picture " << i->picture.name << "\n";
        });
        return out.str();
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(TestiTest, EveryScreenSpeaksTheChosenLanguageAndEveryTextFitsItsBoxAt360x640) {
    for (const Lingua lingua : kLingue)
        for (const char* scena : scene::tutte) {
            // The engine's try-out scene is not the game's; the table is reached as a player
            // reaches it, with a difficulty.
            if (std::string_view(scena) == scene::Prova || std::string_view(scena) == scene::Gioco)
                continue;
            EXPECT_EQ(difetti(lingua, scena), "") << scena << " in " << codiceLingua(lingua);
        }
}

// The check itself: a text too long for its box, or in the other language, is caught.
TEST_F(TestiTest, ATextTooLongOrInTheOtherLanguageIsCaught) {
    GameObject o("Prova");
    UiText t(std::string(testo(Lingua::Inglese, "altreOpzioni.soloVincibili")), 19, {120, 30});
    const Vec2 misura = renderer->textExtent(o, t);
    EXPECT_GT(misura.y, 30) << "wraps to more lines than the box holds";
    std::set<std::string> inglese;
    for (const Voce& v : catalogo(Lingua::Inglese)) inglese.insert(v.testo);
    EXPECT_TRUE(diLingua("Back", inglese));
    EXPECT_TRUE(diLingua("66.67%", inglese));
    EXPECT_FALSE(diLingua("Indietro", inglese));
    EXPECT_TRUE(diLingua(std::string("Back\n\nPlay"), inglese));
    EXPECT_FALSE(diLingua(std::string("Back\n\nGioca"), inglese));
}

}  // namespace
}  // namespace mz
