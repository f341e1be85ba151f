/*
 * Writes a tool's results to disk, singly or as a group, and gives the caller a finished message
 * when it fails. A path is first checked for what stands there, then written atomically. A group
 * has its paths checked before the first write, and old contents are held in memory so that a
 * later failure can be undone.
 */
#include "tools/msgconv/outputfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/atomicfile.h"
#include "host/pathkind.h"

namespace tools {

namespace {

bool Refused(const std::string& path, std::string& error) {
    const std::string kind = host::NonRegularKind(path);
    if (kind.empty()) return false;
    // What is there ("a FIFO"), or why it cannot be looked at.
    const bool what = kind.rfind("a ", 0) == 0 || kind == "not a regular file";
    // A kind that names a thing becomes "cannot write x.vol: it is a FIFO (only ...)"; any other
    // text is already a reason and follows the colon unchanged.
    error = "cannot write " + path + ": " +
            (what ? "it is " + kind + " (only a regular file or a new one is written)" : kind);
    return true;
}

}  // namespace

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error) {
    if (Refused(path, error)) return false;
    if (host::WriteFileAtomic(path, bytes)) return true;
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

bool WriteOutputs(const std::vector<std::pair<std::string, std::string_view>>& outputs,
                  std::string& error) {
    for (const auto& output : outputs)
        if (Refused(output.first, error)) return false;
    // What each output held before (nothing: it was new).
    std::vector<std::optional<std::string>> before;
    for (size_t i = 0; i < outputs.size(); ++i) {
        std::string old;
        before.push_back(host::ReadFile(outputs[i].first, old) ? std::optional(old) : std::nullopt);
        if (WriteOutput(outputs[i].first, outputs[i].second, error)) continue;
        // If the third output fails, i is 2 and outputs 0 and 1 are put back.
        for (size_t j = 0; j < i; ++j) {
            std::error_code ignored;
            if (before[j])
                host::WriteFileAtomic(outputs[j].first, *before[j]);
            else
                std::filesystem::remove(outputs[j].first, ignored);
        }
        return false;
    }
    return true;
}

}  // namespace tools
