// Combination: walks every set of k indices out of 0 .. n - 1 in
// lexicographic order ({0,1,..,k-1} first).
#pragma once

#include <cstdint>
#include <memory>

class Combination {
public:
    Combination(int32_t n, int32_t k);
    Combination(const Combination&) = delete;
    Combination& operator=(const Combination&) = delete;

    // Advances to the next set and returns true, or returns false after the last
    // one. The first call gives {0, 1, ..., k - 1}. With k <= 0 or k > n there is
    // no set: the first call returns false.
    bool Next();
    // Index i (0 <= i < k) of the current set.
    int32_t Index(int i) const { return indices_[i]; }
    int32_t N() const { return n_; }
    int32_t K() const { return k_; }

private:
    int32_t n_;
    int32_t k_;
    std::unique_ptr<int32_t[]> indices_;
};
