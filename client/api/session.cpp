#include "client/api/session.h"

#include <string>

#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "lobby/app.h"
#include "lobby/boxes.h"

namespace api {

Session& TheSession() {
    static Session* s = new Session();  // lives as long as the loaded library
    return *s;
}

ClientSession* Live() {
    if (TheSession().initialised.load() == 0) return nullptr;
    return lobby::TheApp().Session();
}

int StartSession(const char* host, int port) {
    Session& s = TheSession();
    if (s.initialised.exchange(1) == 1) {
        lobby::ShowMessageBox(0,
                              "Moxlink.DLL has already been initialized.\nSecond call "
                              "detected\nThis is a bad thing.",
                              nullptr, lobby::mb::kOk);
        EndSession();
        return 0;
    }
    TheRegistrations().OpenDeliveries();
    const int result = lobby::TheApp().Initialize(host ? host : "", port, s.udpPort);
    if (!result) EndSession();
    return result;
}

// A start that failed half way is ended too: nothing it made stays behind.
int EndSession() {
    Session& s = TheSession();
    if (s.initialised.exchange(0) == 0 && !lobby::TheApp().Session()) return 0;
    TheRegistrations().CloseDeliveries();
    TheRegistrations().ClearSessionKinds();
    if (ClientSession* session = lobby::TheApp().Session()) {
        session->closing = 1;  // every receive loop stops at its next turn
        session->SetGameStatus(0);
    }
    return lobby::TheApp().Close();
}

}  // namespace api
