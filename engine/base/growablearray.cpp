/*
 * Stores elements as raw bytes in one C heap block, addressed by index times element size. Growth
 * goes through Reserve, which changes the capacity and leaves the count to its caller; SetSize and
 * InsertRaw reserve first and touch the elements only once that succeeded. Emptying the array, by
 * SetSize or by removing the last element, gives the block back.
 */
#include "engine/base/growablearray.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/list.h"

GrowableArrayBase::GrowableArrayBase(size_t elementSize, int32_t growStep)
    : elementSize_(elementSize ? elementSize : 1), growStep_(growStep > 0 ? growStep : 5) {}

GrowableArrayBase::GrowableArrayBase(const GrowableArrayBase& other)
    : elementSize_(other.elementSize_), growStep_(other.growStep_) {
    // If Reserve fails, the new array stays empty with count 0; the constructor has no other way
    // to report it.
    if (other.count_ > 0 && Reserve(other.count_)) {
        std::memcpy(bytes_, other.bytes_, static_cast<size_t>(other.count_) * elementSize_);
        count_ = other.count_;
    }
}

GrowableArrayBase& GrowableArrayBase::operator=(const GrowableArrayBase& other) {
    if (this == &other) return *this;
    // Freed before elementSize_ changes, since capacity_ counts elements of the old size and would
    // be wrong for the new one.
    SetSize(0);
    elementSize_ = other.elementSize_;
    growStep_ = other.growStep_;
    if (other.count_ > 0 && Reserve(other.count_)) {
        std::memcpy(bytes_, other.bytes_, static_cast<size_t>(other.count_) * elementSize_);
        count_ = other.count_;
    }
    return *this;
}

GrowableArrayBase::~GrowableArrayBase() {
    if (owned_) std::free(bytes_);
}

bool GrowableArrayBase::Reserve(int32_t capacity) {
    if (capacity <= capacity_) return true;
    // Round up to whole grow steps.
    const int64_t steps = (static_cast<int64_t>(capacity) + growStep_ - 1) / growStep_;
    const int64_t wanted = steps * growStep_;
    if (wanted > INT32_MAX || static_cast<uint64_t>(wanted) > SIZE_MAX / elementSize_) return false;
    void* bigger = std::realloc(bytes_, static_cast<size_t>(wanted) * elementSize_);
    if (!bigger) return false;  // the old storage stays as it was
    bytes_ = static_cast<unsigned char*>(bigger);
    capacity_ = static_cast<int32_t>(wanted);
    return true;
}

bool GrowableArrayBase::SetSize(int32_t size) {
    if (size < 1) {
        std::free(bytes_);
        bytes_ = nullptr;
        count_ = capacity_ = 0;
        return true;
    }
    // Shrinking to 1 or more keeps the capacity. Growing from 3 to 7 zeroes four elements, because
    // slots past the count hold leftovers from realloc or earlier removals.
    if (!Reserve(size)) return false;
    if (size > count_)
        std::memset(Raw(count_), 0, static_cast<size_t>(size - count_) * elementSize_);
    count_ = size;
    return true;
}

bool GrowableArrayBase::InsertRaw(int32_t index, const void* element) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > count_) return false;
    if (count_ == INT32_MAX || !Reserve(count_ + 1)) return false;
    if (index < count_)
        std::memmove(Raw(index + 1), Raw(index),
                     static_cast<size_t>(count_ - index) * elementSize_);
    std::memcpy(Raw(index), element, elementSize_);
    ++count_;
    return true;
}

bool GrowableArrayBase::RemoveAt(int32_t index) {
    if (index < 0 || index >= count_) return false;
    if (index + 1 < count_)
        std::memmove(Raw(index), Raw(index + 1),
                     static_cast<size_t>(count_ - index - 1) * elementSize_);
    --count_;
    if (count_ < 1) SetSize(0);
    return true;
}

int32_t GrowableArrayBase::IndexOfRaw(const void* element) const {
    // Compares bytes, not values: padding inside T takes part, and 0.0 does not match -0.0.
    for (int32_t i = 0; i < count_; ++i)
        if (std::memcmp(Raw(i), element, elementSize_) == 0) return i;
    return -1;
}

void GrowableArrayBase::Sort(int (*compare)(const void*, const void*)) {
    if (count_ > 1) LockedSort(bytes_, static_cast<size_t>(count_), elementSize_, compare);
}
