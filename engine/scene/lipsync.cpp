/*
 * Turns lip-sync bytes into a table of timed mouth cels and drives a view's cel from it. Both
 * loading routes end in Read, which stores records up to the ending one, and CelAt later walks
 * them. The cycler gets its list from the resource manager and hands it back there; Start fixes
 * the tick that times are counted from, and Doit turns the elapsed ticks into a cel. Start has to
 * run before Doit, or times count from tick 0.
 */
#include "engine/scene/lipsync.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/platform/timer.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/decor.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/view.h"
#include "engine/sound/wave.h"

namespace {

constexpr int32_t kRecordBytes = 4;

// The bytes are joined as an int and then narrowed, so FF FF becomes -1, the value that ends a
// kind-14 list.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

Resource* MakeSyncList(int32_t, ResourceManager* owner) { return new SyncList(owner); }

}  // namespace

// ---------------------------------------------------------------------------------------
// SyncList

SyncList::SyncList(ResourceManager* owner) : Resource(kResSyncList, owner) {}

SyncList::~SyncList() = default;

bool SyncList::Load(const char* name) {
    records_.clear();
    hasEnd_ = false;
    if (!Resource::Load(name)) return false;
    Read(Data(), Length());
    return Length() >= 2;
}

bool SyncList::LoadFromBytes(const uint8_t* data, int32_t length) {
    ClearData();
    records_.clear();
    hasEnd_ = false;
    if (!data || length <= 0) return false;
    data_.reset(new uint8_t[static_cast<size_t>(length)]);
    std::copy(data, data + length, data_.get());
    length_ = length;
    Read(data_.get(), length_);
    return length_ >= 2;
}

// Depends on shortKind_, so Read sets the kind before it tests a record; in a long list a -1 is
// ordinary data.
bool SyncList::IsEnd(const Record& record) const {
    if (shortKind_) return record.time == -1 || record.cel == -1;
    return record.cel == kLongEndCel;
}

void SyncList::Read(const uint8_t* data, int32_t length) {
    endCel_ = kRestCel;
    if (!data || length < 2) return;
    shortKind_ = Get16(data) == kKindShort;
    // Only whole records count: a record cut short by the end of the data is dropped.
    const int32_t count = (length - 2) / kRecordBytes;
    records_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 2 + i * kRecordBytes;
        const Record record{Get16(p), Get16(p + 2)};
        if (IsEnd(record)) {
            hasEnd_ = true;
            endCel_ = record.cel;
            return;
        }
        records_.push_back(record);
    }
}

// The comparison is strict: with records {10, cel 3} and {20, cel 5}, tick 9 gives 3, tick 10
// gives 5 and tick 20 gives endCel_.
int32_t SyncList::CelAt(int32_t ticks) const {
    for (const Record& record : records_)
        if (record.time > ticks) return record.cel;
    // A kind-142 ending record may carry a time of its own; its cel is the answer before
    // and after it alike.
    return endCel_;
}

void RegisterSyncResources() { ResourceManager::RegisterType(kResSyncList, &MakeSyncList); }

// ---------------------------------------------------------------------------------------
// syncCycle

uint32_t ClockTicksNow() {
    if (VApplication* app = VApplication::Instance()) return app->GetClockTicks();
    return Timer::Ticks();
}

int32_t SoundLengthTicks(const qorSound* sound) {
    const Sound* wave = sound ? sound->SoundResource() : nullptr;
    if (!wave) return 0;
    const WaveFormatBlock& format = wave->Format();
    const uint64_t bytesPerSecond =
        static_cast<uint64_t>(format.SamplesPerSecond()) * format.BlockAlign();
    if (bytesPerSecond == 0) return 0;
    // At 11025 samples a second of 2 bytes each, 44100 sample bytes last 44100 * 60 / 22050 = 120
    // ticks.
    return static_cast<int32_t>(static_cast<uint64_t>(wave->SampleBytes()) * 60 / bytesPerSecond);
}

syncCycle::syncCycle() = default;

syncCycle::~syncCycle() { ReleaseList(); }

void syncCycle::ReleaseList() {
    if (!list_) return;
    if (ResourceManager* owner = list_->Manager()) owner->Release(list_);
    list_ = nullptr;
}

bool syncCycle::LoadSyncList(const char* name) {
    // The held list goes back before the lookup, so a failed load leaves none and Doit falls back
    // to random cels.
    ReleaseList();
    ResourceManager* manager = ResourceManager::Main();
    if (!manager || !name || !*name) return false;
    RegisterSyncResources();
    list_ = manager->GetByNameAs<SyncList>(kResSyncList, name);
    return list_ != nullptr;
}

void syncCycle::Show(int32_t cel) {
    currentCel = cel;
    if (view_) view_->SetCel(cel);
}

void syncCycle::Start() {
    startTick_ = ClockTicksNow();
    Show(restCel);
}

void syncCycle::Rest() { Show(restCel); }

void syncCycle::Doit() {
    if (!Active()) return;
    if (!list_) {
        Show(static_cast<int32_t>(SceneRandom().Next(kRandomCels)));
        return;
    }
    // Unsigned subtraction keeps the difference right when the tick counter wraps.
    const int32_t t = static_cast<int32_t>(ClockTicksNow() - startTick_);
    // Past the end of the recording the mouth is closed, whatever the list still holds.
    const int32_t length = SoundLengthTicks(voice_);
    // A length of 0 means it is unknown; the list alone then decides.
    if (voice_ && length > 0 && t >= length) {
        Show(restCel);
        return;
    }
    Show(list_->CelAt(t));
}
