/*
 * Plays short text scripts through a ScriptRunner on a headless engine and checks what the player
 * would see, mostly by parsing the JSON line that each dump command prints. A case builds a Banco,
 * hands it a script, then compares the exit status, the error text, the frame count and the dumped
 * objects. The engine outlives a single run, so a test can change the game between two scripts and
 * the second carries on from there. Status 0 means the script was played, 2 that the script is at
 * fault and 3 that the game threw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/runner/Options.h"
#include "app/runner/ScriptRunner.h"
#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz {
namespace {

using nlohmann::json;

// Throws from the game side: starts a sequence its class does not have.
class Guasto final : public BehaviourOf<Guasto> {
  public:
    // onStart throws in the first frame the object lives through. Since load steps a frame itself,
    // the fault is reported at the load line and not at the next one.
    static constexpr const char* kTypeName = "Guasto";
    void onStart() override { startSequence("Inesistente"); }
};

// The order of the fields matters: members are built from top to bottom, and engine takes host,
// audio and store, hooks takes engine, and runner takes engine, hooks and out. Moving one above
// what it is built from would pass on an object not yet constructed.
struct Banco {
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine{host, audio, store};
    HeadlessHooks hooks{engine, host};
    std::ostringstream out, err;
    ScriptRunner runner{engine, hooks, out};

    Banco() {
        // The dumps' events lists are what the sound and quit checks read, so recording is on
        // before any scene exists.
        engine.setRecordEvents(true);
        // Only the try-out scene: the whole content synthesises every sound, far too slow for a
        // table of cases (the binary test runs with all of it).
        engine.setSortingLayers({"Ombra", "Default", "Effetto"});
        // Registering only names the scenes; nothing is created until a script says load.
        registraProva(engine);
        engine.registerScene("Rotta", [](Engine& e) { e.create("Guasto")->add<Guasto>(); });
    }
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in, err);
    }
    // The same a turn at a time, as the browser plays it: every turn that says there is more
    // steps exactly one frame.
    int turns(const std::string& script, int& taken) {
        // The stream is a local here, so the whole script has to be played before this method
        // returns; begin and the turns all happen within its life.
        std::istringstream in(script);
        runner.begin(in, err);
        taken = 0;
        // The count goes up only for turns that return true, so taken ends as the number of frames
        // stepped. The turn that returns false is not counted and its frame number is not
        // compared.
        for (long long before = engine.frameNumber(); runner.turn(); ++taken) {
            EXPECT_EQ(engine.frameNumber(), before + 1) << "turn " << taken;
            before = engine.frameNumber();
        }
        EXPECT_FALSE(runner.turn()) << "an ended script stays ended";
        return runner.status();
    }
    // Every dump printed so far, parsed; each must be one line.
    std::vector<json> dumps() const {
        // out is never cleared, so the list covers each run made on this Banco, oldest first. A
        // line that is not valid JSON makes parse throw, which fails the test.
        std::vector<json> all;
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) all.push_back(json::parse(line));
        return all;
    }
};

// Gives the first object of that name, as a reference into dump, so the dump must outlive it. A
// missing name throws instead of returning something empty, and gtest reports the throw as a
// failure of the test.
const json& object(const json& dump, const std::string& name) {
    for (const json& o : dump.at("objects"))
        if (o.at("name") == name) return o;
    throw std::runtime_error("no object " + name + " in the dump");
}

// Compares x and y only, within a thousandth, because positions worked out in floats seldom land
// on the exact decimal. The object's name is added to the message.
void expectAt(const json& o, float x, float y) {
    EXPECT_NEAR(o.at("position")[0].get<double>(), x, 1e-3) << o.at("name");
    EXPECT_NEAR(o.at("position")[1].get<double>(), y, 1e-3) << o.at("name");
}

TEST(ScriptRunner, PressDragReleaseCarriesTheCardWithItsGrip) {
    Banco b;
    // The text after a # on a command line is dropped: press still sees just its two numbers here,
    // where a wrong count of arguments would be a fault.
    ASSERT_EQ(b.run("load Prova\n"
                    "press 0.2 1.3   # a little off the card's centre\n"
                    "dump\n"
                    "drag 1 0\n"
                    "dump\n"
                    "release 1.5 -0.5\n"
                    "dump\n"
                    "press 2.8 -4   # nothing there\n"
                    "release 0 0\n"
                    "dump\n"),
              0)
        << b.err.str();
    const auto d = b.dumps();
    // An ASSERT, not an EXPECT: the lines below index d, and reading past the end of a vector is
    // undefined.
    ASSERT_EQ(d.size(), 4u);

    const json& held = object(d[0], "Carta");
    expectAt(held, 0, 1);
    EXPECT_EQ(held["sprite"]["layer"], "Effetto");
    EXPECT_EQ(held["behaviours"]["Trascinabile"]["sollevata"], true);
    // The grip is the card's centre minus the pointer: 0 - 0.2 = -0.2 across and 1 - 1.3 = -0.3
    // up. Adding it to a later pointer position gives the centre.
    EXPECT_NEAR(held["behaviours"]["Trascinabile"]["presa"][0].get<double>(), -0.2, 1e-3);
    EXPECT_NEAR(held["behaviours"]["Trascinabile"]["presa"][1].get<double>(), -0.3, 1e-3);

    // The grip is kept: the card's centre stays 0.2 left of and 0.3 below the pointer.
    expectAt(object(d[1], "Carta"), 0.8f, -0.3f);
    // The shadow is the card's child, so its offset of 0.12 right and 0.12 down is shrunk by the
    // card's scale of 0.53 by 0.52. With the card at 0.8, -0.3 the shadow is expected at about
    // 0.8636, -0.3624.
    expectAt(object(d[1], "OmbraCarta"), 0.8f + 0.12f * 0.53f, -0.3f - 0.12f * 0.52f);

    const json& dropped = object(d[2], "Carta");
    // The release point moves the card too: 1.5 - 0.2 = 1.3 and -0.5 - 0.3 = -0.8, with no drag
    // command to that point first.
    expectAt(dropped, 1.3f, -0.8f);
    EXPECT_EQ(dropped["sprite"]["layer"], "Default");
    EXPECT_EQ(dropped["behaviours"]["Trascinabile"]["sollevata"], false);

    // A press on the bare cloth moves nothing.
    expectAt(object(d[3], "Carta"), 1.3f, -0.8f);
    // Still 1 from the first press, so the press at 2.8, -4 was not taken as a second grab of the
    // card.
    EXPECT_EQ(object(d[3], "Carta")["behaviours"]["Trascinabile"]["prese"], 1);
}

TEST(ScriptRunner, ClickRewritesTheCaption) {
    Banco b;
    ASSERT_EQ(b.run("load Prova\ndump\nclick Pulsante\ndump\nclick Pulsante\ndump\n"), 0)
        << b.err.str();
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(object(d[0], "Didascalia")["text"], "Trascina la carta");
    // One click takes the singular volta and two take volte, so both forms of the caption are
    // covered.
    EXPECT_EQ(object(d[1], "Didascalia")["text"], "Premuto 1 volta");
    EXPECT_EQ(object(d[2], "Didascalia")["text"], "Premuto 2 volte");
    EXPECT_EQ(object(d[2], "Pulsante")["behaviours"]["CambiaScritta"]["clic"], 2);
    // A click is a single frame.
    EXPECT_EQ(d[2]["frame"].get<long long>() - d[1]["frame"].get<long long>(), 1);
}

TEST(ScriptRunner, DumpShowsEveryObjectWithItsComponents) {
    Banco b;
    ASSERT_EQ(b.run("load Prova\n"), 0);
    // Between lines, as a window program's own code might.
    b.engine.find("Carta")->setActive(false);
    // A tiny negative angle tests the wrap into 0 to 360. Adding 360 to -0.00001 in float rounds
    // to exactly 360, which the check below refuses, so the dump has to bring that case back under
    // 360.
    b.engine.find("Stella")->setEulerAngles({0, 0, -0.00001f});
    b.store.write("SwitchM", 1);
    ASSERT_EQ(b.run("dump\n"), 0) << b.err.str();
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 1u);
    const json& s = d[0];
    EXPECT_EQ(s["scene"], "Prova");
    // load steps one frame and dump steps none, hence frame 1 and a time of one sixtieth of a
    // second.
    EXPECT_EQ(s["frame"], 1);
    EXPECT_NEAR(s["time"].get<double>(), 1.0 / 60, 1e-4);
    EXPECT_EQ(s["store"], json({{"SwitchM", 1}}));
    EXPECT_TRUE(s["events"].is_array());

    std::vector<std::string> names;
    for (const json& o : s["objects"]) {
        names.push_back(o["name"]);
        for (const char* key : {"parent", "active", "activeSelf", "behaviours"})
            EXPECT_TRUE(o.contains(key)) << o["name"] << " lacks " << key;
        for (const char* key : {"position", "euler", "scale"}) ASSERT_EQ(o.at(key).size(), 3u);
        for (const json& a : o["euler"]) {
            EXPECT_GE(a.get<double>(), 0);
            EXPECT_LT(a.get<double>(), 360);
        }
    }
    // Hierarchy order, inactive objects included.
    EXPECT_EQ(names, (std::vector<std::string>{"Tappeto", "Stella", "Carta", "OmbraCarta",
                                               "Didascalia", "Pulsante", "Etichetta"}));
    const json& carta = object(s, "Carta");
    EXPECT_EQ(carta["active"], false);
    EXPECT_EQ(carta["activeSelf"], false);
    EXPECT_EQ(carta["parent"], nullptr);
    // The whole sprite entry is compared, so an extra or missing key fails as surely as a wrong
    // value.
    EXPECT_EQ(carta["sprite"], json({{"picture", "prova_carta"},
                                     {"enabled", true},
                                     {"layer", "Default"},
                                     {"order", 1},
                                     {"alpha", 1.0}}));
    EXPECT_EQ(carta["collider"]["enabled"], true);
    EXPECT_EQ(carta["sound"], json({{"clip", "prova_tocco"}, {"playing", false}}));
    // No tolerance here: the dump must print 0.53 itself, not the nearest float widened to a
    // double, which is about 0.52999997.
    EXPECT_EQ(carta["scale"], json({0.53, 0.52, 1.0}));
    EXPECT_EQ(carta["behaviours"]["Trascinabile"],
              json({{"sollevata", false}, {"presa", {0.0, 0.0, 0.0}}, {"prese", 0}}));
    const json& ombra = object(s, "OmbraCarta");
    EXPECT_EQ(ombra["parent"], "Carta");
    // active takes the parents into account and activeSelf does not: the shadow was never switched
    // off itself, but its parent Carta was.
    EXPECT_EQ(ombra["active"], false);
    EXPECT_EQ(ombra["activeSelf"], true);
    const json& pulsante = object(s, "Pulsante");
    EXPECT_EQ(pulsante["image"],
              json({{"picture", "prova_bottone"}, {"enabled", true}, {"alpha", 1.0}}));
    EXPECT_EQ(pulsante["button"]["enabled"], true);
    // The button is drawn by an image, and a component the object lacks gets no key at all, not an
    // empty one.
    EXPECT_FALSE(pulsante.contains("sprite"));
    EXPECT_EQ(object(s, "Etichetta")["text"], "Cambia");
}

TEST(ScriptRunner, EventsAppearInOneDumpOnly) {
    Banco b;
    ASSERT_EQ(
        b.run("load Prova\npress 0 1\nrelease 0 1\ndump\ndump\npress 0 1\nrelease 0 1\ndump\n"), 0)
        << b.err.str();
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 3u);
    ASSERT_EQ(d[0]["events"].size(), 1u);
    EXPECT_EQ(d[0]["events"][0]["kind"], "play");
    EXPECT_EQ(d[0]["events"][0]["what"], "Carta");
    // load takes frame 1 and press frame 2, so the sound starts at 2/60 s. The release adds a
    // frame but no sound, which is why the list holds one event.
    EXPECT_NEAR(d[0]["events"][0]["t"].get<double>(), 2.0 / 60, 1e-4);
    EXPECT_TRUE(d[1]["events"].empty());
    // A dump hands over the events since the dump before it. Had the first press been kept, there
    // would be two here.
    ASSERT_EQ(d[2]["events"].size(), 1u);
    EXPECT_EQ(d[2]["events"][0]["kind"], "play");
}

TEST(ScriptRunner, FrameCountsAndTheLoneFrame) {
    struct Case {
        const char* script;
        long long frames;
        double seconds;
    };
    // A run covers its time in whole frames: 0.05 s at 0.1 s a frame is one frame, and the clock
    // ends at 0.1. The length given to one command does not become the default of the next frames
    // command: in the last case two frames of 0.25 make 0.5, then frames 1 and the release add
    // 1/60 each.
    const Case cases[] = {
        {"run 1.0", 60, 1.0},
        {"run 0.5 0.1", 5, 0.5},
        {"run 0.05 0.1", 1, 0.1},
        {"run 0", 0, 0},
        {"frames 3", 3, 3.0 / 60},
        {"frames 4 0", 4, 0},
        // A lone frame lasts as long as the last frame asked for.
        {"frames 2 0.25\npress 0 0", 3, 0.75},
        {"run 1 0.5\nload Prova", 3, 1.5},
        {"frames 2 0.25\nframes 1\nrelease 0 0", 4, 0.5 + 2.0 / 60},
    };
    for (const Case& c : cases) {
        // A new Banco for each case, as the frame number and game time would otherwise carry on
        // from the case before.
        Banco b;
        ASSERT_EQ(b.run(c.script), 0) << c.script << ": " << b.err.str();
        EXPECT_EQ(b.runner.framesStepped(), c.frames) << c.script;
        EXPECT_EQ(b.engine.frameNumber(), c.frames) << c.script;
        EXPECT_NEAR(b.engine.gameTime(), c.seconds, 1e-5) << c.script;
    }
}

TEST(ScriptRunner, CarrierSurvivesLoadsAndStaysSingle) {
    Banco b;
    ASSERT_EQ(b.run("carrier 4\nload Prova\nload Prova\ncarrier 6\ndump\n"), 0) << b.err.str();
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 1u);
    int carriers = 0;
    // Counts over the whole list instead of calling object(), which stops at the first match and
    // would hide a second carrier left by a load or by the second carrier command.
    for (const json& o : d[0]["objects"])
        if (o["name"] == "Difficoltà") {
            ++carriers;
            EXPECT_EQ(o["behaviours"]["Difficoltà"]["giri"], 6);
            EXPECT_EQ(o["parent"], nullptr);
        }
    EXPECT_EQ(carriers, 1);
}

TEST(ScriptRunner, NetworkAndScreenCommandsReachTheHost) {
    Banco b;
    ASSERT_EQ(b.run("offline\n"), 0);
    EXPECT_FALSE(b.host.online);
    ASSERT_EQ(b.run("online\n"), 0);
    EXPECT_TRUE(b.host.online);
    // After a resize the pointer is still mapped onto the table correctly.
    ASSERT_EQ(b.run("size 720 1280\nscreenshot /nonexistent/shot.png\nload Prova\npress 0 1\ndrag "
                    "-1 2\ndump\n"),
              0)
        << b.err.str();
    EXPECT_EQ(b.engine.screenWidth(), 720);
    EXPECT_EQ(b.engine.screenHeight(), 1280);
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 1u);
    expectAt(object(d[0], "Carta"), -1, 2);
}

TEST(ScriptRunner, TheLargestScreensAreTakenEitherWayUp) {
    // The limit is 7680 on the long side and 4320 on the short one, whichever way up. It is not a
    // limit on area: 5000 by 5000 has fewer pixels than 7680 by 4320, yet the table of faults
    // below has it refused.
    for (const char* size : {"size 7680 4320\n", "size 4320 7680\n", "size 1 1\n"}) {
        Banco b;
        EXPECT_EQ(b.run(size), 0) << size << b.err.str();
    }
}

TEST(ScriptRunner, FaultsShowTheLineEscapedAndCut) {
    const std::string huge(10 * 1024 * 1024, 'z');
    // Control bytes and huge words are placed as the command, as an argument and as a number,
    // since each is quoted by a different message. The \x9b literal is split in two because a hex
    // escape swallows every hex digit after it, and the 2 would become part of it.
    const std::string scripts[] = {
        "\x1b]0;pwned\x07\x1b[2J\n",
        "load Prova\ntap \x1b[31mCarta\n",
        "load \x9b"
        "2J\n",
        huge + "\n",
        "load " + huge + "\n",
        "frames " + huge + "\n",
    };
    for (const std::string& script : scripts) {
        Banco b;
        EXPECT_EQ(b.run(script), 2);
        const std::string err = b.err.str();
        EXPECT_LT(err.size(), kShownBytes + 100) << err.substr(0, 400);
        // The last byte is left out because it is the newline that ends the message; a newline
        // anywhere earlier fails the range check.
        for (char c : err.substr(0, err.size() - 1)) {
            // Where char is signed, \x9b is negative, so it is compared as an unsigned byte.
            const auto u = static_cast<unsigned char>(c);
            ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << int(u) << " in " << err;
        }
    }
}

// Gives `text`, then fails as a disk or a folder read as a file does.
class FailingBuffer final : public std::streambuf {
  public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        // The read area points into text_, not into the argument, which has been moved from and
        // dies with the constructor.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    // Called only when the read area is used up, so the whole text is delivered first. The
    // stream's reading functions catch the throw and set badbit, which is how a failed read
    // differs from a plain end of file.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

  private:
    std::string text_;
};

TEST(ScriptRunner, AScriptThatCannotBeReadIsAFault) {
    Banco b;
    FailingBuffer buffer("load Prova\ndump\n");
    std::istream in(&buffer);
    EXPECT_EQ(b.runner.run(in, b.err), 2);
    // Both lines before the failure were read and played, so the fault belongs to the third, the
    // one that could not be fetched.
    EXPECT_EQ(b.err.str(), "line 3: cannot read the script\n");
    EXPECT_EQ(b.dumps().size(), 1u);  // what came before was played
}

TEST(ScriptRunner, NothingStepsAfterTheGameQuits) {
    Banco b;
    ASSERT_EQ(b.run("load Prova\nframes 2\n"), 0);
    b.engine.quit();
    ASSERT_EQ(b.run("frames 10\nrun 2\npress 0 1\ntap Carta\nclick Pulsante\nload Prova\ndump\n"),
              0)
        << b.err.str();
    // One frame from load and two from frames 2. After the quit the stepping commands are still
    // accepted with status 0 but leave the count alone, and dump still prints.
    EXPECT_EQ(b.engine.frameNumber(), 3);
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(object(d[0], "Didascalia")["text"], "Trascina la carta");
    ASSERT_EQ(d[0]["events"].size(), 1u);
    EXPECT_EQ(d[0]["events"][0]["kind"], "quit");
}

TEST(ScriptRunner, TapPressesAndReleasesOnTheObject) {
    Banco b;
    ASSERT_EQ(b.run("load Prova\ntap Carta\ndump\n"), 0) << b.err.str();
    const auto d = b.dumps();
    ASSERT_EQ(d.size(), 1u);
    const json& carta = object(d[0], "Carta");
    EXPECT_EQ(carta["behaviours"]["Trascinabile"]["prese"], 1);
    EXPECT_EQ(carta["behaviours"]["Trascinabile"]["sollevata"], false);
    expectAt(carta, 0, 1);
    // One frame for load, one for the press and one for the release; a click, by contrast, takes a
    // single frame.
    EXPECT_EQ(d[0]["frame"], 3);
}

TEST(ScriptRunner, FaultsStopTheRunAtTheirLine) {
    struct Case {
        const char* script;
        int status;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"load Prova\nballa 3\n", 2, 2, "unknown command"},
        {"frames 1x\n", 2, 1, "frames"},
        {"frames\n", 2, 1, "expected"},
        {"frames 1 2 3\n", 2, 1, "expected"},
        {"frames -1\n", 2, 1, "frames"},
        {"frames 10000001\n", 2, 1, "frames"},
        {"frames 5 nan\n", 2, 1, "not a number"},
        {"frames 5 inf\n", 2, 1, "not a number"},
        {"frames 5 0x10\n", 2, 1, "not a number"},
        {"frames 5 10.5\n", 2, 1, "out of range"},
        {"frames 5 -0.1\n", 2, 1, "DT"},
        {"run 1 0\n", 2, 1, "DT"},
        {"run -1\n", 2, 1, "negative"},
        {"run 1e9 0.0001\n", 2, 1, "frames"},
        {"press 1\n", 2, 1, "expected"},
        {"drag 1 y\n", 2, 1, "not a number"},
        {"load\n", 2, 1, "expected"},
        {"load Nessuna\n", 2, 1, "no scene"},
        {"# a comment\n\nload Prova\nclick Fantasma\n", 2, 4, "no live object"},
        {"load Prova\nclick Carta\n", 2, 2, "no button"},
        {"load Prova\ntap Fantasma\n", 2, 2, "no live object"},
        {"carrier due\n", 2, 1, "carrier"},
        {"dump now\n", 2, 1, "expected"},
        {"size 0 100\n", 2, 1, "size"},
        {"size 16384 16384\n", 2, 1, "larger than any screen"},
        {"size 7681 100\n", 2, 1, "larger than any screen"},
        {"size 5000 5000\n", 2, 1, "larger than any screen"},
        {"frames 1\nload Rotta\nframes 1\n", 3, 2, "Inesistente"},
    };
    for (const Case& c : cases) {
        Banco b;
        EXPECT_EQ(b.run(c.script), c.status) << c.script;
        const std::string err = b.err.str();
        // rfind with a start of 0 can match only at the very beginning, so this reads as "starts
        // with".
        EXPECT_EQ(err.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.script << " -> " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.script << " -> " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(ScriptRunner, LinesBeforeAFaultAreCarriedOut) {
    Banco b;
    EXPECT_EQ(b.run("load Prova\ndump\nframes 2\nbogus\ndump\n"), 2);
    EXPECT_EQ(b.dumps().size(), 1u);
    // One frame from load and two from frames 2; the dump after the bad line is never reached, so
    // only one is printed.
    EXPECT_EQ(b.engine.frameNumber(), 3);
}

// The page's loop gives the browser its thread back after every frame: played a turn at a time,
// a script steps one frame a turn and plays, dumps and fails exactly as it does in one go.
TEST(ScriptRunner, AScriptPlayedATurnAtATimeIsTheScriptPlayedInOneGo) {
    // One script that ends well, a script fault after some frames, a throw from the game, an
    // unknown command, and an empty script that takes no turn at all.
    const char* scripts[] = {
        "load Prova\nframes 3\ntap Carta\ndump\nframes 2 0.25\npress 0 1\ndump\n",
        "load Prova\nframes 2\ntap Fantasma\nframes 5\n",
        "frames 1\nload Rotta\nframes 1\n",
        "load Prova\ndump\nframes 2\nbogus\ndump\n",
        "",
    };
    for (const char* script : scripts) {
        Banco whole, turned;
        const int status = whole.run(script);
        int taken = 0;
        EXPECT_EQ(turned.turns(script, taken), status) << script;
        EXPECT_EQ(taken, whole.runner.framesStepped()) << script;
        EXPECT_EQ(turned.engine.frameNumber(), whole.engine.frameNumber()) << script;
        // Compared as text, so frame numbers, times and events must agree to the last digit in
        // every dump.
        EXPECT_EQ(turned.out.str(), whole.out.str()) << script;
        EXPECT_EQ(turned.err.str(), whole.err.str()) << script;
    }
}

}  // namespace
}  // namespace mz
