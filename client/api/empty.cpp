// The shared library Moxlink is made of moxlink_api whole; this file gives the target a
// source of its own.
