/*
 * Forwards to the system socket provider, except where a test has asked for a failure or a
 * substitute function. Loading the socket library is step 1, and resolving kSocketApiNames[i] is
 * step i + 2; step 0 fails nothing. Successful loads and non-null unloads are counted.
 */
#include "host/testing/testsocketprovider.h"

#include <cstring>

#include "host/text.h"

namespace host::ws {

void TestSocketProvider::FailStep(int step, int passes) {
    failStep_ = step;
    passesLeft_ = passes;
}

void TestSocketProvider::Replace(const char* name, void* fn) {
    for (int i = 0; i < replacementCount_; ++i)
        if (std::strcmp(replacements_[i].name, name) == 0) {
            replacements_[i].fn = fn;
            return;
        }
    // A new name is dropped once sixteen are held; a known name can still be changed.
    if (replacementCount_ < 16) replacements_[replacementCount_++] = {name, fn};
}

// After FailStep(3, 2), step 3 passes twice, then fails on each try until FailStep is called
// again.
bool TestSocketProvider::Passes(int step) {
    if (step != failStep_ || failStep_ == 0) return true;
    if (passesLeft_ > 0) {
        --passesLeft_;
        return true;
    }
    return false;
}

namespace {

// The system provider's module of the socket functions.
ModuleHandle SocketModule() { return SystemSocketProvider().Load(kSocketLibraryName); }

}  // namespace

ModuleHandle TestSocketProvider::Load(const char* library) {
    if (!library) return nullptr;
    if (CompareNoCase(library, kSocketLibraryName) == 0) {
        if (!Passes(1)) return nullptr;
    } else if (CompareNoCase(library, kIcmpLibraryName) == 0) {
        if (failIcmp_) return nullptr;
    }
    ModuleHandle m = SystemSocketProvider().Load(library);
    if (m) ++loads_;
    return m;
}

void* TestSocketProvider::Resolve(ModuleHandle module, const char* name) {
    if (!name) return nullptr;
    if (module == SocketModule()) {
        // Runs before the replacements are searched, so a failing step wins over a substitute of
        // the same name.
        for (int i = 0; i < kSocketApiCount; ++i)
            if (std::strcmp(kSocketApiNames[i], name) == 0 && !Passes(i + 2)) return nullptr;
    }
    for (int i = 0; i < replacementCount_; ++i)
        if (std::strcmp(replacements_[i].name, name) == 0) return replacements_[i].fn;
    return SystemSocketProvider().Resolve(module, name);
}

void TestSocketProvider::Unload(ModuleHandle module) {
    if (module) ++unloads_;
    SystemSocketProvider().Unload(module);
}

}  // namespace host::ws
