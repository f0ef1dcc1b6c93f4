// The keys on every screen, played through the script runner's `key` command as a player at a
// keyboard would: Back takes each screen's way back with its click, or does nothing where a click
// would do nothing; Tab, the arrows and Enter move and click the focus ring.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/ScriptRunner.h"
#include "screens/Indirizzi.h"
#include "settings/Chiavi.h"
#include "table/TavoloFixture.h"

namespace mz::test {
namespace {

using nlohmann::json;

// Drives the real screens by script and reads them back as JSON. A test calls avvia first, since
// runner is null until then, and alternates esegui, which plays commands, with stato, which reads
// the result and empties the event list.
class Tasti : public TavoloFixture {
  protected:
    // Declared before runner, which is built over it: members are destroyed in reverse order, so
    // the runner goes first.
    std::unique_ptr<HeadlessHooks> hooks;
    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream out, err;

    // A fresh engine with the screens and the table, on the settings of `store`.
    void avvia() {
        // The engine comes first because hooks and runner are both built on *e, and the scenes are
        // registered before a script can load them. The fixed seed makes each run draw the same
        // random numbers.
        nuovoMotore();
        registraPerProva(*e);
        e->random().seed(3);
        hooks = std::make_unique<HeadlessHooks>(*e, host);
        runner = std::make_unique<ScriptRunner>(*e, *hooks, out);
    }
    ::testing::AssertionResult esegui(const std::string& script) {
        std::istringstream in(script);
        // A failed script is reported with its error text and its commands, and callers wrap this
        // in ASSERT_TRUE so that they don't go on to check a screen that was never reached.
        if (runner->run(in, err) != ScriptRunner::kOk)
            return ::testing::AssertionFailure() << err.str() << "\nin:\n" << script;
        return ::testing::AssertionSuccess();
    }
    // The state now, as the runner's dump shows it; the events since the last dump go with it.
    json stato() {
        // Empties out first, so that the text parsed is this one dump and nothing printed earlier.
        // The dump goes through execute, without a script stream, and steps no frame.
        out.str("");
        runner->execute("dump");
        return json::parse(out.str());
    }
};

// Returns a pointer into d, or null when no object has that name, so a test can also check that
// something is gone. Don't keep the pointer from a temporary dump: it dangles at the end of the
// statement.
const json* oggetto(const json& d, const std::string& nome) {
    for (const json& o : d.at("objects"))
        if (o.at("name") == nome) return &o;
    return nullptr;
}
int eventi(const json& d, const std::string& tipo, const std::string& cosa) {
    int n = 0;
    // Each comparison adds 0 or 1. Only events since the last call of stato are in d, so the count
    // is for the steps in between.
    for (const json& ev : d.at("events")) n += ev.at("kind") == tipo && ev.at("what") == cosa;
    return n;
}
std::string fuoco(const json& d) {
    const json* t = oggetto(d, "Tastiera");
    return t ? t->at("behaviours").at("Tastiera").at("fuoco").get<std::string>() : "<no ring>";
}
bool anelloVisibile(const json& d) {
    const json* t = oggetto(d, "Tastiera");
    // Both flags are needed, as the object may be active while its image is switched off. No ring
    // object at all counts as not visible.
    return t && t->at("active").get<bool>() && t->at("image").at("enabled").get<bool>();
}

// Each of these roads starts from load and ends with a run, so that the change of scene is over
// before the key is pressed. The last two pass through the menu and its buttons instead of loading
// their scene directly.
constexpr const char* kMenu = "load Menu\nrun 1\n";
constexpr const char* kDifficolta = "load Menu\nrun 1\nclick Gioca\nrun 1.1\n";
constexpr const char* kTavolo = "load Menu\nrun 1\nclick Gioca\nrun 1.1\nclick Gioca2\nrun 1.1\n";

TEST_F(Tasti, BackTakesEachScreensWayBackWithItsClickOrDoesWhatAClickWouldDo) {
    struct Caso {
        const char* nome;
        bool giocato;        // a game was started before: the rating prompt is due
        std::string strada;  // the script up to the key
        const char* tasto;
        const char* scena;  // the scene 1.1 s after the key
        int clic;           // clicks heard after the key
        bool esce;          // the app quits
        std::function<void(const json&, MemoryStore&)> anche = nullptr;
    };
    // In this table a count of 1 click means that Back worked as a button and 0 that it did
    // nothing. The leaving cases have no run after their last click, so the key arrives while the
    // screen is still going dark, and the scene expected is the one the click had already chosen.
    const Caso casi[] = {
        {"the menu quits as Esci", false, kMenu, "back", "Menu", 1, true},
        {"the statistics close as their close button", false,
         std::string(kMenu) + "click Partite\nrun 1.5\n", "back", "Menu", 1, false,
         [](const json& d, MemoryStore&) {
             const json& s = oggetto(d, "Statistiche")->at("behaviours").at("Statistiche");
             EXPECT_EQ(s.at("posizione"), s.at("posizioneiniziale")) << "slides back";
             EXPECT_FALSE(oggetto(d, "Scurisci")->at("active").get<bool>()) << "backdrop cleared";
         }},
        {"the rating prompt goes as its later button", true, "load Menu\nrun 2.5\n", "back", "Menu",
         1, false,
         [](const json& d, MemoryStore& s) {
             const json& v = oggetto(d, "Vota")->at("behaviours").at("Vota");
             // The prompt's target height tells the two cases apart: 960 * 1.5 = 1440 once it is
             // sent away, and 480 in the next case, where it is still on its way in and Back must
             // leave it alone.
             EXPECT_EQ(v.at("posizione")[1].get<double>(), 960 * 1.5) << "sent up and away";
             EXPECT_EQ(eventi(d, "open", indirizzoStore()), 0) << "no store page";
             EXPECT_EQ(s.read(chiavi::vota), 0) << "asked again next time";
         }},
        {"the prompt on its way in leaves nothing to go back to", true, "load Menu\nrun 0.5\n",
         "back", "Menu", 0, false,
         [](const json& d, MemoryStore&) {
             const json& v = oggetto(d, "Vota")->at("behaviours").at("Vota");
             EXPECT_EQ(v.at("posizione")[1].get<double>(), 480) << "still coming";
         }},
        {"the consent screen has no way back", false, "load GDPR\nrun 1\n", "back", "GDPR", 0,
         false, [](const json&, MemoryStore& s) { EXPECT_EQ(s.read(chiavi::GDPR), 0); }},
        {"the difficulty screen goes back as Indietro", false, kDifficolta, "back", "Menu", 1,
         false},
        {"the options go back as Indietro", false, std::string(kMenu) + "click Opzioni\nrun 1.1\n",
         "back", "Menu", 1, false},
        {"the rules go back as Indietro", false, std::string(kMenu) + "click Regole\nrun 1.1\n",
         "back", "Menu", 1, false},
        {"the table goes to the menu as its menu button", false, kTavolo, "back", "Menu", 1, false,
         [](const json& d, MemoryStore& s) {
             // The carrier lasts from scene to scene, so going back to the menu has to remove it.
             // The case of the new game below expects the opposite: there it must still be
             // present.
             EXPECT_EQ(oggetto(d, "Difficoltà"), nullptr) << "the difficulty is forgotten";
             EXPECT_EQ(s.read(chiavi::partitem), 1) << "the game counts as started";
             EXPECT_EQ(s.read(chiavi::vittoriem), 0) << "and not won";
         }},
        // While a leaving click darkens the screen, a click reaches nothing: nor does Back.
        {"the menu leaving for the options", false, std::string(kMenu) + "click Opzioni\n", "back",
         "Opzioni", 0, false},
        {"the difficulty screen leaving for the table", false,
         std::string(kDifficolta) + "click Gioca2\n", "back", "Gioco", 0, false},
        {"the table leaving for a new game", false, std::string(kTavolo) + "click Riprova\n",
         "back", "Gioco", 0, false,
         [](const json& d, MemoryStore&) { EXPECT_NE(oggetto(d, "Difficoltà"), nullptr); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The settings are emptied and preset before avvia, so that the new engine starts on this
        // case's values and nothing saved by the case before.
        store = MemoryStore();
        if (c.giocato) store.write(chiavi::partitef, 1);
        avvia();
        ASSERT_TRUE(esegui(c.strada));
        // Taking the state here clears the event list. Without it the clicks of the road, two of
        // them on the way to the table, would be counted together with the key's own.
        const json prima = stato();
        ASSERT_TRUE(esegui(std::string("key ") + c.tasto + "\nrun 1.1\n"));
        const json dopo = stato();
        EXPECT_EQ(dopo.at("scene"), c.scena);
        EXPECT_EQ(eventi(dopo, "play", "Bottoni(Clone)"), c.clic);
        // The quit event has an empty what, and the test is for at least one rather than an exact
        // number.
        EXPECT_EQ(eventi(dopo, "quit", "") > 0, c.esce);
        if (c.anche) c.anche(dopo, store);
    }
}

TEST_F(Tasti, TabAndArrowsMoveTheRingOverReachableButtonsAndAPointerPressHidesIt) {
    avvia();
    ASSERT_TRUE(esegui(kMenu));
    EXPECT_FALSE(anelloVisibile(stato())) << "no ring for a pointer's player";
    // The first key only shows where the focus is.
    ASSERT_TRUE(esegui("key tab\n"));
    json d = stato();
    EXPECT_EQ(fuoco(d), "Gioca");
    EXPECT_TRUE(anelloVisibile(d));
    struct Passo {
        const char* tasto;
        const char* fuoco;
    };
    // From top to bottom the menu is Gioca, Opzioni, Regole, Partite, Esci. Tab and shift-tab go
    // round at the ends, while an arrow with nothing beyond stays put: down on Esci remains on
    // Esci. The steps end on Regole, which the checks after the loop rely on.
    const Passo passi[] = {
        {"tab", "Opzioni"},    {"tab", "Regole"}, {"tab", "Partite"},  {"tab", "Esci"},
        {"tab", "Gioca"},                                               // round again
        {"shift-tab", "Esci"}, {"up", "Partite"}, {"left", "Partite"},  // nothing that way
        {"down", "Esci"},      {"down", "Esci"},  {"up", "Partite"},   {"up", "Regole"},
    };
    for (const Passo& p : passi) {
        ASSERT_TRUE(esegui(std::string("key ") + p.tasto + "\n"));
        d = stato();
        EXPECT_EQ(fuoco(d), p.fuoco) << "after " << p.tasto;
    }
    // The ring lies around its button, whole.
    const json& anello = *oggetto(d, "Tastiera");
    const json& bottone = *oggetto(d, "Regole");
    // Same centre here and larger on both axes below: together they mean that the ring encloses
    // the button on every side.
    EXPECT_EQ(anello.at("position"), bottone.at("position"));
    ASSERT_NE(e->find("Tastiera"), nullptr);
    const Vec2 misura = e->find("Tastiera")->get<UiImage>()->size;
    const Vec2 dentro = e->find("Regole")->get<UiButton>()->size;
    EXPECT_GT(misura.x, dentro.x);
    EXPECT_GT(misura.y, dentro.y);

    // A press of the pointer hides it; the focus stays, and a key shows it there again.
    ASSERT_TRUE(esegui("press -2.6 4.6\nrelease -2.6 4.6\n"));  // a bare corner
    d = stato();
    EXPECT_FALSE(anelloVisibile(d));
    // With the ring visible, down would go on to Partite. Hidden by the pointer, it takes one key
    // just to come back, so the focus is still Regole.
    ASSERT_TRUE(esegui("key down\n"));
    d = stato();
    EXPECT_TRUE(anelloVisibile(d));
    EXPECT_EQ(fuoco(d), "Regole") << "shown, not moved";
    EXPECT_EQ(eventi(d, "play", "Bottoni(Clone)"), 0) << "moving the ring clicks nothing";
}

TEST_F(Tasti, EnterClicksTheFocusedButtonAndTheRingGoesIntoAPanelAndBack) {
    avvia();
    // Tab shows the ring on Gioca, three more reach the statistics.
    ASSERT_TRUE(esegui(std::string(kMenu) + "key tab\nkey tab\nkey tab\nkey tab\n"));
    ASSERT_EQ(fuoco(stato()), "Partite");
    // Leaves time for the panel to slide in before the focus is read. The event list was emptied
    // by the check above, so the one click counted next is Enter's.
    ASSERT_TRUE(esegui("key enter\nrun 1.5\n"));
    json d = stato();
    EXPECT_EQ(eventi(d, "play", "Bottoni(Clone)"), 1);
    EXPECT_EQ(fuoco(d), "chiudi") << "the backdrop covers the menu: only the panel is left";
    // Space does the same as Enter: it clicks the panel's close button, which has the focus.
    ASSERT_TRUE(esegui("key space\nrun 1.5\n"));
    d = stato();
    EXPECT_EQ(eventi(d, "play", "Bottoni(Clone)"), 1);
    const json& s = oggetto(d, "Statistiche")->at("behaviours").at("Statistiche");
    EXPECT_EQ(s.at("posizione"), s.at("posizioneiniziale"));
    EXPECT_EQ(fuoco(d), "Partite") << "back where it was before the panel";
}

TEST_F(Tasti, TheRingFollowsTheKeysIntoTheNextSceneButNotThePointer) {
    avvia();
    // Enter on the focused Gioca opens the next scene, so the ring is expected there at once, with
    // no further key.
    ASSERT_TRUE(esegui(std::string(kMenu) + "key tab\nkey enter\nrun 1.1\n"));
    json d = stato();
    ASSERT_EQ(d.at("scene"), "Difficoltà");
    EXPECT_EQ(fuoco(d), "Gioca3") << "its top button";
    EXPECT_TRUE(anelloVisibile(d));
    // The way back is made with the pointer, and that alone decides that the menu comes up without
    // a ring.
    ASSERT_TRUE(esegui("click Indietro\nrun 1.1\n"));
    d = stato();
    ASSERT_EQ(d.at("scene"), "Menu");
    EXPECT_FALSE(anelloVisibile(d));
}

TEST_F(Tasti, EnterWorksEveryKindOfButtonOnTheOptions) {
    avvia();
    // This first down only shows the ring, on napoletane; the moves start with the loop below.
    ASSERT_TRUE(esegui(std::string(kMenu) + "click Opzioni\nrun 1.1\nkey down\n"));
    ASSERT_EQ(fuoco(stato()), "napoletane");
    const char* giu[] = {"lombarde", "siciliane", "CambiaM", "CambiaS", "Indietro"};
    for (const char* atteso : giu) {
        ASSERT_TRUE(esegui("key down\n"));
        EXPECT_EQ(fuoco(stato()), atteso);
    }
    // Up to the music switch and through it: the switch turns, as under a finger.
    ASSERT_TRUE(esegui("key up\nkey up\nkey enter\n"));
    EXPECT_EQ(store.read(chiavi::SwitchM), 1);
    // One more up leaves the switches for siciliane, the third style, which is stored as 2.
    ASSERT_TRUE(esegui("key up\nkey enter\n"));
    EXPECT_EQ(store.read(chiavi::Mazzo), 2) << "the Sicilian style";
    EXPECT_EQ(fuoco(stato()), "siciliane");
}

TEST_F(Tasti, AKeyThatNamesNoKeyIsTheScriptsFault) {
    avvia();
    // The bad key is on the second line to show that the fault carries its own line number, and
    // the message must also list the names that are accepted.
    std::istringstream in("load Menu\nkey escape\n");
    EXPECT_EQ(runner->run(in, err), ScriptRunner::kScriptFault);
    EXPECT_NE(err.str().find("line 2: unknown key \"escape\""), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("back, tab, shift-tab"), std::string::npos) << err.str();
    // A key command without a name is a fault too. Only its status is checked, because err still
    // holds the text of the first script.
    std::istringstream due("key\n");
    EXPECT_EQ(runner->run(due, err), ScriptRunner::kScriptFault);
}

}  // namespace
}  // namespace mz::test
