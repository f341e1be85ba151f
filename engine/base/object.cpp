#include "engine/base/object.h"

#include <atomic>

namespace {
// Objects are made on the main thread mostly, but net messages are made on the
// client library's threads, so the counters are atomic.
std::atomic<int64_t> g_created{0};
std::atomic<int64_t> g_live{0};
}  // namespace

Object::Object() {
    serial_ = static_cast<int32_t>(g_created.fetch_add(1, std::memory_order_relaxed) + 1);
    g_live.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    g_live.fetch_sub(1, std::memory_order_relaxed);
    serial_ = 0;
}

bool Object::HandleEvent(qorEvent&) { return false; }

int64_t Object::CreatedCount() { return g_created.load(std::memory_order_relaxed); }
int64_t Object::LiveCount() { return g_live.load(std::memory_order_relaxed); }
