/*
 * Answers what a message key stands for: its text, its variants and the names of its recording and
 * lip-sync list. Text and variant lookups hold the module's message file through the main
 * ResourceManager just for the length of the call and search its list in order. Results therefore
 * leave as numbers or as copies in static buffers, never as pointers into the list. The names are
 * computed from the key's fields alone.
 */
#include "engine/resources/messagekey.h"

#include <cstring>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/resources/messagefile.h"
#include "engine/resources/resourcemanager.h"

namespace {

// The 12-character name: prefix letter, module (3 digits), noun, verb (2 each), ".",
// cond (2), seq (1).
const char* MakeName(char (&buffer)[13], char letter, const MessageKey& key) {
    // Two base-36 digits reach 1295 and one reaches 35; a larger field gives an empty name.
    if (key.noun >= MessageKey::kNameFieldLimit || key.verb >= MessageKey::kNameFieldLimit ||
        key.cond >= MessageKey::kNameFieldLimit || key.seq >= MessageKey::kNameSeqLimit) {
        buffer[0] = '\0';
        return buffer;
    }
    uint32_t module = key.module;
    // One step is enough, as 65535 - 46656 is 18879: module 46656 with 'A' becomes "B000".
    if (module >= MessageKey::kModulesPerLetter) {
        module -= MessageKey::kModulesPerLetter;
        ++letter;
    }
    buffer[0] = letter;
    // Each field is written with its terminating zero, which the next field overwrites.
    FormatBase36(module, 3, buffer + 1);
    FormatBase36(key.noun, 2, buffer + 4);
    FormatBase36(key.verb, 2, buffer + 6);
    FormatBase36(key.cond, 2, buffer + 9);
    // Must follow the verb, whose terminating zero lands here. Module 27, noun 36, verb 1, cond 2
    // and seq 1 give "A00r1001.021".
    buffer[8] = '.';
    FormatBase36(key.seq, 1, buffer + 11);
    return buffer;
}

// The module's message file with one reference held, or null when it is missing or
// did not load; the caller releases it.
class HeldMessageFile {
public:
    explicit HeldMessageFile(uint16_t module) {
        manager_ = ResourceManager::Main();
        if (!manager_) return;
        file_ = manager_->GetByNumberAs<MessageFileData>(kResMessage, module);
    }
    ~HeldMessageFile() {
        if (file_) manager_->Release(file_);
    }
    // A copy would release the same reference twice.
    HeldMessageFile(const HeldMessageFile&) = delete;
    HeldMessageFile& operator=(const HeldMessageFile&) = delete;

    const MessageList* List() const {
        return file_ && file_->IsLoaded() ? &file_->List() : nullptr;
    }

private:
    ResourceManager* manager_ = nullptr;
    MessageFileData* file_ = nullptr;
};

}  // namespace

bool MessageKey::IsLess(const MessageKey& other) const {
    if (module != other.module) return module < other.module;
    if (noun != other.noun) return noun < other.noun;
    if (verb != other.verb) return verb < other.verb;
    if (cond != other.cond) return cond < other.cond;
    return seq < other.seq;
}

// Of entries with equal keys the first wins. The pointer lives no longer than the list.
const char* FindMessageText(const MessageList& list, const MessageKey& key) {
    for (const MessageEntry& e : list.entries)
        if (e.key == key) return e.text.c_str();
    return nullptr;
}

// The variants must stand next to each other: seqs 1, 2, 4 count as 2, and an entry of another
// line ends the run.
int32_t CountSequence(const MessageList& list, const MessageKey& key) {
    const auto& entries = list.entries;
    size_t i = 0;
    while (i < entries.size() && !(entries[i].key.seq == 1 && entries[i].key.SameLine(key))) ++i;
    int32_t count = 0;
    for (; i < entries.size(); ++i) {
        const MessageKey& k = entries[i].key;
        if (!k.SameLine(key) || k.seq != count + 1) break;
        ++count;
    }
    return count;
}

const char* MessageKey::GetText() const {
    static char buffer[kTextBuffer];
    buffer[0] = '\0';
    const HeldMessageFile file(module);
    if (const MessageList* list = file.List()) {
        if (const char* text = FindMessageText(*list, *this)) {
            // The file is released on return, so the text is copied, cut to 2999 characters;
            // strncpy adds no zero to a text that fills the space.
            std::strncpy(buffer, text, kTextBuffer - 1);
            buffer[kTextBuffer - 1] = '\0';
        }
    }
    return buffer;
}

const char* MessageKey::AudioName() const {
    static char buffer[13];
    return MakeName(buffer, 'A', *this);
}

const char* MessageKey::SyncName() const {
    static char buffer[13];
    return MakeName(buffer, 'S', *this);
}

int32_t MessageKey::SequenceCount() const {
    const HeldMessageFile file(module);
    const MessageList* list = file.List();
    return list ? CountSequence(*list, *this) : 0;
}

int32_t MessageKey::PickRandomSeq(int32_t& remembered) {
    const int32_t count = SequenceCount();
    if (count == 0) return 0;
    // With one variant equal to the remembered one, redrawing would never end, hence the test on
    // count below. The count cannot pass 255, the largest seq, so the cast keeps its value.
    int32_t pick = SceneRandom().Range(1, count);
    while (count > 1 && pick == remembered) pick = SceneRandom().Range(1, count);
    seq = static_cast<uint8_t>(pick);
    remembered = pick;
    return pick;
}
