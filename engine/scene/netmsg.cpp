/*
 * Receivers join and leave the running game object's list here; without one, both calls do
 * nothing.
 */
#include "engine/scene/netmsg.h"

#include "engine/scene/game.h"

NetMsgReceiver::~NetMsgReceiver() { Unregister(); }

void NetMsgReceiver::Register() {
    if (qorGame* game = qorGame::Instance()) game->AddReceiver(this);
}

void NetMsgReceiver::Unregister() {
    if (qorGame* game = qorGame::Instance()) game->RemoveReceiver(this);
}
