// Game messages inside the program: every message that came from the service, or
// that the game made for itself (a local copy of a message sent to all, or one of
// its own connection notices), is a NetMsg. The game object keeps a queue of them
// that the client library's callbacks fill and that the main loop empties once per
// pass, offering each message to the registered receivers in registration order.
//
// Records are little-endian. Readers check the length before reading any field.
// The engine uses these classes without linking the on-line library: everything the
// main loop needs is inline here.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/base/object.h"

// Message types handled by the game object itself.
enum NetMsgType : int32_t {
    kNetMsgConnectionState = 1,  // {1, value}: 1 the session failed, 0 it ended
    kNetMsgGoToRoom = 2,         // {2, room number}: the member's game has started
    kNetMsgPlayerLeft = 3,       // {3, player number}
    kNetMsgPlayerJoined = 4,     // {4, player number}
};

// Where a message came from. Messages of types 1 to 4 are the game's own notices;
// one of those types that arrives from the network is dropped unread.
enum class NetOrigin { Local, Network };

class NetMsg : public Object {
public:
    // Copies length bytes of data. When the copy cannot be made the message is empty
    // (length 0) and is dropped by the dispatch.
    NetMsg(int32_t sender, const void* data, uint32_t length, NetOrigin origin)
        : sender_(sender), origin_(origin) {
        if (data && length > 0) {
            data_ = new (std::nothrow) unsigned char[length];
            if (data_) {
                std::memcpy(data_, data, length);
                length_ = length;
            }
        }
    }
    ~NetMsg() override { delete[] data_; }
    NetMsg(const NetMsg&) = delete;
    NetMsg& operator=(const NetMsg&) = delete;

    int32_t Sender() const { return sender_; }
    uint32_t Length() const { return length_; }
    const unsigned char* Data() const { return data_; }
    NetOrigin Origin() const { return origin_; }
    bool FromNetwork() const { return origin_ == NetOrigin::Network; }

    // True when count bytes at offset lie inside the message.
    bool Has(uint32_t offset, uint32_t count) const {
        return offset <= length_ && count <= length_ - offset;
    }
    // Checked reads: false (and out untouched) when the field lies past the end.
    bool ReadBytes(uint32_t offset, void* out, uint32_t count) const {
        if (!Has(offset, count)) return false;
        if (count) std::memcpy(out, data_ + offset, count);
        return true;
    }
    bool ReadInt32(uint32_t offset, int32_t& out) const {
        unsigned char b[4];
        if (!ReadBytes(offset, b, 4)) return false;
        out = static_cast<int32_t>(
            static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
        return true;
    }
    bool ReadUInt16(uint32_t offset, uint16_t& out) const {
        unsigned char b[2];
        if (!ReadBytes(offset, b, 2)) return false;
        out = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool ReadUInt8(uint32_t offset, uint8_t& out) const { return ReadBytes(offset, &out, 1); }
    bool ReadDouble(uint32_t offset, double& out) const {
        unsigned char b[8];
        if (!ReadBytes(offset, b, 8)) return false;
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        std::memcpy(&out, &bits, 8);
        return true;
    }
    // The message type, the first 32-bit word; false when the message is shorter.
    bool GetType(int32_t& type) const { return ReadInt32(0, type); }

private:
    int32_t sender_;
    uint32_t length_ = 0;
    unsigned char* data_ = nullptr;
    NetOrigin origin_;
};

// An object offered net messages. Constructing one does not register it; Register
// appends it to the game object's receivers, and its destructor takes it out.
class NetMsgReceiver {
public:
    NetMsgReceiver() = default;
    virtual ~NetMsgReceiver();
    NetMsgReceiver(const NetMsgReceiver&) = delete;
    NetMsgReceiver& operator=(const NetMsgReceiver&) = delete;

    // True when the receiver took the message.
    virtual bool HandleNetMsg(NetMsg& message) = 0;

    void Register();
    void Unregister();
};

// Implemented by the net rooms, so that the game object can tell a room of on-line
// play (and whether it takes part in a game session) without knowing its class.
class NetRoomState {
public:
    virtual ~NetRoomState() = default;
    virtual bool InGameSession() const = 0;
};

// Little-endian writers for building message records.
inline void PutInt32(unsigned char* at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
}
