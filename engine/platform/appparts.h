// What the application runs of the layers above the platform. The platform names
// nothing of the scene or the sound: the game object implements AppGame, and the sound
// side sets its AppSound, and the application and its window reach them only here.
#pragma once
#include <cstdint>

struct qorEvent;

// The game the application runs, routes input to and asks the state of.
class AppGame {
public:
    // The game made last and not yet deleted (null: none).
    static AppGame* Current();

    virtual ~AppGame();
    AppGame(const AppGame&) = delete;
    AppGame& operator=(const AppGame&) = delete;

    // The main loop; returns when the game has ended.
    virtual void Play() = 0;
    // Ends the game when forced (or when it may end without asking), else asks.
    virtual void Quit(bool forced) = 0;
    virtual bool IsOnline() const = 0;
    // Between rooms: the window drops input and the busy cursor shows.
    virtual bool IsBusy() const = 0;
    // A system dialog of the game is open: mouse input and the cursor are the dialog's.
    virtual bool SystemDialogOpen() const = 0;
    // The help context of what is shown.
    virtual uint32_t HelpContext() const = 0;
    // The window's routing: the game's right-click handler (true when it claimed the
    // event), and later the game itself, which offers the event to its room.
    virtual bool OfferToRightClickHandler(qorEvent& event) = 0;
    virtual bool OfferToGame(qorEvent& event) = 0;

protected:
    AppGame();  // becomes the current game
    // Stops being the current game (the destructor does it too, later).
    void LeaveCurrent();
};

// The sound side: its share of each pass's idle step, and its end in the tear-down.
class AppSound {
public:
    // The sound side set last (null: none yet).
    static AppSound* Current();
    static void SetCurrent(AppSound* sound);

    virtual ~AppSound() = default;
    // The idle step: the scripts whose sounds have ended are cued.
    virtual void Idle() = 0;
    // After the main window has gone: the sound manager is shut down and deleted, then
    // the audio converter.
    virtual void Shutdown() = 0;
};
