#include <map>
#include <string>

#include "AppIntera.h"

namespace mz::test::app {
namespace {

// Launched without a connection: the notice shows at once, and just after the splash's four
// seconds the app quits, before the consent screen and without writing a key.
TEST_F(AppIntera, SenzaReteEsceDopoQuattroSecondi) {
    avvia(false);
    passo();
    EXPECT_TRUE(visibile("Testo")) << "the offline notice shows from the first frame";
    passa(3.95 - e->gameTime());
    EXPECT_FALSE(e->quitRequested());
    EXPECT_TRUE(visibile("Testo"));
    passa(0.1);
    EXPECT_TRUE(e->quitRequested());
    EXPECT_TRUE(host.quitAsked);
    ASSERT_EQ(eventi("quit", ""), 1);
    const double quando = primo("quit", "");
    // A frame or two after the countdown runs out, as the frames' rounding falls.
    EXPECT_GT(quando, 4.0);
    EXPECT_LE(quando, 4.0 + 2.5 * dt);
    EXPECT_EQ(scena(), "Splash");
    EXPECT_EQ(entriesOf(*store), (std::map<std::string, std::int32_t>{}));
}

}  // namespace
}  // namespace mz::test::app
