// Lip-sync lists and the mouth's cycler.
//
// A lip-sync list (type 3, named from a message key: MessageKey::SyncName) says which
// mouth cel a talking head shows while a recorded line plays. Little-endian 16-bit
// signed values: the list kind (14 or 142; any other value counts as 142), then records
// {clock ticks since the speech started, mouth cel}; each record's cel shows until its
// time is reached. The list ends at the end of its data; a kind-14 list also at a
// record whose time or cel is -1, a kind-142 list at a record whose cel is 31611. The
// ending record's cel shows from then on (the view clamps it to the mouth's cels).
//
// Lists are outside input and are read only as far as they hold: a record cut short at
// the end of the data is dropped, and a list whose data ends without an ending record
// closes the mouth (the rest cel) once its last record's time has passed. A record that
// is not later than one before it is never reached, as the walk stops at the first
// record past the time. syncCycle also closes the mouth once the time is past the end
// of its voice's sound, so a list longer than its recording never moves a silent mouth.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/resources/resource.h"
#include "engine/scene/cycle.h"

class qorSound;

class SyncList : public Resource {
public:
    static constexpr int16_t kKindShort = 14;
    static constexpr int16_t kKindLong = 142;
    static constexpr int16_t kLongEndCel = 31611;
    static constexpr int32_t kRestCel = 0;

    struct Record {
        int16_t time;
        int16_t cel;
    };

    explicit SyncList(ResourceManager* owner = nullptr);
    ~SyncList() override;

    // Loads the list's bytes and reads them; false when there are none or they are too
    // short to hold the kind.
    bool Load(const char* name) override;
    // Reads a list held in memory (as Load does with the bytes it found).
    bool LoadFromBytes(const uint8_t* data, int32_t length);

    // The mouth cel at a time (ticks since the speech started): the cel of the first
    // record whose time is above it; past the last one, the ending record's cel, or the
    // rest cel for a list without one.
    int32_t CelAt(int32_t ticks) const;

    // True for kind 14.
    bool IsShortKind() const { return shortKind_; }
    // The records before the ending record.
    const std::vector<Record>& Records() const { return records_; }
    bool HasEnd() const { return hasEnd_; }
    int32_t EndCel() const { return endCel_; }

private:
    void Read(const uint8_t* data, int32_t length);
    bool IsEnd(const Record& record) const;

    bool shortKind_ = false;
    std::vector<Record> records_;
    bool hasEnd_ = false;
    int32_t endCel_ = kRestCel;
};

// Makes the resource manager build SyncLists for type 3 (called before a list is looked
// up; calling it again does no harm).
void RegisterSyncResources();

// The mouth's cycler: each pass the mouth shows the cel its lip-sync list gives for the
// clock ticks since Start, or a random cel 0..7 without a list.
class syncCycle : public qorCycle {
public:
    static constexpr int32_t kRandomCels = 8;

    syncCycle();
    // Releases the list.
    ~syncCycle() override;

    void Doit() override;

    // Takes the lip-sync list of that name (releasing one held); false when there is
    // none.
    bool LoadSyncList(const char* name);
    // The sound whose recording the list follows (not owned; null: none).
    void SetVoice(qorSound* voice) { voice_ = voice; }
    // The start is the clock tick now; the mouth shows the rest cel.
    void Start();
    // The mouth shows the rest cel.
    void Rest();

    const SyncList* List() const { return list_; }
    qorSound* Voice() const { return voice_; }
    uint32_t StartTick() const { return startTick_; }

    int32_t currentCel = SyncList::kRestCel;
    int32_t restCel = SyncList::kRestCel;

private:
    void Show(int32_t cel);
    void ReleaseList();

    uint32_t startTick_ = 0;
    SyncList* list_ = nullptr;
    qorSound* voice_ = nullptr;
};

// The clock tick now (the application's clock; the host's clock without one).
uint32_t ClockTicksNow();
// How many clock ticks a sound's samples last (0 without a sound or a format).
int32_t SoundLengthTicks(const qorSound* sound);
