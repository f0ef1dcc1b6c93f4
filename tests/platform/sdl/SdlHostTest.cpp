/*
 * Checks the SDL host's address filter, its refusal message, its quit flag and its network test
 * without opening a browser or touching real interfaces. The network cases feed
 * anyReachableInterface() a linked list built in memory: entries are queued first, then list()
 * lays them out as getifaddrs() would, so each combination of flags and address family can be
 * tried on any machine. The other tests work on a fresh SdlHost or on plain strings.
 */
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform/sdl/SdlHost.h"

namespace mz {
namespace {

TEST(SdlHost, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"https://mazzetti.example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {" https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.address), c.web) << c.address;
}

TEST(SdlHost, RefusingAnAddressSaysSoOnOneLine) {
    SdlHost host;
    testing::internal::CaptureStderr();
    host.openAddress("file:///etc/passwd");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("file:///etc/passwd"), std::string::npos);
    // Guards the next check: on an empty string find() gives npos and size() - 1 wraps round to
    // the same value, so the two would compare equal and no message at all would pass as one line.
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1);
}

TEST(SdlHost, QuitIsAFlagForTheLoop) {
    SdlHost host;
    EXPECT_FALSE(host.quitAsked());
    host.quit();
    EXPECT_TRUE(host.quitAsked());
}

// A hand-made getifaddrs() list.
class Interfaces {
  public:
    // family -1: an entry without an address
    void add(const char* name, unsigned flags, int family) {
        entries_.push_back({name, flags, family});
    }
    const ifaddrs* list() {
        // Both vectors get their full size before any address is taken; growing them inside the
        // loop would move the elements and leave ifa_next and ifa_addr dangling. For the same
        // reason a returned list holds only until the next list() call or the end of this object.
        nodes_.assign(entries_.size(), ifaddrs{});
        addrs_.assign(entries_.size(), sockaddr_storage{});
        for (size_t i = 0; i < entries_.size(); ++i) {
            ifaddrs& n = nodes_[i];
            n.ifa_name = const_cast<char*>(entries_[i].name);
            n.ifa_flags = entries_[i].flags;
            // For family -1 this stores a meaningless value, which is never reached because
            // ifa_addr is null.
            addrs_[i].ss_family = static_cast<sa_family_t>(entries_[i].family);
            n.ifa_addr = entries_[i].family < 0 ? nullptr : reinterpret_cast<sockaddr*>(&addrs_[i]);
            n.ifa_next = i + 1 < entries_.size() ? &nodes_[i + 1] : nullptr;
        }
        return nodes_.empty() ? nullptr : nodes_.data();
    }

  private:
    struct Entry {
        const char* name;
        unsigned flags;
        int family;
    };
    std::vector<Entry> entries_;
    std::vector<ifaddrs> nodes_;
    std::vector<sockaddr_storage> addrs_;
};

TEST(SdlHost, ReachableNeedsAnUpRunningNonLoopbackInterfaceWithAnIpAddress) {
    constexpr unsigned upRunning = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        unsigned flags;
        int family;  // -1: no address at all
        bool reachable;
    };
    const Case cases[] = {
        {"ethernet with IPv4", upRunning, AF_INET, true},
        {"wifi with only IPv6", upRunning, AF_INET6, true},
        {"loopback", upRunning | IFF_LOOPBACK, AF_INET, false},
        {"up but no carrier", IFF_UP, AF_INET, false},
        {"running but down", IFF_RUNNING, AF_INET, false},
        {"link-layer entry only", upRunning, AF_PACKET, false},
        {"no address", upRunning, -1, false},
    };
    for (const Case& c : cases) {
        Interfaces list;
        list.add("lo", upRunning | IFF_LOOPBACK, AF_INET);  // always there, never enough
        list.add("if0", c.flags, c.family);
        EXPECT_EQ(anyReachableInterface(list.list()), c.reachable) << c.what;
    }
    // A null head is how an empty list looks, as list() also returns when nothing was added.
    EXPECT_FALSE(anyReachableInterface(nullptr));

    // One good interface among bad ones is enough.
    Interfaces mixed;
    // The two eth0 entries together have carrier and an address family, but neither passes alone:
    // the first is not running, the second has no IP. Only the last entry counts, so the walk must
    // not stop early.
    mixed.add("eth0", IFF_UP, AF_INET);
    mixed.add("eth0", upRunning, AF_PACKET);
    mixed.add("wlan0", upRunning, AF_INET6);
    EXPECT_TRUE(anyReachableInterface(mixed.list()));
}

}  // namespace
}  // namespace mz
