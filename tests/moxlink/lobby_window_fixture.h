// A lobby window for one test: a client session whose host is the lobby's own, with the
// lobby window, its requests and the worker; the member's settings in the test's own
// registry. The test drives the tree's model and the handlers, then looks at the
// window through its form.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingHost.h"
#include "client/connections/Session.h"
#include "client/connections/Timing.h"
#include "client/member/MemberSettings.h"
#include "host/ui.h"
#include "host/ui_picture.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/layout.h"
#include "lobby/lobbyhost.h"
#include "lobby/lobbywindow.h"
#include "lobby/requests.h"
#include "lobby/worker.h"
#include "moxlink_test_util.h"

namespace moxtest {

class LobbyWindowFixture {
public:
    explicit LobbyWindowFixture(const std::string& member = "Ann")
        : session(std::make_unique<ClientSession>(host, game, game, settings, ScaledTiming(0.1))) {
        session->Profile().SetMemberName(member);
        host.SetSession(session.get());
        worker = std::make_shared<lobby::Worker>();
        window = std::make_shared<lobby::LobbyWindow>(*session, worker, lists);
        requests = std::make_shared<lobby::LobbyRequests>(*session, window, worker);
        window->SetRequests(requests.get());
        host.SetWindow(window, requests);
        created = window->Create();
        window->RunQueued();
        // As the first room's listing does: the window's wait cursor ends.
        lobby::TheApp().EndWaitCursor();
    }
    ~LobbyWindowFixture() { Close(); }
    void Close() {
        if (!window) return;
        host.SetWindow(nullptr, nullptr);
        worker->Drain();
        window->Close();
        requests.reset();
        window.reset();
        session.reset();
        worker.reset();
    }

    LobbyTreeModel& Tree() { return session->Tree(); }
    // Everything queued is shown; then work runs with the form.
    void With(const std::function<void(host::ui::Form&)>& work) {
        worker->Drain();
        ASSERT_TRUE(window->WithForm(work));
    }
    // The labels of a tree node's children, in the control's order.
    std::vector<std::string> Labels(uint64_t node) {
        std::vector<std::string> out;
        With([&](host::ui::Form& f) {
            for (uint64_t c : f.TreeChildren(lobby::lw::kTree, node)) {
                host::ui::TreeNode n;
                f.TreeGet(lobby::lw::kTree, c, &n);
                out.push_back(n.label);
            }
        });
        return out;
    }
    std::vector<std::string> Status() {
        std::vector<std::string> out;
        With([&](host::ui::Form& f) { out = f.StatusTexts(lobby::lw::kStatusBar); });
        return out;
    }
    // A picture of the window in build/<preset>/artefacts/moxlink/lobby/.
    void Shot(const std::string& name) {
        const std::string path = ArtefactFolder("lobby") + "/" + name + ".png";
        With([&](host::ui::Form& f) { EXPECT_TRUE(f.Grab()->SavePng(path)) << path; });
    }
    void AddRoom(const std::string& name, int32_t id, int32_t population = 0,
                 const std::string& password = "", const std::string& type = "chat") {
        Tree().AddRoom(name, id, type, password, "A room", "127.0.0.1", population, 4000 + id);
    }

    lobby::LobbyHost host;
    RecordingHost game;
    MemberSettings settings;
    lobby::MemberLists lists;
    std::unique_ptr<ClientSession> session;
    std::shared_ptr<lobby::Worker> worker;
    std::shared_ptr<lobby::LobbyWindow> window;
    std::shared_ptr<lobby::LobbyRequests> requests;
    bool created = false;
};

}  // namespace moxtest
