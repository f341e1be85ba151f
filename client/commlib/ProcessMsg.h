// PQMessageHandler: the base of every connection handler. A receive loop hands each
// decoded message to its handler's Dispatch, which calls the one virtual operation
// that belongs to the message's id. Each of the 133 ids has its handler (On<id>, and
// OnBundle for id 1, the bundle); the defaults ignore the message and return -1, and a
// connection's handler class overrides only the ids its server sends.
//
//   class MyHandler : public PQMessageHandler {
//       int32_t On207(const uint8_t* raw) override;   // fields via GetCurrentMessage()
//   };
//
// A bundle (id 1) is walked by OnBundle: each inner message is decoded into the
// current message object in turn and dispatched through this same handler; bundles
// inside bundles are followed to a depth of kMaxBundleDepth, deeper ones are dropped,
// and a malformed inner message ends the walk (what was dispatched before it stays).
#pragma once

#include <cstdint>

#include "client/commlib/Bundle.h"
#include "client/commlib/MsgHdr.h"

class MessageFormatList;

// The ids after 1 in the order of the handler slots.
#define PQ_HANDLER_SLOTS(X)                                                                        \
    X(2)                                                                                           \
    X(101) X(102) X(103) X(104) X(105) X(106) X(107) X(108) X(109) X(110) X(111) X(201) X(202)     \
        X(203) X(204) X(205) X(206) X(207) X(208) X(209) X(301) X(302) X(303) X(304) X(305) X(306) \
            X(307) X(308) X(309) X(310) X(311) X(312) X(313) X(315) X(314) X(316) X(317) X(318)    \
                X(319) X(401) X(402) X(403) X(404) X(405) X(415) X(406) X(407) X(408) X(409)       \
                    X(410) X(411) X(412) X(413) X(414) X(416) X(417) X(418) X(419) X(420) X(421)   \
                        X(422) X(423) X(424) X(501) X(502) X(506) X(503) X(504) X(505) X(507)      \
                            X(508) X(601) X(602) X(603) X(604) X(605) X(606) X(607) X(608) X(609)  \
                                X(610) X(611) X(612) X(613) X(614) X(615) X(616) X(617) X(618)     \
                                    X(619) X(627) X(620) X(621) X(622) X(623) X(624) X(625) X(626) \
                                        X(628) X(629) X(630) X(631) X(632) X(633) X(634) X(635)    \
                                            X(636) X(637) X(638) X(701) X(702) X(703) X(704)       \
                                                X(705) X(801) X(802) X(803) X(804) X(805) X(901)   \
                                                    X(902) X(903) X(904) X(905) X(906) X(907)      \
                                                        X(951) X(952) X(953) X(954) X(955)

class PQMessageHandler {
public:
    explicit PQMessageHandler(const MessageFormatList* formats);
    virtual ~PQMessageHandler();
    PQMessageHandler(const PQMessageHandler&) = delete;
    PQMessageHandler& operator=(const PQMessageHandler&) = delete;

    // Makes msg current and calls the handler of the header's id with the raw
    // message; returns its result. An id that is not among the 133 calls nothing and
    // returns 0.
    int32_t Dispatch(PQMessage* msg, const PQMessageHeader& header, const uint8_t* raw);

    // Walks the current bundle message; the last inner result, or -1 when there was
    // none.
    virtual int32_t OnBundle(const uint8_t* raw);
#define PQ_DECLARE_HANDLER(id) virtual int32_t On##id(const uint8_t* raw);
    PQ_HANDLER_SLOTS(PQ_DECLARE_HANDLER)
#undef PQ_DECLARE_HANDLER

    // The message being dispatched (valid only during a dispatch).
    PQMessage* GetCurrentMessage() const { return current_; }
    const MessageFormatList* GetFormatList() const { return formats_; }

    // True for the 133 ids that have a handler.
    static bool HasHandler(int32_t id);

protected:
    const MessageFormatList* formats_;
    PQMessage* current_ = nullptr;

private:
    int bundleDepth_ = 0;
};
