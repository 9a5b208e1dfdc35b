/*
 * The GiroZ receiver library as Korv loads it on Linux and other non-Windows systems.
 *
 * Korv loads the shared library "libgzeventu.so" from the folder of its own executable, and
 * from nowhere else (neither the current folder nor the library search path), and resolves the
 * five functions below by name. Any of them may be missing; Korv then treats the operation as
 * failed. Every function returns 1 on success; any other value is a failure.
 *
 * Passages are reported by calling post() of the window given to gzevent_connect with message
 * GZEVENT_PASSAGE_MESSAGE; the high 16 bits of wparam hold the zero-based lane of the car in
 * the heat; the low 16 bits of wparam and lparam are not read. Korv takes the time of the
 * passage when it handles the message. post() may be called from any thread at any time, also
 * after gzevent_disconnect: it only queues the message for Korv's user-interface thread and
 * returns at once. The window stays valid for the whole life of the process.
 *
 * On Windows the library is "gzeventu.dll", as the vendor ships it, and the window is a real one:
 * gzevent_connect receives a pointer to a window handle (HWND) and passages arrive as window
 * messages posted with PostMessage, wparam and lparam as above.
 *
 * This header is plain C and may be used by libraries written in C or C++.
 */
#ifndef KORV_GZEVENTU_H
#define KORV_GZEVENTU_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GZEVENT_PASSAGE_MESSAGE 1027u

#ifdef _WIN32
/* A pointer to it is a window handle: HWND is struct HWND__*. */
typedef struct HWND__ gzevent_window;
#else
typedef struct gzevent_window
{
    void (*post)(void* target, uint32_t msg, uintptr_t wparam, intptr_t lparam);
    void* target;
} gzevent_window;
#endif

/* The port to use: "COMn", n being the number of the port in Korv's list of serial ports (the
 * present ports sorted with the USB and ACM adapters first, then by name, numbered from 1), or
 * NULL to let the library find the receiver itself. */
typedef int32_t (*gzevent_port_name_fn)(const char* port_name);
/* *window is where passages are posted; *reserved is neither filled nor read by Korv. */
typedef int32_t (*gzevent_connect_fn)(gzevent_window* const* window, int32_t* reserved);
typedef int32_t (*gzevent_start_fn)(void);
typedef int32_t (*gzevent_stop_fn)(void);
typedef int32_t (*gzevent_disconnect_fn)(void);

int32_t gzevent_port_name(const char* port_name);
int32_t gzevent_connect(gzevent_window* const* window, int32_t* reserved);
int32_t gzevent_start(void);
int32_t gzevent_stop(void);
int32_t gzevent_disconnect(void);

#ifdef __cplusplus
}
#endif

#endif
