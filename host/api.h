// What the host library exports: it is built with hidden symbols, and only what is
// marked HOST_API (its service functions and classes) can be linked from outside, so
// that nothing of its insides can bind to a class of the game or of the client library
// at load time.
#pragma once

#define HOST_API __attribute__((visibility("default")))
