// Ini files of the game: a file and one section, with typed reads and writes built
// on two string operations.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "host/ini.h"

class VIniFile : public Object {
public:
    VIniFile(const std::string& path, const std::string& section);
    ~VIniFile() override;

    // The value of key (or the default) into out: at most size-1 characters, always
    // terminated; returns the number of characters copied.
    virtual size_t GetString(const std::string& key, const std::string& defaultText, char* out,
                             size_t size) = 0;
    // Sets key to text; false when the file could not be written.
    virtual bool WriteString(const std::string& key, const std::string& text) = 0;

    // Decimal integer; text without digits reads as 0.
    int GetInt(const std::string& key, int defaultValue);
    bool WriteInt(const std::string& key, int value);
    // Floating point. Written in the shortest form that reads back to the same value;
    // files written with six significant digits ("%g") read as before.
    double GetDouble(const std::string& key, double defaultValue);
    bool WriteDouble(const std::string& key, double value);
    // A flag: true when the decimal value is not 0 (so "true" reads as false).
    bool GetBool(const std::string& key, bool defaultValue);
    bool WriteBool(const std::string& key, bool value);

    // Writes between BeginUpdate and the matching EndUpdate may be held back and
    // written together in one step, so that the file never holds half of them (the
    // default writes each at once). Calls nest; EndUpdate returns false when the
    // held writes could not be written.
    virtual void BeginUpdate() {}
    virtual bool EndUpdate() { return true; }

    // Reads between BeginRead and the matching EndRead may all be answered from one
    // read of the file (the default reads it for each); a write in between is seen by
    // the reads after it. Calls nest.
    virtual void BeginRead() {}
    virtual void EndRead() {}

    const std::string& Path() const { return path_; }
    const std::string& Section() const { return section_; }

    // The text forms of the typed values (shared with tests).
    static std::string FormatDouble(double value);
    static int ParseInt(const char* text);
    static double ParseDouble(const char* text);

protected:
    std::string path_;
    std::string section_;
};

// An ini file on disk, read and written through the host's private-profile functions.
class IniFile : public VIniFile {
public:
    IniFile(const std::string& path, const std::string& section);
    ~IniFile() override;

    size_t GetString(const std::string& key, const std::string& defaultText, char* out,
                     size_t size) override;
    bool WriteString(const std::string& key, const std::string& text) override;

    // Held writes are read back by GetString before they reach the file.
    void BeginUpdate() override;
    bool EndUpdate() override;

    // The file is read at the first read after BeginRead and kept until the matching
    // EndRead or a write of this object's own.
    void BeginRead() override;
    void EndRead() override;

private:
    int updateDepth_ = 0;
    std::vector<host::IniEntry> pending_;
    int readDepth_ = 0;
    std::unique_ptr<host::IniSnapshot> snapshot_;  // the file as read, while reading
};

// Holds an ini file's writes for the scope and writes them in one step at its end.
class IniUpdate {
public:
    explicit IniUpdate(VIniFile& ini) : ini_(ini) { ini_.BeginUpdate(); }
    ~IniUpdate() {
        if (!done_) ini_.EndUpdate();
    }
    IniUpdate(const IniUpdate&) = delete;
    IniUpdate& operator=(const IniUpdate&) = delete;
    bool Commit() {
        done_ = true;
        return ini_.EndUpdate();
    }

private:
    VIniFile& ini_;
    bool done_ = false;
};

// Lets an ini file answer the reads of the scope from one read of the file.
class IniRead {
public:
    explicit IniRead(VIniFile& ini) : ini_(ini) { ini_.BeginRead(); }
    ~IniRead() { ini_.EndRead(); }
    IniRead(const IniRead&) = delete;
    IniRead& operator=(const IniRead&) = delete;

private:
    VIniFile& ini_;
};
