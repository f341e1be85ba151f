// A growable array of fixed-size, trivially copyable elements that grows in blocks
// of a grow step (5 by default, as the engine's small arrays do). Setting the size
// below 1 frees the storage. When memory runs out the array keeps what it held and
// the operation reports false. The owned flag tells whether the array frees its
// items; copies handed out (for instance of the session player list) own theirs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

class GrowableArrayBase {
public:
    GrowableArrayBase(size_t elementSize, int32_t growStep);
    GrowableArrayBase(const GrowableArrayBase& other);
    GrowableArrayBase& operator=(const GrowableArrayBase& other);
    ~GrowableArrayBase();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t GrowStep() const { return growStep_; }
    bool Owned() const { return owned_; }
    bool IsEmpty() const { return count_ == 0; }

    // Sets the number of elements; new elements are zeroed; below 1 frees the storage.
    bool SetSize(int32_t size);
    void RemoveAll() { SetSize(0); }
    bool RemoveAt(int32_t index);
    // Sorts through LockedSort.
    void Sort(int (*compare)(const void*, const void*));

protected:
    bool InsertRaw(int32_t index, const void* element);
    int32_t IndexOfRaw(const void* element) const;
    void* Raw(int32_t index) const { return bytes_ + static_cast<size_t>(index) * elementSize_; }
    unsigned char* bytes_ = nullptr;

private:
    bool Reserve(int32_t capacity);
    size_t elementSize_;
    int32_t growStep_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    bool owned_ = true;
};

template <class T>
class GrowableArray : public GrowableArrayBase {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    explicit GrowableArray(int32_t growStep = 5) : GrowableArrayBase(sizeof(T), growStep) {}

    bool Add(const T& value) { return InsertRaw(Count(), &value); }
    bool InsertAt(int32_t index, const T& value) { return InsertRaw(index, &value); }
    int32_t IndexOf(const T& value) const { return IndexOfRaw(&value); }
    bool Contains(const T& value) const { return IndexOfRaw(&value) >= 0; }
    // Removes the first element equal to value; false when there is none.
    bool Remove(const T& value) {
        const int32_t at = IndexOf(value);
        return at >= 0 && RemoveAt(at);
    }
    // The element at index, or fallback when out of range.
    T At(int32_t index, T fallback = T()) const {
        return (index >= 0 && index < Count()) ? *static_cast<const T*>(Raw(index)) : fallback;
    }
    // Unchecked access for callers that checked the index.
    T& operator[](int32_t index) { return *static_cast<T*>(Raw(index)); }
    const T& operator[](int32_t index) const { return *static_cast<const T*>(Raw(index)); }
    T* Items() { return reinterpret_cast<T*>(bytes_); }
    const T* Items() const { return reinterpret_cast<const T*>(bytes_); }
};
