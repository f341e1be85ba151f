// The developer's message converter: turns the writers' list of all lines (one line
// per message, twelve tab-separated fields) into one message file per module and five
// C headers of symbolic names ("rooms.h", "nouns.h", "verbs.h", "conds.h",
// "talkers.h").
//
// Fields of a line: module number, module name, noun number, noun name, verb number,
// verb name, cond number, cond name, seq, talker number, talker name, text. Lines with
// fewer fields or numbers out of range (module 0..46655; noun, verb and cond 0..1295;
// seq 0..255, what a message key holds; talker 0..65534) are passed over.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/messagefile.h"

class MessageDatabase {
public:
    // Where the list is read from and the files are written, unless the settings name
    // another folder ("MessagePath").
    static constexpr const char* kDefaultFolder = "M:/prog/message";
    static constexpr const char* kListName = "all-lines.txt";

    struct Name {
        int32_t number = 0;
        std::string name;
    };

    explicit MessageDatabase(std::string folder = kDefaultFolder) : folder_(std::move(folder)) {}

    // Reads the list, sorts every module's messages by key and writes the headers and
    // the message files. Returns the names of the files that could be written neither
    // at "<folder>/<name>" nor at "../<folder>/<name>" (empty: all were written). A list
    // without one line of messages writes nothing (LineCount 0).
    std::vector<std::string> ConvertAllLines(std::string_view text);
    // The lines of messages read so far.
    size_t LineCount() const { return lineCount_; }

    // The steps of ConvertAllLines.
    void ReadLines(std::string_view text);
    void SortModules();
    std::vector<std::string> WriteFiles() const;

    // A header's text: the banner, then one "#define <prefix><SYMBOL> <number>" per name.
    static std::string FormatHeader(const std::vector<Name>& names, const char* prefix);
    // A name as a C symbol: letters, digits and "_" upper-cased; any other character
    // "_", except that a white-space character followed by another is dropped, and so is
    // any such character at the end.
    static std::string Symbol(std::string_view name);

    const std::string& Folder() const { return folder_; }
    const std::vector<Name>& Modules() const { return modules_; }
    const std::vector<Name>& Nouns() const { return nouns_; }
    const std::vector<Name>& Verbs() const { return verbs_; }
    const std::vector<Name>& Conds() const { return conds_; }
    const std::vector<Name>& Talkers() const { return talkers_; }
    const std::vector<MessageList>& Lists() const { return lists_; }

private:
    void AddLine(const std::vector<std::string_view>& fields);
    // Only over a regular file or as a new one (tools/msgconv/outputfile.h); a failure
    // is said with its reason.
    bool WriteOne(const std::string& name, const std::string& bytes) const;

    std::string folder_;
    std::vector<Name> modules_, nouns_, verbs_, conds_, talkers_;
    std::vector<MessageList> lists_;  // in order of first appearance
    size_t lineCount_ = 0;
};
