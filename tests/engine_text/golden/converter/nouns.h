/*
** Automatically generated file
** DO NOT MODIFY
*/

#define N_CLERK                            1
#define N_INTERFACE                        27
#define N_BLACKJACK_TABLE                  35
