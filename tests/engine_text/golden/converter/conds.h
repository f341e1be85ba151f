/*
** Automatically generated file
** DO NOT MODIFY
*/

#define C_ALWAYS                           1
#define C_ANSWER                           435
#define C_EXTRA                            436
#define C_ODD__NAME                        437
