/*
** Automatically generated file
** DO NOT MODIFY
*/

#define V_GREET                            2
#define V_BUTTON                           1
#define V_QUIT                             8
