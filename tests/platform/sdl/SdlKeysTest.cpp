// The window's keys and its first size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/sdl/SdlApp.h"

namespace mz {
namespace {

// Builds the key as SDL would report it, with position (scancode) and meaning (sym) set apart, so
// that a case can make the two disagree as a foreign layout does.
SDL_Keysym tasto(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.scancode = scancode;
    k.sym = sym;
    k.mod = mod;
    return k;
}

TEST(SdlKeys, ThePhysicalKeysMapOntoTheGamesKeys) {
    struct Caso {
        const char* nome;
        SDL_Keysym tasto;
        bool ripetuto;
        // nullopt means the press is to be ignored, either because the key has no use or because
        // it is a repeat that must not count.
        std::optional<Key> atteso;
    };
    const Caso casi[] = {
        {"Escape", tasto(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), false, Key::Back},
        {"the Back key of phones and remotes", tasto(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), false,
         Key::Back},
        {"Tab", tasto(SDL_SCANCODE_TAB, SDLK_TAB), false, Key::Tab},
        {"Shift+Tab", tasto(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), false, Key::BackTab},
        {"an arrow", tasto(SDL_SCANCODE_UP, SDLK_UP), false, Key::Up},
        {"Enter", tasto(SDL_SCANCODE_RETURN, SDLK_RETURN), false, Key::Enter},
        {"the keypad's Enter", tasto(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), false, Key::Enter},
        {"Space", tasto(SDL_SCANCODE_SPACE, SDLK_SPACE), false, Key::Space},
        {"1 above the letters", tasto(SDL_SCANCODE_1, SDLK_1), false, Key::Digit1},
        // On a French keyboard that key says "&": it is where 1 is that counts.
        {"the same key on a French layout", tasto(SDL_SCANCODE_1, SDLK_AMPERSAND), false,
         Key::Digit1},
        {"4 on the keypad", tasto(SDL_SCANCODE_KP_4, SDLK_KP_4), false, Key::Digit4},
        {"5, no pile of its own", tasto(SDL_SCANCODE_5, SDLK_5), false, std::nullopt},
        // Letters go by what they say: D on a French layout lies where it does on any.
        {"D", tasto(SDL_SCANCODE_D, SDLK_d), false, Key::D},
        {"R where a layout puts it", tasto(SDL_SCANCODE_U, SDLK_r), false, Key::R},
        {"a key the game does not use", tasto(SDL_SCANCODE_Q, SDLK_q), false, std::nullopt},
        // A held key repeats only to move the focus on.
        {"Tab held", tasto(SDL_SCANCODE_TAB, SDLK_TAB), true, Key::Tab},
        {"an arrow held", tasto(SDL_SCANCODE_DOWN, SDLK_DOWN), true, Key::Down},
        {"Escape held", tasto(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true, std::nullopt},
        {"Enter held", tasto(SDL_SCANCODE_RETURN, SDLK_RETURN), true, std::nullopt},
        {"a number held", tasto(SDL_SCANCODE_2, SDLK_2), true, std::nullopt},
    };
    for (const Caso& c : casi) EXPECT_EQ(keyFromSdl(c.tasto, c.ripetuto), c.atteso) << c.nome;
}

// The shape is 9 : 16. Height is what the usable area leaves under the title bar, width follows
// from it, and a display too narrow for that width sets the size from its width instead.
TEST(SdlWindow, TheFirstSizeIsTheTallestPortraitThatFitsTheUsableArea) {
    struct Caso {
        const char* nome;
        int largo, alto, cornice, testata;  // usable area; decorations across and down
        int w, h;
    };
    // With 741 usable rows and a 37-row title bar, 704 remain and 704 * 9 / 16 = 396. For 1020
    // rows the width is 573.75, cut to 573. The portrait display is bound by its width: 1080 * 16
    // / 9 = 1920. In the last case only 60 rows remain, so the floor of 90 x 160 applies although
    // it does not fit.
    const Caso casi[] = {
        {"a 1366 x 768 laptop, nothing known of the frame", 1366, 768, 0, 0, 432, 768},
        {"the same laptop with a panel and a title bar", 1366, 741, 2, 37, 396, 704},
        {"a full HD display", 1920, 1050, 0, 30, 573, 1020},
        {"a 4K display", 3840, 2120, 4, 40, 1170, 2080},
        {"a portrait display, narrower than the shape", 1080, 2300, 0, 0, 1080, 1920},
        {"exactly the reference phone", 540, 960, 0, 0, 540, 960},
        {"a display with hardly any room", 200, 100, 0, 40, 90, 160},
    };
    for (const Caso& c : casi) {
        const WindowSize s = firstWindowSize(c.largo, c.alto, c.cornice, c.testata);
        EXPECT_EQ(s.width, c.w) << c.nome;
        EXPECT_EQ(s.height, c.h) << c.nome;
        // Frame and all inside the usable area, wherever it has room for the smallest window.
        const bool spazio = c.alto - c.testata >= 160 && c.largo - c.cornice >= 90;
        // Without room for 90 x 160 the floor wins over fitting, so the check is waived for such
        // displays.
        EXPECT_TRUE(!spazio || s.height + c.testata <= c.alto) << c.nome << ": too tall";
        EXPECT_TRUE(!spazio || s.width + c.cornice <= c.largo) << c.nome << ": too wide";
    }
}

// Records the keys that reach a behaviour, in order. Returning true from onKey() reports each one
// as handled.
class Tasti final : public BehaviourOf<Tasti> {
  public:
    static constexpr const char* kTypeName = "Tasti";
    std::vector<Key> sentiti;
    bool onKey(Key k) override {
        sentiti.push_back(k);
        return true;
    }
};

struct SdlKeysDummy : testing::Test {
    // The drivers are chosen through the environment, which SDL reads when it initialises, so this
    // must come before any SdlApp is built. The last argument overrides a value already set by the
    // user.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Turns a constructor that throws into a null pointer, letting the caller decide whether that
    // means a skip or a failure.
    std::unique_ptr<SdlApp> apri(const SdlApp::Options& o) {
        try {
            return std::make_unique<SdlApp>(store, o);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    // Belongs to the fixture and so outlives the app, which each test holds in a local variable.
    MemoryStore store;
};

TEST_F(SdlKeysDummy, AKeyPressedInTheWindowReachesTheGame) {
    auto app = apri({});
    if (!app) GTEST_SKIP() << "no dummy window";
    Tasti* t = app->engine().create("Tasti")->add<Tasti>();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym = tasto(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;  // a release is no press
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym = tasto(SDL_SCANCODE_Q, SDLK_q);  // nor is a key the game does not use
    SDL_PushEvent(&e);
    ASSERT_TRUE(app->frame(1.0f / 60));
    // Comparing the whole vector also proves that neither the release nor the unused key added an
    // entry.
    EXPECT_EQ(t->sentiti, std::vector<Key>{Key::Back});
}

// SDL's dummy display is 1024 x 768 and frames nothing.
TEST_F(SdlKeysDummy, ThePlayersWindowFitsTheDisplayAndAScriptsKeepsItsSize) {
    SdlApp::Options giocatore;
    giocatore.fitDisplay = true;
    auto app = apri(giocatore);
    if (!app) GTEST_SKIP() << "no dummy window";
    SDL_Rect usabile;
    // Asked while the app is alive, since SDL can describe a display only with its video subsystem
    // running.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usabile), 0);
    // Worked out from what SDL reports rather than written as numbers; a usable area of the full
    // 1024 x 768 gives 432 x 768.
    const WindowSize atteso = firstWindowSize(usabile.w, usabile.h, 0, 0);
    EXPECT_EQ(app->engine().screenWidth(), atteso.width);
    EXPECT_EQ(app->engine().screenHeight(), atteso.height);
    // A later size is the player's, as before.
    app->resize(600, 800);
    app->frame(1.0f / 60);
    EXPECT_EQ(app->engine().screenWidth(), 600);
    // Closes the first window before the second app is built, so the two never share SDL's global
    // state.
    app.reset();

    auto copione = apri({});
    // A failure here is no reason to skip: the dummy window has already opened once in this test.
    ASSERT_NE(copione, nullptr);
    // Without fitDisplay the size stays 540 x 960, though that is taller than the 768 rows of the
    // dummy display.
    EXPECT_EQ(copione->engine().screenWidth(), 540);
    EXPECT_EQ(copione->engine().screenHeight(), 960);
}

}  // namespace
}  // namespace mz
