/*
 * Binds the socket library once for the whole process: the first manager's constructor tries to
 * fill the globals and the last destructor clears them. Within a manager, Startup must succeed
 * before CreateSocket, which puts each new socket into one of two tables. CloseLocked moves it
 * from there to closing_, and Sweep drops it later. The recursive lock_ guards the tables, the
 * list and the start count, while g_bindLock guards the globals. Address lookup and ping take no
 * lock_, so a slow host does not hold up other threads' socket calls.
 */
#include "client/commlib/PQComMgr.h"

#include <cstring>

#include "client/commlib/PQSocTCP.h"
#include "host/icmp.h"

using namespace host::ws;

// ---- SocketTable ----------------------------------------------------------------

int32_t SocketTable::Add(const PQSocketRef& socket, Socket handle, int32_t value) {
    for (int32_t i = 0; i < kSize; ++i) {
        // An empty reference marks a free entry. The handle cannot, because a socket without a
        // system handle is stored with kInvalidSocket too.
        if (!entries_[i].socket) {
            entries_[i] = SocketTableEntry{handle, socket, value};
            ++count_;
            return i;
        }
    }
    lastError_ = kPQErrTableFull;
    return -1;
}

int32_t SocketTable::Remove(const PQComSoc* socket) {
    const int32_t i = Find(socket);
    if (i < 0) {
        lastError_ = kPQErrNotInTable;
        return -1;
    }
    // Drops the table's reference, which may delete the socket, so a caller that needs it
    // afterwards must hold its own reference first.
    entries_[i] = SocketTableEntry{};
    --count_;
    return i;
}

int32_t SocketTable::Find(const PQComSoc* socket) const {
    if (!socket) return -1;
    for (int32_t i = 0; i < kSize; ++i)
        if (entries_[i].socket.get() == socket) return i;
    return -1;
}

int32_t SocketTable::FindHandle(Socket handle) const {
    // Several entries may hold kInvalidSocket, so searching for it would match an unrelated
    // socket.
    if (handle == kInvalidSocket) return -1;
    for (int32_t i = 0; i < kSize; ++i)
        if (entries_[i].socket && entries_[i].handle == handle) return i;
    return -1;
}

// ---- process-wide binding ---------------------------------------------------------

namespace {
// Guards the globals below. A manager with tablesReady_ set may read g_api, g_provider and
// g_module without it, since they stay unchanged until the last counted instance is destroyed.
std::mutex g_bindLock;
int g_instances = 0;
bool g_bound = false;
int g_failedStep = 0;
SocketProvider* g_provider = nullptr;
ModuleHandle g_module = nullptr;
SocketApi g_api;
}  // namespace

intptr_t PQComMgr::LoadSocketLibrary(SocketApi* table, ModuleHandle module) {
    SocketProvider& provider = CurrentSocketProvider();
    // A module passed in stays the caller's; only one loaded here is unloaded when resolving
    // fails.
    const bool loaded = module == nullptr;
    if (loaded) module = provider.Load(kSocketLibraryName);
    if (!module) return 1;
    const int step = ResolveSocketApi(provider, module, table);
    if (step != 0) {
        if (loaded) provider.Unload(module);
        return step;
    }
    return reinterpret_cast<intptr_t>(module);
}

const SocketApi* PQComMgr::GetApi() {
    std::lock_guard<std::mutex> g(g_bindLock);
    return g_bound ? &g_api : nullptr;
}

PQSocketLibrary PQComMgr::GetLibrary() const {
    std::lock_guard<std::mutex> g(g_bindLock);
    PQSocketLibrary lib;
    if (g_bound) {
        lib.provider = g_provider;
        lib.module = g_module;
    }
    return lib;
}

PQComMgr::PQComMgr() {
    std::lock_guard<std::mutex> g(g_bindLock);
    ++g_instances;
    // A failed load is not tried again while any manager exists; later ones just take over the
    // stored step as their last error.
    if (!g_bound && g_failedStep == 0) {
        SocketApi api;
        const intptr_t r = LoadSocketLibrary(&api, nullptr);
        // Step and module share one result: if step 27 fails, r is 27 and is kept as the error,
        // while 30 or more is cast back to the module.
        if (r < 30) {
            g_failedStep = static_cast<int>(r);
        } else {
            g_bound = true;
            g_api = api;
            g_provider = &CurrentSocketProvider();
            g_module = reinterpret_cast<ModuleHandle>(r);
        }
    }
    if (!g_bound) {
        lastError_.store(g_failedStep);
        return;
    }
    tablesReady_ = true;
}

PQComMgr::~PQComMgr() {
    {
        // Cleanup and Sweep run under this lock, and Cleanup takes it again, which is why it is
        // recursive.
        std::lock_guard<std::recursive_mutex> l(lock_);
        while (startCount_ > 0) Cleanup();
        if (tablesReady_) Sweep(true);
    }
    std::lock_guard<std::mutex> g(g_bindLock);
    // Comes after the clean-up above, which still calls through g_api. Clearing g_failedStep lets
    // the next manager try to load again.
    if (--g_instances == 0) {
        if (g_bound && g_provider) g_provider->Unload(g_module);
        g_bound = false;
        g_failedStep = 0;
        g_provider = nullptr;
        g_module = nullptr;
        g_api = SocketApi{};
        g_instances = 0;
    }
}

int32_t PQComMgr::Startup() {
    std::lock_guard<std::recursive_mutex> l(lock_);
    if (!tablesReady_) return -1;
    if (startCount_ == 0) {
        // Only the first user starts the library. The call returns its error code directly, and a
        // failure leaves the count at 0, so the next Startup tries again.
        const int r = g_api.startup(0x0101, &startup_);
        if (r != 0) {
            lastError_.store(r);
            return -1;
        }
    }
    ++startCount_;
    return 0;
}

void PQComMgr::Cleanup() {
    std::lock_guard<std::recursive_mutex> l(lock_);
    if (startCount_ == 0) return;
    --startCount_;
    if (startCount_ == 0) {
        // Sockets must be closed before the library stops, because Close still calls into it. The
        // count is already 0 here, so only the final form of Sweep gets past its first check.
        Sweep(true);
        g_api.cleanup();
    } else {
        Sweep(false);
    }
}

int32_t PQComMgr::GetStartCount() const {
    std::lock_guard<std::recursive_mutex> l(lock_);
    return startCount_;
}

PQSocketRef PQComMgr::CreateSocket(int32_t kind) {
    std::lock_guard<std::recursive_mutex> l(lock_);
    if (!tablesReady_ || startCount_ == 0) return nullptr;
    const PQSocketLibrary lib{g_provider, g_module};
    PQSocketRef s;
    switch (kind) {
    case kPQSocketTcp: s = std::make_shared<PQSocTCP>(lib, kPQKindClient); break;
    case kPQSocketTcpListener: s = std::make_shared<PQSocTCP>(lib, kPQKindListener); break;
    case kPQSocketUdp: s = std::make_shared<PQSocUDP>(lib, kPQKindClient); break;
    case kPQSocketUdpListener: s = std::make_shared<PQSocUDP>(lib, kPQKindListener); break;
    default: lastError_.store(kPQErrBadArgument); return nullptr;
    }
    const Socket handle = static_cast<Socket>(s->GetOption(kPQOptHandle));
    // Only records the error: the unusable socket still takes a table entry, so CloseSocket can
    // find it.
    if (handle == kInvalidSocket) lastError_.store(kPQErrSocketNotCreated);
    // A socket of the main table that still claims this number is stale: close it.
    const int32_t stale = main_.FindHandle(handle);
    if (stale >= 0) CloseLocked(main_.At(stale).socket.get());
    // Parked sockets age here only if something was closed since the last sweep, so a run of
    // creations without closes leaves them alone.
    if (closedSinceSweep_ > 0) Sweep(false);
    // Only TCP listeners get their own table; UDP listeners share main_ with the clients.
    SocketTable& table = kind == kPQSocketTcpListener ? listeners_ : main_;
    // When the table is full, s is the only reference, so returning deletes the object and its
    // destructor closes the handle.
    if (table.Add(s, handle, -1) < 0) {
        lastError_.store(kPQErrTableFull);
        return nullptr;
    }
    return s;
}

int32_t PQComMgr::CloseSocket(const PQComSoc* socket) {
    if (!socket) {
        lastError_.store(kPQErrSocketNotCreated);
        return -1;
    }
    std::lock_guard<std::recursive_mutex> l(lock_);
    return CloseLocked(socket);
}

// The caller holds lock_. A socket found in neither table gives 0, so closing one twice does no
// harm and does not park it again.
int32_t PQComMgr::CloseLocked(const PQComSoc* socket) {
    for (SocketTable* t : {&listeners_, &main_}) {
        const int32_t i = t->Find(socket);
        if (i < 0) continue;
        // Taken before Remove, which could otherwise delete the object before Close runs.
        PQSocketRef s = t->At(i).socket;
        t->Remove(socket);
        s->Close();
        ++closedSinceSweep_;
        closing_.push_back(Parked{std::move(s), 0});
        return 0;
    }
    return 0;  // not ours, or closing
}

void PQComMgr::Sweep(bool final) {
    if (startCount_ == 0 && !final) return;
    // The manager lets go of its reference; whoever still holds the socket keeps it.
    for (auto it = closing_.begin(); it != closing_.end();) {
        // The count is raised before the test: a socket parked at 0 reaches 10 on its tenth sweep
        // and stays, then 11 on the next and goes.
        if (++it->sweeps > 10 || final)
            it = closing_.erase(it);
        else
            ++it;
    }
    if (final) {
        for (SocketTable* t : {&main_, &listeners_}) {
            for (int32_t i = 0; i < SocketTable::kSize; ++i) {
                // This copy keeps the object alive through Remove and Close; it is deleted at the
                // end of the pass unless someone else holds it.
                PQSocketRef s = t->At(i).socket;
                if (!s) continue;
                t->Remove(s.get());
                s->Close();
            }
        }
    }
    closedSinceSweep_ = 0;
}

int32_t PQComMgr::GetOpenCount() const {
    std::lock_guard<std::recursive_mutex> l(lock_);
    return main_.GetCount() + listeners_.GetCount();
}

int32_t PQComMgr::GetClosingCount() const {
    std::lock_guard<std::recursive_mutex> l(lock_);
    return static_cast<int32_t>(closing_.size());
}

int32_t PQComMgr::GetAddress(int32_t kind, const char* host, void* out) {
    if (!host || !out) {
        lastError_.store(kPQErrBadArgument);
        return -1;
    }
    // The kind is only checked for range and does not affect the lookup; a bad one leaves the last
    // error as it was.
    if (kind < 1 || kind > 6) return -1;
    const SocketApi* api = GetApi();
    if (!api) return -1;
    uint32_t a = api->inetAddr(host);
    // Text that is not a dotted address is looked up as a name, and the first address listed is
    // used.
    if (a == kAddrNone) {
        HostEnt* h = api->getHostByName(host);
        if (!h || !h->addrList || !h->addrList[0]) {
            lastError_.store(kPQErrNotResolved);
            return -1;
        }
        std::memcpy(&a, h->addrList[0], 4);
    }
    std::memcpy(out, &a, 4);
    return 4;
}

int32_t PQComMgr::PingHost(const char* host) {
    uint32_t a = 0;
    // Any failure, even a null host, ends as 11010 here, replacing the code GetAddress stored.
    if (GetAddress(kPQSocketTcp, host, &a) < 0) {
        lastError_.store(kPQErrNotResolved);
        return -1;
    }
    return Ping(a);
}

int32_t PQComMgr::Ping(uint32_t address) {
    namespace icmp = host::icmp;
    SocketProvider& provider = CurrentSocketProvider();
    // Loaded for each ping and unloaded before returning; failures give -1 without touching the
    // last error.
    ModuleHandle m = provider.Load(kIcmpLibraryName);
    if (!m) return -1;
    auto create = reinterpret_cast<icmp::CreateFn>(provider.Resolve(m, icmp::kCreateName));
    auto close = reinterpret_cast<icmp::CloseFn>(provider.Resolve(m, icmp::kCloseName));
    auto send = reinterpret_cast<icmp::SendEchoFn>(provider.Resolve(m, icmp::kSendEchoName));
    int32_t result = -1;
    if (create && close && send) {
        icmp::IcmpHandle h = create();
        if (h) {
            uint8_t data[64];
            std::memset(data, 0xAA, sizeof data);
            // Must hold the reply header plus the echoed 64 bytes.
            alignas(8) uint8_t reply[sizeof(icmp::EchoReply) + sizeof data];
            if (send(h, address, data, sizeof data, nullptr, reply, sizeof reply, 5000) > 0) {
                icmp::EchoReply r;
                std::memcpy(&r, reply, sizeof r);
                // A reply can also report a failure, so its status decides. The mask clears the
                // top bit so that no time reads as negative: 0xFFFFFFFF would otherwise look like
                // -1.
                if (r.status == icmp::kStatusSuccess)
                    result = static_cast<int32_t>(r.roundTripTime & 0x7FFFFFFF);
            }
            close(h);
        }
    }
    provider.Unload(m);
    return result;
}
