/* A GiroZ library for the tests: the five functions of gzeventu.h, counting their calls and
 * answering as the test asks, plus test-only functions that post passages from another thread.
 * Built without GZTEST_ALL_EXPORTS it lacks gzevent_connect and gzevent_disconnect. */
#include "devices/gzeventu.h"

#include <pthread.h>
#include <stddef.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define GZTEST_EXPORT __declspec(dllexport)
#else
#define GZTEST_EXPORT __attribute__((visibility("default")))
#endif

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int32_t result = 1;
static int calls[5];
static char port_name[64];
static int port_name_null;
static gzevent_window* window;

enum { PORT_NAME, CONNECT, START, STOP, DISCONNECT };

static int32_t count(int function)
{
    pthread_mutex_lock(&lock);
    ++calls[function];
    const int32_t answer = result;
    pthread_mutex_unlock(&lock);
    return answer;
}

GZTEST_EXPORT int32_t gzevent_port_name(const char* name)
{
    pthread_mutex_lock(&lock);
    port_name_null = name == NULL;
    port_name[0] = '\0';
    if (name)
        strncat(port_name, name, sizeof port_name - 1);
    pthread_mutex_unlock(&lock);
    return count(PORT_NAME);
}

#ifdef GZTEST_ALL_EXPORTS
GZTEST_EXPORT int32_t gzevent_connect(gzevent_window* const* handle, int32_t* reserved)
{
    (void)reserved;
    pthread_mutex_lock(&lock);
    window = *handle;
    pthread_mutex_unlock(&lock);
    return count(CONNECT);
}

GZTEST_EXPORT int32_t gzevent_disconnect(void)
{
    return count(DISCONNECT);
}
#endif

GZTEST_EXPORT int32_t gzevent_start(void)
{
    return count(START);
}
GZTEST_EXPORT int32_t gzevent_stop(void)
{
    return count(STOP);
}

/* Test-only functions. */

GZTEST_EXPORT void gztest_reset(int32_t answer)
{
    pthread_mutex_lock(&lock);
    result = answer;
    memset(calls, 0, sizeof calls);
    port_name[0] = '\0';
    port_name_null = 0;
    pthread_mutex_unlock(&lock);
}

/* Calls of one function, by export name; -1 for an unknown name. */
GZTEST_EXPORT int gztest_calls(const char* function)
{
    static const char* const names[5] = {"gzevent_port_name", "gzevent_connect", "gzevent_start",
                                         "gzevent_stop", "gzevent_disconnect"};
    for (int i = 0; i < 5; ++i)
        if (strcmp(function, names[i]) == 0) {
            pthread_mutex_lock(&lock);
            const int n = calls[i];
            pthread_mutex_unlock(&lock);
            return n;
        }
    return -1;
}

/* The last port name received; NULL when none was given. */
GZTEST_EXPORT const char* gztest_port_name(void)
{
    return port_name_null ? NULL : port_name;
}

struct post_args
{
    uint32_t msg;
    uintptr_t wparam;
    intptr_t lparam;
};

static void* post_thread(void* data)
{
    const struct post_args* args = data;
    pthread_mutex_lock(&lock);
    gzevent_window* target = window;
    pthread_mutex_unlock(&lock);
    if (target) {
#ifdef _WIN32
        PostMessageW(target, args->msg, args->wparam, args->lparam);
#else
        target->post(target->target, args->msg, args->wparam, args->lparam);
#endif
    }
    return NULL;
}

/* Posts one message to the connected window from a thread of the library's own, as a
 * receiver's reader thread would; returns 0 when no window was connected. */
GZTEST_EXPORT int gztest_post(uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    pthread_mutex_lock(&lock);
    const int connected = window != NULL;
    pthread_mutex_unlock(&lock);
    if (!connected)
        return 0;
    struct post_args args = {msg, wparam, lparam};
    pthread_t thread;
    if (pthread_create(&thread, NULL, post_thread, &args) != 0)
        return 0;
    pthread_join(thread, NULL);
    return 1;
}
