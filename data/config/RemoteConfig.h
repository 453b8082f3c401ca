#pragma once
#include "data/config/FirebaseConfig.h"

// The run's remote configuration, in one place: the defaults until start-up parses the fetched (or
// cached) text, then that record for the rest of the run. Readers ask for a value when they need
// it, never once at their own start, so they see the parsed values whenever they wake.
// (Inside files that use namespace platform::cloud, spell it ::RemoteConfig: the cloud SDK stand-in
// has a class of the same name.)
class RemoteConfig {
public:
    // The parsed record, or the defaults while start-up has not parsed one.
    static const FirebaseConfig& Current() { return current_; }
    // Whether start-up has parsed this run's text yet.
    static bool IsParsed() { return parsed_; }
    // Start-up sets it once, after the parse; tests set their own.
    static void Set(const FirebaseConfig& config) {
        current_ = config;
        parsed_ = true;
    }
    // Back to the defaults, not parsed: a new run (or a new test) starts here.
    static void Reset() {
        current_ = FirebaseConfig{};
        parsed_ = false;
    }

private:
    static inline FirebaseConfig current_{};
    static inline bool parsed_ = false;
};
