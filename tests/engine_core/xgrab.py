# Reads a window's pixels from the X server (libX11 through ctypes) and checks them:
# "presented" succeeds when the 640 x 480 client area is not all white (under a server
# whose root is white, a window that never presented a frame shows white; the game's
# first frame is black, later ones show its rooms).
# Usage: xgrab.py WINDOW-ID presented
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit(2)
image = x11.XGetImage(display, int(sys.argv[1], 0), 0, 0, 640, 480, 0xFFFFFFFF, 2)
if not image:
    sys.exit(2)
pixels = {x11.XGetPixel(image, x, y) for y in range(0, 480, 8) for x in range(0, 640, 8)}
sys.exit(0 if sys.argv[2] == "presented" and pixels != {0xFFFFFF} else 1)
