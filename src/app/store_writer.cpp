// A helper for the store's crash test: opens the settings file and raises a few counters for
// ever, printing "KEY VALUE" on standard output after each raise has returned, so that whoever
// kills it knows what must have reached the disk.
//   mazzetti-store-writer FILE
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/SqliteStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mazzetti-store-writer FILE\n";
        return 2;
    }
    auto store = mz::SqliteStore::open(argv[1], std::cerr);
    const char* const keys[] = {"partite", "partitef", "partitem", "partited", "vittoried"};
    // Raised as the game raises its counters, so each carries on from what the file holds.
    for (long long round = 0;; ++round) {
        const char* key = keys[round % 5];
        const std::int32_t value = store->increment(key);
        // Unbuffered: the line leaves the process before the next write begins.
        const std::string line = std::string(key) + " " + std::to_string(value) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
    }
}
