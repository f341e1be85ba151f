// Test doubles of the host that only tests and tools link (the host_testing library,
// never part of libhost.so): a socket provider that fails binding steps.
#pragma once
#include "host/winsock.h"

namespace host::ws {

// A provider for tests built on the system one: it can fail one loading step (1 the
// library, 2 to 27 the functions of kSocketApiNames in order; the ICMP names are
// never failed by step) after letting that step pass a number of times, and it can
// replace single functions by name.
class TestSocketProvider : public SocketProvider {
public:
    TestSocketProvider() = default;
    // Fail `step` from its (passes + 1)-th occurrence on; 0 fails nothing.
    void FailStep(int step, int passes = 0);
    // Resolve `name` to `fn` instead of the system function (fn must have the
    // function's type). Up to 16 replacements.
    void Replace(const char* name, void* fn);
    // Make Load of the echo library fail.
    void FailIcmpLibrary(bool fail) { failIcmp_ = fail; }
    int LoadCount() const { return loads_; }
    int UnloadCount() const { return unloads_; }

    ModuleHandle Load(const char* library) override;
    void* Resolve(ModuleHandle module, const char* name) override;
    void Unload(ModuleHandle module) override;

private:
    bool Passes(int step);
    int failStep_ = 0;
    int passesLeft_ = 0;
    bool failIcmp_ = false;
    int loads_ = 0;
    int unloads_ = 0;
    struct Replacement {
        const char* name;
        void* fn;
    };
    Replacement replacements_[16] = {};
    int replacementCount_ = 0;
};

}  // namespace host::ws
