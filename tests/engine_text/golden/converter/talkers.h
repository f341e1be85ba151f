/*
** Automatically generated file
** DO NOT MODIFY
*/

#define TALKER_DESK_CLERK                       7
#define TALKER_NOBODY                           0
