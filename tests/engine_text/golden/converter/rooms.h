/*
** Automatically generated file
** DO NOT MODIFY
*/

#define ROOM_FRONT_DESK                       310
#define ROOM_ENGINE                           0
