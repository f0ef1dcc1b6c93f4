/*
 * Checks the menu's statistics panel, its number formatting and the rating prompt by seeding
 * counters in the store, opening the menu and reading the resulting objects. The panel fills its
 * cells from those counters when the scene loads, so values and locale must be set first. The
 * prompt depends on the same counters and on the vota key: a started game brings it up over a dark
 * backdrop, and pressing "Voto" keeps it away later. Locale changes are process-wide, so the test
 * that makes one puts "C" back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "SchermateFixture.h"
#include "screens/Formato.h"
#include "screens/Indirizzi.h"
#include "screens/Statistiche.h"
#include "screens/Vota.h"
#include "screens/scurisci.h"
#include "settings/Chiavi.h"

namespace mz::test::screens {
namespace {

struct StatisticheTest : ScreensFixture {
    std::string text(const std::string& name) {
        GameObject* o = engine.find(name);
        return o && o->get<UiText>() ? o->get<UiText>()->text : "<missing " + name + ">";
    }
    // The four texts of one difficulty row, as the panel shows them.
    std::vector<std::string> row(const std::string& s) {
        return {text("testopartite" + s), text("testovinte" + s), text("testoperse" + s),
                text("testopercentuale" + s)};
    }
};

using Row = std::vector<std::string>;

TEST_F(StatisticheTest, EachRowShowsGamesWinsLossesAndTheShareOfWins) {
    store.write(chiavi::partitem, 3);
    store.write(chiavi::vittoriem, 2);
    store.write(chiavi::partitef, 5);
    store.write(chiavi::vittorief, 5);
    store.write(chiavi::partited, 1);  // a game left unfinished counts as lost
    toMenu();
    // Losses are games minus wins, 3 - 2 = 1, and the share is 100 * 2 / 3, rounded to 66.67.
    EXPECT_EQ(row("m"), (Row{"3", "2", "1", "66.67%"}));
    EXPECT_EQ(row("f"), (Row{"5", "5", "0", "100.00%"}));
    EXPECT_EQ(row("d"), (Row{"1", "0", "1", "0.00%"}));
    // The wiring: each field is the text of its own cell.
    auto* s = engine.find("Statistiche")->get<Statistiche>();
    // Pointers are compared, because equal texts could hide two fields wired to each other's
    // cells.
    EXPECT_EQ(s->testopercentualem, engine.find("testopercentualem")->get<UiText>());
    EXPECT_EQ(s->testopersed, engine.find("testopersed")->get<UiText>());
}

TEST_F(StatisticheTest, AFreshInstallShowsZerosEverywhere) {
    toMenu();
    // No games means 0 / 0, which must appear as 0.00% and not as a NaN.
    for (const char* s : {"f", "m", "d"}) EXPECT_EQ(row(s), (Row{"0", "0", "0", "0.00%"})) << s;
}

TEST(FormatoTest, TwoDecimalsRoundToTheNearestHundredthAroundTheGivenSeparator) {
    const struct {
        float v;
        const char* sep;
        const char* out;
    } cases[] = {
        {200.0f / 3, ".", "66.67"}, {200.0f / 3, ",", "66,67"}, {100.0f / 3, ",", "33,33"},
        {100, ".", "100.00"},       {0, ",", "0,00"},           {12.5f, ".", "12.50"},
        {0.004f, ".", "0.00"},      {0.006f, ".", "0.01"},      {-50, ".", "-50.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatoDueDecimali(c.v, c.sep), c.out) << c.v;
    EXPECT_EQ(formatoGenerale(3), "3");
    EXPECT_EQ(formatoGenerale(-1), "-1");
    EXPECT_EQ(formatoGenerale(0), "0");
    // A default %g keeps six significant digits and would give 1.23457e+06; whole values must
    // print in full.
    EXPECT_EQ(formatoGenerale(1234567), "1234567");
    EXPECT_EQ(formatoGenerale(2.5f), "2.5");
}

// Makes the Italian numeric locale available (compiling it from the system's sources when it is
// not installed); false when that cannot be done here.
bool italiano() {
    if (std::setlocale(LC_NUMERIC, "it_IT.UTF-8")) return true;
    const std::string dir = ::testing::TempDir() + "mz_locale";
    const std::string cmd = "mkdir -p '" + dir + "' && localedef -i it_IT -f UTF-8 '" + dir +
                            "/it_IT.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // LOCPATH must be set before the second setlocale, which searches it for the compiled locale;
    // it stays set for the rest of the process.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "it_IT.UTF-8") != nullptr;
}

TEST_F(StatisticheTest, TheShareUsesTheCurrentLocalesDecimalSeparator) {
    store.write(chiavi::partitem, 3);
    store.write(chiavi::vittoriem, 2);
    std::setlocale(LC_NUMERIC, "C");
    toMenu();
    EXPECT_EQ(text("testopercentualem"), "66.67%");
    if (!italiano()) GTEST_SKIP() << "no Italian locale on this system";
    engine.loadSceneNow("Menu");
    // Both strings are taken before "C" comes back, since formatoGenerale uses the locale in force
    // at the call.
    const std::string it = text("testopercentualem");
    const std::string gen = formatoGenerale(2.5f);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(it, "66,67%");
    EXPECT_EQ(gen, "2,5");
    EXPECT_EQ(text("testopartitem"), "3");
}

struct VotaTest : ScreensFixture {
    // The walk also reaches inactive objects, which the tests need in order to check that the
    // prompt is hidden; null means nothing had both the name and the Vota component.
    GameObject* prompt() {
        GameObject* found = nullptr;
        engine.forEachObject([&](GameObject& o) {
            if (o.name() == "Vota" && o.get<Vota>()) found = &o;
        });
        return found;
    }
    GameObject* fondo() {
        GameObject* found = nullptr;
        engine.forEachObject([&](GameObject& o) {
            if (o.name() == "Scurisci") found = &o;
        });
        return found;
    }
    float half() const { return static_cast<float>(engine.screenHeight() / 2); }
};

TEST_F(VotaTest, NoGameStartedYetMeansNoPrompt) {
    toMenu();
    EXPECT_FALSE(prompt()->activeSelf());
    EXPECT_FALSE(fondo()->activeSelf());
    ASSERT_TRUE(clickButton(engine, "Gioca")) << "nothing covers the menu";
}

TEST_F(VotaTest, AfterAGameThePromptDarkensTheMenuAfterASecondAndSlidesDownFromAbove) {
    store.write(chiavi::partited, 1);
    toMenu();
    GameObject* p = prompt();
    ASSERT_TRUE(p->activeSelf());
    EXPECT_TRUE(fondo()->activeSelf());
    EXPECT_TRUE(fondo()->get<scurisci>()->attiva);
    auto* v = p->get<Vota>();
    EXPECT_EQ(v->partita, 1);
    EXPECT_EQ(v->posizione, Vec2(engine.screenWidth() / 2.0f, half()));
    const float start = p->position().y;
    // Allows 0.16 of the screen height for the part of the prompt below its position: on a screen
    // 1000 high, start must exceed 1160.
    EXPECT_GT(start - 0.16f * engine.screenHeight(), engine.screenHeight()) << "starts out of view";
    seconds(0.9);
    EXPECT_EQ(p->position().y, start);
    EXPECT_EQ(fondo()->get<UiImage>()->color.a, 0);
    seconds(3);
    // The slide closes in on its target without reaching it: after 3.9 s it is still above the
    // middle, but by less than one unit.
    EXPECT_GT(p->position().y, half());
    EXPECT_LT(p->position().y, half() + 1);
    EXPECT_GT(fondo()->get<UiImage>()->color.a, 0.6f);
    EXPECT_FALSE(clickButton(engine, "Gioca")) << "the backdrop covers the menu";
}

TEST_F(VotaTest, NotNowHidesThePromptForThisVisitOnly) {
    store.write(chiavi::partitem, 2);
    toMenu();
    seconds(3);
    ASSERT_TRUE(clickButton(engine, "No"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 1);
    EXPECT_FALSE(fondo()->get<scurisci>()->attiva);
    seconds(3);
    EXPECT_GT(prompt()->position().y - 0.16f * engine.screenHeight(), engine.screenHeight())
        << "gone up out of view";
    EXPECT_FALSE(fondo()->activeSelf());
    EXPECT_EQ(store.read(chiavi::vota), 0);
    EXPECT_EQ(countEvents("open", indirizzoStore()), 0);
    // Rating opens the page a second after the press, so waiting 5 s in all rules out a delayed
    // opening here too.
    seconds(2);
    EXPECT_EQ(countEvents("open", indirizzoStore()), 0);

    toMenu();
    EXPECT_TRUE(prompt()->activeSelf()) << "it comes back at the next menu start";
}

TEST_F(VotaTest, RateOpensTheStorePageOneSecondLaterAndThePromptNeverReturns) {
    store.write(chiavi::partitef, 4);
    toMenu();
    seconds(3);
    const double pressed = engine.gameTime();
    ASSERT_TRUE(clickButton(engine, "Voto"));
    // The answer is stored at the press, not when the page opens a second later.
    EXPECT_EQ(store.read(chiavi::vota), 1);
    EXPECT_FALSE(fondo()->get<scurisci>()->attiva);
    seconds(0.95);
    EXPECT_EQ(countEvents("open", indirizzoStore()), 0);
    seconds(0.1);
    ASSERT_EQ(countEvents("open", indirizzoStore()), 1);
    // The expected gap is one second plus a frame, about 1.017 s, accepted from 0.992 to 1.042.
    EXPECT_NEAR(firstEvent("open", indirizzoStore()) - pressed, 1 + 1.0 / 60, 1.5 / 60);
    EXPECT_EQ(engine.activeScene(), "Menu");

    toMenu();
    EXPECT_FALSE(prompt()->activeSelf());
    EXPECT_FALSE(fondo()->activeSelf());
}

TEST_F(VotaTest, AnUnexpectedVotaValueLeavesThePromptAsTheSceneHasIt) {
    store.write(chiavi::partited, 1);
    // 2 is neither the 0 that darkens the menu nor the 1 that hides the prompt, so the prompt
    // keeps the active state the scene gives it.
    store.write(chiavi::vota, 2);
    toMenu();
    EXPECT_TRUE(prompt()->activeSelf());
    EXPECT_FALSE(fondo()->activeSelf()) << "only a vota of 0 darkens the menu";
}

}  // namespace
}  // namespace mz::test::screens
