// The rooms a player walks first, registered with the casino's room factory: the intro
// (100), the casino entrance (101), the hotel room (200) with its closet (210) and mirror
// (211), the cashier (335, 650), the elevator (340) and the nineteen table-game entrance
// rooms. The program's entry calls RegisterFirstRooms at start.
#pragma once

void RegisterFirstRooms();
