// The address of every line the game shows or speaks: a module (usually a room
// number), a noun, a verb, a condition and a sequence number. The texts of a module
// are in its message file (type 6, named by the module number); a line's recording
// and lip-sync list are resources named from the key in base 36.
#pragma once
#include <cstddef>
#include <cstdint>

class MessageList;

struct MessageKey {
    // Noun, verb and cond have two base-36 digits in the resource names, seq one.
    static constexpr uint32_t kNameFieldLimit = 1296;
    static constexpr uint32_t kNameSeqLimit = 36;
    // Modules from this number on take the next prefix letter.
    static constexpr uint32_t kModulesPerLetter = 46656;
    // Texts are copied into a buffer of this size.
    static constexpr size_t kTextBuffer = 3000;

    MessageKey() = default;
    MessageKey(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond, uint8_t seq)
        : module(module), noun(noun), verb(verb), cond(cond), seq(seq) {}

    void Clear() { *this = MessageKey(); }
    // Module, then noun, verb, cond, then seq.
    bool IsLess(const MessageKey& other) const;
    bool operator==(const MessageKey&) const = default;
    bool SameLine(const MessageKey& other) const {
        return module == other.module && noun == other.noun && verb == other.verb &&
               cond == other.cond;
    }

    // The key's text in a buffer shared by all keys (valid until the next call): empty
    // when the module's message file is missing, did not load, or has no entry with
    // all five fields equal. Main thread only.
    const char* GetText() const;
    // The names of the line's speech sound ("A00r1001.021") and lip-sync list
    // ("S00r1001.021"), each in a buffer of its own kind valid until the next call of
    // that kind. Empty for a key whose noun, verb or cond is 1296 or more or whose seq
    // is 36 or more: such lines have no recording.
    const char* AudioName() const;
    const char* SyncName() const;

    // How many variants 1, 2, 3 ... of the key's module, noun, verb and cond the
    // module's message file holds in a row (0 when there is no variant 1).
    int32_t SequenceCount() const;
    // Sets seq to a random variant (1 to SequenceCount, never the remembered one when
    // there are several) and returns it; 0 with seq unchanged when there is none. The
    // pick becomes the remembered value, so that the caller's next pick differs.
    int32_t PickRandomSeq(int32_t& remembered);

    uint16_t module = 0;
    uint16_t noun = 0;
    uint16_t verb = 0;
    uint16_t cond = 0;
    uint8_t seq = 0;
};

// The same lookups over a list already at hand.
const char* FindMessageText(const MessageList& list, const MessageKey& key);
int32_t CountSequence(const MessageList& list, const MessageKey& key);
